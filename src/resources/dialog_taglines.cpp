/*
 * Lays out the taglines setup and the small dialog for a tagline taken from a message. Both are
 * constant tables, built on first use and shared by reference. Ids have meaning only within one
 * dialog: 520 is a check box in the first and a picture in the second, so a handler has to know
 * which dialog it serves.
 */
#include "resources/dialogs.h"

namespace wm::resources {

using ui::ControlKind;

// The tagline list (521) is made by the dialog at its pixel place; the four mode buttons
// stand together, so they form one group.
const ui::DialogTemplate& TaglinesDialog() {
  // The frames 109 and 105 enclose the run of radio buttons 526 to 529 and so bound the group; the
  // disabled 529 still belongs to it. Controls 529 and 530 start disabled and picture 540 starts
  // hidden, and they stay so until code changes their state. Id 521 must stay unused here, as the
  // dialog gives it to its list.
  static const ui::DialogTemplate t{
      "TAGLINES",
      "Setup Taglines",
      {0, 0, 248, 150},
      {
          {109, ControlKind::GroupFrame, "Actions", {6, 30, 88, 70}, 0},
          {526, ControlKind::RadioButton, "Don't Change", {12, 42, 78, 12}, 0},
          {527, ControlKind::RadioButton, "Pick in Sequence", {12, 56, 78, 12}, 0},
          {528, ControlKind::RadioButton, "Pick at Random", {12, 70, 78, 12}, 0},
          {529,
           ControlKind::RadioButton,
           "Guess Best Match",
           {12, 84, 78, 12},
           ui::style::kDisabled},
          {105, ControlKind::GroupFrame, "Options", {100, 30, 96, 70}, 0},
          {519, ControlKind::CheckBox, "Auto-Grab Tagline", {106, 42, 86, 12}, 0},
          {520, ControlKind::CheckBox, "Ask When Auto-Grabbing", {106, 56, 86, 12}, 0},
          {530,
           ControlKind::CheckBox,
           "Conference Specific",
           {106, 70, 86, 12},
           ui::style::kDisabled},
          {106, ControlKind::GroupFrame, "", {202, 30, 40, 20}, 0},
          {533, ControlKind::StaticText, "0", {206, 36, 32, 10}, ui::style::kRightAligned},
          {501, ControlKind::PushButton, "Next", {202, 56, 40, 18}, 0},
          {502, ControlKind::PushButton, "Last", {202, 78, 40, 18}, 0},
          {104, ControlKind::Divider, "", {0, 106, 248, 1}, 0},
          {1, ControlKind::DefaultButton, "OK", {200, 118, 40, 22}, 0},
          {522, ControlKind::PushButton, "Add", {44, 118, 34, 22}, 0},
          {523, ControlKind::PushButton, "Erase", {82, 118, 34, 22}, 0},
          {524, ControlKind::PushButton, "Import", {120, 118, 34, 22}, 0},
          {207, ControlKind::PushButton, "Help", {158, 118, 34, 22}, 0},
          {513, ControlKind::BitmapButton, "Search", {6, 116, 30, 26}, 0},
          {107, ControlKind::Divider, "", {40, 106, 1, 44}, 0},
          {540, ControlKind::Picture, "", {216, 8, 20, 20}, ui::style::kHidden},
      }};
  return t;
}

// Unlike the taglines setup, this dialog has a Cancel button with id 2 beside OK. Its edit field
// 101 starts empty, so the tagline has to be put there at run time. The check boxes 102 and 103
// are independent of each other, and both can be ticked at once.
const ui::DialogTemplate& StealTagDialog() {
  static const ui::DialogTemplate t{
      "STEALTAG",
      "Stealing Tagline...",
      {0, 0, 240, 76},
      {
          {-1, ControlKind::StaticText, "You may edit.", {6, 4, 120, 10}, 0},
          {101, ControlKind::EditField, "", {6, 16, 228, 14}, 0},
          {-1, ControlKind::GroupFrame, "", {6, 36, 120, 34}, 0},
          {102, ControlKind::CheckBox, "stop stealing!", {12, 42, 100, 10}, 0},
          {103, ControlKind::CheckBox, "stop asking!", {12, 56, 100, 10}, 0},
          {1, ControlKind::DefaultButton, "OK", {134, 44, 36, 20}, 0},
          {2, ControlKind::PushButton, "Cancel", {176, 44, 36, 20}, 0},
          {520, ControlKind::Picture, "", {216, 46, 18, 18}, 0},
      }};
  return t;
}

}  // namespace wm::resources
