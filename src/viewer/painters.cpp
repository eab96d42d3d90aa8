/*
 * Draws a message's text and its header panel on a canvas, and tells where a byte of the text
 * stands on the screen. Drawing, counting rows, finding a place and printing all hand a
 * MessagePaint to LayOutMessage, so they agree on the rows as long as they ask for the same
 * columns. The views for one kind of code only choose the codes and pass a copy on to
 * PaintMessage. Text is measured in cells, Utf8Length deciding how many bytes a UTF-8 cell takes.
 * Nothing is kept between calls.
 */
#include "viewer/painters.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "packets/qwk.h"
#include "packets/qwke.h"
#include "viewer/message_layout.h"
#include "viewer/message_text.h"

namespace wm {

namespace {

constexpr int kCellWidth = 8, kCellHeight = 12;
constexpr int kPrintColumns = 80;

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

// The bytes the cell at `at` takes: one, or in UTF-8 a whole character, or a broken byte.
std::size_t CellLength(std::string_view text, std::size_t at, bool utf8) {
  // Utf8Length gives 0 for a broken byte. Raising that to 1 keeps the loops that step by this
  // length moving forward.
  return utf8 ? std::max<std::size_t>(1, Utf8Length(text, at)) : 1;
}

// Draws the rows kept, each cut at `columns`, one Text call per run of one colour. An empty
// cell is not drawn; a cell on palette entry 0 stands on the black the area was filled with
// (or, in the plain view, on its background colour), so it needs no background of its own.
void DrawRows(ui::Canvas& canvas, const ColorScheme& scheme, const MessageLayout& layout, int x0,
              int y0, int columns) {
  std::string run;
  for (int k = 0; k < layout.Kept(); ++k) {
    std::span<const ScreenCell> cells = layout.Row(k);
    // A negative column count must become 0 before the cast, or it would turn into a huge unsigned
    // number and nothing would be cut.
    cells = cells.first(std::min(cells.size(), static_cast<std::size_t>(std::max(columns, 0))));
    const int y = y0 + kCellHeight * k;
    for (std::size_t start = 0; start < cells.size();) {
      const ScreenCell& first = cells[start];
      if (first.Empty()) {
        ++start;
        continue;
      }
      // The run grows while the cells are filled and share both colours. An empty cell ends it
      // even between equal colours, because the text of a run is drawn without gaps.
      std::size_t end = start;
      run.clear();
      for (; end < cells.size() && !cells[end].Empty() && cells[end].color == first.color &&
             cells[end].background == first.background;
           ++end) {
        if (cells[end].size == 1)
          run.push_back(cells[end].bytes[0]);
        else
          run.append(cells[end].bytes.data(), cells[end].size);
      }
      // The x comes from the run's first cell, not from the width of what was drawn before, so
      // skipped empty cells keep their room.
      const int x = x0 + kCellWidth * static_cast<int>(start);
      if (first.background == 0)
        canvas.Text(x, y, run, scheme[first.color]);
      else
        canvas.TextOnBackground(x, y, run, scheme[first.color], scheme[first.background]);
      start = end;
    }
  }
}

// The cells a row holds: the area's columns, or fewer where asked.
int RowColumns(const MessagePaint& paint) {
  const int area = CharsPerLine(paint.client);
  return paint.columns > 0 ? std::min(paint.columns, area) : area;
}

// The rows PaintMessage shows: from `paint.first`, kept within the message's rows.
MessageLayout LayOutShown(const MessagePaint& paint) {
  // Lays the message out from the wanted row, and a second time only when that row lies too far
  // down. With 100 rows, 30 that fit and `first` at 90, the first pass keeps 10 rows; the last
  // sensible start is 70, so the second pass begins there. A message shorter than the page gives a
  // last start of 0, and one pass from row 0 is enough.
  LayoutRequest request;
  request.columns = RowColumns(paint);
  request.keepCount = LinesThatFit(paint.client);
  request.keepFrom = std::max(0, paint.first);
  // A full page is all that is drawn; a page short of rows is the message's end, and its
  // rows are then all counted.
  request.stopWhenKept = true;
  // Where each line is one row, the last sensible start is known from the line count, so it is
  // applied beforehand and spares the second pass. Wrapped text and terminal art have no such
  // fixed count.
  if (!paint.wrap && !(paint.terminal && paint.codes.ansi))  // a row a line
    request.keepFrom = std::min(request.keepFrom,
                                MaxFirstLine(static_cast<int>(paint.lines.size()), paint.client));
  MessageLayout layout = LayOutMessage(paint, request);
  const int last = std::max(0, layout.rows - request.keepCount);
  if (layout.Kept() < request.keepCount && request.keepFrom > last) {
    // Scrolled past the end: the end is shown.
    request.keepFrom = last;
    layout = LayOutMessage(paint, request);
  }
  return layout;
}

// The copy's `lines` is still a span over the caller's strings, which must outlive the painting.
MessagePaint WithCodes(const MessagePaint& paint, ColorCodes codes) {
  MessagePaint out = paint;
  out.codes = codes;
  return out;
}

// The codes of the older views, which read one kind at a time.
ColorCodes OneKind(bool hasAtCodes, bool hasAnsiCodes) {
  if (hasAtCodes) return {.at = true};
  if (hasAnsiCodes) return {.ansi = true};
  return {};
}

// The cells before byte `at` of a line, as the view obeying `codes` draws it.
int CellsBefore(std::string_view line, std::size_t at, bool utf8, const ColorCodes& codes) {
  // The part of the line before `at` is laid out as a message of its own, and the place of its end
  // is the answer. Colours carried from earlier lines play no part. `one` must live until the
  // layout is done, since `paint.lines` only points at it.
  const std::string one(line.substr(0, at));
  MessagePaint paint;
  paint.lines = std::span<const std::string>(&one, 1);
  paint.codes = codes;
  paint.utf8 = utf8;
  LayoutRequest request;
  request.columns = 1;
  request.placeLine = 0;
  request.placeAt = one.size();
  return LayOutMessage(paint, request).place.column;
}

}  // namespace

// A part of a row left at the bottom is not counted: a height of 480 gives 387 / 12, so 32 rows.
// Below 93 the result is held at 0.
int LinesThatFit(ui::Size client) {
  return std::max(0, (client.h - 93) / kCellHeight);
}

int CharsPerLine(ui::Size client) {
  // A width of 640 gives 574 / 8, so 71 whole columns.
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
  // A blank that is the very last character has nothing after it, and the first letter alone is
  // returned.
  if (blank != std::string_view::npos && blank + 1 < to.size()) out += to[blank + 1];
  return out;
}

bool QuotedLine(std::string_view line, std::string_view initials) {
  return QuotedByMark(line) || (!initials.empty() && Contains(line, initials));
}

int TagStart(std::span<const std::string> lines, std::string_view quoteInitials) {
  int count = static_cast<int>(lines.size());
  // With 8 lines the search runs over indices 3 to 7. The first match is returned, so of two
  // taglines the earlier one starts the tag colour.
  for (int k = std::max(0, count - 5); k < count; ++k) {
    std::string_view line = CellPrefix(lines[static_cast<std::size_t>(k)], kMaxLineRead, false);
    // The quote test comes first: a "---" line that holds a ">" before any "<", or the initials,
    // is passed over and the search goes on.
    if (QuotedLine(line, quoteInitials)) continue;
    if (line.starts_with("---") && !Contains(line, "----")) return k;
  }
  return -1;
}

void PaintMessage(ui::Canvas& canvas, const MessagePaint& paint) {
  const ui::Size client = paint.client;
  const bool coded = paint.codes.Any();
  // The area is filled before the rows because DrawRows gives cells on palette entry 0 no
  // background of their own. Coded views therefore need entry 0 here, while the plain view needs
  // its chosen background.
  if (coded)
    FillArea(canvas, 0, 67, client.w - 65, client.h - 24, paint.colors.scheme[0]);
  else
    FillArea(canvas, 0, 67, client.w - 64, client.h - 24,
             paint.colors.scheme[paint.colors.background]);
  const MessageLayout layout = LayOutShown(paint);
  // The origin is taken from ShownCell, so that a cell looked up there lies exactly where the text
  // is drawn.
  const ui::Rect origin = ShownCell(0, 0, paint.codes);
  DrawRows(canvas, paint.colors.scheme, layout, origin.x, origin.y, CharsPerLine(client));
}

int MessageRows(const MessagePaint& paint) {
  LayoutRequest request;
  // These are the same columns LayOutShown uses. If the two differed, the scroll range would not
  // match the rows drawn.
  request.columns = RowColumns(paint);
  return LayOutMessage(paint, request).rows;
}

int MaxFirstRow(const MessagePaint& paint) {
  return std::max(0, MessageRows(paint) - LinesThatFit(paint.client));
}

ShownPlace PlaceOf(const MessagePaint& paint, std::size_t line, std::size_t at) {
  // A line past the end gives the default place, row -1.
  if (line >= paint.lines.size()) return {};
  LayoutRequest request;
  request.columns = RowColumns(paint);
  request.placeLine = line;
  request.placeAt = at;
  return LayOutMessage(paint, request).place;
}

std::vector<std::string> MessageRowTexts(const MessagePaint& paint) {
  LayoutRequest request;
  // RowColumns is not used here because it is bound to the window, and printing must not depend on
  // the window's size.
  request.columns = paint.columns > 0 ? paint.columns : kPrintColumns;
  request.keepCount = std::numeric_limits<int>::max();
  const MessageLayout layout = LayOutMessage(paint, request);
  std::vector<std::string> rows;
  rows.reserve(static_cast<std::size_t>(layout.Kept()));
  for (int k = 0; k < layout.Kept(); ++k) {
    std::string text;
    for (const ScreenCell& cell : layout.Row(k)) {
      if (cell.Empty())
        text += ' ';
      else
        text.append(cell.bytes.data(), cell.size);
    }
    // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row
    // is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(std::move(text));
  }
  return rows;
}

void PaintPlainText(ui::Canvas& canvas, const MessagePaint& paint) {
  PaintMessage(canvas, WithCodes(paint, {}));
}

void PaintAtCodes(ui::Canvas& canvas, const MessagePaint& paint) {
  PaintMessage(canvas, WithCodes(paint, {.at = true}));
}

void PaintAnsiCodes(ui::Canvas& canvas, const MessagePaint& paint) {
  PaintMessage(canvas, WithCodes(paint, {.ansi = true}));
}

void PaintColorText(ui::Canvas& canvas, const MessagePaint& paint, bool hasAtCodes,
                    bool hasAnsiCodes) {
  PaintMessage(canvas, WithCodes(paint, OneKind(hasAtCodes, hasAnsiCodes)));
}

std::string WithoutCodes(std::string_view line, CodeSwitches switches) {
  const std::string_view read = CellPrefix(line, kMaxLineRead, false);
  ColorCodes codes{.at = true, .ansi = true, .ctrlA = !IsKludgeLine(read)};
  codes.heart = switches.heart;
  // The result starts as blanks of the same length, and only characters that are drawn are copied
  // back to their own offsets. "@X1FHi" becomes four blanks and "Hi", so a byte position found in
  // the result also holds in the line.
  codes.pipe = switches.pipe;
  // Walked as UTF-8, so a code's digit of several bytes is one character.
  std::string out(read.size(), ' ');
  // ReadCode needs a pen to work on, but the colours left in it are not used. The walk relies on
  // each `code.size` being above zero.
  Pen pen;
  for (std::size_t p = 0; p < read.size();) {
    const CodeAt code = ReadCode(read, p, codes, true, pen);
    if (code.kind == CodeAt::Character) out.replace(p, code.size, read, p, code.size);
    p += code.size;
  }
  return out;
}

int ShownColumn(std::string_view line, std::size_t at, bool utf8, bool hasAtCodes,
                bool hasAnsiCodes) {
  at = std::min(at, line.size());
  // Without codes every character is drawn, so the column is simply the number of cells before the
  // byte.
  if (!hasAtCodes && !hasAnsiCodes) return static_cast<int>(CellCount(line.substr(0, at), utf8));
  return CellsBefore(line, at, utf8, OneKind(hasAtCodes, hasAnsiCodes));
}

ui::Rect ShownCell(int column, int row, bool hasAtCodes, bool hasAnsiCodes) {
  return ShownCell(column, row, OneKind(hasAtCodes, hasAnsiCodes));
}

ui::Rect ShownCell(int column, int row, const ColorCodes& codes) {
  // "@X" codes win over ANSI here too: with both set the columns start at 3. Column 10 of row 2
  // stands at (86, 95) with ANSI codes alone and at (83, 94) in the plain view.
  const int x0 = codes.ansi && !codes.at ? 6 : 3;
  const int y0 = codes.Any() ? 71 : 70;
  return {x0 + kCellWidth * column, y0 + kCellHeight * row, kCellWidth, kCellHeight};
}

std::string_view StatusWords(std::string_view status) {
  // The marks are tried in this order, so a "-" decides even when a "+" or "*" stands beside it.
  if (Contains(status, "-")) return "Public, Read";
  if (Contains(status, "+")) return "Private, Unread";
  if (Contains(status, "*")) return "Private, Read";
  return "Public, Unread";
}

std::string_view StatusWords(std::string_view status, std::optional<bool> read) {
  // Once a read mark is known, the status tells only private from public: a "-" with `read` false
  // gives "Public, Unread".
  if (!read) return StatusWords(status);
  if (Contains(status, "+") || Contains(status, "*"))
    return *read ? "Private, Read" : "Private, Unread";
  return *read ? "Public, Read" : "Public, Unread";
}

std::string PositionText(std::string_view number, long position, long count) {
  // Zero bytes are trimmed as well as blanks. A number with nothing left gives only "1 of 2",
  // without a blank in front.
  while (!number.empty() && (number.back() == ' ' || number.back() == '\0'))
    number.remove_suffix(1);
  std::string out(number);
  if (!out.empty()) out += ' ';
  return out + std::to_string(position) + " of " + std::to_string(count);
}

// `at` must lie inside the text, since its byte is read unchecked. The lead byte gives the length
// and its high bits, and each following byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042 and
// returns 3.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  auto b0 = static_cast<unsigned char>(text[at]);
  if (b0 < 0x80) return 1;
  const std::size_t n = (b0 & 0xE0) == 0xC0   ? 2
                        : (b0 & 0xF0) == 0xE0 ? 3
                        : (b0 & 0xF8) == 0xF0 ? 4
                                              : 0;
  // The length is compared with the bytes left before the loop, so the loop never reads past the
  // end of the text.
  if (n == 0 || n > text.size() - at) return 0;
  char32_t c = b0 & (0x7Fu >> n);
  for (std::size_t k = 1; k < n; ++k) {
    auto b = static_cast<unsigned char>(text[at + k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3Fu);
  }
  // Indexed by the length, this is the least value that needs so many bytes. C1 BF decodes to
  // 0x7F, below the 0x80 two bytes require, and is refused as overlong.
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
  // With fewer than three cells there is no room for text and dots together, so only as many dots
  // as fit are given. Otherwise three cells are kept for them: "ABCDEFGHIJ" in 8 cells becomes
  // "ABCDE...".
  if (cells < 3) return std::string(CellPrefix("...", cells, false));
  return std::string(CellPrefix(text, cells - 3, utf8)) + "...";
}

namespace {

constexpr int kValueX = 75, kRightLabelX = 300, kRightValueGap = 65, kRightValueCells = 26;

}  // namespace

int HeaderRightColumn(const HeaderPanelValues& values) {
  // Trailing blanks are not measured, so a padded field does not push the column to the right.
  std::size_t longest = 0;
  for (std::string_view v : {values.to, values.from, values.subject})
    longest = std::max(longest, CellCount(TrimRightView(v), values.utf8));
  // One cell is added as a gap before the right column. A value of 27 cells wants 299 and the
  // column stays at 300; one of 28 wants 307 and moves it.
  const int wanted = kValueX + kCellWidth * (static_cast<int>(longest) + 1);
  if (wanted <= kRightLabelX) return kRightLabelX;
  const int room = values.width - 64 - kRightValueGap - kCellWidth * kRightValueCells;
  // The outer maximum wins in a narrow window: the column never goes left of 300, even when its
  // own values then run past the panel. At a width of 640 the room is 303, so it can move by three
  // pixels at most.
  return std::max(kRightLabelX, std::min(wanted, room));
}

int HeaderPanelFullWidth() {
  // This is 300 + 65 + 208 = 573, without the 64 pixels that PaintHeaderPanel leaves free to the
  // right of the panel.
  return kRightLabelX + kRightValueGap + kCellWidth * kRightValueCells;
}

void PaintHeaderPanel(ui::Canvas& canvas, const HeaderPanelValues& values) {
  canvas.FillRect({0, 0, std::max(0, values.width - 64), 66}, values.colors.panel,
                  values.colors.panel, 3);
  // The labels, the room for the long values and the right-hand values all depend on this one
  // position.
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
  // UTF-8 is switched on for To, From and Subject alone. The caller's encoding is put back before
  // the right-hand values, which are not covered by `values.utf8`.
  const ui::TextEncoding outer = canvas.Encoding();
  if (values.utf8) canvas.SetEncoding(ui::TextEncoding::Utf8);
  for (auto [y, text] :
       {std::pair{21, values.to}, std::pair{35, values.from}, std::pair{49, values.subject}}) {
    // A value too long only through its padding is trimmed before FitCells, and so gets no dots.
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
  const std::string_view status = StatusWords(values.status, values.read);
  value(valueX, 49, status);
  // The votes stand two cells after the status words, so their place moves with them: 14 cells on
  // for "Public, Read", 17 for "Private, Unread".
  if (!values.votes.empty())
    value(valueX + kCellWidth * static_cast<int>(status.size() + 2), 49, values.votes);
}

}  // namespace wm
