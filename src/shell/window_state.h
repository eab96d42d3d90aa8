#pragma once
// The main window's own state: the running-instance flag, the title clock, the layout.

#include "platform/ui/geometry.h"

namespace wm {

struct WindowState {
  bool alreadyRunning = false;
  int clockTicks = 0;   // the title clock's 16-bit tick counter
  ui::Size clientSize;  // the client size the layout step last placed the controls for
};

}  // namespace wm
