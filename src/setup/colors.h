#pragma once
// The sixteen colours of the PC text mode, addressed by the message colour codes and by
// the four colour settings.

#include <array>

#include "platform/ui/geometry.h"

namespace wm {

struct ColorScheme {
  std::array<ui::Color, 16> palette{};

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

}  // namespace wm
