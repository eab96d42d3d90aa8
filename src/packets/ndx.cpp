// The indexes' records: Microsoft binary floats of header block numbers.
#include "packets/ndx.h"

#include <bit>

namespace wm {

// A Microsoft binary float: byte 3 the exponent (bias 129, 0 for zero), byte 2 the sign bit
// and the top 7 bits of the mantissa, bytes 1 and 0 the rest, its leading 1 left out.
std::optional<std::uint32_t> IndexBlock(const unsigned char* record) {
  const int exponent = record[3];
  if (exponent == 0 || (record[2] & 0x80) != 0) return std::nullopt;
  const std::uint32_t mantissa =
      (std::uint32_t{record[2]} | 0x80u) << 16 | std::uint32_t{record[1]} << 8 | record[0];
  // The value is mantissa * 2^(exponent - 152).
  const int shift = exponent - 152;
  if (shift > 8) return std::nullopt;  // 2^32 and more
  if (shift >= 0) return mantissa << shift;
  if (shift <= -24) return std::nullopt;  // below 1
  if ((mantissa & ((1u << -shift) - 1)) != 0) return std::nullopt;
  return mantissa >> -shift;
}

std::optional<std::array<unsigned char, 4>> IndexFloat(std::uint32_t block) {
  const auto width = static_cast<int>(std::bit_width(block));
  if (block == 0) return std::nullopt;
  // Past 24 bits, only a number whose lower bits are zero fits the mantissa.
  if (width > 24 && (block & ((1u << (width - 24)) - 1)) != 0) return std::nullopt;
  const std::uint32_t mantissa = width > 24 ? block >> (width - 24) : block << (24 - width);
  return std::array<unsigned char, 4>{
      static_cast<unsigned char>(mantissa), static_cast<unsigned char>(mantissa >> 8),
      static_cast<unsigned char>((mantissa >> 16) & 0x7F), static_cast<unsigned char>(128 + width)};
}

std::string RenumberIndex(
    std::string_view bytes,
    const std::function<std::optional<std::uint32_t>(std::uint32_t block)>& renumber) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t at = 0;
  for (; at + kIndexRecord <= bytes.size(); at += kIndexRecord) {
    const auto* record = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    std::optional<std::uint32_t> block = IndexBlock(record);
    if (!block) continue;
    std::optional<std::uint32_t> moved = renumber(*block);
    if (!moved) continue;
    std::optional<std::array<unsigned char, 4>> number = IndexFloat(*moved);
    if (!number) continue;
    out.append(reinterpret_cast<const char*>(number->data()), number->size());
    out += bytes[at + 4];
  }
  out.append(bytes.substr(at));
  return out;
}

}  // namespace wm
