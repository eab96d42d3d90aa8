#pragma once
// The reply Send writes, made from what it knows: the header texts the Send Message dialog
// left, the conference, the addressee and subject whole, the id of the message answered,
// what the board reads beside the header, the Internet fields and the edit box's lines.
// Pure: no file, no window.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compose/internet_fields.h"
#include "packets/qwke.h"
#include "packets/reply_writer.h"
#include "packets/settings.h"

namespace wm {

struct ReplyInput {
  CurrentHeaderRecord header{};  // the reply's header texts as Send set them (25 characters)
  std::uint16_t conference = 0;
  std::string answersId;    // the id of the message answered; empty for a new message
  std::string to, subject;  // whole, in the reply's character set (WholeField)
  BoardReads reads;         // what the board reads beside the header
  bool utf8 = false;        // the reply is written in UTF-8 (its lines then end in LF)
  InternetFields internet;
  std::vector<std::string> textLines;  // the edit box's lines, the closing block included
};

// The reply: its header fields, its text and what its HEADERS.DAT section says. The text
// begins with the QWKE lines (only for a board that reads them, and only for a field longer
// than the header's), then "@REPLY:", then the Internet fields boards that gate mail to the
// internet read at the top of a text, then the text. A board that reads neither extension
// gets the addressee and subject as the header holds them.
OutgoingReply ComposeReply(const ReplyInput& input);

// The addressee or subject whole, as the reply says it: what the user left in the Send
// Message dialog (DOS text; made UTF-8 for a reply in UTF-8), or, where the user left the
// text the dialog showed as it was, the long form it showed (`shown` is that form in the DOS
// set, `longForm` in the reply's). So a long name taken from the message answered stays
// whole, and whatever the user typed instead is what the reply says.
std::string WholeField(std::string_view typed, std::string_view shown, std::string_view longForm,
                       bool utf8);

// DOS text as UTF-8 (for a reply written in UTF-8): each byte's glyph; line breaks, tabs
// and the 0x01 of control lines stay as they are.
std::string DosTextAsUtf8(std::string_view dos);

}  // namespace wm
