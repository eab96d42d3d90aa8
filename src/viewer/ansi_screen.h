#pragma once
// ANSI art drawn as the 80-column terminal of a board's caller draws it, and where a message
// holds such art. Pure: lines in, rows of cells out.
//
// The screen is 80 columns by 25 rows and scrolls: a line feed below its last row moves it
// one row down, so the art keeps every row it drew. It obeys, besides the colours:
//   ESC[nA up, ESC[nB down, ESC[nC forward, ESC[nD back (stopping at the screen's edges),
//   ESC[nE and ESC[nF down or up to the row's start, ESC[nG a column, ESC[r;cH and
//   ESC[r;cf a place on the screen, ESC[s and ESC[u (and ESC 7, ESC 8) save and restore,
//   ESC[J ESC[1J ESC[2J erase below, above, all (ESC[2J homes the cursor, as at a board),
//   ESC[K ESC[1K ESC[2K erase right, left, the row.
// The cell after the 80th column is the next row's first (a line end right after the 80th
// column begins one row, not two). Erased cells take the ground colour; on black they are
// empty. CR, LF, BS and TAB move the cursor, BEL does nothing, every other byte below 32 is
// drawn as its glyph. Codes other than ANSI ones (Ctrl-A ...) colour as in text.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/color_codes.h"

namespace wm {

class AnsiScreen {
 public:
  static constexpr int kColumns = 80, kScreenRows = 25;

  // `pen`: the colours the art starts in, those the text before it left.
  AnsiScreen(const ColorCodes& codes, bool utf8, Pen pen = {});

  // One line of the message, and the line end after it (CR LF).
  void Write(std::string_view line);
  void EndLine();

  // The rows that hold a cell drawn: up to the last one; each row up to its last drawn cell.
  int Rows() const;
  std::span<const ScreenCell> Row(int row) const;
  // The colours the art leaves to the text after it.
  const Pen& pen() const { return pen_; }

 private:
  int Top() const { return bottom_ - (kScreenRows - 1); }
  ScreenCell* CellAt(int row, int column);
  void Put(const ScreenCell& cell);
  void LineFeed();
  void Erase(int row, int from, int to);
  void Sequence(const CodeAt& code);
  void MoveTo(int row, int column);

  ColorCodes codes_;
  bool utf8_;
  Pen pen_;
  std::vector<ScreenCell> cells_;  // rows of 80, as far down as any was touched
  int row_ = 0, column_ = 0;
  bool wrapNext_ = false;  // the 80th column was drawn: the next character begins a row
  int bottom_ = kScreenRows - 1;
  int savedRow_ = 0, savedColumn_ = 0;
};

// The lines of a message that the terminal draws: runs of lines in which some line moves the
// cursor (any sequence but colours and forward moves). A run is the lines that hold ESC and
// either move the cursor or take at most 80 cells, taken together where at most four lines of
// at most 80 cells without ESC stand between two of them (a drawing's plain or empty rows).
// The plain text around such a run is no art, nor is a coloured paragraph wider than the
// screen, nor a run that only colours and moves forward: those are wrapped as text.
struct LineRun {
  std::size_t begin = 0, end = 0;
  bool operator==(const LineRun&) const = default;
};
std::vector<LineRun> ArtRuns(std::span<const std::string> lines, bool utf8);

// An ANSI sequence that moves the cursor or erases, so the line's cells depend on others'.
bool MovesCursor(std::string_view line);

}  // namespace wm
