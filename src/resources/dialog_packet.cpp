#include "resources/dialogs.h"

namespace wm::resources {

const ui::DialogTemplate& PacketDialog() {
  static const ui::DialogTemplate t{"PACKET", "", {0, 0, 200, 100}, {}};
  return t;
}

}  // namespace wm::resources
