#include "resources/dialogs.h"

namespace wm::resources {

const ui::DialogTemplate& ParuseDialog() {
  static const ui::DialogTemplate t{"PARUSE", "", {0, 0, 200, 100}, {}};
  return t;
}

}  // namespace wm::resources
