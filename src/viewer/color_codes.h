#pragma once
// The colour codes boards put into message texts, read one way by the colour view, the
// terminal that draws ANSI art, the spell check and quoting:
// - "@X" + background digit + foreground digit, capital hex digits ("@X1F" white on blue);
// - ANSI escape sequences: ESC "[" parameters and a final byte ("\x1b[1;31m" bright red);
// - Ctrl-A codes: the byte 0x01 and a letter or digit ("\x01r" red, "\x01h" bright, "\x01n"
//   grey on black, "\x01" "4" a blue ground); 0x01 and any other character is a code that
//   does nothing;
// - heart codes: the byte 0x03 and a digit, each digit a colour of its own;
// - pipe codes: "|" and two digits, "|00" to "|15" a foreground, "|16" to "|23" a ground.
// A line that is a kludge ("\x01MSGID: ...") holds no Ctrl-A code.
// Pure: texts in, colours and cells out.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace wm {

// Which codes a painting obeys. None: the plain view, with its quote and tag colours.
struct ColorCodes {
  bool at = false;     // "@X" codes
  bool ansi = false;   // ANSI escape sequences
  bool ctrlA = false;  // Ctrl-A codes
  bool heart = false;  // heart codes
  bool pipe = false;   // pipe codes
  bool Any() const { return at || ansi || ctrlA || heart || pipe; }
  bool operator==(const ColorCodes&) const = default;
};

// The codes whose marks stand in plain text too (a heart byte for a heart, "|12" in a table
// of figures): obeyed only where the user switched them on.
struct CodeSwitches {
  bool heart = false, pipe = false;
};

// The codes a text holds, as the colour view takes them: "@X" anywhere; ESC "["; 0x01 and an
// attribute letter or digit in a line that is no kludge; and, where switched on, 0x03 and a
// digit, "|" and two digits from 00 to 23.
ColorCodes FindColorCodes(std::span<const std::string> lines, CodeSwitches switches = {});
bool ContainsCtrlACode(std::string_view line);
bool ContainsHeartCode(std::string_view line);
bool ContainsPipeCode(std::string_view line);

// The PC text-mode colours that codes set, as palette entries, carried from code to code and
// from line to line. A painting starts white on black.
class Pen {
 public:
  int Color() const;
  int Background() const;

  // ANSI "m" parameters ("1;31", "" for 0). Colours only: 0 (or none) white on black, 1
  // bright, 22 not bright, 30-37 and 40-47 in ANSI order on the PC palette, 90-97 and 100-107
  // their bright forms, 39 and 49 the defaults; parameters of private sequences ("?25") are
  // none. As a terminal also: 5 and 6 (blink) a bright ground, 25 none, 7 reverse, 27 none.
  void SetGraphics(std::string_view params, bool terminal);
  // "@X" with its two digits' values; a ground digit that is no digit (-1) keeps the ground.
  void SetAtCode(int background, int foreground);
  // The letter after 0x01: K R G Y B M C W (either case) a foreground that keeps brightness,
  // H bright, I blink (a bright ground), N grey on black, 0 to 7 a ground in ANSI order.
  // Any other does nothing.
  void SetCtrlA(char code);
  // The digit after 0x03: the colours a board gives them by default.
  void SetHeart(int digit);
  // The value of a pipe code, 0 to 23.
  void SetPipe(int value);

 private:
  void SetAttribute(int attribute);

  std::int8_t fg_ = -1;  // PC colour 0-7, or -1 for the default (white)
  std::int8_t bg_ = -1;  // PC colour 0-7, or -1 for the default (black)
  bool bold_ = false, fgBright_ = false, bgBright_ = false, blink_ = false, reverse_ = false;
};

// One character cell of the message area: its character, one byte in the DOS set or one
// UTF-8 character (a broken byte as U+FFFD), or nothing at all (`size` 0: the cell is not
// drawn, as a terminal leaves a cell the cursor passed over).
struct alignas(8) ScreenCell {  // eight bytes: a row is indexed without a division
  std::array<char, 4> bytes{};
  std::uint8_t size = 0;
  std::uint8_t color = 0, background = 0;  // palette entries

  bool Empty() const { return size == 0; }
  // A blank or an empty cell: where a row may be broken.
  bool Breaks() const { return size == 0 || (size == 1 && bytes[0] == ' '); }
};

// The cell of the character that begins at `at` (one byte in the DOS set; in UTF-8 a whole
// character, or a broken byte as U+FFFD), and the bytes it takes.
std::size_t ReadCell(std::string_view text, std::size_t at, bool utf8, ScreenCell& cell);

// What begins at byte `at` of a line, for the codes obeyed.
struct CodeAt {
  enum Kind {
    Character,  // no code: a character to draw
    Colour,     // a colour code ("@X", Ctrl-A, heart, pipe); already given to the pen
    Sequence,   // a whole ANSI sequence: ESC "[", parameters `params`, final byte `final`
    Dropped,    // an ESC of no sequence read, or a sequence with no final byte: not drawn
    Cut,        // a sequence the line's end cuts: nothing of it is drawn, nor after it
  } kind = Character;
  std::size_t size = 0;  // bytes it takes (a Cut: to the line's end)
  std::string_view params;
  char final = 0;
  bool intermediates = false;  // bytes 0x20-0x2F stood before the final byte
};
// Reads the code at `at`: a colour code is applied to `pen` at once. An "@X" or a pipe code
// cut short by the line's end is text. In UTF-8 a digit or letter place holding a character
// of several bytes takes the character.
CodeAt ReadCode(std::string_view line, std::size_t at, const ColorCodes& codes, bool utf8,
                Pen& pen);

// The parameters of an ANSI sequence as numbers, an empty one as 0 ("1;;31" is 1, 0, 31),
// each at most 9999; at most 16 are read. `count` 0 for a private sequence ("?25"), whose
// parameters are no numbers.
struct SequenceParams {
  std::array<int, 16> values{};
  int count = 0;
  bool isPrivate = false;
  // The n-th parameter, or `otherwise` where it is missing or 0.
  int Or(int n, int otherwise) const;
};
SequenceParams ReadParams(std::string_view params);

// The line with every byte of its codes removed: what a quote keeps of it. A kludge line
// stays whole.
std::string WithoutColorCodes(std::string_view line, const ColorCodes& codes, bool utf8 = false);

}  // namespace wm
