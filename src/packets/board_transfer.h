#pragma once
// Fetch and Send for a board of wr.brd: its packet downloaded into the QWK directory, its
// reply packet uploaded from REP. Both run on a worker thread (net::Options carries the
// progress callback and the cancel flag) and touch only the paths they are given.
//
// A packet is written under a temporary name ("wrenmail-fetch-XXXXXX.part", which no scan
// for packets matches) and renamed when whole, never over a packet still waiting: a failed,
// cancelled or cut fetch leaves QWK as it was. A reply packet moves to BACKUPS only after
// the server confirmed it took the whole file; a failed send leaves it in REP.

#include <string>

#include "packets/boards.h"
#include "platform/net/transfer.h"

namespace wm {

struct FetchedPacket {
  net::Outcome outcome;
  std::string name;  // with Done: the packet's name in the QWK directory ("VERT.QW1")
};

FetchedPacket FetchBoardPacket(const Board& board, const std::string& password,
                               const std::string& qwkDir, const net::Options& options);

// Uploads `replyPacket` (a path in REP) as the board's BBSID.REP, then moves it into
// `backupsDir`, replacing an older backup of that name. With Done and a message, the packet
// was sent but is still in REP (the message says why it could not be moved).
net::Outcome SendBoardReplyPacket(const Board& board, const std::string& password,
                                  const std::string& replyPacket, const std::string& backupsDir,
                                  const net::Options& options);

// A packet from elsewhere (a download the file manager opened) copied into `qwkDir` as a
// fetched one is: under a temporary name, then named after its own name's stem as
// FetchedPacketName gives it (never over a packet waiting there). The source stays as it
// is. The name it took, or the message of why it could not be copied.
struct CopiedPacket {
  std::string name;
  std::string message;
};
CopiedPacket CopyPacketInto(const std::string& source, const std::string& qwkDir);

// The progress dialog's line for a transfer: "1,234,567 of 3,000,000 bytes, 812 KB/s"
// ("1,234,567 bytes" while the size is not known), and how far in percent (-1: not known).
std::string ProgressText(const net::Progress& progress);
int ProgressPercent(const net::Progress& progress);

}  // namespace wm
