/*
 * Lays out the Search Query and Search Results dialogs as constant tables. Each template is built
 * on the first call of its function, and later calls return a reference to the same object. The
 * controls the dialogs make themselves have no entry here, so their ids and places must stay free.
 */
#include "resources/dialogs.h"

namespace wm::resources {

using ui::ControlKind;

// The four fields (763 to 766) are made by the dialog at pixels (64, 34), (64, 78),
// (64, 126) and (64, 174); each check box stands left of its field, each label above it.
const ui::DialogTemplate& SearchDialog() {
  // Each check box id is its field's id plus 4: 767 goes with 763, 770 with 766. The places fit
  // two pixels to a unit, so "Subject" at (32, 53) falls on pixel (64, 106), 20 above its field at
  // 126.
  static const ui::DialogTemplate t{
      "SEARCH",
      "Search Query",
      {0, 0, 226, 112},
      {
          {101, ControlKind::GroupFrame, "", {4, 2, 156, 106}, 0},
          {-1, ControlKind::StaticText, "From User", {32, 7, 80, 9}, 0},
          {767, ControlKind::CheckBox, "", {14, 18, 12, 12}, 0},
          {-1, ControlKind::StaticText, "To User", {32, 29, 80, 9}, 0},
          {768, ControlKind::CheckBox, "", {14, 40, 12, 12}, 0},
          {-1, ControlKind::StaticText, "Subject", {32, 53, 80, 9}, 0},
          {769, ControlKind::CheckBox, "", {14, 64, 12, 12}, 0},
          {-1, ControlKind::StaticText, "Message Body", {32, 77, 80, 9}, 0},
          {770, ControlKind::CheckBox, "", {14, 88, 12, 12}, 0},
          {102, ControlKind::GroupFrame, "Match", {166, 2, 56, 44}, 0},
          {760, ControlKind::RadioButton, "And", {172, 14, 44, 12}, 0},
          {761, ControlKind::RadioButton, "Or", {172, 28, 44, 12}, 0},
          {762, ControlKind::CheckBox, "     Search ALL", {164, 50, 60, 12}, 0},
          {105, ControlKind::Divider, "", {166, 66, 56, 1}, 0},
          {1, ControlKind::DefaultButton, "OK", {168, 70, 26, 16}, 0},
          {2, ControlKind::PushButton, "Cancel", {196, 70, 26, 16}, 0},
          {207, ControlKind::PushButton, "Help", {168, 90, 26, 16}, 0},
          {540, ControlKind::Picture, "", {198, 88, 20, 20}, 0},
      }};
  return t;
}

// The result list (101) is made by the dialog at pixels (32, 24), 334 by 164.
const ui::DialogTemplate& ResultsDialog() {
  // Everything listed starts at y 98 or lower to leave room for the list, which ends at pixel 24 +
  // 164 = 188; at two pixels to a unit the divider falls on 196.
  static const ui::DialogTemplate t{
      "RESULTS",
      "Search Results",
      {0, 0, 200, 124},
      {
          {104, ControlKind::Divider, "", {4, 98, 192, 1}, 0},
          {1, ControlKind::DefaultButton, "OK", {16, 102, 36, 18}, 0},
          {2, ControlKind::PushButton, "Cancel", {56, 102, 36, 18}, 0},
          {206, ControlKind::PushButton, "Help", {96, 102, 36, 18}, 0},
          {105, ControlKind::Divider, "", {140, 100, 1, 22}, 0},
          {530, ControlKind::Picture, "", {150, 101, 20, 20}, 0},
      }};
  return t;
}

}  // namespace wm::resources
