/*
 * Lays out the packet manager dialog as constant data, leaving room in its frame for the list the
 * dialog adds.
 */
#include "resources/dialogs.h"

namespace wm::resources {

// The packet list (101) is made by the dialog itself, at pixels (14, 32), 546 x 112, inside
// the frame.
const ui::DialogTemplate& PacketDialog() {
  using ui::ControlKind;
  // In pixels the frame runs from (8, 8) to (572, 152), and the list ends at (560, 144), so 12
  // pixels remain at the right and 8 below. A larger list needs a larger frame.
  static const ui::DialogTemplate t{
      "PACKET",
      "BBS Packet Manager",
      {0, 0, 290, 112},
      {
          {106, ControlKind::GroupFrame, "QWK Packets Found", {4, 4, 282, 72}, 0},
          {107, ControlKind::ListBox, "", {8, 16, 20, 10}, ui::style::kHidden},
          {1, ControlKind::DefaultButton, "OK", {8, 84, 36, 20}, 0},
          {2, ControlKind::PushButton, "Cancel", {50, 84, 36, 20}, 0},
          {109, ControlKind::PushButton, "Browse", {92, 84, 36, 20}, 0},
          {108, ControlKind::PushButton, "Backup", {134, 84, 36, 20}, 0},
          {528, ControlKind::PushButton, "Delete", {176, 84, 36, 20}, 0},
          {207, ControlKind::PushButton, "Help", {218, 84, 36, 20}, 0},
          {520, ControlKind::Picture, "", {262, 82, 24, 24}, 0},
      }};
  return t;
}

}  // namespace wm::resources
