/*
 * Turns the text operations recorded by a canvas into rows of characters and palette digits that a
 * test can compare. Each operation is split into characters, which go into a sparse grid by row
 * and column. The grid is then read in order, with undrawn cells filled in, so the three strings
 * of a row stay in step up to the text's trimmed end.
 */
#include "support/painted_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "setup/colors.h"
#include "viewer/painters.h"

namespace wm::testing {

int StandardPaletteIndex(ui::Color c) {
  const ColorScheme scheme = ColorScheme::Standard();
  for (int i = 0; i < 16; ++i)
    if (scheme[i] == c) return i;
  return -1;
}

std::vector<std::string> DrawnCharacters(const std::string& text, bool utf8) {
  std::vector<std::string> out;
  for (std::size_t p = 0; p < text.size();) {
    // Going at least one byte forward keeps the loop from standing still if the length comes back
    // as 0.
    const std::size_t n = utf8 ? std::max<std::size_t>(1, Utf8Length(text, p)) : 1;
    out.push_back(text.substr(p, n));
    p += n;
  }
  return out;
}

PaintedCells CellsOf(const headless::RecordingCanvas& canvas, const ColorCodes& codes) {
  using headless::DrawOp;
  const ui::Rect origin = ShownCell(0, 0, codes);
  struct Cell {
    std::string c;
    int color = -1, ground = -1;
  };
  // Ordered maps: the last key gives the row count, and columns come out left to right as the gap
  // filling needs.
  std::map<int, std::map<int, Cell>> grid;
  for (const DrawOp& op : canvas.ops) {
    if (op.kind != DrawOp::Text || op.y < origin.y) continue;  // the header panel's
    EXPECT_EQ((op.x - origin.x) % 8, 0) << op.text;
    EXPECT_EQ((op.y - origin.y) % 12, 0) << op.text;
    // A text at origin.x + 16, origin.y + 24 starts at column 2, row 2.
    int column = (op.x - origin.x) / 8;
    const int row = (op.y - origin.y) / 12;
    for (const std::string& c : DrawnCharacters(op.text, op.encoding == ui::TextEncoding::Utf8)) {
      EXPECT_EQ(grid[row].count(column), 0u) << "drawn twice: " << row << "," << column;
      grid[row][column++] = {c, StandardPaletteIndex(op.color),
                             op.hasBackground ? StandardPaletteIndex(op.background) : -1};
    }
  }
  PaintedCells out;
  const int rows = grid.empty() ? 0 : grid.rbegin()->first + 1;
  const char* hex = "0123456789ABCDEF";
  for (int r = 0; r < rows; ++r) {
    std::string text, colors, grounds;
    int cells = 0;
    // Indexing a row that nothing was drawn in makes it empty, so it still yields three empty
    // strings.
    for (const auto& [column, cell] : grid[r]) {
      for (; cells < column; ++cells) text += ' ', colors += '.', grounds += '.';
      ++cells;
      text += cell.c;
      colors += hex[cell.color & 15];
      grounds += cell.ground < 0 ? '.' : hex[cell.ground];
    }
    // For a row of blanks only, npos + 1 wraps to 0 and the text is empty. Colours and grounds are
    // not trimmed.
    out.text.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
    out.colors.push_back(colors);
    out.grounds.push_back(grounds);
  }
  return out;
}

std::ostream& operator<<(std::ostream& os, const Rows& rows) {
  for (const auto& r : rows) os << "\n  [" << r << "]";
  return os;
}

}  // namespace wm::testing
