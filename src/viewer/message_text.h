#pragma once
// A message text split into the lines the display shows, and the edit box's text back
// into lines. Pure: the caller hands in the bytes and puts the result where it belongs.

#include <string>
#include <string_view>
#include <vector>

namespace wm {

// The box shown when a message holds zero bytes among its lines.
inline constexpr std::string_view kZeroByteWarning =
    "This message contains one or more\r\nnull (ascii 0) characters. Please notify\r\n"
    "the sender of this message that his application\r\nmay have a problem (bug). Thank "
    "you!\r\n";

struct MessageLines {
  std::vector<std::string> lines;  // without their 0xE3 line ends; may be longer than 255
  bool hasAtCodes = false;         // some line holds "@X"
  bool hasAnsiCodes = false;       // some line without "@X" holds ESC "["
  bool warnZeroByte = false;       // a zero byte stood in a line (shown as a blank)
};

// Splits the text of a message, the (block count - 1) x 128 bytes after its header:
// - every 0xE3 ends a line, one in the very first position ends an empty first line;
// - after the last 0xE3 comes the filler of the last block: blanks, or zero bytes as some
//   boards pad. Anything else there is a last line that lost its line end, and is shown
//   without the filler behind it; so is a text that holds no 0xE3 at all;
// - a zero byte inside a line becomes a blank and asks for the warning; the lines after it
//   are all kept;
// - an empty text (a message of one block) gives no line.
// A text written in UTF-8 (`utf8`) ends its lines in LF, as boards that read it as UTF-8
// write them, a CR before it dropped; a 0xE3 there ends a line only where it begins no
// UTF-8 character (as a lead byte it begins many: "\xE3\x81\x82").
MessageLines SplitMessageText(std::string_view text, bool utf8 = false);

// The lines as the edit box holds them: each followed by "\r\n".
std::string EditBoxText(const std::vector<std::string>& lines);

// The edit box's text as lines, split at "\r\n". The empty place after a final "\r\n" is no
// line, so "a\r\nb\r\n" gives two lines and a box the user ended without a break keeps its
// last line.
std::vector<std::string> SplitEditBoxText(std::string_view text);

// A text file of the board (welcome, news, bulletins) as the lines the display shows:
// - a line ends at CR LF, LF or a lone CR; at most its first 255 characters are kept;
// - a Ctrl-Z ends the file, as DOS text files end (what follows, such as the description
//   record of an ANSI screen, is not text);
// - an empty file gives one empty line; a final line end gives no empty line after it.
std::vector<std::string> SplitTextFile(std::string_view bytes);

// What chooses the colour painter for a line ("@X" codes win over ANSI ones).
bool ContainsAtCode(std::string_view line);
bool ContainsAnsiCode(std::string_view line);

}  // namespace wm
