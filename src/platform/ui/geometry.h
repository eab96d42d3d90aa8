/*
 * Plain value types for places, sizes and colours; each defaults to zero and compares member by
 * member.
 */
#pragma once
#include <cstdint>

namespace wm::ui {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

struct Size {
  int w = 0, h = 0;
  bool operator==(const Size&) const = default;
};

struct Color {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Color&) const = default;
};

}  // namespace wm::ui
