#pragma once
// The section of the manual the help window opens at: the one about what the main window
// shows now.

#include <string_view>

namespace wm {

struct ShownNow {
  bool messagesLoaded = false;  // the loaded database holds messages
  bool replyBegun = false;      // Quote or Clear began a reply in the edit box
};

// "replying" while a reply begun is in the edit box, "reading" while a database's messages
// are shown, "starting" before there are any (the manual's section ids).
std::string_view ManualSection(const ShownNow& shown);

}  // namespace wm
