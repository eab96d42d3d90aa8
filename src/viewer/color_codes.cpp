// The colour codes of message texts: what they are, what colours they set.
#include "viewer/color_codes.h"

#include <algorithm>

#include "packets/qwke.h"
#include "viewer/message_text.h"
#include "viewer/painters.h"

namespace wm {

namespace {

// Recognises the colour codes in message text and keeps the colours they set. ReadCode tells what
// begins at a byte: an "@X", Ctrl-A, heart or pipe code goes to the pen at once, while an ANSI
// sequence is handed back for the caller to give to Pen::SetGraphics or ReadParams. Callers step
// on by the size returned, which is at least 1, so their loops end. Pen stores colour, brightness,
// blink and reverse apart and combines them only when Color or Background is asked. FindColorCodes
// decides which codes a text's lines call for.
constexpr char kEsc = '\x1b', kCtrlA = '\x01', kHeart = '\x03';
constexpr int kWhite = 15, kGrey = 7;

// ANSI colour numbers (black, red, green, yellow, blue, magenta, cyan, white) as PC colours;
// Ctrl-A grounds are numbered so too.
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The colours of the ten heart codes as a board sets them up for a new user: foreground,
// ground and blink as one PC attribute byte.
constexpr int kHeartAttributes[10] = {0x07, 0x0B, 0x0E, 0x05, 0x1F, 0x02, 0x8C, 0x09, 0x01, 0x04};

// U+FFFD, what the canvas draws for a byte that is no part of a UTF-8 character.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The bytes of the character at `at`: one, or in UTF-8 a whole character, or a broken byte.
std::size_t CharLength(std::string_view text, std::size_t at, bool utf8) {
  // Utf8Length gives 0 for a broken byte; raising it to 1 keeps a reading loop moving.
  return utf8 ? std::max<std::size_t>(1, Utf8Length(text, at)) : 1;
}

// A letter that makes a Ctrl-A code colour something.
bool IsAttributeLetter(char c) {
  c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return std::string_view("KRGYBMCWHIN01234567").find(c) != std::string_view::npos;
}

int PipeValue(std::string_view line, std::size_t at) {
  // Both digits must lie inside the line. "|07" gives 7; "|24" gives -1 and stays text.
  if (at + 2 >= line.size() || !IsDigit(line[at + 1]) || !IsDigit(line[at + 2])) return -1;
  const int value = (line[at + 1] - '0') * 10 + (line[at + 2] - '0');
  return value <= 23 ? value : -1;
}

CodeAt Read(CodeAt::Kind kind, std::size_t size) {
  CodeAt code;
  code.kind = kind;
  code.size = size;
  return code;
}

// False past the line's end, so the scanning loops in ReadCode stop there without a check of their
// own.
bool In(std::string_view line, std::size_t q, char lo, char hi) {
  return q < line.size() && line[q] >= lo && line[q] <= hi;
}

}  // namespace

bool ContainsCtrlACode(std::string_view line) {
  if (IsKludgeLine(line)) return false;
  for (std::size_t p = line.find(kCtrlA); p != std::string_view::npos; p = line.find(kCtrlA, p + 1))
    if (p + 1 < line.size() && IsAttributeLetter(line[p + 1])) return true;
  return false;
}

bool ContainsHeartCode(std::string_view line) {
  for (std::size_t p = line.find(kHeart); p != std::string_view::npos; p = line.find(kHeart, p + 1))
    if (p + 1 < line.size() && IsDigit(line[p + 1])) return true;
  return false;
}

bool ContainsPipeCode(std::string_view line) {
  for (std::size_t p = line.find('|'); p != std::string_view::npos; p = line.find('|', p + 1))
    if (PipeValue(line, p) >= 0) return true;
  return false;
}

ColorCodes FindColorCodes(std::span<const std::string> lines, CodeSwitches switches) {
  ColorCodes codes;
  for (const std::string& line : lines) {
    // The flags cover the whole text: one line with a code turns it on for all, and once on, that
    // code is not searched for again.
    codes.at = codes.at || ContainsAtCode(line);
    codes.ansi = codes.ansi || ContainsAnsiCode(line);
    codes.ctrlA = codes.ctrlA || ContainsCtrlACode(line);
    codes.heart = codes.heart || (switches.heart && ContainsHeartCode(line));
    codes.pipe = codes.pipe || (switches.pipe && ContainsPipeCode(line));
  }
  return codes;
}

int Pen::Color() const {
  // The default foreground is already bright white, so bold changes only a colour that was set:
  // "1;31" gives 4 | 8 = 12.
  const int fg = fg_ < 0 ? kWhite : fg_ | (bold_ || fgBright_ ? 8 : 0);
  if (!reverse_) return fg;
  // Reversed, the ground becomes the foreground, and blink brightens it here too. A fresh pen with
  // only reverse set gives 0 on 15.
  return (bg_ < 0 ? 0 : bg_) | (bgBright_ || blink_ ? 8 : 0);
}

int Pen::Background() const {
  const int bg = (bg_ < 0 ? 0 : bg_) | (bgBright_ || blink_ ? 8 : 0);
  if (!reverse_) return bg;
  return fg_ < 0 ? kWhite : fg_ | (bold_ || fgBright_ ? 8 : 0);
}

void Pen::SetGraphics(std::string_view params, bool terminal) {
  // One foreign character rejects the whole list, so no part of a private sequence is applied.
  if (params.find_first_not_of("0123456789;") != std::string_view::npos) return;
  auto apply = [&](int n) {
    if (n == 0) {
      *this = Pen{};
    } else if (n == 1) {
      // Bold is kept apart from fgBright_, so it outlives a change of colour: "1;31;32" gives 2 |
      // 8 = 10. 22 ends bold but not the brightness of 90 to 97.
      bold_ = true;
    } else if (n == 22) {
      bold_ = false;
    } else if (n >= 30 && n <= 37) {
      fg_ = static_cast<std::int8_t>(kAnsiToPc[n - 30]), fgBright_ = false;
    } else if (n == 39) {
      fg_ = -1, fgBright_ = false;
    } else if (n >= 40 && n <= 47) {
      bg_ = static_cast<std::int8_t>(kAnsiToPc[n - 40]), bgBright_ = false;
    } else if (n == 49) {
      bg_ = -1, bgBright_ = false;
    } else if (n >= 90 && n <= 97) {
      fg_ = static_cast<std::int8_t>(kAnsiToPc[n - 90]), fgBright_ = true;
    } else if (n >= 100 && n <= 107) {
      bg_ = static_cast<std::int8_t>(kAnsiToPc[n - 100]), bgBright_ = true;
    } else if (terminal) {
      if (n == 5 || n == 6) blink_ = true;
      if (n == 25) blink_ = false;
      if (n == 7) reverse_ = true;
      if (n == 27) reverse_ = false;
    }
  };
  int n = 0;
  for (char c : params) {
    if (c == ';') {
      apply(n);
      // Stops taking digits once n reaches 10000, so a long number cannot overflow; a value that
      // large matches no case above.
      n = 0;
    } else if (n < 10000) {
      n = n * 10 + (c - '0');
    }
  }
  // The last parameter has no ";" after it. For an empty list this applies 0, so ESC[m resets the
  // pen.
  apply(n);
}

void Pen::SetAttribute(int attribute) {
  // Bits 0-2 are the foreground, bit 3 its brightness, bits 4-6 the ground and bit 7 blink: 0x1F
  // gives 15 on 1, 0x8C gives 12 on 8. The other flags are cleared, or an earlier bold or reverse
  // would alter these colours.
  fg_ = static_cast<std::int8_t>(attribute & 7);
  fgBright_ = (attribute & 8) != 0;
  bg_ = static_cast<std::int8_t>((attribute >> 4) & 7);
  blink_ = (attribute & 0x80) != 0;
  bold_ = bgBright_ = reverse_ = false;
}

void Pen::SetAtCode(int background, int foreground) {
  if (background >= 0) {
    SetAttribute(background << 4 | foreground);
    return;
  }
  // Only the foreground changes here; ground, blink and reverse stay as they were.
  fg_ = static_cast<std::int8_t>(foreground & 7);
  fgBright_ = (foreground & 8) != 0;
  bold_ = false;
}

void Pen::SetCtrlA(char code) {
  const char c = static_cast<char>(code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code);
  // The place in the string is the PC colour: R is at 4, PC red.
  const std::size_t letter = std::string_view("KBGCRMYW").find(c);  // in PC order
  if (letter != std::string_view::npos) {
    fg_ = static_cast<std::int8_t>(letter);
    // bold_ is left alone, so "\x01h" then "\x01r" gives bright red, 12.
    fgBright_ = false;
  } else if (c >= '0' && c <= '7') {
    bg_ = static_cast<std::int8_t>(kAnsiToPc[c - '0']);
    bgBright_ = false;
  } else if (c == 'H') {
    bold_ = true;
  } else if (c == 'I') {
    blink_ = true;
  } else if (c == 'N') {
    SetAttribute(kGrey);
    bg_ = -1;
  }
}

void Pen::SetHeart(int digit) {
  // The clamp keeps the index inside the ten entries for any argument.
  SetAttribute(kHeartAttributes[std::clamp(digit, 0, 9)]);
}

void Pen::SetPipe(int value) {
  if (value < 16) {
    fg_ = static_cast<std::int8_t>(value & 7);
    fgBright_ = (value & 8) != 0;
    bold_ = false;
  } else {
    bg_ = static_cast<std::int8_t>((value - 16) & 7);
    // Both flags would brighten the new ground: value 20 must give 4, not 12.
    bgBright_ = blink_ = false;
  }
}

std::size_t ReadCell(std::string_view text, std::size_t at, bool utf8, ScreenCell& cell) {
  if (!utf8) {
    cell.bytes[0] = text[at];
    cell.size = 1;
    return 1;
  }
  // A broken byte fills the cell with the three bytes of U+FFFD but takes one byte of text. The
  // cell's colours are left to the caller.
  const std::size_t n = Utf8Length(text, at);
  const std::string_view bytes = n == 0 ? kReplacement : text.substr(at, n);
  std::copy(bytes.begin(), bytes.end(), cell.bytes.begin());
  cell.size = static_cast<std::uint8_t>(bytes.size());
  return std::max<std::size_t>(n, 1);
}

CodeAt ReadCode(std::string_view line, std::size_t at, const ColorCodes& codes, bool utf8,
                Pen& pen) {
  const char c = line[at];
  CodeAt code;
  if (c == '@' && codes.at && at + 3 < line.size() && line[at + 1] == 'X') {
    // The two digits are two characters: in UTF-8 a letter of several bytes is one.
    const std::size_t bgAt = at + 2, fgAt = bgAt + CharLength(line, bgAt, utf8);
    // A ground place holding a character of several bytes can push the second place past the end;
    // the "@" is then an ordinary character.
    if (fgAt < line.size()) {
      // If the second place is no capital hex digit, the code is still removed but sets nothing.
      if (int fg = HexDigit(line[fgAt]); fg >= 0) pen.SetAtCode(HexDigit(line[bgAt]), fg);
      return Read(CodeAt::Colour, fgAt + CharLength(line, fgAt, utf8) - at);
    }
  } else if (c == kEsc && codes.ansi) {
    // Takes the ESC alone, so whatever follows it is read as text.
    if (at + 1 >= line.size() || line[at + 1] != '[') return Read(CodeAt::Dropped, 1);
    std::size_t q = at + 2;
    while (In(line, q, 0x30, 0x3F)) ++q;  // parameters
    const std::size_t paramsEnd = q;
    while (In(line, q, 0x20, 0x2F)) ++q;  // intermediates
    if (q >= line.size()) return Read(CodeAt::Cut, line.size() - at);
    if (!In(line, q, 0x40, 0x7E)) return Read(CodeAt::Dropped, q - at);  // the odd byte is text
    code = Read(CodeAt::Sequence, q + 1 - at);
    // For "\x1b[1;31m" this is "1;31" and the size is 7. It is a view into `line` and holds only
    // as long as that text does.
    code.params = line.substr(at + 2, paramsEnd - at - 2);
    code.final = line[q];
    code.intermediates = paramsEnd != q;
    return code;
  } else if (c == kCtrlA && codes.ctrlA) {
    if (at + 1 >= line.size()) return Read(CodeAt::Colour, 1);
    pen.SetCtrlA(line[at + 1]);
    // The character after 0x01 is taken even when SetCtrlA does nothing with it.
    return Read(CodeAt::Colour, 1 + CharLength(line, at + 1, utf8));
  } else if (c == kHeart && codes.heart && at + 1 < line.size() && IsDigit(line[at + 1])) {
    pen.SetHeart(line[at + 1] - '0');
    return Read(CodeAt::Colour, 2);
  } else if (c == '|' && codes.pipe) {
    if (int value = PipeValue(line, at); value >= 0) {
      pen.SetPipe(value);
      return Read(CodeAt::Colour, 3);
    }
  }
  // Codes that are switched off end here too, so their marks are drawn as characters.
  return Read(CodeAt::Character, CharLength(line, at, utf8));
}

int SequenceParams::Or(int n, int otherwise) const {
  // Zero counts as missing, so the caller picks what it means: 1 for a cursor step, 0 for an erase
  // mode.
  return n < count && values[static_cast<std::size_t>(n)] != 0 ? values[static_cast<std::size_t>(n)]
                                                               : otherwise;
}

SequenceParams ReadParams(std::string_view params) {
  SequenceParams out;
  if (!params.empty() && params.front() >= 0x3C) {  // "<", "=", ">", "?": a private sequence
    out.isPrivate = true;
    return out;
  }
  int n = 0;
  auto keep = [&] {
    // Parameters beyond the array's 16 are read but dropped.
    if (out.count < static_cast<int>(out.values.size()))
      out.values[static_cast<std::size_t>(out.count++)] = n;
    n = 0;
  };
  for (char c : params) {
    if (c == ';')
      keep();
    else if (IsDigit(c))
      n = std::min(9999, n * 10 + (c - '0'));
  }
  // Stores the last number, which no ";" ends. An empty string thus gives one parameter, 0.
  keep();
  return out;
}

std::string WithoutColorCodes(std::string_view line, const ColorCodes& codes, bool utf8) {
  ColorCodes obeyed = codes;
  obeyed.ctrlA = codes.ctrlA && !IsKludgeLine(line);
  std::string out;
  out.reserve(line.size());
  // ReadCode needs a pen to colour; this one's colours are not used.
  Pen pen;
  for (std::size_t p = 0; p < line.size();) {
    const CodeAt code = ReadCode(line, p, obeyed, utf8, pen);
    if (code.kind == CodeAt::Character) out.append(line.substr(p, code.size));
    p += code.size;
  }
  return out;
}

}  // namespace wm
