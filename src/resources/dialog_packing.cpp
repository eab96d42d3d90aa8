#include "resources/dialogs.h"

namespace wm::resources {

// The load's progress dialog with its own caption; it closes by itself when the pack ends.
const ui::DialogTemplate& PackingDialog() {
  using ui::ControlKind;
  static const ui::DialogTemplate t{
      "PACKING",
      "Wrenmail: Packing the database...",
      {0, 0, 275, 70},
      {
          {-1, ControlKind::GroupFrame, "", {7, 10, 261, 35}},
          {-1, ControlKind::StaticText, "Messages Processed:", {70, 52, 80, 10}},
          {105, ControlKind::StaticText, "0", {150, 52, 50, 10}, ui::style::kRightAligned},
      }};
  return t;
}

}  // namespace wm::resources
