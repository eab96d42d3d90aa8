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

// One header block, field by field, as the bytes stand in the file. This is the one
// reader and writer of the header layout: the walk, the display and the reply writer all
// go through it (the walk through HeaderField, which Read is made of).
struct MessageHeader {
  std::string status, number, date, time, to, from, subject, password, reference, blocks, active;
  std::uint16_t conference = 0;
  std::string logicalNumber, netTag;

  static MessageHeader Read(const std::uint8_t* block);
  // The 128 bytes: each text cut or blank-filled to its width.
  std::string Write() const;
};

// A field's bytes as they stand in a header block, zero bytes and blanks included.
std::string_view HeaderField(const std::uint8_t* block, header::Field f);
// The same up to its first zero byte: some boards pad the fields with zeros, not blanks.
std::string_view HeaderFieldText(const std::uint8_t* block, header::Field f);
// The conference number: two bytes, low byte first.
std::uint16_t HeaderConference(const std::uint8_t* block);

// The block count a block-count field gives. Tried on the first 6 characters, then 5, and
// so on: the first that reads as a number counts, so "2     ", " 2    " and "2ab   " all
// give 2. No number at all gives 0.
int BlockCount(std::string_view blocksField);

// The bytes of text a message of that many blocks holds: every block after the header.
constexpr std::uint64_t TextLength(long blockCount) {
  return blockCount > 1 ? static_cast<std::uint64_t>(blockCount - 1) * kBlockSize : 0;
}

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

// The text without its trailing spaces; a text of spaces only keeps one ("ALL   " gives
// "ALL", "   " gives " ", "" stays "").
std::string TrimRight(std::string_view text);
// The same as a view into the text given.
std::string_view TrimRightView(std::string_view text);
// Without the blanks and tabs at either end. Inline: the readers of HEADERS.DAT and VOTING.DAT
// call it for every line.
inline std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A decimal number as the header fields and the lists hold them: leading spaces, an
// optional sign, then digits and nothing else. False when the text is no such number or
// does not fit.
bool ParseDecimal(std::string_view text, long& value);

}  // namespace wm
