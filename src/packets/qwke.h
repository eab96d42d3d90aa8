#pragma once
// What today's boards put into a message text beside the 1990s layout:
// - QWKE lines: "To: ", "From: " and "Subject: " lines at the very top of the text, giving a
//   field whole where the header's 25 characters cut it, followed by an empty line;
// - kludge lines: control lines such as "@MSGID: 2039.general@extbbs", "@REPLY: ...",
//   "@VIA: ...", "@TZ: c12c", and FidoNet lines that begin with the byte 0x01 ("\x01PID: ...").
// And what a reply carries back the same way. Pure: texts in, texts out.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wm {

// A kludge line: it begins with "@" or 0x01, a capital letter, more capitals, digits or
// hyphens, and a colon ("@MSGID:", "\x01TZUTC: 0100"; never a colour code such as "@X0F"),
// or with 0x01 and one of the FidoNet keywords a blank ends ("\x01INTL ", "\x01FMPT ",
// "\x01TOPT ", "\x01FLAGS ", "\x01Via "), or it is a "SEEN-BY:" line. Any other line that
// begins with 0x01 begins with a colour code ("\x01rCRIMSON", "\x01WNEWS FLASH").
bool IsKludgeLine(std::string_view line);

// What the lines at the top of a message text say of it.
struct TextTop {
  std::string_view to, from, subject;  // from QWKE lines; empty where none
  std::string_view id, replyTo;        // from "@MSGID:" and "@REPLY:" kludges (or 0x01 forms)
  bool utf8 = false;                   // a "CHRS:" or "CHARSET:" kludge names UTF-8
  // The QWKE lines and the empty line that closes them, by line number from 0: they are not
  // shown in either view. Kludge lines among them are not listed (the views treat them).
  std::vector<std::size_t> qwkeLines;
};

// Reads the top of a text of lines, each ended by 0xE3. The top is the run of QWKE and kludge
// lines before the first other line; an empty line right after it belongs to it. A QWKE line
// counts only when its value begins with what the header's field holds (blanks cut, without
// regard to case): "Subject: Re: a long subject" under a header subject "Re: a long subj". So
// a letter that happens to start "To: whom it may concern" under a header to ALL stays text.
// Pass empty header fields to take every QWKE line.
TextTop ReadTextTop(std::string_view text, std::string_view headerTo, std::string_view headerFrom,
                    std::string_view headerSubject);

// What the board a reply goes to reads beside the header's 25-character fields.
struct BoardReads {
  bool headersDat = false;  // a HEADERS.DAT section beside each reply (boards read it for all)
  bool qwkeLines = false;   // QWKE lines at the top of a text (read only for QWKE users)
  bool LongFields() const { return headersDat || qwkeLines; }
};

// The longest addressee or subject the board is sure to read whole: 25 characters where it
// reads neither extension, 71 where only QWKE lines carry them (what QWKE readers take), and
// more where HEADERS.DAT does.
std::size_t LongestFieldBoardReads(const BoardReads& reads);

// What a reply says at its top, in the order boards read it: with `qwkeLines`, "To: " and
// "Subject: " lines for an addressee or subject longer than the header's 25 characters, at the
// very top (readers take them from the first lines only); then "@REPLY: id" when it answers a
// message with an id; then, after QWKE lines, one empty line. Nothing at all for a reply with
// neither, so a board that knows none of this sees the reply as before. Without `qwkeLines`
// there are no "To:" or "Subject:" lines: a board that does not read them posts them as text.
std::vector<std::string> ReplyTopLines(std::string_view replyTo, std::string_view longTo,
                                       std::string_view longSubject, bool qwkeLines);

// The HEADERS.DAT section of a reply whose header lies at `offset` in the OUTBOX. Every reply
// gets one, whatever its fields, so a reader finds each message's character set: a board that
// reads HEADERS.DAT takes a message without a section for a damaged packet.
struct ReplySection {
  std::uint32_t offset = 0;
  std::uint16_t conference = 0;
  bool utf8 = false;             // the values and the text are UTF-8, its lines end in LF
  std::string_view to, subject;  // whole
  std::string_view inReplyTo;    // the id answered; none for a new message
};
// "[80]", then "Utf8: false", "Conference: 1", "To: ...", "Subject: ...", "In-Reply-To: ..."
// (where known), each ended by CR LF, and an empty line. A value holds no line break: a CR,
// LF or other control byte in it is a blank.
std::string ReplyHeadersSection(const ReplySection& section);

}  // namespace wm
