#include "resources/dialogs.h"

namespace wm::resources {

// A check box an answer, as many shown as the poll has (a ballot holds 16 answers at most).
const ui::DialogTemplate& VoteDialog() {
  using ui::ControlKind;
  static const ui::DialogTemplate t = [] {
    ui::DialogTemplate d{"VOTE", "Vote", {0, 0, 240, 232}, {}};
    d.controls.push_back({101, ControlKind::StaticText, "", {8, 6, 224, 18}, 0});
    d.controls.push_back({-1, ControlKind::GroupFrame, "Answers", {4, 26, 232, 176}, 0});
    for (int i = 0; i < 16; ++i)
      d.controls.push_back({110 + i, ControlKind::CheckBox, "", {10, 38 + 10 * i, 222, 10}, 0});
    d.controls.push_back({102, ControlKind::StaticText, "", {8, 204, 224, 9}, 0});
    d.controls.push_back({1, ControlKind::DefaultButton, "OK", {8, 214, 36, 14}, 0});
    d.controls.push_back({2, ControlKind::PushButton, "Cancel", {50, 214, 36, 14}, 0});
    return d;
  }();
  return t;
}

}  // namespace wm::resources
