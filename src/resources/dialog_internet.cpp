/*
 * Builds the Internet address dialog from the row count, field names and control numbers that the
 * compose code defines, so that the layout and the dialog's code agree on them.
 */
#include "resources/dialogs.h"

#include "compose/internet_dialog.h"

namespace wm::resources {

// Eight rows, each a check box that carries the field's name and a one-line edit box.
const ui::DialogTemplate& InternetDialog() {
  using ui::ControlKind;
  // The lambda runs once, on the first call, which lets the template be filled by a loop and still
  // be constant.
  static const ui::DialogTemplate t = [] {
    ui::DialogTemplate d{"INTERNET", "Internet Address", {0, 0, 220, 164}, {}};
    d.controls.push_back({103, ControlKind::GroupFrame, "", {4, 2, 212, 122}, 0});
    for (int row = 0; row < kInternetRows; ++row) {
      // With eight rows the last starts at 10 + 14 * 7 = 108 and ends at 120, inside the frame's
      // edge at 124. A ninth would reach 134, past the divider at 130.
      int y = 10 + 14 * row;
      d.controls.push_back({internet_dialog::CheckBox(row),
                            ControlKind::CheckBox,
                            std::string(kInternetFieldNames[static_cast<std::size_t>(row)]),
                            {10, y, 60, 12},
                            0});
      d.controls.push_back(
          {internet_dialog::Field(row), ControlKind::EditField, "", {72, y, 138, 12}, 0});
    }
    d.controls.push_back({101, ControlKind::Divider, "", {4, 130, 212, 1}, 0});
    d.controls.push_back({1, ControlKind::DefaultButton, "OK", {4, 138, 36, 18}, 0});
    d.controls.push_back({2, ControlKind::PushButton, "Cancel", {44, 138, 36, 18}, 0});
    d.controls.push_back({206, ControlKind::PushButton, "Help", {84, 138, 36, 18}, 0});
    d.controls.push_back({102, ControlKind::Divider, "", {180, 134, 1, 26}, 0});
    d.controls.push_back({530, ControlKind::Picture, "", {188, 136, 24, 24}, 0});
    return d;
  }();
  return t;
}

}  // namespace wm::resources
