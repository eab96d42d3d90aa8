#pragma once
// Menu and dialog templates as data. The core defines them; the platform builds real
// menus and dialogs from them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/geometry.h"

namespace wm::ui {

struct MenuItem {
  int id = 0;  // 0 for a separator or a pop-up
  std::string text;
  bool greyed = false;
  bool separator = false;
  bool rightAligned = false;    // a pop-up placed at the right end of the bar
  std::vector<MenuItem> items;  // a pop-up's items
  bool checkable = false;       // a switch: checked while MainWindow::MenuItemChecked says so
};

struct MenuTemplate {
  std::string name;
  std::vector<MenuItem> popups;
};

enum class ControlKind {
  PushButton,
  DefaultButton,
  BitmapButton,  // a push button showing pictures 1000 + id, 3000 + id and 5000 + id
  CheckBox,
  RadioButton,
  GroupFrame,  // a shaded group frame with a caption
  Divider,     // a shaded line
  StaticText,
  Picture,
  EditField,
  ListBox,
  ComboBox,  // drop-down list
};

namespace style {
constexpr std::uint32_t kHidden = 1u << 0;
constexpr std::uint32_t kSorted = 1u << 1;
constexpr std::uint32_t kVScroll = 1u << 2;
constexpr std::uint32_t kRightAligned = 1u << 3;
constexpr std::uint32_t kDisabled = 1u << 4;
constexpr std::uint32_t kMultiLine = 1u << 5;
constexpr std::uint32_t kPixels = 1u << 6;    // geometry in pixels, not dialog units
constexpr std::uint32_t kEditable = 1u << 7;  // a combo box whose field the user types in
constexpr std::uint32_t kCentred = 1u << 8;   // a static text centred in its place
}  // namespace style

struct ControlTemplate {
  int id = -1;
  ControlKind kind = ControlKind::StaticText;
  std::string text;
  Rect rect;  // dialog units (2 pixels a unit) unless style::kPixels
  std::uint32_t style = 0;
};

struct DialogTemplate {
  std::string name;  // the resource name, in capitals: "PACKET", "INFO", "PARUSE"
  std::string caption;
  Rect rect;  // dialog units; x and y are ignored, dialogs are centred on the main window
  std::vector<ControlTemplate> controls;
};

constexpr int kPixelsPerDialogUnit = 2;

}  // namespace wm::ui
