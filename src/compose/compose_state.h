#pragma once
// The state of the edit box as a place to write replies.

namespace wm {

struct ComposeState {
  // Set while the program itself fills the edit box, so word wrap leaves its changes alone.
  bool editBusy = false;
};

}  // namespace wm
