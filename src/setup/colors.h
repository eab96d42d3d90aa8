#pragma once
// The sixteen colours of the PC text mode, addressed by the message colour codes and by
// the four colour settings.

#include <array>
#include <optional>

#include "platform/ui/canvas.h"
#include "platform/ui/geometry.h"

namespace wm {

// Every colour the program draws in: the palette the message colour codes and the four
// colour settings address, and the colours of its own parts (the header panel, the
// window's ground). The painters, the header panel and the Qt windows ask it; no other
// place names a colour.
struct ColorScheme {
  std::array<ui::Color, 16> palette{};
  ui::Color panel{0, 0, 128};           // the header panel's ground
  ui::Color panelLabel{255, 255, 255};  // its labels
  ui::Color panelValue{255, 255, 0};    // its values
  ui::Color ground{64, 128, 64};        // the main window's client area
  // The button bar's pictures and the program's icon: the buttons' frames, and the inks
  // their drawings are made of.
  struct Pictures {
    ui::Color face{192, 192, 192}, shadow{128, 128, 128}, light{255, 255, 255}, dark{0, 0, 0};
    ui::Color green{0, 128, 0}, navy{0, 0, 128}, red{192, 0, 0};
    ui::Color pink{240, 128, 160}, amber{255, 220, 96}, yellow{255, 224, 64}, brown{96, 64, 0},
        sky{200, 232, 255}, charcoal{40, 40, 40}, wood{150, 90, 30};
    ui::Color paper{255, 255, 200}, bark{60, 30, 10}, leather{150, 90, 40}, gold{230, 180, 40};
  } pictures{};

  // The palette as it stands from start-up on; never changed or stored.
  static ColorScheme Standard() {
    return {{{{0, 0, 0},
              {0, 0, 128},
              {0, 128, 0},
              {0, 128, 128},
              {128, 0, 0},
              {128, 0, 128},
              {128, 128, 64},
              {192, 192, 192},
              {128, 128, 128},
              {0, 0, 255},
              {0, 255, 0},
              {0, 255, 255},
              {255, 0, 0},
              {255, 0, 255},
              {255, 255, 0},
              {255, 255, 255}}}};
  }
  ui::Color operator[](int index) const { return palette[static_cast<unsigned>(index) & 15u]; }
};

// The four colours the message area is painted in, as palette indices, in the order of the
// Setup Colors dialog's sections.
enum class ColorSection { Background = 0, Message = 1, Quote = 2, Tags = 3 };

struct ColorIndices {
  std::array<int, 4> index{0, 15, 3, 4};  // background black, message white, quote dark
                                          // cyan, tags dark red
  int& operator[](ColorSection s) { return index[static_cast<std::size_t>(s)]; }
  int operator[](ColorSection s) const { return index[static_cast<std::size_t>(s)]; }
  bool operator==(const ColorIndices&) const = default;
};

// The swatch grid of the Setup Colors dialog: entries 0 to 7 in the upper row, 8 to 15 in
// the lower one, 30 pixels apart, inside the grid's frame. Positions are relative to the
// frame's top left corner.
struct SwatchGrid {
  static constexpr int kLeft = 2, kTop = 20, kPitch = 30, kWidth = 31, kRowHeight = 58;
  static constexpr int kPickLeft = 2, kPickTop = 20;  // where clicks are counted from
};

// The palette entry under a click at (x, y) relative to the grid's frame, or none: beside
// the grid, above or left of its first swatch, or below its second row.
std::optional<int> SwatchAt(int x, int y);

// Draws the sixteen swatches and, over the swatch of `chosen`, a cross 4 pixels wide: white
// on the black swatch, black on every other one. Every drawing paints all swatches again,
// which removes the cross drawn before. (x0, y0) is the grid frame's top left corner.
void PaintColorGrid(ui::Canvas& canvas, int x0, int y0, const ColorScheme& scheme, int chosen);

}  // namespace wm
