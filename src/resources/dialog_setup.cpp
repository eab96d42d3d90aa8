/*
 * Lays out the three setup dialogs for paths, system options and sounds. Two are plain tables; the
 * paths dialog is computed, because its ten label and field pairs follow one pattern. Each
 * template is built once and shared by reference. All three end in the same controls under the
 * same ids (OK 1, Cancel 2, Defaults 529, Help 205, picture 550), so a change to one of these ids
 * in a single dialog breaks that agreement.
 */
#include "resources/dialogs.h"
#include "setup/system_setup.h"

namespace wm::resources {

using ui::ControlKind;

// The ten path fields in two columns, each under its label: 601 to 605 on the left, 606 to
// 610 on the right.
const ui::DialogTemplate& SetupDialog() {
  // The lambda is called on the spot, so the loop runs only when the static is first initialised.
  // Should it throw, the static stays uninitialised and the next call tries again. The finished
  // template is const, so the controls have to be added to the local d before it is returned.
  static const ui::DialogTemplate t = [] {
    ui::DialogTemplate d{"SETUP", "Setup Wrenmail", {0, 0, 332, 196}, {}};
    d.controls.push_back({-1, ControlKind::GroupFrame, "", {4, 2, 324, 156}, 0});
    // k runs down the left column for 0 to 4 and down the right one for 5 to 9. For k = 7, x is
    // 170 and y is 8 + 2 * 30 = 68. The last row starts at 128 and its field ends at 128 + 11 + 13
    // = 152, inside the frame that ends at 158.
    for (int k = 0; k < 10; ++k) {
      int x = k < 5 ? 10 : 170, y = 8 + (k % 5) * 30;
      d.controls.push_back(
          {-1, ControlKind::StaticText, std::string(PathLabel(k)), {x, y, 152, 10}, 0});
      // The field's id and its label come from the same k, which keeps them paired: field 608
      // stands under PathLabel(7). Reordering the labels therefore changes what each field is
      // shown as, while its id stays put.
      d.controls.push_back({601 + k, ControlKind::EditField, "", {x, y + 11, 152, 13}, 0});
    }
    d.controls.push_back({-1, ControlKind::Divider, "", {4, 164, 324, 1}, 0});
    d.controls.push_back({1, ControlKind::DefaultButton, "OK", {8, 170, 40, 20}, 0});
    d.controls.push_back({2, ControlKind::PushButton, "Cancel", {54, 170, 40, 20}, 0});
    d.controls.push_back({529, ControlKind::PushButton, "Defaults", {100, 170, 40, 20}, 0});
    d.controls.push_back({205, ControlKind::PushButton, "Help", {146, 170, 40, 20}, 0});
    d.controls.push_back({550, ControlKind::Picture, "", {302, 168, 24, 24}, 0});
    return d;
  }();
  return t;
}

// Radio buttons next to one another form one group, so each row of choices stands apart.
const ui::DialogTemplate& SystemDialog() {
  // The dividers and frames listed between the radio buttons also keep the groups apart. Without
  // the divider between 192 and 193, for example, the four buttons 191 to 194 would be one group
  // with a single choice. The Combo Lists buttons are 204, 215 and 206, because 205 is the Help
  // button; code that walks from 204 to 206 would hit Help and miss 215.
  static const ui::DialogTemplate t{
      "SYSTEM",
      "Setup System",
      {0, 0, 360, 176},
      {
          {-1, ControlKind::GroupFrame, "At startup", {4, 2, 174, 50}, 0},
          {191, ControlKind::RadioButton, "Ask about", {10, 14, 50, 12}, 0},
          {192, ControlKind::RadioButton, "Open - any QWK files found", {62, 14, 112, 12}, 0},
          {-1, ControlKind::Divider, "", {10, 28, 162, 1}, 0},
          {193, ControlKind::RadioButton, "Ask about", {10, 34, 50, 12}, 0},
          {194, ControlKind::RadioButton, "Keep - any REP files found", {62, 34, 112, 12}, 0},
          {-1, ControlKind::GroupFrame, "At exit", {182, 2, 174, 50}, 0},
          {195, ControlKind::RadioButton, "Ask about", {188, 14, 50, 12}, 0},
          {196, ControlKind::RadioButton, "Arc - any Outbox files found", {240, 14, 112, 12}, 0},
          {-1, ControlKind::Divider, "", {188, 28, 162, 1}, 0},
          {197, ControlKind::RadioButton, "Ask about", {188, 34, 50, 12}, 0},
          {198, ControlKind::RadioButton, "Keep - any Inbox files found", {240, 34, 112, 12}, 0},
          {-1, ControlKind::GroupFrame, "Button Bar", {4, 56, 174, 28}, 0},
          {201, ControlKind::RadioButton, "Left", {10, 68, 48, 12}, 0},
          {202, ControlKind::RadioButton, "Right", {64, 68, 48, 12}, 0},
          {203, ControlKind::RadioButton, "Hide", {118, 68, 48, 12}, 0},
          {-1, ControlKind::GroupFrame, "Combo Lists", {182, 56, 174, 28}, 0},
          {204, ControlKind::RadioButton, "Top", {188, 68, 48, 12}, 0},
          {215, ControlKind::RadioButton, "Bottem", {242, 68, 48, 12}, 0},
          {206, ControlKind::RadioButton, "Hide", {296, 68, 48, 12}, 0},
          {-1, ControlKind::GroupFrame, "Tagline Seperator", {4, 88, 90, 30}, 0},
          {207, ControlKind::EditField, "", {10, 100, 30, 13}, 0},
          {209, ControlKind::CheckBox, "Show Tearline", {104, 100, 70, 12}, 0},
          {-1, ControlKind::GroupFrame, "Quote Character", {182, 88, 90, 30}, 0},
          {208, ControlKind::EditField, "", {188, 100, 30, 13}, 0},
          {-1, ControlKind::StaticText, "Margins  L", {10, 128, 44, 12}, 0},
          {210, ControlKind::EditField, "", {56, 127, 24, 13}, 0},
          {-1, ControlKind::StaticText, "R", {88, 128, 10, 12}, 0},
          {211, ControlKind::EditField, "", {100, 127, 24, 13}, 0},
          {-1, ControlKind::Divider, "", {4, 146, 352, 1}, 0},
          {1, ControlKind::DefaultButton, "OK", {8, 152, 40, 20}, 0},
          {2, ControlKind::PushButton, "Cancel", {54, 152, 40, 20}, 0},
          {529, ControlKind::PushButton, "Defaults", {100, 152, 40, 20}, 0},
          {205, ControlKind::PushButton, "Help", {146, 152, 40, 20}, 0},
          {550, ControlKind::Picture, "", {330, 150, 24, 24}, 0},
      }};
  return t;
}

// The event list (102) is made by the dialog at pixels (16, 46).
const ui::DialogTemplate& SoundsDialog() {
  // Ids 101 and 102 are the file field and the event list, so no other control here may take them.
  // The row at y 48 bounds the list from below.
  static const ui::DialogTemplate t{
      "SOUNDS",
      "Setup Sounds",
      {0, 0, 196, 112},
      {
          {-1, ControlKind::GroupFrame, "", {4, 2, 188, 76}, 0},
          {108, ControlKind::CheckBox, "Path/File", {8, 48, 60, 12}, 0},
          {101, ControlKind::EditField, "", {70, 48, 116, 13}, 0},
          {109, ControlKind::CheckBox, "All sounds on", {8, 64, 80, 12}, 0},
          {-1, ControlKind::Divider, "", {4, 84, 188, 1}, 0},
          {1, ControlKind::DefaultButton, "OK", {6, 88, 36, 20}, 0},
          {2, ControlKind::PushButton, "Cancel", {46, 88, 36, 20}, 0},
          {529, ControlKind::PushButton, "Defaults", {86, 88, 36, 20}, 0},
          {205, ControlKind::PushButton, "Help", {126, 88, 36, 20}, 0},
          {550, ControlKind::Picture, "", {168, 87, 22, 22}, 0},
      }};
  return t;
}

}  // namespace wm::resources
