/*
 * Packs a time into the two 16-bit DOS fields and tests whether a name's bytes are well-formed
 * UTF-8 beyond ASCII, in two independent functions that share no state.
 */
#include "zip_format.h"

namespace wm::pkzip {

DosTime ToDosTime(time_t t) {
  constexpr int kFirstYear = 1980;
  constexpr int kLastYear = 2107;
  // Even seconds only; an odd one goes up.
  const time_t even = t + (t & 1);
  // Rounding came before this conversion, so the carry reaches every field: 12:59:59 becomes
  // 13:00:00, and 23:59:59 moves to the next day.
  std::tm local{};
  if (localtime_r(&even, &local) == nullptr || local.tm_year + 1900 < kFirstYear) {
    return {0, static_cast<uint16_t>(1 << 5 | 1)};  // 1980-01-01 00:00:00
  }
  if (local.tm_year + 1900 > kLastYear) {
    // Seconds are stored halved, so 29 means 58, the last even second of the day.
    return {static_cast<uint16_t>(23 << 11 | 59 << 5 | 29),
            static_cast<uint16_t>((kLastYear - kFirstYear) << 9 | 12 << 5 | 31)};
  }
  DosTime dos;
  dos.time = static_cast<uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  dos.date = static_cast<uint16_t>((local.tm_year + 1900 - kFirstYear) << 9 |
                                   (local.tm_mon + 1) << 5 | local.tm_mday);
  return dos;
}

bool IsUtf8BeyondAscii(std::string_view name) {
  bool beyond = false;
  for (size_t i = 0; i < name.size();) {
    const auto lead = static_cast<unsigned char>(name[i]);
    size_t follow = 0;
    uint32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if (lead >= 0xc2 && lead <= 0xdf) {
      follow = 1;
      code = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      follow = 2;
      code = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      follow = 3;
      code = lead & 0x07u;
    } else {
      return false;
    }
    // i is below size(), so the subtraction cannot wrap; a sequence cut off by the end of the name
    // is refused before its bytes are read.
    if (name.size() - i <= follow) return false;
    for (size_t k = 1; k <= follow; ++k) {
      const auto next = static_cast<unsigned char>(name[i + k]);
      if ((next & 0xc0) != 0x80) return false;
      code = code << 6 | (next & 0x3fu);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // For example, E0 82 A9 decodes to 0xA9, below the 0x800 that three bytes must reach.
    if (code < kSmallest[follow] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) {
      return false;
    }
    beyond = true;
    i += follow + 1;
  }
  return beyond;
}

}  // namespace wm::pkzip
