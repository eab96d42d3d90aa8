/*
 * Both functions work from one grid layout, two rows of eight, where an entry's index is row * 8 +
 * column.
 */
#include "setup/colors.h"

namespace wm {

std::optional<int> SwatchAt(int x, int y) {
  // Must come before the division, which rounds toward zero: x = 1 would give -1 / 30 = 0 and pass
  // as column 0.
  if (x < SwatchGrid::kPickLeft || y < SwatchGrid::kPickTop) return std::nullopt;
  int column = (x - SwatchGrid::kPickLeft) / SwatchGrid::kPitch;
  int row = (y - SwatchGrid::kPickTop) / SwatchGrid::kRowHeight;
  if (column > 7 || row > 1) return std::nullopt;
  return row * 8 + column;
}

void PaintColorGrid(ui::Canvas& canvas, int x0, int y0, const ColorScheme& scheme, int chosen) {
  using G = SwatchGrid;
  for (int i = 0; i < 8; ++i) {
    int x = x0 + G::kPitch * i + G::kLeft;
    canvas.FillRect({x, y0 + G::kTop, G::kWidth, 57}, scheme[i]);
    canvas.FillRect({x, y0 + G::kTop + G::kRowHeight, G::kWidth, 57}, scheme[i + 8]);
  }
  // Wraps as the palette index does, so the cross stays on the grid.
  int c = chosen & 15;
  int column = c % 8, row = c < 8 ? 0 : 1;
  ui::Color pen = c == 0 ? ui::Color{255, 255, 255} : ui::Color{0, 0, 0};
  int left = x0 + G::kPitch * column + 4, right = x0 + G::kPitch * column + 30;
  int top = y0 + G::kRowHeight * row + 22, bottom = y0 + G::kRowHeight * row + 74;
  canvas.Line(left, top, right, bottom, pen, 4);
  canvas.Line(left, bottom, right, top, pen, 4);
}

}  // namespace wm
