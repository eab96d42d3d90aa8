#pragma once
#include "platform/ui/resources.h"

namespace wm::resources {

// "MENU_1", the main window's menu bar.
const ui::MenuTemplate& MainMenu();

}  // namespace wm::resources
