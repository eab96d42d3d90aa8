#pragma once
// The QWK layouts: the 128-byte message header, the text blocks with their 0xE3 line ends,
// and the names formed from the board's identifier.

#include <cstdint>
#include <string>
#include <string_view>

namespace wm {

constexpr std::size_t kBlockSize = 128;
constexpr char TextTerminator = '\xE3';

// Field offsets and widths of the header block.
namespace header {
struct Field {
  std::size_t offset, width;
};
constexpr Field Status{0, 1}, Number{1, 7}, Date{8, 8}, Time{16, 5}, To{21, 25}, From{46, 25},
    Subject{71, 25}, Password{96, 12}, Reference{108, 8}, Blocks{116, 6}, Active{122, 1},
    Conference{123, 2}, LogicalNumber{125, 2}, NetTag{127, 1};
}  // namespace header

// One header block, field by field, as the bytes stand in the file.
struct MessageHeader {
  std::string Status, Number, Date, Time, To, From, Subject, Password, Reference, Blocks, Active;
  std::uint16_t Conference = 0;
  std::string LogicalNumber, NetTag;

  static MessageHeader Read(const std::uint8_t* block);
  // The 128 bytes: each text cut or blank-filled to its width.
  std::string Write() const;
};

// The blocks a message of text length L occupies, header included: 1 + L div 128, plus one
// when L mod 128 > 0.
constexpr long BlockCountForText(std::size_t textLength) {
  return 1 + static_cast<long>(textLength / kBlockSize) + (textLength % kBlockSize ? 1 : 0);
}

// A header's block count is good when it is at least 1 and the whole message lies inside
// the file: bytesAfterHeader are the bytes left once the header block is read.
constexpr bool MessageFitsFile(long blockCount, std::uint64_t bytesAfterHeader) {
  return blockCount >= 1 &&
         static_cast<std::uint64_t>(blockCount - 1) <= bytesAfterHeader / kBlockSize;
}

// The board's identifier: the characters of CONTROL.DAT's line 5 after its first comma, as
// they stand ("1,MYBBS" gives "MYBBS", "1,MY,BBS" gives "MY,BBS"). A line without a comma
// is taken whole.
std::string BBSID(std::string_view packetId);

// A file named after the board in the WORK or REP directory: the BBSID followed by the
// extension (".MSG", ".REP"). The BBSID comes from the packet, so every character of it that
// could not stand in a file name, or could lead out of the directory, becomes "_": path
// separators, control characters, : * ? " < > |, and dots next to another dot.
std::string BoardFileName(std::string_view bbsid, std::string_view extension);

}  // namespace wm
