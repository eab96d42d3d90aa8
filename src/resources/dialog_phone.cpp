/*
 * Lays out the phone list dialog as constant data, with an edit line and buttons below a list the
 * dialog adds.
 */
#include "resources/dialogs.h"

namespace wm::resources {

// The phone list (100) is made by the dialog at pixels (10, 10), 426 by 206.
const ui::DialogTemplate& PhoneDialog() {
  using ui::ControlKind;
  // The edit field matches the list above it: x 5 and width 213 are pixels 10 and 426. The list
  // ends at pixel 216, unit 108, four units above the field at 112, so a taller list means moving
  // the rows below it.
  static const ui::DialogTemplate t{
      "PHONE",
      "Phone List",
      {0, 0, 224, 168},
      {
          {101, ControlKind::EditField, "", {5, 112, 213, 12}, 0},
          {522, ControlKind::PushButton, "Add", {5, 130, 34, 16}, 0},
          {523, ControlKind::PushButton, "Erase", {42, 130, 34, 16}, 0},
          {105, ControlKind::PushButton, "Paste", {79, 130, 34, 16}, 0},
          {106, ControlKind::PushButton, "Dial", {116, 130, 34, 16}, 0},
          {206, ControlKind::PushButton, "Help", {153, 130, 34, 16}, 0},
          {102, ControlKind::ListBox, "", {0, 0, 10, 10}, ui::style::kHidden},
          {103, ControlKind::Divider, "", {4, 150, 216, 1}, 0},
          {1, ControlKind::DefaultButton, "OK", {5, 152, 34, 14}, 0},
          {108, ControlKind::Divider, "", {190, 128, 1, 20}, 0},
          {530, ControlKind::Picture, "", {196, 127, 20, 20}, 0},
      }};
  return t;
}

}  // namespace wm::resources
