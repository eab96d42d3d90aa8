#include "viewer/painters.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "packets/qwk.h"

namespace wm {

namespace {

constexpr char kEsc = '\x1b';
constexpr int kCellWidth = 8, kCellHeight = 12;
constexpr int kStartColor = 15, kStartBackground = 0;

// The first 255 cells of a line: bytes, or in UTF-8 characters, so that a line of accented
// letters or box characters is not cut three times sooner than one of plain letters.
std::string_view Readable(const std::string& line, bool utf8) {
  return CellPrefix(line, kMaxLineRead, utf8);
}

// The rectangle from (x1, y1) to (x2, y2), filled unless the window leaves it no room.
void FillArea(ui::Canvas& canvas, int x1, int y1, int x2, int y2, ui::Color brush) {
  if (x2 > x1 && y2 > y1) canvas.FillRect({x1, y1, x2 - x1, y2 - y1}, brush);
}

bool Contains(std::string_view line, std::string_view what) {
  return line.find(what) != std::string_view::npos;
}

// A ">" before any "<": "JD> text" is a quote, "<b>" is not.
bool QuotedByMark(std::string_view line) {
  std::size_t gt = line.find('>');
  if (gt == std::string_view::npos) return false;
  std::size_t lt = line.find('<');
  return lt == std::string_view::npos || gt < lt;
}

bool Quoted(std::string_view line, std::string_view initials) {
  return QuotedByMark(line) || (!initials.empty() && Contains(line, initials));
}

// The bytes the cell at `at` takes: one, or in UTF-8 a whole character, or a broken byte.
std::size_t CellLength(std::string_view text, std::size_t at, bool utf8) {
  return utf8 ? std::max<std::size_t>(1, Utf8Length(text, at)) : 1;
}

// U+FFFD, what the canvas draws for a byte that is no part of a UTF-8 character.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// One character cell of a coded line in the DOS set: its byte, and the palette entries it
// is drawn in.
struct ByteCell {
  char c;
  int color, background;
};

// One in UTF-8: where its character lies in the line read (a line read is at most 255
// characters of 4 bytes), `size` 0 for a broken byte. That is drawn as the replacement
// character: left as it is, two broken bytes that a code stood between ("\xC3@X0E\xA9")
// would meet in one run and be drawn as one character.
struct CharCell {
  std::uint16_t at;
  std::uint8_t size;
  int color, background;
};

template <typename Cell>
constexpr bool kUtf8Cells = std::is_same_v<Cell, CharCell>;

// Adds the cell that begins at `p` while the line has columns left, and tells the bytes it
// takes there.
std::size_t TakeCell(std::string_view line, std::size_t p, int columns, int color, int background,
                     std::vector<ByteCell>& cells) {
  if (static_cast<int>(cells.size()) < columns) cells.push_back({line[p], color, background});
  return 1;
}
std::size_t TakeCell(std::string_view line, std::size_t p, int columns, int color, int background,
                     std::vector<CharCell>& cells) {
  const std::size_t size = Utf8Length(line, p);
  if (static_cast<int>(cells.size()) < columns)
    cells.push_back(
        {static_cast<std::uint16_t>(p), static_cast<std::uint8_t>(size), color, background});
  return std::max<std::size_t>(size, 1);
}

void Append(std::string& run, std::string_view, const ByteCell& cell) {
  run += cell.c;
}
void Append(std::string& run, std::string_view line, const CharCell& cell) {
  run += cell.size == 0 ? kReplacement : line.substr(cell.at, cell.size);
}

// Draws a line's cells, one Text call per run of one colour. A cell on palette entry 0
// stands on the black the area was filled with, so it needs no background of its own.
template <typename Cell>
void DrawCells(ui::Canvas& canvas, const ColorScheme& scheme, std::string_view line,
               const std::vector<Cell>& cells, int x0, int y) {
  std::string run;
  for (std::size_t start = 0; start < cells.size();) {
    std::size_t end = start;
    run.clear();
    while (end < cells.size() && cells[end].color == cells[start].color &&
           cells[end].background == cells[start].background)
      Append(run, line, cells[end++]);
    int x = x0 + kCellWidth * static_cast<int>(start);
    if (cells[start].background == 0)
      canvas.Text(x, y, run, scheme[cells[start].color]);
    else
      canvas.TextOnBackground(x, y, run, scheme[cells[start].color],
                              scheme[cells[start].background]);
    start = end;
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The colours that "@X" codes set, carried from line to line.
struct AtCodeState {
  int color = kStartColor, background = kStartBackground;

  // Reads one line; the first `columns` characters that are not codes become cells. The
  // codes beyond the last column are still obeyed, so the colour a line hands on does not
  // depend on the window's width.
  template <typename Cell>
  void Walk(std::string_view line, int columns, std::vector<Cell>& cells) {
    cells.clear();
    for (std::size_t p = 0; p < line.size();) {
      if (line[p] == '@' && p + 3 < line.size() && line[p + 1] == 'X') {
        // The two digits are two characters: in UTF-8 a letter of several bytes is one.
        const std::size_t bgAt = p + 2, fgAt = bgAt + CellLength(line, bgAt, kUtf8Cells<Cell>);
        if (fgAt < line.size()) {
          int fg = HexDigit(line[fgAt]);
          if (fg >= 0) {
            color = fg;
            if (int bg = HexDigit(line[bgAt]); bg >= 0) background = bg;
          }
          p = fgAt + CellLength(line, fgAt, kUtf8Cells<Cell>);
          continue;
        }
      }
      p += TakeCell(line, p, columns, color, background, cells);
    }
  }
};

// ANSI colour numbers (black, red, green, yellow, blue, magenta, cyan, white) as PC palette
// entries.
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The colours that ANSI "m" sequences set, carried from line to line.
struct AnsiState {
  int foreground = -1;  // ANSI colour 0-7, or -1 for the default (white)
  int background = -1;  // ANSI colour 0-7, or -1 for the default (black)
  bool bold = false, brightForeground = false, brightBackground = false;

  int Color() const {
    if (foreground < 0) return kStartColor;
    return kAnsiToPc[foreground] | (bold || brightForeground ? 8 : 0);
  }
  int Background() const {
    if (background < 0) return kStartBackground;
    return kAnsiToPc[background] | (brightBackground ? 8 : 0);
  }

  void Reset() { *this = AnsiState{}; }

  void Apply(int n) {
    if (n == 0)
      Reset();
    else if (n == 1)
      bold = true;
    else if (n == 22)
      bold = false;
    else if (n >= 30 && n <= 37)
      foreground = n - 30, brightForeground = false;
    else if (n == 39)
      foreground = -1, brightForeground = false;
    else if (n >= 40 && n <= 47)
      background = n - 40, brightBackground = false;
    else if (n == 49)
      background = -1, brightBackground = false;
    else if (n >= 90 && n <= 97)
      foreground = n - 90, brightForeground = true;
    else if (n >= 100 && n <= 107)
      background = n - 100, brightBackground = true;
  }

  // "1;31" and "" (that is 0); parameters of private sequences ("?25") are no colours.
  void SetGraphics(std::string_view params) {
    if (params.find_first_not_of("0123456789;") != std::string_view::npos) return;
    int n = 0;
    for (char c : params) {
      if (c == ';') {
        Apply(n);
        n = 0;
      } else if (n < 10000) {
        n = n * 10 + (c - '0');
      }
    }
    Apply(n);
  }

  template <typename Cell>
  void Walk(std::string_view line, int columns, std::vector<Cell>& cells) {
    cells.clear();
    auto in = [&](std::size_t q, char lo, char hi) {
      return q < line.size() && line[q] >= lo && line[q] <= hi;
    };
    for (std::size_t p = 0; p < line.size();) {
      if (line[p] != kEsc) {
        p += TakeCell(line, p, columns, Color(), Background(), cells);
        continue;
      }
      if (p + 1 >= line.size() || line[p + 1] != '[') {
        ++p;  // an ESC of no sequence we read: dropped, what follows is text
        continue;
      }
      std::size_t q = p + 2;
      while (in(q, 0x30, 0x3F)) ++q;  // parameters
      std::size_t paramsEnd = q;
      while (in(q, 0x20, 0x2F)) ++q;  // intermediates
      if (q >= line.size()) break;    // cut by the line's end: nothing of it is drawn
      if (in(q, 0x40, 0x7E)) {
        if (line[q] == 'm' && paramsEnd == q) SetGraphics(line.substr(p + 2, q - p - 2));
        p = q + 1;
      } else {
        p = q;  // no final byte: what was read is dropped, the odd byte is text
      }
    }
  }
};

// A UTF-8 message is walked in cells of whole characters, any other byte by byte as ever.
template <typename State, typename Cell>
void PaintCodedLines(ui::Canvas& canvas, const MessagePaint& paint, int x0) {
  const ui::Size client = paint.client;
  const bool utf8 = kUtf8Cells<Cell>;
  int count = static_cast<int>(paint.lines.size());
  int first = std::clamp(paint.first, 0, MaxFirstLine(count, client));
  int rows = std::min(count - first, LinesThatFit(client));
  int columns = CharsPerLine(client);
  State state;
  std::vector<Cell> cells;
  // The lines scrolled past still set the colours the first line shown starts in.
  for (int k = 0; k < first; ++k)
    state.Walk(Readable(paint.lines[static_cast<std::size_t>(k)], utf8), 0, cells);
  for (int i = 0; i < rows; ++i) {
    const std::string_view line =
        Readable(paint.lines[static_cast<std::size_t>(first) + static_cast<std::size_t>(i)], utf8);
    state.Walk(line, columns, cells);
    DrawCells(canvas, paint.colors.scheme, line, cells, x0, 71 + kCellHeight * i);
  }
}

template <typename State>
void PaintCoded(ui::Canvas& canvas, const MessagePaint& paint, int x0) {
  const ui::Size client = paint.client;
  FillArea(canvas, 0, 67, client.w - 65, client.h - 24, paint.colors.scheme[0]);
  if (paint.utf8)
    PaintCodedLines<State, CharCell>(canvas, paint, x0);
  else
    PaintCodedLines<State, ByteCell>(canvas, paint, x0);
}

}  // namespace

int LinesThatFit(ui::Size client) {
  return std::max(0, (client.h - 93) / kCellHeight);
}

int CharsPerLine(ui::Size client) {
  return std::max(0, (client.w - 66) / kCellWidth);
}

int MaxFirstLine(int lineCount, ui::Size client) {
  return std::max(0, lineCount - LinesThatFit(client));
}

std::string QuoteInitials(std::string_view to) {
  if (Contains(to, "ALL")) return "0Z";
  // A blank To text would make two blanks "initials" that half the lines hold.
  if (to.find_first_not_of(' ') == std::string_view::npos) return {};
  std::string out(to.substr(0, 1));
  std::size_t blank = to.find(' ');
  if (blank != std::string_view::npos && blank + 1 < to.size()) out += to[blank + 1];
  return out;
}

int TagStart(std::span<const std::string> lines, std::string_view quoteInitials) {
  int count = static_cast<int>(lines.size());
  for (int k = std::max(0, count - 5); k < count; ++k) {
    std::string_view line = Readable(lines[static_cast<std::size_t>(k)], false);
    if (Quoted(line, quoteInitials)) continue;
    if (line.starts_with("---") && !Contains(line, "----")) return k;
  }
  return -1;
}

void PaintPlainText(ui::Canvas& canvas, const MessagePaint& paint) {
  const ui::Size client = paint.client;
  const MessageColors& colors = paint.colors;
  FillArea(canvas, 0, 67, client.w - 64, client.h - 24, colors.scheme[colors.background]);
  std::string initials = QuoteInitials(paint.to);
  int tagStart = TagStart(paint.lines, initials);
  int count = static_cast<int>(paint.lines.size());
  int first = std::clamp(paint.first, 0, MaxFirstLine(count, client));
  int rows = std::min(count - first, LinesThatFit(client));
  auto columns = static_cast<std::size_t>(CharsPerLine(client));
  for (int i = 0; i < rows; ++i) {
    int k = first + i;
    std::string_view line = Readable(paint.lines[static_cast<std::size_t>(k)], paint.utf8);
    int color = tagStart >= 0 && k >= tagStart ? colors.tag
                : Quoted(line, initials)       ? colors.quote
                                               : colors.message;
    std::string_view shown = CellPrefix(line, columns, paint.utf8);
    if (!shown.empty()) canvas.Text(3, 70 + kCellHeight * i, shown, colors.scheme[color]);
  }
}

namespace {

template <typename State, typename Cell>
int CellsBefore(std::string_view line, std::size_t at) {
  State state;
  std::vector<Cell> cells;
  state.Walk(line.substr(0, at), std::numeric_limits<int>::max(), cells);
  return static_cast<int>(cells.size());
}

template <typename State>
int CodedCellsBefore(std::string_view line, std::size_t at, bool utf8) {
  return utf8 ? CellsBefore<State, CharCell>(line, at) : CellsBefore<State, ByteCell>(line, at);
}

}  // namespace

namespace {

// Blanks every byte of the line that the view's walk leaves out of its cells.
// Walked in cells that know their place (the UTF-8 view's), so the drawn bytes are known.
template <typename State>
void BlankUndrawn(std::string& line) {
  State state;
  std::vector<CharCell> cells;
  state.Walk(line, std::numeric_limits<int>::max(), cells);
  std::string drawn(line.size(), ' ');
  for (const CharCell& cell : cells) {
    const std::size_t size = std::max<std::size_t>(cell.size, 1);
    drawn.replace(cell.at, size, line, cell.at, size);
  }
  line = std::move(drawn);
}

}  // namespace

std::string WithoutCodes(std::string_view line) {
  std::string out(CellPrefix(line, kMaxLineRead, false));
  BlankUndrawn<AtCodeState>(out);
  BlankUndrawn<AnsiState>(out);
  return out;
}

int ShownColumn(std::string_view line, std::size_t at, bool utf8, bool hasAtCodes,
                bool hasAnsiCodes) {
  at = std::min(at, line.size());
  if (hasAtCodes) return CodedCellsBefore<AtCodeState>(line, at, utf8);
  if (hasAnsiCodes) return CodedCellsBefore<AnsiState>(line, at, utf8);
  return static_cast<int>(CellCount(line.substr(0, at), utf8));
}

ui::Rect ShownCell(int column, int row, bool hasAtCodes, bool hasAnsiCodes) {
  const int x0 = hasAnsiCodes && !hasAtCodes ? 6 : 3;
  const int y0 = hasAtCodes || hasAnsiCodes ? 71 : 70;
  return {x0 + kCellWidth * column, y0 + kCellHeight * row, kCellWidth, kCellHeight};
}

void PaintAtCodes(ui::Canvas& canvas, const MessagePaint& paint) {
  PaintCoded<AtCodeState>(canvas, paint, 3);
}

void PaintAnsiCodes(ui::Canvas& canvas, const MessagePaint& paint) {
  PaintCoded<AnsiState>(canvas, paint, 6);
}

void PaintColorText(ui::Canvas& canvas, const MessagePaint& paint, bool hasAtCodes,
                    bool hasAnsiCodes) {
  if (hasAtCodes)
    PaintAtCodes(canvas, paint);
  else if (hasAnsiCodes)
    PaintAnsiCodes(canvas, paint);
  else
    PaintPlainText(canvas, paint);
}

std::string_view StatusWords(std::string_view status) {
  if (Contains(status, "-")) return "Public, Read";
  if (Contains(status, "+")) return "Private, Unread";
  if (Contains(status, "*")) return "Private, Read";
  return "Public, Unread";
}

std::string PositionText(std::string_view number, long position, long count) {
  while (!number.empty() && (number.back() == ' ' || number.back() == '\0'))
    number.remove_suffix(1);
  std::string out(number);
  if (!out.empty()) out += ' ';
  return out + std::to_string(position) + " of " + std::to_string(count);
}

std::size_t Utf8Length(std::string_view text, std::size_t at) {
  auto b0 = static_cast<unsigned char>(text[at]);
  if (b0 < 0x80) return 1;
  const std::size_t n = (b0 & 0xE0) == 0xC0   ? 2
                        : (b0 & 0xF0) == 0xE0 ? 3
                        : (b0 & 0xF8) == 0xF0 ? 4
                                              : 0;
  if (n == 0 || n > text.size() - at) return 0;
  char32_t c = b0 & (0x7Fu >> n);
  for (std::size_t k = 1; k < n; ++k) {
    auto b = static_cast<unsigned char>(text[at + k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3Fu);
  }
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return n;
}

std::size_t CellCount(std::string_view text, bool utf8) {
  if (!utf8) return text.size();
  std::size_t cells = 0;
  for (std::size_t p = 0; p < text.size(); p += CellLength(text, p, true)) ++cells;
  return cells;
}

std::string_view CellPrefix(std::string_view text, std::size_t cells, bool utf8) {
  if (!utf8) return text.substr(0, cells);
  std::size_t end = 0;
  for (std::size_t taken = 0; end < text.size() && taken < cells; ++taken)
    end += CellLength(text, end, true);
  return text.substr(0, end);
}

std::string FitCells(std::string_view text, std::size_t cells, bool utf8) {
  if (CellCount(text, utf8) <= cells) return std::string(text);
  if (cells < 3) return std::string(CellPrefix("...", cells, false));
  return std::string(CellPrefix(text, cells - 3, utf8)) + "...";
}

namespace {

constexpr int kValueX = 75, kRightLabelX = 300, kRightValueGap = 65, kRightValueCells = 26;

}  // namespace

int HeaderRightColumn(const HeaderPanelValues& values) {
  std::size_t longest = 0;
  for (std::string_view v : {values.to, values.from, values.subject})
    longest = std::max(longest, CellCount(TrimRightView(v), values.utf8));
  const int wanted = kValueX + kCellWidth * (static_cast<int>(longest) + 1);
  if (wanted <= kRightLabelX) return kRightLabelX;
  const int room = values.width - 64 - kRightValueGap - kCellWidth * kRightValueCells;
  return std::max(kRightLabelX, std::min(wanted, room));
}

int HeaderPanelFullWidth() {
  return kRightLabelX + kRightValueGap + kCellWidth * kRightValueCells;
}

void PaintHeaderPanel(ui::Canvas& canvas, const HeaderPanelValues& values) {
  canvas.FillRect({0, 0, std::max(0, values.width - 64), 66}, values.colors.panel,
                  values.colors.panel, 3);
  const int right = HeaderRightColumn(values);
  const struct {
    int x, y;
    const char* text;
  } labels[] = {{10, 7, "Date"},   {10, 21, "To"},      {10, 35, "From"},   {10, 49, "Subj"},
                {right, 7, "Num"}, {right, 21, "Conf"}, {right, 35, "Ref"}, {right, 49, "Status"}};
  for (const auto& l : labels)
    canvas.TextOnBackground(l.x, l.y, l.text, values.colors.panelLabel, values.colors.panel);
  if (!values.hasMessage) return;
  auto value = [&](int x, int y, std::string_view text) {
    canvas.TextOnBackground(x, y, text, values.colors.panelValue, values.colors.panel);
  };
  value(kValueX, 7, values.date);
  value(150, 7, values.time);
  // The 25-character fields are drawn as stored; a longer value as much as fits.
  const auto room = static_cast<std::size_t>((right - kValueX) / kCellWidth - 1);
  const ui::TextEncoding outer = canvas.Encoding();
  if (values.utf8) canvas.SetEncoding(ui::TextEncoding::Utf8);
  for (auto [y, text] :
       {std::pair{21, values.to}, std::pair{35, values.from}, std::pair{49, values.subject}}) {
    if (CellCount(text, values.utf8) <= room || text.size() <= 25)
      value(kValueX, y, text);
    else
      value(kValueX, y, FitCells(TrimRightView(text), room, values.utf8));
  }
  canvas.SetEncoding(outer);
  const int valueX = right + kRightValueGap;
  value(valueX, 7, PositionText(values.number, values.position, values.count));
  value(valueX, 21, values.conference);
  value(valueX, 35, values.reference);
  value(valueX, 49, StatusWords(values.status));
}

}  // namespace wm
