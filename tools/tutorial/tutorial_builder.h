#pragma once
// The tutorial folder: its hand-written source, and the folder database built from it.
//
// The source is text, one message after another:
//
//   # comment lines, before the first message only
//   Title: Tutorial on Wrenmail
//   === Subject of the first message
//   its lines, as they are shown
//   === Subject of the next message
//   ...
//
// In a message line "\e" stands for ESC (for ANSI colours), "\\" for a backslash and "\xHH"
// for the byte HH (for the code page's own characters); "@X" colour codes are written as
// they stand. Blank lines at the end of a message are dropped.

#include <string>
#include <string_view>
#include <vector>

namespace wm::tutorial {

struct Message {
  std::string subject;
  std::vector<std::string> lines;  // bytes as stored, escapes resolved
};

struct Source {
  std::string title;
  std::vector<Message> messages;
};

struct ParseResult {
  Source source;
  std::string error;  // "line 12: ..." when the source is not sound; empty otherwise
};

ParseResult ParseSource(std::string_view text);

// The folder file: block 0 holds the title padded with blanks to 128 bytes, then every
// message from "Wrenmail" to "ALL", each a header block and its text blocks, its lines
// ended by 0xE3 and the last block filled with blanks.
std::string BuildFolder(const Source& source);

}  // namespace wm::tutorial
