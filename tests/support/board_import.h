#pragma once
// What a board posts from a reply packet, read as today's boards read one: the .MSG file's
// 128-byte blocks, the replies' HEADERS.DAT, and the lines at the top of each text. Written
// from the formats, independently of the program's own writers and readers: it unpacks the
// packet with Debian's unzip and reads bytes.
//
// The board's rules, as the formats give them:
// - block 0 names the board; then each message is a header block and its text blocks (the
//   block count at offset 116, six characters), the conference number at offset 1 as text;
// - with a HEADERS.DAT in the packet, every message has its section, named by its header's
//   offset in lowercase hexadecimal; a message without one, or whose section's Conference
//   is not the header's, is refused (the board takes the packet for damaged);
// - a section's "To" and "Subject" are the message's, whole; "Utf8: true" says the values
//   and the text are UTF-8, and its lines then end in LF instead of 0xE3;
// - at the top of a text, lines beginning with "@" are control lines ("@REPLY:" names the
//   message answered); "To:", "From:" and "Subject:" lines there are read as well, but only
//   for a user with QWKE on: for anyone else they are text, and posted; empty lines before
//   the text are passed over.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wm::testing {

struct PostedMessage {
  std::uint64_t offset = 0;  // of its header in the .MSG file
  long conference = 0;
  bool isPrivate = false;
  std::string to, from, subject;               // as the board takes them
  std::string replyTo;                         // the id answered ("@REPLY:" or "In-Reply-To")
  std::optional<bool> utf8;                    // its section's Utf8; none without a section
  std::vector<std::string> topLines;           // the text's control and QWKE lines the board read
  std::vector<std::string> body;               // the lines posted, the first one of text first
  std::map<std::string, std::string> section;  // its HEADERS.DAT keys and values
};

struct BoardImport {
  std::string error;                  // why the packet was refused whole; empty when read
  std::vector<std::string> entries;   // the archive's file names
  std::vector<PostedMessage> posted;  // in file order
  std::vector<std::string> refused;   // one line a message the board would not post
  bool hadHeadersDat = false;
  std::string msgBytes, headersBytes;  // the files as unpacked
};

// Unpacks `rep` into `scratch` and reads it as the board `bbsid` does, for a user with QWKE
// on or off.
BoardImport ImportReplyPacket(const std::filesystem::path& rep,
                              const std::filesystem::path& scratch, const std::string& bbsid,
                              bool qwkeUser);

}  // namespace wm::testing
