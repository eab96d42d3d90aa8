/*
 * Lays out the dialog that addresses a message and sets its type and tagline, as constant data
 * shared by reference.
 */
#include "resources/dialogs.h"

namespace wm::resources {

// The three combo boxes are made by the dialog at their pixel places.
const ui::DialogTemplate& MessageDialog() {
  using ui::ControlKind;
  // The labels To, Conf and Subject stand 20 units, or 40 pixels, apart at y 8, 28 and 48. The
  // combo boxes beside them are placed in pixels, so a label moved here no longer lines up until
  // its box is moved by twice as much. Text 588 has a number so that code can set the tagline
  // shown.
  static const ui::DialogTemplate t{
      "MESSAGE",
      "Send Message",
      {0, 0, 214, 150},
      {
          {105, ControlKind::GroupFrame, "", {4, 2, 134, 66}, 0},
          {-1, ControlKind::StaticText, "To", {10, 8, 28, 10}, 0},
          {-1, ControlKind::StaticText, "Conf", {10, 28, 28, 10}, 0},
          {-1, ControlKind::StaticText, "Subject", {10, 48, 30, 10}, 0},
          {103, ControlKind::GroupFrame, "Type", {144, 2, 66, 66}, 0},
          {581, ControlKind::RadioButton, "Public", {150, 18, 54, 12}, 0},
          {582, ControlKind::RadioButton, "Private", {150, 38, 54, 12}, 0},
          {107, ControlKind::GroupFrame, "Tagline", {4, 72, 206, 36}, 0},
          {588, ControlKind::StaticText, "", {10, 84, 194, 18}, 0},
          {102, ControlKind::Divider, "", {4, 114, 206, 1}, 0},
          {1, ControlKind::DefaultButton, "OK", {4, 122, 36, 20}, 0},
          {2, ControlKind::PushButton, "Cancel", {44, 122, 36, 20}, 0},
          {4, ControlKind::PushButton, "Next", {84, 122, 36, 20}, 0},
          {584, ControlKind::PushButton, "Tagline", {124, 122, 40, 20}, 0},
          {104, ControlKind::Divider, "", {170, 118, 1, 26}, 0},
          {540, ControlKind::Picture, "", {178, 120, 24, 24}, 0},
      }};
  return t;
}

}  // namespace wm::resources
