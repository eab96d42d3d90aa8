#include "resources/dialogs.h"

namespace wm::resources {

// The grid of 256 characters (pixels 16 to 456 across, 16 to 256 down) and the sample line
// at pixels (80, 290) are drawn by the dialog itself.
const ui::DialogTemplate& AsciiDialog() {
  using ui::ControlKind;
  static const ui::DialogTemplate t{
      "ASCII",
      "Character Picker",
      {0, 0, 236, 186},
      {
          {106, ControlKind::GroupFrame, "Sample", {34, 134, 112, 24}, 0},
          {590, ControlKind::PushButton, "Backup", {154, 136, 36, 18}, 0},
          {591, ControlKind::PushButton, "Clear", {194, 136, 36, 18}, 0},
          {102, ControlKind::Divider, "", {4, 162, 228, 1}, 0},
          {1, ControlKind::DefaultButton, "OK", {4, 166, 36, 16}, 0},
          {103, ControlKind::Divider, "", {196, 164, 1, 22}, 0},
          {540, ControlKind::Picture, "", {204, 165, 20, 20}, 0},
      }};
  return t;
}

}  // namespace wm::resources
