/*
 * Lays out the colour set-up dialog as constant data, filled in on the first call and shared by
 * reference after that.
 */
#include "resources/dialogs.h"

namespace wm::resources {

// The swatch grid is drawn by the dialog inside the frame "Pick Colors" (222), which stands
// at pixels (134, 12); its first swatch is at (136, 32).
const ui::DialogTemplate& ColorsDialog() {
  using ui::ControlKind;
  // Rectangles count in dialog units of two pixels, so frame 222 at (67, 6) lands on pixel (134,
  // 12). The swatches are placed in pixels, so moving or shrinking the frame here also changes
  // where they have to be drawn. Buttons 1 and 2 carry the values of kDialogOk and kDialogCancel.
  static const ui::DialogTemplate t{
      "COLORS",
      "Setup Colors",
      {0, 0, 196, 114},
      {
          {101, ControlKind::GroupFrame, "Section", {4, 6, 58, 70}, 0},
          {108, ControlKind::RadioButton, "Background", {10, 18, 48, 10}, 0},
          {109, ControlKind::RadioButton, "Message", {10, 32, 48, 10}, 0},
          {110, ControlKind::RadioButton, "Quote", {10, 46, 48, 10}, 0},
          {111, ControlKind::RadioButton, "Tags", {10, 60, 48, 10}, 0},
          {222, ControlKind::GroupFrame, "Pick Colors", {67, 6, 125, 70}, 0},
          {102, ControlKind::Divider, "", {4, 82, 188, 1}, 0},
          {1, ControlKind::DefaultButton, "OK", {4, 90, 36, 18}, 0},
          {2, ControlKind::PushButton, "Cancel", {44, 90, 36, 18}, 0},
          {529, ControlKind::PushButton, "Default", {84, 90, 36, 18}, 0},
          {207, ControlKind::PushButton, "Help", {124, 90, 36, 18}, 0},
          {103, ControlKind::Divider, "", {164, 86, 1, 24}, 0},
          {540, ControlKind::Picture, "", {170, 88, 22, 22}, 0},
          {106, ControlKind::Divider, "", {4, 111, 188, 1}, 0},
      }};
  return t;
}

}  // namespace wm::resources
