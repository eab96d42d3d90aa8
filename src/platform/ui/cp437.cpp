#include "platform/ui/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace wm::ui {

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
  // A function-local static is built once, on the first call, even if several threads arrive
  // together.
  static const Reverse table = [] {
    Reverse t{};
    for (int b = 0; b < 256; ++b)
      t[static_cast<std::size_t>(b)] = {kGlyphs[static_cast<std::size_t>(b)],
                                        static_cast<unsigned char>(b)};
    t[256] = {0x03B2, 0xE1};  // beta for the sharp s that DOS drew as one
    t[257] = {0x2126, 0xEA};  // the ohm sign for omega
    // Pairs sort by character first, which the binary search in Cp437Byte relies on.
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

// What a character the code page lacks (or has only on a control byte) is written as, by
// ranges of code points in order. Looked at before the code page itself, so the no-break
// space is a plain blank rather than 0xFF, and pi is "pi": its byte 0xE3 ends a line in a
// packet.
struct StandIn {
  // Both ends belong to the range.
  char32_t first, last;
  // DOS bytes, appended as they are; an empty text drops the character.
  std::string_view text;
};
// Rows must ascend without overlapping, because AppendCp437 finds them by binary search; a new row
// goes in by code point.
constexpr StandIn kStandIns[] = {
    {0x00A0, 0x00A0, " "},   {0x00A9, 0x00A9, "(C)"}, {0x00AD, 0x00AD, ""},
    {0x00AE, 0x00AE, "(R)"}, {0x00B4, 0x00B4, "'"},   {0x00D7, 0x00D7, "x"},
    {0x00DE, 0x00DE, "Th"},  {0x00FE, 0x00FE, "th"},  {0x0132, 0x0132, "IJ"},
    {0x0133, 0x0133, "ij"},  {0x0152, 0x0152, "OE"},  {0x0153, 0x0153, "oe"},
    {0x02C6, 0x02C6, "^"},   {0x02DC, 0x02DC, "~"},   {0x03C0, 0x03C0, "pi"},
    {0x2000, 0x200A, " "},   {0x200B, 0x200D, ""},    {0x2010, 0x2015, "-"},
    {0x2018, 0x201B, "'"},   {0x201C, 0x201F, "\""},  {0x2022, 0x2022, "\xF9"},
    {0x2026, 0x2026, "..."}, {0x202F, 0x202F, " "},   {0x2032, 0x2032, "'"},
    {0x2033, 0x2033, "\""},  {0x2039, 0x2039, "<"},   {0x203A, 0x203A, ">"},
    {0x205F, 0x205F, " "},   {0x2060, 0x2060, ""},    {0x20AC, 0x20AC, "EUR"},
    {0x2122, 0x2122, "TM"},  {0x2190, 0x2190, "<-"},  {0x2191, 0x2191, "^"},
    {0x2192, 0x2192, "->"},  {0x2193, 0x2193, "v"},   {0x2194, 0x2194, "<->"},
    {0x2212, 0x2212, "-"},   {0x25B2, 0x25B2, "^"},   {0x25B6, 0x25B6, ">"},
    {0x25BA, 0x25BA, ">"},   {0x25BC, 0x25BC, "v"},   {0x25C0, 0x25C0, "<"},
    {0x25C4, 0x25C4, "<"},   {0x25CB, 0x25CB, "o"},   {0x3000, 0x3000, " "},
    {0xFE00, 0xFE0F, ""},    {0xFEFF, 0xFEFF, ""},
};

// Stops the build when a row lies wholly before the one above it.
static_assert(std::is_sorted(std::begin(kStandIns), std::end(kStandIns),
                             [](const StandIn& a, const StandIn& b) { return a.last < b.first; }));

// The plain letter of each Latin letter from U+00C0 to U+017F, "?" where there is none;
// those the code page has are taken from it first.
constexpr std::string_view kPlainLetters =
    "AAAAAA?CEEEEIIIIDNOOOOO?OUUUUY??"   // C0
    "aaaaaa?ceeeeiiiidnooooo?ouuuuy?y"   // E0
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGg"   // 100
    "GgGgHhHhIiIiIiIiIi??JjKkkLlLlLlL"   // 120
    "lLlNnNnNnnNnOoOoOo??RrRrRrSsSsSs"   // 140
    "SsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";  // 160
static_assert(kPlainLetters.size() == 0x180 - 0xC0);

bool IsControlByte(unsigned char b) {
  return b < 0x20 || b == 0x7F;
}

void AppendCp437(std::string& out, char32_t c) {
  // Finds the first range ending at or after c. c may lie in the gap before it, as U+2016 does
  // before 2018-201B, so first is checked too.
  const auto* standIn = std::lower_bound(std::begin(kStandIns), std::end(kStandIns), c,
                                         [](const StandIn& s, char32_t v) { return s.last < v; });
  if (standIn != std::end(kStandIns) && standIn->first <= c) {
    out += standIn->text;
    return;
  }
  // A character found only on a control byte is refused: U+266A sits on 0x0D and would put a CR
  // into the text. It ends as "?".
  if (std::optional<unsigned char> b = Cp437Byte(c); b && !IsControlByte(*b)) {
    out += static_cast<char>(*b);
    return;
  }
  if (c >= 0xC0 && c < 0x180) {
    // U+0142 gives index 0x82, the third letter of the fifth row: "l".
    out += kPlainLetters[c - 0xC0];
    return;
  }
  out += '?';
}

bool Continuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

}  // namespace

char16_t Cp437Glyph(unsigned char byte) {
  return kGlyphs[byte];
}

std::optional<unsigned char> Cp437Byte(char32_t c) {
  // Must come before the cast to char16_t, which would cut U+10041 down to U+0041 and find "A".
  if (c > 0xFFFF) return std::nullopt;
  const Reverse& table = ReverseTable();
  // Byte 0 is the lowest partner, so the search stops at the pair for c if there is one, otherwise
  // at a larger character or the end.
  const auto* it = std::lower_bound(
      table.begin(), table.end(), std::pair<char16_t, unsigned char>{static_cast<char16_t>(c), 0});
  if (it == table.end() || it->first != c) return std::nullopt;
  return it->second;
}

// The position must lie inside the text. E2 82 AC is read as three bytes whose payloads 2, 2 and
// 0x2C join to U+20AC.
Utf8Char DecodeUtf8(std::string_view s, std::size_t at) {
  auto b0 = static_cast<unsigned char>(s[at]);
  // The high bits of the first byte give the length; 80-BF and F8-FF start no character and give
  // 0.
  int n = b0 < 0x80             ? 1
          : (b0 & 0xE0) == 0xC0 ? 2
          : (b0 & 0xF0) == 0xE0 ? 3
          : (b0 & 0xF8) == 0xF0 ? 4
                                : 0;
  // The length is checked before any further byte is read.
  if (n == 0 || at + static_cast<std::size_t>(n) > s.size()) return {};
  char32_t c = n == 1 ? b0 : n == 2 ? (b0 & 0x1Fu) : n == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
  for (int k = 1; k < n; ++k) {
    auto b = static_cast<unsigned char>(s[at + static_cast<std::size_t>(k)]);
    if (!Continuation(b)) return {};
    c = (c << 6) | (b & 0x3Fu);
  }
  // Least code point for each length, indexed by it. C0 AF would give 0x2F, below the 0x80 that
  // two bytes must reach.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
  return {c, n};
}

// The reverse of DecodeUtf8: six bits to each following byte, the rest in the first, so U+00E9
// becomes C3 A9. The range is not checked.
void AppendUtf8(std::string& out, char32_t code) {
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

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    // ASCII must bypass AppendCp437, which would turn control bytes such as CR into "?".
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    Utf8Char ch = DecodeUtf8(utf8, i);
    if (ch.length == 0) {
      out += '?';
      ++i;
      continue;
    }
    AppendCp437(out, ch.code);
    i += static_cast<std::size_t>(ch.length);
  }
  return out;
}

std::string AsCp437(std::string_view text, TextEncoding encoding) {
  return encoding == TextEncoding::Utf8 ? Utf8ToCp437(text) : std::string(text);
}

}  // namespace wm::ui
