/*
 * Builds the packet information dialog in a loop, once, on the first call; the dialog's code then
 * has numbered texts to fill in beside fixed labels.
 */
#include "resources/dialogs.h"

namespace wm::resources {

namespace {

// The nine lines of CONTROL.DAT that the dialog shows: a label and the text (701 to 709).
ui::DialogTemplate MakeInfo() {
  using ui::ControlKind;
  // The order fixes which number belongs to which label: the first goes with 701 and the last with
  // 709. Adding a label also means raising the loop's limit.
  static const char* const kLabels[] = {"BBS Name",   "Location",  "Data Number",
                                        "SysOp Name", "Packet ID", "Creation",
                                        "User Name",  "Messages",  "Conferences"};
  ui::DialogTemplate t{"INFO", "Mail Packet Info", {0, 0, 220, 150}, {}};
  t.controls.push_back({-1, ControlKind::GroupFrame, "", {6, 6, 208, 110}, 0});
  for (int k = 0; k < 9; ++k) {
    // Rows are 11 units apart; the last, k = 8, starts at 100 and ends at 109, inside the frame
    // that ends at 116.
    int y = 12 + 11 * k;
    t.controls.push_back({-1, ControlKind::StaticText, kLabels[k], {12, y, 60, 9}, 0});
    t.controls.push_back({701 + k, ControlKind::StaticText, "", {76, y, 132, 9}, 0});
  }
  t.controls.push_back({-1, ControlKind::Divider, "", {6, 120, 208, 1}, 0});
  t.controls.push_back({550, ControlKind::Picture, "", {12, 124, 22, 22}, 0});
  t.controls.push_back({1, ControlKind::DefaultButton, "OK", {168, 126, 40, 18}, 0});
  return t;
}

}  // namespace

const ui::DialogTemplate& InfoDialog() {
  static const ui::DialogTemplate t = MakeInfo();
  return t;
}

}  // namespace wm::resources
