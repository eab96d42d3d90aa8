/*
 * Builds two dialog templates as plain data, one listing the boards and one holding a single
 * board's fields; no window is made here. Each function keeps its template in a local static and
 * returns a reference to it, so each call gives the same object. Most control ids come from the
 * packets header, while the closing buttons use the plain numbers 1 and 2.
 */
#include "packets/boards_dialog.h"
#include "resources/dialogs.h"

namespace wm::resources {

// The boards kept in wr.brd, with what can be done with each.
const ui::DialogTemplate& BoardsDialog() {
  using ui::ControlKind;
  namespace b = boards_dialog;
  // Filled in on the first call. At 2 pixels a unit the list starts at pixels (12, 32) and
  // measures 412 by 208; it ends at unit 212 across, 6 short of the button column at 218.
  static const ui::DialogTemplate t{
      "BOARDS",
      "Boards",
      {0, 0, 276, 146},
      {
          {b::kTitle,
           ControlKind::StaticText,
           "Boards to fetch packets from and send replies to:",
           {6, 4, 200, 10},
           0},
          {b::kList, ControlKind::ListBox, "", {6, 16, 206, 104}, ui::style::kVScroll},
          {b::kAdd, ControlKind::PushButton, "&Add...", {218, 16, 52, 14}, 0},
          {b::kEdit, ControlKind::PushButton, "&Edit...", {218, 32, 52, 14}, 0},
          {b::kRemove, ControlKind::PushButton, "&Remove", {218, 48, 52, 14}, 0},
          {b::kPassword, ControlKind::PushButton, "&Password...", {218, 64, 52, 14}, 0},
          {b::kFetch, ControlKind::PushButton, "&Fetch", {218, 88, 52, 14}, 0},
          {b::kSend, ControlKind::PushButton, "&Send", {218, 104, 52, 14}, 0},
          {b::kDivider, ControlKind::Divider, "", {4, 124, 268, 1}, 0},
          {1, ControlKind::DefaultButton, "OK", {6, 128, 40, 14}, 0},
          {b::kHelp, ControlKind::PushButton, "Help", {50, 128, 40, 14}, 0},
      }};
  return t;
}

// One board's fields; its password is asked apart, masked.
const ui::DialogTemplate& BoardDialog() {
  using ui::ControlKind;
  namespace b = board_dialog;
  // Rows are 16 units apart, each label 2 units below the top of its field. One more row would
  // need the hint, divider and buttons moved down, as the buttons already end at 108 of 112.
  static const ui::DialogTemplate t{
      "BOARD",
      "Board",
      {0, 0, 236, 112},
      {
          {b::kNameLabel, ControlKind::StaticText, "Name:", {6, 8, 46, 10}, 0},
          {b::kName, ControlKind::EditField, "", {54, 6, 176, 12}, 0},
          {b::kBbsIdLabel, ControlKind::StaticText, "BBS id:", {6, 24, 46, 10}, 0},
          {b::kBbsId, ControlKind::EditField, "", {54, 22, 60, 12}, 0},
          {b::kUrlLabel, ControlKind::StaticText, "URL:", {6, 40, 46, 10}, 0},
          {b::kUrl, ControlKind::EditField, "", {54, 38, 176, 12}, 0},
          {b::kUserLabel, ControlKind::StaticText, "User name:", {6, 56, 46, 10}, 0},
          {b::kUser, ControlKind::EditField, "", {54, 54, 176, 12}, 0},
          {b::kHint,
           ControlKind::StaticText,
           "ftp://, ftps://, sftp:// or https:// and the folder",
           {54, 70, 176, 10},
           0},
          {b::kDivider, ControlKind::Divider, "", {4, 88, 228, 1}, 0},
          {1, ControlKind::DefaultButton, "OK", {6, 94, 40, 14}, 0},
          {2, ControlKind::PushButton, "Cancel", {50, 94, 40, 14}, 0},
      }};
  return t;
}

}  // namespace wm::resources
