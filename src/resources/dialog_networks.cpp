/*
 * Lays out the conference set-up dialog as constant data: the headings, buttons and range field
 * that surround three lists the dialog adds itself.
 */
#include "resources/dialogs.h"

namespace wm::resources {

using ui::ControlKind;

// The three lists are made by the dialog: Networks (770) at pixels (12, 32), Unselected
// (771) at (142, 32), Selected (772) at (346, 32).
const ui::DialogTemplate& NetworksDialog() {
  // Each heading lines up with its list once units are doubled: Unselected at x 71 matches pixel
  // 142, and Selected at 173 matches 346. The headings end at unit 6 + 9 = 15, just above the
  // lists' top at pixel 32, unit 16. Move a heading and its list together, by one unit here for
  // two pixels there.
  static const ui::DialogTemplate t{
      "NETWORKS",
      "Setup Conferences",
      {0, 0, 236, 138},
      {
          {-1, ControlKind::StaticText, "Networks", {6, 6, 55, 9}, 0},
          {-1, ControlKind::StaticText, "Unselected", {71, 6, 55, 9}, 0},
          {-1, ControlKind::StaticText, "Selected", {173, 6, 55, 9}, 0},
          {614, ControlKind::PushButton, ">", {138, 40, 24, 16}, 0},
          {615, ControlKind::PushButton, "<", {138, 62, 24, 16}, 0},
          {-1, ControlKind::StaticText, "Conf Range", {132, 84, 40, 9}, 0},
          {108, ControlKind::EditField, "700-899", {132, 94, 36, 13}, 0},
          {610, ControlKind::PushButton, "New", {6, 82, 26, 14}, 0},
          {611, ControlKind::PushButton, "Rename", {34, 82, 30, 14}, 0},
          {612, ControlKind::PushButton, "Delete", {6, 98, 26, 14}, 0},
          {613, ControlKind::PushButton, "Range", {34, 98, 30, 14}, 0},
          {107, ControlKind::Divider, "", {4, 114, 228, 1}, 0},
          {1, ControlKind::DefaultButton, "OK", {6, 118, 36, 16}, 0},
          {2, ControlKind::PushButton, "Cancel", {46, 118, 36, 16}, 0},
          {205, ControlKind::PushButton, "Help", {86, 118, 36, 16}, 0},
          {550, ControlKind::Picture, "", {210, 116, 20, 20}, 0},
      }};
  return t;
}

}  // namespace wm::resources
