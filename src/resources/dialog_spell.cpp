#include "resources/dialogs.h"

namespace wm::resources {

// The suggestion list (460) is made by the dialog at pixels (16, 78), inside the frame
// "Unknown Word". The replacement field (462) takes a word to put in place of the unknown
// one when no suggestion is right.
const ui::DialogTemplate& SpellDialog() {
  using ui::ControlKind;
  static const ui::DialogTemplate t{
      "SPELL",
      "Setup SpellCheck",
      {0, 0, 220, 158},
      {
          {107, ControlKind::GroupFrame, "Unknown Word", {4, 4, 82, 118}, 0},
          {461, ControlKind::EditField, "", {8, 16, 74, 12}, 0},
          {-1, ControlKind::StaticText, "Suggestions", {8, 29, 74, 9}, 0},
          {522, ControlKind::PushButton, "Add", {92, 10, 38, 16}, 0},
          {523, ControlKind::PushButton, "Erase", {92, 30, 38, 16}, 0},
          {531, ControlKind::PushButton, "Use", {92, 50, 38, 16}, 0},
          {109, ControlKind::GroupFrame, "Options", {136, 4, 80, 44}, 0},
          {451, ControlKind::CheckBox, "Check while typing", {140, 16, 74, 12}, 0},
          {452, ControlKind::CheckBox, "Check when sending", {140, 31, 74, 12}, 0},
          {103, ControlKind::GroupFrame, "Words in dictionary:", {136, 54, 80, 28}, 0},
          {450, ControlKind::StaticText, "", {140, 67, 70, 10}, ui::style::kRightAligned},
          {-1, ControlKind::StaticText, "Replace with:", {92, 88, 124, 9}, 0},
          {462, ControlKind::EditField, "", {92, 98, 124, 12}, 0},
          {102, ControlKind::Divider, "", {4, 126, 212, 1}, 0},
          {1, ControlKind::DefaultButton, "OK", {4, 133, 36, 18}, 0},
          {206, ControlKind::PushButton, "Help", {44, 133, 36, 18}, 0},
          {113, ControlKind::Divider, "", {180, 129, 1, 26}, 0},
          {530, ControlKind::Picture, "", {188, 131, 24, 24}, 0},
      }};
  return t;
}

}  // namespace wm::resources
