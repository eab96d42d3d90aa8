#pragma once
// The View menu's switches (kludge lines, thread view, HEADERS.DAT in replies, long lines
// wrapped, heart and pipe codes obeyed) and the reply character set, kept from one run to the
// next in a small text file of their own in the home directory (wr.cfg keeps its fixed
// layout): a line "Name=on" or "Name=off" a switch.

#include <optional>
#include <string>
#include <string_view>

namespace wm {

inline constexpr std::string_view kViewSwitchesFile = "wrview.cfg";

struct ViewSwitches {
  bool kludgeLines = false;  // View|Kludge Lines: the colour view shows them
  bool threadView = false;   // View|Thread View: the message list as a thread tree
  // View|HEADERS.DAT in Replies as the user chose it; none chosen, it follows the packet (on
  // when the packet answered came with HEADERS.DAT: its board reads one).
  std::optional<bool> replyHeaders;
  // A reply to a UTF-8 message, for a board that reads HEADERS.DAT, is written in UTF-8.
  bool utf8Replies = false;

  bool ReplyHeadersFor(bool packetHasHeaders) const {
    return replyHeaders.value_or(packetHasHeaders);
  }
  bool wrapLines = true;  // View|Wrap Long Lines: the colour view and the edit box wrap
  // View|Heart Codes, View|Pipe Codes: 0x03 and a digit, "|" and two digits are colours. Off
  // by default: both stand in plain text too (a table of "|12|" figures).
  bool heartCodes = false;
  bool pipeCodes = false;
};

// What the file says; anything it does not say (a missing or empty file, a line of binary
// bytes, a name or value not known) leaves the switch as it is by default. A switch the user
// never moved is not written, so it keeps following its default.
ViewSwitches ParseViewSwitches(std::string_view bytes);
std::string FormatViewSwitches(const ViewSwitches& switches);

}  // namespace wm
