/*
 * Lays out the progress dialog shown while the database loads, as constant data.
 */
#include "resources/dialogs.h"

namespace wm::resources {

// The shaded frame (14, 20)-(536, 90) in pixels holds the red bar drawn from (17, 22).
const ui::DialogTemplate& ParuseDialog() {
  using ui::ControlKind;
  // Text 105 is right-aligned with its edge at 150 + 50 = 200, so a growing count extends to the
  // left and its last digit stays put.
  static const ui::DialogTemplate t{
      "PARUSE",
      "Wrenmail: Loading the database...and creating lists...",
      {0, 0, 275, 90},
      {
          {-1, ControlKind::GroupFrame, "", {7, 10, 261, 35}},
          {-1, ControlKind::StaticText, "Messages Processed:", {70, 52, 80, 10}},
          {105, ControlKind::StaticText, "0", {150, 52, 50, 10}, ui::style::kRightAligned},
          {1, ControlKind::DefaultButton, "OK", {112, 68, 50, 14}, ui::style::kHidden},
      }};
  return t;
}

}  // namespace wm::resources
