#include "resources/dialogs.h"

namespace wm::resources {

const ui::DialogTemplate& InfoDialog() {
  static const ui::DialogTemplate t{"INFO", "", {0, 0, 200, 100}, {}};
  return t;
}

}  // namespace wm::resources
