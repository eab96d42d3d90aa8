#pragma once
// What the packet side keeps between its steps: the board's file names and what the last
// scan of the directories found.

#include <string>

namespace wm {

// A packet the user chose in the packet manager: the directory the unarchiver runs in
// (the QWK directory), and the packet's name there or, when browsed, its full path.
struct ChosenPacket {
  std::string directory;
  std::string name;
};

struct PacketState {
  // The OUTBOX and the reply packet, named after the board's identifier once CONTROL.DAT
  // has been read; empty before.
  std::string outboxName, repName;
  // The last line of CONTROL.DAT's conference list, as read: -1 when its count is missing.
  int lastConference = 0;
  // What the last scan of the directories found.
  bool inboxPresent = false, packetPresent = false, replyPacketPresent = false,
       outboxPresent = false;
};

// Where the reply packet's HEADERS.DAT is collected, under the WORK directory: apart from the
// packet's own HEADERS.DAT, which lies in WORK itself.
inline constexpr const char* kReplyHeadersDir = "REPLY";

}  // namespace wm
