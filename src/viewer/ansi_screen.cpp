// ANSI art on an 80-column terminal screen, and the runs of lines that are such art.
#include "viewer/ansi_screen.h"

#include <algorithm>

#include "platform/ui/cp437.h"
#include "viewer/painters.h"

namespace wm {

namespace {

// Draws ANSI text into a grid of cells 80 wide that grows downward, and picks the runs of lines
// worth drawing that way. Write splits a line with ReadCode, sends sequences to Sequence and
// characters to Put; both work on one cursor, one pen and one pending wrap. The visible 25 rows
// are the window from Top() to bottom_, so scrolling copies nothing. A caller follows each Write
// with EndLine, then reads the result through Rows and Row. ArtRuns needs no screen: it judges
// lines by their moves and widths.
constexpr char kEsc = '\x1b';
constexpr std::size_t kMaxBridge = 4;

// What an ESC at `at` is to the terminal: a sequence, DEC save or restore, or nothing read.
CodeAt ReadEscape(std::string_view line, std::size_t at, Pen& pen) {
  // With only ANSI obeyed the pen passed in stays unchanged, since ReadCode hands sequences back
  // without applying them.
  static constexpr ColorCodes kAnsi{.ansi = true};
  return ReadCode(line, at, kAnsi, false, pen);
}

bool IsDecSaveOrRestore(std::string_view line, std::size_t at) {
  return at + 1 < line.size() && (line[at + 1] == '7' || line[at + 1] == '8');
}

}  // namespace

AnsiScreen::AnsiScreen(const ColorCodes& codes, bool utf8, Pen pen)
    : codes_(codes), utf8_(utf8), pen_(pen) {
  // Forced on whatever the caller chose: otherwise ReadCode would return ESC as a character and
  // Sequence would never run.
  codes_.ansi = true;
}

ScreenCell* AnsiScreen::CellAt(int row, int column) {
  const auto at = static_cast<std::size_t>(row) * kColumns + static_cast<std::size_t>(column);
  // Grows by whole rows, which Row and Erase rely on. Row 2, column 5 is index 165 and needs 240
  // cells. Growth may move the cells, so a returned pointer holds only until the next call.
  if (at >= cells_.size()) cells_.resize((static_cast<std::size_t>(row) + 1) * kColumns);
  return &cells_[at];
}

void AnsiScreen::LineFeed() {
  ++row_;
  // Passing the last row pushes bottom_ down and Top() with it: row 24 to 25 makes the window rows
  // 1 to 25.
  bottom_ = std::max(bottom_, row_);
}

void AnsiScreen::Put(const ScreenCell& cell) {
  if (wrapNext_) {
    wrapNext_ = false;
    column_ = 0;
    LineFeed();
  }
  *CellAt(row_, column_) = cell;
  // The cursor waits on column 79 instead of wrapping at once, so that 80 characters and a line
  // end advance one row and not two.
  if (column_ == kColumns - 1)
    wrapNext_ = true;
  else
    ++column_;
}

void AnsiScreen::Erase(int row, int from, int to) {
  ScreenCell erased;
  // A coloured ground needs a real blank to show it; on black the default cell, of size 0, is
  // enough.
  if (pen_.Background() != 0) {
    erased.bytes[0] = ' ';
    erased.size = 1;
    erased.color = static_cast<std::uint8_t>(pen_.Color());
    erased.background = static_cast<std::uint8_t>(pen_.Background());
  } else if (static_cast<std::size_t>(row) * kColumns >= cells_.size()) {
    return;  // nothing was drawn there
  }
  for (int c = from; c < to; ++c) *CellAt(row, c) = erased;
}

void AnsiScreen::MoveTo(int row, int column) {
  // Rows scrolled off above Top() can no longer be reached. Any move, even one that the clamp
  // turns into none, also cancels a pending wrap, so the next character overwrites the 80th cell.
  row_ = std::clamp(row, Top(), bottom_);
  column_ = std::clamp(column, 0, kColumns - 1);
  wrapNext_ = false;
}

void AnsiScreen::Sequence(const CodeAt& code) {
  if (code.intermediates) return;
  if (code.final == 'm') {
    pen_.SetGraphics(code.params, true);
    return;
  }
  const SequenceParams params = ReadParams(code.params);
  if (params.isPrivate) return;
  // A missing or zero count means one step: ESC[A and ESC[0A both go up one row.
  const int n = params.Or(0, 1);
  switch (code.final) {
    case 'A':
      MoveTo(row_ - n, column_);
      break;
    case 'B':
      MoveTo(row_ + n, column_);
      break;
    case 'C':
      MoveTo(row_, column_ + n);
      break;
    case 'D':
      MoveTo(row_, column_ - n);
      break;
    case 'E':
      MoveTo(row_ + n, 0);
      break;
    case 'F':
      MoveTo(row_ - n, 0);
      break;
    case 'G':
      MoveTo(row_, n - 1);
      break;
    case 'H':
    case 'f':
      // Places count from 1 at the window's top: with bottom_ 30, Top() is 6, and ESC[3;10H goes
      // to row 8, column 9.
      MoveTo(Top() + std::min(n, kScreenRows) - 1, params.Or(1, 1) - 1);
      break;
    case 'J': {
      const int mode = params.Or(0, 0);
      if (mode == 0) {
        Erase(row_, column_, kColumns);
        for (int r = row_ + 1; r <= bottom_; ++r) Erase(r, 0, kColumns);
      } else if (mode == 1) {
        for (int r = Top(); r < row_; ++r) Erase(r, 0, kColumns);
        Erase(row_, 0, column_ + 1);
      } else if (mode == 2) {
        for (int r = Top(); r <= bottom_; ++r) Erase(r, 0, kColumns);
        MoveTo(Top(), 0);
      }
      break;
    }
    case 'K': {
      const int mode = params.Or(0, 0);
      if (mode == 0) Erase(row_, column_, kColumns);
      if (mode == 1) Erase(row_, 0, column_ + 1);
      if (mode == 2) Erase(row_, 0, kColumns);
      break;
    }
    case 's':
      // The saved row counts from the grid's top, not the window's. If row 0 was saved and Top()
      // is now 6, the restore lands on row 6.
      savedRow_ = row_, savedColumn_ = column_;
      break;
    case 'u':
      MoveTo(savedRow_, savedColumn_);
      break;
    default:
      break;
  }
}

void AnsiScreen::Write(std::string_view line) {
  for (std::size_t p = 0; p < line.size();) {
    const char c = line[p];
    // Tested before ReadCode, which would drop the ESC alone and leave the digit to be drawn.
    if (c == kEsc && IsDecSaveOrRestore(line, p)) {
      if (line[p + 1] == '7')
        savedRow_ = row_, savedColumn_ = column_;
      else
        MoveTo(savedRow_, savedColumn_);
      p += 2;
      continue;
    }
    const CodeAt code = ReadCode(line, p, codes_, utf8_, pen_);
    if (code.kind == CodeAt::Cut) return;
    if (code.kind == CodeAt::Sequence) Sequence(code);
    if (code.kind != CodeAt::Character) {
      p += code.size;
      continue;
    }
    switch (c) {
      case '\0':
      case '\a':
        break;
      case '\b':
        MoveTo(row_, column_ - 1);
        break;
      case '\t':
        // Goes to the next multiple of 8, leaving the cells between as they are: column 3 to 8, 8
        // to 16, and 75 to 79 by the clamp.
        MoveTo(row_, (column_ / 8 + 1) * 8);
        break;
      case '\n':
        wrapNext_ = false;
        LineFeed();
        break;
      case '\r':
        MoveTo(row_, 0);
        break;
      default: {
        ScreenCell cell;
        ReadCell(line, p, utf8_, cell);
        const auto byte = static_cast<unsigned char>(c);
        // ReadCell has stored the raw control byte; in UTF-8 the glyph's bytes replace it. In the
        // DOS set the byte itself stays in the cell.
        if (utf8_ && byte < 0x20) {
          // A glyph of the DOS set, as a board's caller saw it.
          std::string glyph;
          ui::AppendUtf8(glyph, ui::Cp437Glyph(byte));
          std::copy(glyph.begin(), glyph.end(), cell.bytes.begin());
          cell.size = static_cast<std::uint8_t>(glyph.size());
        }
        cell.color = static_cast<std::uint8_t>(pen_.Color());
        cell.background = static_cast<std::uint8_t>(pen_.Background());
        Put(cell);
      }
    }
    p += code.size;
  }
}

void AnsiScreen::EndLine() {
  MoveTo(row_, 0);
  LineFeed();
}

int AnsiScreen::Rows() const {
  auto last = std::find_if(cells_.rbegin(), cells_.rend(),
                           [](const ScreenCell& cell) { return !cell.Empty(); });
  if (last == cells_.rend()) return 0;
  // Turns the reverse iterator into a plain index: a last drawn cell at 165 gives 165 / 80 + 1 = 3
  // rows.
  const auto at = static_cast<std::size_t>(cells_.rend() - last - 1);
  return static_cast<int>(at / kColumns) + 1;
}

std::span<const ScreenCell> AnsiScreen::Row(int row) const {
  const auto begin = static_cast<std::size_t>(row) * kColumns;
  if (begin >= cells_.size()) return {};
  // The span points into cells_, so it must not be kept across further writing. Empty cells
  // between drawn ones stay in it.
  std::span<const ScreenCell> cells(cells_.data() + begin, kColumns);
  std::size_t end = cells.size();
  while (end > 0 && cells[end - 1].Empty()) --end;
  return cells.first(end);
}

bool MovesCursor(std::string_view line) {
  Pen ignored;
  for (std::size_t p = line.find(kEsc); p != std::string_view::npos; p = line.find(kEsc, p + 1)) {
    if (IsDecSaveOrRestore(line, p)) return true;
    const CodeAt code = ReadEscape(line, p, ignored);
    if (code.kind != CodeAt::Sequence || code.intermediates) continue;
    // 'C' and 'm' are left out: they make no cell depend on another line.
    if (std::string_view("ABDEFGHJKfsu").find(code.final) == std::string_view::npos) continue;
    if (!ReadParams(code.params).isPrivate) return true;
  }
  return false;
}

namespace {

// Whether a line of ANSI text takes at most `most` cells on a line of its own: its characters
// and its forward moves.
bool FitsIn(std::string_view line, bool utf8, std::size_t most) {
  static constexpr ColorCodes kAnsi{.ansi = true};
  Pen ignored;
  std::size_t cells = 0;
  for (std::size_t p = 0; p < line.size() && cells <= most;) {
    const CodeAt code = ReadCode(line, p, kAnsi, utf8, ignored);
    if (code.kind == CodeAt::Cut) break;
    if (code.kind == CodeAt::Character) ++cells;
    // Skipped cells count as width: ESC[70C and 11 characters make 81 and do not fit in 80.
    if (code.kind == CodeAt::Sequence && code.final == 'C')
      cells += static_cast<std::size_t>(ReadParams(code.params).Or(0, 1));
    p += code.size;
  }
  return cells <= most;
}

}  // namespace

std::vector<LineRun> ArtRuns(std::span<const std::string> lines, bool utf8) {
  std::vector<LineRun> runs;
  const std::size_t n = lines.size();
  // What each line is: 0 no ESC, 1 ESC and no move, 2 a move. Without a move there is no art.
  std::vector<std::uint8_t> kinds(n);
  bool anyMove = false;
  for (std::size_t k = 0; k < n; ++k) {
    if (lines[k].find(kEsc) == std::string::npos) continue;
    kinds[k] = MovesCursor(lines[k]) ? 2 : 1;
    anyMove = anyMove || kinds[k] == 2;
  }
  if (!anyMove) return runs;
  constexpr auto kWidth = static_cast<std::size_t>(AnsiScreen::kColumns);
  // A line with ESC that may stand in a drawing: one that moves the cursor, or one that fits
  // the screen's width (a wider one that only colours is a paragraph).
  auto drawn = [&](std::size_t k) {
    return kinds[k] == 2 || (kinds[k] == 1 && FitsIn(lines[k], utf8, kWidth));
  };
  // A plain line that may stand inside a drawing.
  auto bridges = [&](std::size_t k) {
    return kinds[k] == 0 && CellCount(lines[k], utf8) <= kWidth;
  };
  for (std::size_t i = 0; i < n;) {
    if (!drawn(i)) {
      ++i;
      continue;
    }
    bool moves = kinds[i] == 2;
    std::size_t end = i + 1;
    while (end < n) {
      std::size_t next = end;
      while (next < n && next - end < kMaxBridge && bridges(next)) ++next;
      if (next >= n || !drawn(next)) break;
      moves = moves || kinds[next] == 2;
      end = next + 1;
    }
    if (moves) runs.push_back({i, end});
    // Goes on past the group even when it was not kept, as none of its lines moves the cursor.
    i = end;
  }
  return runs;
}

}  // namespace wm
