#pragma once
// The mail router: rules "this conference of this board goes to this folder", kept in
// wr.rte in the home directory, and the copying of a packet's messages into their folders
// when the packet is opened. The INBOX itself is never changed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace wm {

inline constexpr std::string_view kRouterFile = "wr.rte";

struct RouteRule {
  std::string board;       // the packet's BBSID, letter case aside
  std::string conference;  // its number in decimal, or "*": every conference of the board
  std::string folder;      // the folder's display name
  bool operator==(const RouteRule&) const = default;
};

inline constexpr std::string_view kEveryConference = "*";

// Rules as wr.rte holds them: one a line, board, conference and folder parted by tabs.
// Lines that are no such rule (a number that is no number, an empty folder) are left out.
std::vector<RouteRule> ParseRouterRules(std::string_view bytes);
std::string RouterRulesText(const std::vector<RouteRule>& rules);

// The folder a message of this board and conference goes to, or null: the first rule for
// that very conference, else the first for every conference of the board.
const RouteRule* RouteFor(const std::vector<RouteRule>& rules, std::string_view board,
                          int conference);

struct RoutedFolder {
  std::string folder;  // display name
  long messages = 0;
  bool created = false;  // the folder file was not there (made with the display name)
  bool failed = false;   // a file step failed: the folder is as it was before
};

// Walks the INBOX at `inboxPath` as a load does and appends every message that a rule of
// `board` routes, byte for byte, to its folder file in `home` (made with its block 0 when it
// is missing, also when it was removed behind the program's back). Each folder gets all its
// messages in one append that is cut back when it fails. Rules of other boards, and those
// for conferences the packet does not hold, route nothing.
std::vector<RoutedFolder> RouteMessages(dos::FileSystem& fs, const std::string& home,
                                        const std::string& inboxPath, std::string_view board,
                                        const std::vector<RouteRule>& rules);

}  // namespace wm
