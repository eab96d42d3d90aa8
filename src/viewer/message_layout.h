#pragma once
// A message laid out in rows of cells as the colour view draws it: each line's characters in
// their colours, the codes gone, wrapped or cut, its art drawn by the terminal. Pure: the
// painters draw the rows kept; the scroll bar counts them all.

#include <cstddef>
#include <span>
#include <vector>

#include "viewer/color_codes.h"
#include "viewer/painters.h"

namespace wm {

// Which rows to keep the cells of, and the byte whose place is asked for.
struct LayoutRequest {
  int columns = 0;  // cells a row (at least 1 is taken)
  int keepFrom = 0, keepCount = 0;
  std::size_t placeLine = static_cast<std::size_t>(-1), placeAt = 0;
  // Stop once all the rows to keep are laid out (a page shown): `rows` then counts only up to
  // them, and is the whole message's only where fewer were kept.
  bool stopWhenKept = false;
};

struct MessageLayout {
  int rows = 0;      // rows of the whole message
  int keptFrom = 0;  // the first row kept
  std::vector<ScreenCell> cells;
  std::vector<std::size_t> ends;  // where each kept row's cells end in `cells`
  ShownPlace place;               // of the byte asked for

  int Kept() const { return static_cast<int>(ends.size()); }
  std::span<const ScreenCell> Row(int k) const;
};

// Lays the message out as `paint` says (its lines, codes, encoding, wrapping, terminal and
// plain-view colours; `first`, `client` and `columns` not read).
MessageLayout LayOutMessage(const MessagePaint& paint, const LayoutRequest& request);

// Where a line of `cells` is broken into rows of at most `width` cells: after the last word
// that fits, the blanks (and empty cells) at the break belonging to neither row; a word
// wider than a row where the row ends. Calls `row(begin, end)` for each row; an empty line
// is one empty row.
template <typename Row>
void BreakRows(std::span<const ScreenCell> cells, std::size_t width, Row&& row) {
  const std::size_t n = cells.size();
  if (n == 0) {
    row(std::size_t{0}, std::size_t{0});
    return;
  }
  width = std::max<std::size_t>(width, 1);
  for (std::size_t s = 0; s < n;) {
    if (n - s <= width) {
      row(s, n);
      return;
    }
    std::size_t b = s + width;  // the first cell past the row
    while (b > s && !(cells[b].Breaks() && !cells[b - 1].Breaks())) --b;
    const std::size_t end = b > s ? b : s + width;
    row(s, end);
    s = end;
    while (s < n && cells[s].Breaks()) ++s;
  }
}

}  // namespace wm
