/*
 * Checks the conversions between an edit box's bytes and its QString in both directions, for CP437
 * and for UTF-8. Tables of cases pin single glyphs, line breaks and unencodable characters, while
 * round trips check that bytes survive being shown and read back. The UTF-8 half also holds
 * NextUtf8Step to the same character positions as FromUtf8EditText, since a caller stepping
 * through bytes must land where the shown text does.
 */
#include "platform/qt/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace wm::qt {
namespace {

// Takes byte values as numbers, so a hex escape cannot swallow a following letter or digit, and a
// zero byte would not end the string.
std::string Bytes(std::initializer_list<unsigned char> b) {
  return std::string(b.begin(), b.end());
}

TEST(Cp437, GlyphsOfTheDosScreen) {
  struct Case {
    const char* name;
    unsigned char byte;
    char16_t glyph;
  } cases[] = {
      {"nul-stays-nul", 0x00, 0x0000},
      {"smiling-face", 0x01, 0x263A},
      {"tab-glyph", 0x09, 0x25CB},
      {"line-feed-glyph", 0x0A, 0x25D9},
      {"carriage-return-glyph", 0x0D, 0x266A},
      {"escape-arrow", 0x1B, 0x2190},
      {"letter", 'A', u'A'},
      {"house", 0x7F, 0x2302},
      {"c-cedilla", 0x80, 0x00C7},
      {"e-acute", 0x82, 0x00E9},
      {"light-shade", 0xB0, 0x2591},
      {"double-top-left", 0xC9, 0x2554},
      {"double-horizontal", 0xCD, 0x2550},
      {"full-block", 0xDB, 0x2588},
      {"line-terminator-pi", 0xE3, 0x03C0},
      {"no-break-space", 0xFF, 0x00A0},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437Glyph(c.byte), c.glyph) << c.name;
}

// The set drops duplicates, so 256 entries prove that no two bytes share a glyph; without that,
// ToCp437 could not tell which byte a glyph came from.
TEST(Cp437, EveryByteHasItsOwnGlyph) {
  std::set<char16_t> seen;
  for (int b = 0; b < 256; ++b) seen.insert(Cp437Glyph(static_cast<unsigned char>(b)));
  EXPECT_EQ(seen.size(), 256u);
}

TEST(Cp437, EveryByteComesBackUnchanged) {
  std::string all;
  // Ascending order puts 0x0B and 0x0C between LF and CR, so no CR LF pair occurs here; pairs are
  // covered by the line break cases below.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(ToCp437(FromCp437(all)), all);
  // As glyphs, the control bytes too are characters of their own.
  EXPECT_EQ(GlyphsFromCp437(all).size(), 256);
  EXPECT_EQ(ToCp437(GlyphsFromCp437(all)), all);
}

// Only the pair CR LF becomes a newline. A lone CR or LF must show as its glyph, because a newline
// in its place would come back as two bytes and alter the message.
TEST(Cp437, LineBreaksAndTabs) {
  struct Case {
    const char* name;
    std::string bytes;
    QString text;
  } cases[] = {
      {"crlf-is-one-break", "one\r\ntwo", QStringLiteral("one\ntwo")},
      {"lone-cr-keeps-its-glyph", "a\rb", QString::fromUtf16(u"a\u266Ab")},
      {"lone-lf-keeps-its-glyph", "a\nb", QString::fromUtf16(u"a\u25D9b")},
      {"lf-cr-is-no-break", "a\n\rb", QString::fromUtf16(u"a\u25D9\u266Ab")},
      {"tab-stays-tab", "a\tb", QStringLiteral("a\tb")},
      {"box-line", Bytes({0xC9, 0xCD, 0xBB}), QString::fromUtf16(u"\u2554\u2550\u2557")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FromCp437(c.bytes), c.text) << c.name;
    EXPECT_EQ(ToCp437(c.text), c.bytes) << c.name;
  }
}

// A typed U+000D is a line break, unlike the glyph U+266A, which stands for a lone CR byte and
// converts back to just that byte.
TEST(Cp437, TypedTextBackToBytes) {
  struct Case {
    const char* name;
    QString text;
    std::string bytes;
  } cases[] = {
      {"newline", QStringLiteral("a\nb"), "a\r\nb"},
      {"crlf-once", QStringLiteral("a\r\nb"), "a\r\nb"},
      {"lone-cr-typed", QStringLiteral("a\rb"), "a\r\nb"},
      {"paragraph-separator", QString::fromUtf16(u"a\u2029b"), "a\r\nb"},
      {"line-separator", QString::fromUtf16(u"a\u2028b"), "a\r\nb"},
      {"accented", QString::fromUtf16(u"caf\u00E9 \u00C4"), "caf\x82 \x8E"},
      {"beta-as-sharp-s", QString::fromUtf16(u"\u03B2"), "\xE1"},
      {"outside-the-code-page", QString::fromUtf16(u"\u20AC5"), "?5"},
      {"one-mark-for-a-surrogate-pair", QString::fromUtf16(u"x\U0001F600y"), "x?y"},
  };
  // Checked one way only: five of these texts give the same a CR LF b, so the bytes cannot tell
  // which was typed.
  for (const Case& c : cases) EXPECT_EQ(ToCp437(c.text), c.bytes) << c.name;
}

// The edit box of a message marked UTF-8: each character once, a broken byte U+FFFD each, the
// control bytes as in the DOS box; the steps the mirror counts with give the same characters.
TEST(Utf8EditText, ShownAndStepped) {
  struct Case {
    const char* name;
    std::string bytes;
    QString shown;
  } cases[] = {
      {"accents",
       "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
       "e",
       QString::fromUtf16(u"Cr\u00E8me br\u00FBl\u00E9e")},
      {"three-bytes", "\xE2\x96\x88\xE2\x94\x80", QString::fromUtf16(u"\u2588\u2500")},
      {"outside-basic-plane",
       "a\xF0\x9F\x98\x80"
       "b",
       QString::fromUtf16(u"a\U0001F600b")},
      {"line-breaks", "a\r\nb\rc\nd\te", QString::fromUtf16(u"a\nb\u266Ac\u25D9d\te")},
      {"kludge", "\x01MSGID: 1", QString::fromUtf16(u"\u263AMSGID: 1")},
      {"lone-bytes",
       "\xFF"
       "a\xC3",
       QString::fromUtf16(u"\uFFFDa\uFFFD")},
      {"cut-sequence",
       "\xE2\x96"
       "x",
       QString::fromUtf16(u"\uFFFD\uFFFDx")},
      {"overlong", "\xC0\xAF", QString::fromUtf16(u"\uFFFD\uFFFD")},
      {"surrogate", "\xED\xA0\x80", QString::fromUtf16(u"\uFFFD\uFFFD\uFFFD")},
      {"past-unicode", "\xF4\x90\x80\x80", QString::fromUtf16(u"\uFFFD\uFFFD\uFFFD\uFFFD")},
      {"cp437-shades", "\xB0\xB1\xB2", QString::fromUtf16(u"\uFFFD\uFFFD\uFFFD")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FromUtf8EditText(c.bytes), c.shown) << c.name;
    int units = 0;
    // Bytes and UTF-16 units advance separately. For "outside-basic-plane" the six bytes step as
    // 1, 4 and 1 and the units as 1, 2 and 1, matching the QString's size of 4.
    for (std::size_t at = 0; at < c.bytes.size();) {
      Utf8Step step = NextUtf8Step(c.bytes, at);
      // A step of zero bytes would keep this loop running forever, so the assertion leaves the
      // test at once.
      ASSERT_GT(step.bytes, 0) << c.name;
      at += static_cast<std::size_t>(step.bytes);
      units += step.units;
    }
    EXPECT_EQ(units, c.shown.size()) << c.name;
  }
}

TEST(Utf8EditText, TypedTextBackToUtf8) {
  // Whatever is well formed comes back byte for byte, control bytes and lone CRs included.
  for (std::string bytes : {std::string("Cr\xC3\xA8me \xE2\x96\x88 \xF0\x9F\x98\x80"),
                            std::string("\x01MSGID: 1\r\nx\ry\nz\t\x7F")})
    EXPECT_EQ(ToUtf8EditText(FromUtf8EditText(bytes)), bytes);
  EXPECT_EQ(ToUtf8EditText(QString::fromUtf16(u"caf\u00E9\u2029a\r\nb")), "caf\xC3\xA9\r\na\r\nb");
  const char16_t lone[] = {u'a', 0xD800, u'b'};
  EXPECT_EQ(ToUtf8EditText(QStringView(lone, 3)), "a?b");
}

}  // namespace
}  // namespace wm::qt
