#pragma once
// The character picker's grid: the 256 characters of the DOS character set in rows of 22
// cells of 20 by 20 pixels, the cell of code c in column c mod 22 and row c div 22, the
// first at (16, 16) of the dialog's client area; and the sample of at most 19 characters
// that the picker puts into the edit box.

#include <optional>

#include "platform/ui/geometry.h"

namespace wm::picker {

constexpr int kLeft = 16, kTop = 16, kCell = 20, kColumns = 22, kRows = 12, kCodes = 256;
constexpr std::size_t kSampleLimit = 19;
constexpr int kSampleX = 80, kSampleY = 290;

// The top-left corner of a code's cell.
constexpr ui::Rect CellOf(int code) {
  return {kLeft + kCell * (code % kColumns), kTop + kCell * (code / kColumns), kCell, kCell};
}

// The code of the cell under a click; none left of or above the grid, beyond its 22
// columns and 12 rows, or on the empty cells after 255.
constexpr std::optional<int> CodeAt(int x, int y) {
  if (x < kLeft || y < kTop) return std::nullopt;
  int column = (x - kLeft) / kCell, row = (y - kTop) / kCell;
  if (column >= kColumns || row >= kRows) return std::nullopt;
  int code = row * kColumns + column;
  if (code >= kCodes) return std::nullopt;
  return code;
}

// Whether a picked code goes into the sample. Code 0 is nothing; the line ends (10, 13) and
// the QWK line end (227) would break the reply's lines where they were put.
constexpr bool AddsToSample(int code) {
  return code != 0 && code != 10 && code != 13 && code != 227;
}

}  // namespace wm::picker
