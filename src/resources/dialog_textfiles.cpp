/*
 * Lays out the bulletin chooser and the print dialog as constant tables, each built on the first
 * call and then shared by reference. They use the same ids for OK (1), Cancel (2), Help (206) and
 * the picture (530), but other ids differ in meaning: 104 is a divider in one and a check box in
 * the other.
 */
#include "resources/dialogs.h"

namespace wm::resources {

// The bulletin list (100) is made by the dialog at its pixel place.
const ui::DialogTemplate& BulletinsDialog() {
  using ui::ControlKind;
  // Every entry starts at y 88 or lower, which keeps the upper part free for the list; id 100 is
  // left unused for it.
  static const ui::DialogTemplate t{"BULLETINS",
                                    "View Bulletin",
                                    {0, 0, 154, 124},
                                    {
                                        {101, ControlKind::Divider, "", {4, 88, 146, 1}, 0},
                                        {1, ControlKind::DefaultButton, "OK", {6, 96, 36, 20}, 0},
                                        {2, ControlKind::PushButton, "Cancel", {46, 96, 36, 20}, 0},
                                        {206, ControlKind::PushButton, "Help", {86, 96, 30, 20}, 0},
                                        {104, ControlKind::Divider, "", {120, 92, 1, 28}, 0},
                                        {530, ControlKind::Picture, "", {126, 94, 24, 24}, 0},
                                    }};
  return t;
}

// Three options, copies and the printer; 104 is the header's check box.
const ui::DialogTemplate& PrintDialog() {
  using ui::ControlKind;
  // The option check boxes are 104, 107 and 108, not a closed range: 105 is a frame and 106 the
  // copies field, so each must be addressed by its own id. The copies field starts with the text
  // "1", which makes a single copy the default.
  static const ui::DialogTemplate t{
      "PRINT",
      "Print Message",
      {0, 0, 214, 128},
      {
          {103, ControlKind::GroupFrame, "Options", {4, 2, 100, 64}, 0},
          {104, ControlKind::CheckBox, "Print Message Header", {10, 14, 90, 12}, 0},
          {107, ControlKind::CheckBox, "Print Message Body", {10, 30, 90, 12}, 0},
          {108, ControlKind::CheckBox, "Print Entire DataBase", {10, 46, 90, 12}, 0},
          {105, ControlKind::GroupFrame, "Print", {110, 2, 100, 64}, 0},
          {-1, ControlKind::StaticText, "Copies", {116, 16, 30, 10}, 0},
          {106, ControlKind::EditField, "1", {150, 14, 24, 12}, 0},
          {-1, ControlKind::StaticText, "Printer", {116, 34, 30, 10}, 0},
          {110, ControlKind::GroupFrame, "Reserved", {4, 70, 206, 20}, 0},
          {1, ControlKind::DefaultButton, "OK", {4, 100, 36, 20}, 0},
          {2, ControlKind::PushButton, "Cancel", {44, 100, 36, 20}, 0},
          {206, ControlKind::PushButton, "Help", {84, 100, 30, 20}, 0},
          {530, ControlKind::Picture, "", {182, 98, 24, 24}, 0},
      }};
  return t;
}

}  // namespace wm::resources
