#include "platform/qt/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace wm::qt {

namespace {

// Code page 437 with the screen glyphs of the control bytes (0x00 stays NUL).
constexpr std::array<char16_t, 256> kGlyphs = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

using Reverse = std::array<std::pair<char16_t, unsigned char>, 256 + 2>;

// Glyph to byte, sorted for binary search; two look-alikes that people type are added.
const Reverse& ReverseTable() {
  static const Reverse table = [] {
    Reverse t{};
    for (int b = 0; b < 256; ++b)
      t[static_cast<std::size_t>(b)] = {kGlyphs[static_cast<std::size_t>(b)],
                                        static_cast<unsigned char>(b)};
    t[256] = {0x03B2, 0xE1};  // beta for the sharp s that DOS drew as one
    t[257] = {0x2126, 0xEA};  // the ohm sign for omega
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

bool IsBreak(char16_t c) {
  return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

}  // namespace

char16_t Cp437Glyph(unsigned char byte) {
  return kGlyphs[byte];
}

QString GlyphsFromCp437(std::string_view bytes) {
  QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    out[static_cast<qsizetype>(i)] = QChar(kGlyphs[static_cast<unsigned char>(bytes[i])]);
  return out;
}

QString FromCp437(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      out += QChar(u'\n');
      ++i;
    } else {
      out += QChar(b == '\t' ? u'\t' : kGlyphs[b]);
    }
  }
  return out;
}

std::string ToCp437(QStringView text) {
  const Reverse& table = ReverseTable();
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    char16_t c = text[i].unicode();
    if (IsBreak(c)) {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out += "\r\n";
    } else if (c == u'\t') {
      out += '\t';
    } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
               QChar::isLowSurrogate(text[i + 1].unicode())) {
      out += '?';  // one character outside the code page
      ++i;
    } else {
      const auto* it =
          std::lower_bound(table.begin(), table.end(), std::pair<char16_t, unsigned char>{c, 0});
      out += (it != table.end() && it->first == c) ? static_cast<char>(it->second) : '?';
    }
  }
  return out;
}

QString FromUtf8Text(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

namespace {

bool Continuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// The code point of a well-formed UTF-8 character at `at` and its length; 0 bytes when the
// byte there starts none (overlong forms, surrogates and values past U+10FFFF are broken).
std::pair<char32_t, int> DecodeUtf8(std::string_view s, std::size_t at) {
  auto b0 = static_cast<unsigned char>(s[at]);
  int n = b0 < 0x80             ? 1
          : (b0 & 0xE0) == 0xC0 ? 2
          : (b0 & 0xF0) == 0xE0 ? 3
          : (b0 & 0xF8) == 0xF0 ? 4
                                : 0;
  if (n == 0 || at + static_cast<std::size_t>(n) > s.size()) return {0, 0};
  char32_t c = n == 1 ? b0 : n == 2 ? (b0 & 0x1Fu) : n == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
  for (int k = 1; k < n; ++k) {
    auto b = static_cast<unsigned char>(s[at + static_cast<std::size_t>(k)]);
    if (!Continuation(b)) return {0, 0};
    c = (c << 6) | (b & 0x3Fu);
  }
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
  return {c, n};
}

}  // namespace

Utf8Step NextUtf8Step(std::string_view bytes, std::size_t at) {
  if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') return {2, 1};
  auto [c, n] = DecodeUtf8(bytes, at);
  if (n == 0) return {1, 1};
  return {n, c > 0xFFFF ? 2 : 1};
}

QString FromUtf8EditText(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::size_t i = 0; i < bytes.size();) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      out += QChar(u'\n');
      i += 2;
      continue;
    }
    if (b < 0x20 || b == 0x7F) {
      out += QChar(b == '\t' ? u'\t' : kGlyphs[b]);
      ++i;
      continue;
    }
    auto [c, n] = DecodeUtf8(bytes, i);
    if (n == 0) {
      out += QChar(QChar::ReplacementCharacter);
      ++i;
    } else {
      char32_t units[1] = {c};
      out += QString::fromUcs4(units, 1);
      i += static_cast<std::size_t>(n);
    }
  }
  return out;
}

std::string ToUtf8EditText(QStringView text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    char16_t c = text[i].unicode();
    if (IsBreak(c)) {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out += "\r\n";
      continue;
    }
    // The glyphs that stand for control bytes in this box are those bytes again.
    const auto* glyph = std::find(kGlyphs.begin(), kGlyphs.begin() + 0x20, c);
    if (c != 0 && glyph != kGlyphs.begin() + 0x20) {
      out += static_cast<char>(glyph - kGlyphs.begin());
      continue;
    }
    if (c == kGlyphs[0x7F]) {
      out += '\x7F';
      continue;
    }
    char32_t code = c;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
        QChar::isLowSurrogate(text[i + 1].unicode())) {
      code = QChar::surrogateToUcs4(c, text[i + 1].unicode());
      ++i;
    } else if (QChar::isSurrogate(c)) {
      out += '?';
      continue;
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

}  // namespace wm::qt
