#pragma once
// Writing a message into a message file: the reply to the OUTBOX, a message saved to a
// folder. One header and text writer for both; a message is only ever appended, and a
// write that fails leaves the file as it was before it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "packets/qwk.h"
#include "packets/settings.h"
#include "platform/dos/dos.h"
#include "platform/ui/host.h"

namespace wm {

// The header texts of a message to write, as the caller holds them (the CurrentHeader
// texts). Each is cut to its field's width and filled with blanks; a text ends at its first
// zero byte, so neither a zero byte nor what stood after it reaches the file.
struct MessageFields {
  std::string status;             // its first character: " " a public reply, "+" a private one
  std::uint16_t conference = 0;   // also written, in decimal, as the message number
  std::string to, from, subject;  // 25 characters each
  std::string password;           // 12
  std::string reference;          // 8: the number of the message answered; empty for a new message
  std::string active;             // its first character
  std::string logicalNumber;      // 2
};

// A reply as it goes into the reply packet: its header's fields, the lines of its text
// blocks, and what a board reads beside the header (the replies' HEADERS.DAT): the id of the
// message answered (empty for a new message), and the addressee and subject whole.
struct OutgoingReply {
  MessageFields fields;
  std::vector<std::string> lines;
  std::string answersId, to, subject;
  // Written in UTF-8: its section says so, and its lines end in LF, as a board that reads
  // UTF-8 takes them (0xE3 begins characters there); else code page 437 and 0xE3.
  bool utf8 = false;
  char LineEnd() const { return utf8 ? '\n' : TextTerminator; }
};

// The fields of the message the CurrentHeader record holds, in `conference` (the
// conference the message goes to, not the record's text of it).
MessageFields FieldsOfHeader(const CurrentHeaderRecord& h, std::uint16_t conference);

// The status of a reply: "+" private, " " public.
constexpr std::string_view ReplyStatus(bool isPrivate) {
  return isPrivate ? "+" : " ";
}

// The bytes of text of these lines: each line and its 0xE3 (L, which sets the block count).
std::size_t MessageTextLength(std::span<const std::string> lines);

// The header of a message written at `when`, with `textLength` bytes of text:
// - Number: the conference in decimal ("513" is written "513    ");
// - Date mm-dd-yy and Time hh:mm, two digits each (3 January 2005, 9:05 gives "01-03-05"
//   and "09:05");
// - Blocks: 1 + L div 128, plus one when L mod 128 > 0, left-aligned ("2     ");
// - Conference: the two bytes, low byte first (513 gives 0x01 0x02); NetTag a blank.
// The texts the record keeps of a message written (Number, Date, Time, Blocks, NetTag) are
// the header's fields.
MessageHeader MakeMessageHeader(const MessageFields& fields, const ui::DateTime& when,
                                std::size_t textLength);

// The 128 bytes of that header.
std::string WriteMessageHeader(const MessageFields& fields, const ui::DateTime& when,
                               std::size_t textLength);

// The text blocks: every line followed by 0xE3 (or `lineEnd`), then blanks to the end of the
// last block (none when the text fills it). No lines give no text block.
std::string WriteMessageText(std::span<const std::string> lines, char lineEnd = TextTerminator);

// Block 0 of an OUTBOX (the board's identifier) or of a folder (its display name): the
// title up to its first zero byte, cut to 128 and filled with blanks.
std::string BlockZero(std::string_view title);

// Creates (or replaces) the OUTBOX with its block 0, through a temporary file and a rename.
// Throws dos::IoError.
void CreateOutbox(const dos::FileSystem& fs, std::string_view outboxPath, std::string_view bbsid);

struct AppendOutcome {
  enum class Status {
    Written,     // the message is in the file
    NoFileName,  // no file was named (no packet has been read): nothing written
    Failed,      // a file step failed (see error): the file is as it was before, and a
                 // file made for this message is gone again
  };
  Status status = Status::Failed;
  std::optional<dos::IoError> error;  // the failed step, when Failed
  bool created = false;               // the file was made first, with its block 0
  // The file held whole 128-byte blocks before the message and after it. False: the file
  // was not a valid size (its last block was short; blanks were put before the message
  // to the next block boundary, so the message still reads back), and the caller shows
  // kInvalidSizeMessage. An empty file is given its block 0 and is a valid size.
  bool validSize = true;
  std::uint64_t headerOffset = 0;  // where the message's header block stands
  MessageHeader header;            // what was written
};

// Appends one message at the end of a message file, never rewriting what is there: when
// the file does not exist (or is empty), its block 0 is made first from `title`. The message
// goes down in one write and is synced; if any step fails (a full disk), the file is cut
// back to its length before the message and the error is returned, so no partial message
// is left for a later walk to take for a good one. Never throws dos::IoError: the caller
// reports the error and keeps the reply (the edit box) for another try.
AppendOutcome AppendMessage(const dos::FileSystem& fs, std::string_view path,
                            std::string_view title, const MessageFields& fields,
                            const ui::DateTime& when, std::span<const std::string> lines,
                            char lineEnd = TextTerminator);

// A message kept as it came, header and text blocks byte for byte (a message read, saved
// to a folder), appended as AppendMessage appends. `message` shorter than a header block
// writes nothing (NoFileName).
AppendOutcome AppendMessageCopy(const dos::FileSystem& fs, std::string_view path,
                                std::string_view title, std::string_view message);

// A reply to the OUTBOX (`<BBSID>.MSG` in WORK): made first, with the board's identifier
// as block 0, when it is not there.
inline AppendOutcome AppendReply(const dos::FileSystem& fs, std::string_view outboxPath,
                                 std::string_view bbsid, const MessageFields& fields,
                                 const ui::DateTime& when, std::span<const std::string> lines,
                                 char lineEnd = TextTerminator) {
  return AppendMessage(fs, outboxPath, bbsid, fields, when, lines, lineEnd);
}

// A message saved to a folder: a folder file that does not exist yet is made with the
// display name as block 0 (the folder's file name when it is made here).
inline AppendOutcome AppendToFolder(const dos::FileSystem& fs, std::string_view folderPath,
                                    std::string_view displayName, const MessageFields& fields,
                                    const ui::DateTime& when, std::span<const std::string> lines) {
  return AppendMessage(fs, folderPath, displayName, fields, when, lines);
}

// The message box when the file is not a valid size after a message was written.
inline constexpr std::string_view kInvalidSizeMessage =
    "Error! Generated outbox file is not a valid size!";

}  // namespace wm
