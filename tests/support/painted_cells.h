#pragma once
// The message area as the reader sees it, read back from a recording canvas cell by cell:
// each row's characters, and each drawn cell's colour and ground as palette digits.

#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/recording_canvas.h"
#include "viewer/color_codes.h"

namespace wm::testing {

using Rows = std::vector<std::string>;

// Each row's characters (a cell not drawn a blank, no blanks at a row's end, no empty rows at
// the end), and each drawn cell's colour and ground as hex digits ("." for a cell not drawn,
// ground "." on the area's own).
struct PaintedCells {
  Rows text, colors, grounds;
};

// The palette entry of the standard scheme a colour is, or -1.
int StandardPaletteIndex(ui::Color c);

// The characters of a text drawn: bytes, or UTF-8 characters.
std::vector<std::string> DrawnCharacters(const std::string& text, bool utf8);

// The cells the texts of `canvas` fill in the view that obeys `codes` (its origin), rows
// counted from the first shown; a text off the grid, or two texts in one cell, fail the test.
PaintedCells CellsOf(const headless::RecordingCanvas& canvas, const ColorCodes& codes);

std::ostream& operator<<(std::ostream& os, const Rows& rows);

}  // namespace wm::testing
