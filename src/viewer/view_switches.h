#pragma once
// The View menu's switches (kludge lines, thread view, HEADERS.DAT in replies, long lines
// wrapped, heart and pipe codes obeyed), kept from one run to the next in a small text file of
// their own in the home directory (wr.cfg keeps its fixed layout): a line "Name=on" or
// "Name=off" a switch.

#include <string>
#include <string_view>

namespace wm {

inline constexpr std::string_view kViewSwitchesFile = "wrview.cfg";

struct ViewSwitches {
  bool kludgeLines = false;   // View|Kludge Lines: the colour view shows them
  bool threadView = false;    // View|Thread View: the message list as a thread tree
  bool replyHeaders = false;  // View|HEADERS.DAT in Replies
  bool wrapLines = true;      // View|Wrap Long Lines: the colour view and the edit box wrap
  // View|Heart Codes, View|Pipe Codes: 0x03 and a digit, "|" and two digits are colours. Off
  // by default: both stand in plain text too (a table of "|12|" figures).
  bool heartCodes = false;
  bool pipeCodes = false;
};

// What the file says; anything it does not say (a missing or empty file, a line of binary
// bytes, a name or value not known) leaves the switch as it is by default.
ViewSwitches ParseViewSwitches(std::string_view bytes);
std::string FormatViewSwitches(const ViewSwitches& switches);

}  // namespace wm
