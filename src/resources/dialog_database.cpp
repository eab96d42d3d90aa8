/*
 * Describes the folder set-up, pack, mail router and twit dialogs as data from which the platform
 * builds real controls. Each function fills its template on the first call and hands out the same
 * constant object from then on. A control number has meaning within its own template: 109 is a
 * hidden combo box in the pack dialog and a push button in the router.
 */
#include "resources/dialogs.h"

namespace wm::resources {

using ui::ControlKind;

// The folder list is made by the dialog at its pixel place.
const ui::DialogTemplate& DatabaseDialog() {
  // An & marks the access key of a caption, as in Windows and Qt. N, O, R, E, H and M are all
  // different here, and a new button needs a letter not yet taken. There is no button 2, so the
  // buttons offer no Cancel.
  static const ui::DialogTemplate t{
      "DATABASE",
      "Setup Database",
      {0, 0, 167, 144},
      {
          {525, ControlKind::PushButton, "&New", {128, 5, 32, 20}, 0},
          {526, ControlKind::PushButton, "&Open", {128, 31, 32, 20}, 0},
          {527, ControlKind::PushButton, "&Rename", {128, 58, 32, 20}, 0},
          {528, ControlKind::PushButton, "D&elete", {128, 85, 32, 20}, 0},
          {205, ControlKind::PushButton, "&Help!", {40, 118, 32, 20}, 0},
          {553, ControlKind::PushButton, "&Mess+", {84, 118, 32, 20}, 0},
          {1, ControlKind::DefaultButton, "OK", {128, 118, 32, 20}, 0},
          {550, ControlKind::Picture, "", {8, 120, 16, 17}, 0},
          {11, ControlKind::GroupFrame, "Folders", {6, 6, 112, 9}, 0},
          {107, ControlKind::Divider, "", {0, 111, 167, 1}, 0},
          {12, ControlKind::Divider, "", {32, 111, 1, 34}, 0},
      }};
  return t;
}

// The folder list (101) and the sort field (277) are made by the dialog; the resource's own
// list 104 and combo box 109 stay hidden.
const ui::DialogTemplate& PackDialog() {
  // Dialog keeps its controls in a map by number, with room for one entry per number. The hidden
  // 104 and 109 therefore still occupy theirs, and a control added by the dialog needs a number of
  // its own, as 277 is.
  static const ui::DialogTemplate t{
      "PACK",
      "Pack/Repair Database",
      {0, 0, 212, 136},
      {
          {103, ControlKind::StaticText, "Database to Pack", {5, 6, 90, 10}, 0},
          {105, ControlKind::GroupFrame, "Options", {111, 6, 96, 41}, 0},
          {106, ControlKind::CheckBox, "Repair Defects", {116, 20, 80, 10}, 0},
          {107, ControlKind::CheckBox, "Sort", {116, 32, 80, 10}, 0},
          {108, ControlKind::GroupFrame, "Sort by", {111, 52, 96, 23}, 0},
          {104, ControlKind::ListBox, "", {6, 16, 96, 84}, ui::style::kHidden},
          {109, ControlKind::ComboBox, "", {112, 62, 94, 60}, ui::style::kHidden},
          {102, ControlKind::Divider, "", {0, 104, 212, 1}, 0},
          {1, ControlKind::DefaultButton, "OK", {124, 111, 36, 20}, 0},
          {2, ControlKind::PushButton, "Cancel", {166, 111, 36, 20}, 0},
          {205, ControlKind::PushButton, "Help", {38, 111, 36, 20}, 0},
          {-1, ControlKind::Divider, "", {32, 104, 1, 32}, 0},  // 101 is the folder list's
          {520, ControlKind::Picture, "", {8, 112, 18, 18}, 0},
      }};
  return t;
}

// Pairs one conference, named in text 110, with the database its mail goes to.
const ui::DialogTemplate& RouterDialog() {
  // The height of combo box 106 takes in its dropped-down list, as in Windows dialog templates: 56
  // + 67 reaches 123, across the check box at 75 and the buttons at 99. Read as the height of the
  // field alone, it would cover them. kEditable lets the user type a name as well as pick one.
  static const ui::DialogTemplate t{
      "ROUTER",
      "Mail Router",
      {0, 0, 197, 124},
      {
          {105, ControlKind::GroupFrame, "From: BBS - Conference", {6, 7, 185, 32}, 0},
          {110,
           ControlKind::StaticText,
           "Sample BBS - Wrenmail - Conference 40",
           {12, 20, 172, 10},
           0},
          {107, ControlKind::StaticText, "To: Database", {6, 46, 80, 10}, 0},
          {106, ControlKind::ComboBox, "", {6, 56, 185, 67}, ui::style::kEditable},
          {108, ControlKind::CheckBox, "Route to generic inbox", {6, 75, 120, 10}, 0},
          {103, ControlKind::Divider, "", {0, 92, 197, 1}, 0},
          {1, ControlKind::DefaultButton, "OK", {118, 99, 34, 20}, 0},
          {2, ControlKind::PushButton, "Cancel", {156, 99, 34, 20}, 0},
          {205, ControlKind::PushButton, "Help", {42, 99, 34, 20}, 0},
          {109, ControlKind::PushButton, "New DB", {80, 99, 34, 20}, 0},
          {104, ControlKind::Divider, "", {34, 92, 1, 32}, 0},
          {520, ControlKind::Picture, "", {8, 100, 18, 18}, 0},
      }};
  return t;
}

// The name list (116) is made by the dialog at its pixel place.
const ui::DialogTemplate& TwitsDialog() {
  // The check box follows the last radio button directly and ends at 86 + 10 = 96, one unit inside
  // the frame's lower edge at 8 + 89 = 97, so another row needs a taller frame. Continue has
  // number 1 and so ends the dialog with OK by default.
  static const ui::DialogTemplate t{
      "TWITS",
      "Setup Twits",
      {0, 0, 190, 137},
      {
          {-1, ControlKind::GroupFrame, "Field", {8, 8, 53, 89}, 0},
          {110, ControlKind::RadioButton, "From User", {12, 26, 45, 10}, 0},
          {111, ControlKind::RadioButton, "To User", {12, 51, 45, 10}, 0},
          {112, ControlKind::RadioButton, "Subject", {12, 76, 45, 10}, 0},
          {113, ControlKind::CheckBox, "Filter on", {12, 86, 45, 10}, 0},
          {522, ControlKind::PushButton, "Add", {40, 111, 32, 20}, 0},
          {523, ControlKind::PushButton, "Erase", {76, 111, 32, 20}, 0},
          {205, ControlKind::PushButton, "Help", {112, 111, 32, 20}, 0},
          {1, ControlKind::DefaultButton, "Continue", {148, 111, 32, 20}, 0},
          {550, ControlKind::Picture, "", {8, 112, 17, 15}, 0},
          {103, ControlKind::Divider, "", {0, 104, 192, 1}, 0},
          {104, ControlKind::Divider, "", {32, 104, 1, 35}, 0},
      }};
  return t;
}

}  // namespace wm::resources
