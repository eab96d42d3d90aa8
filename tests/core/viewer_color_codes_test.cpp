// The rules around the colour codes: which lines are kludges, which codes a text holds, what
// the spell check and a quote keep of a coded line, which lines are art, and the rows of a
// wrapped message as the scroll bar, the spell check's mark and printing take them.
#include <gtest/gtest.h>

#include "compose/quoting.h"
#include "packets/qwke.h"
#include "platform/headless/recording_canvas.h"
#include "viewer/ansi_screen.h"
#include "viewer/painters.h"

namespace wm::testing {
namespace {

using Lines = std::vector<std::string>;

TEST(CtrlA, KludgeLineIsAKeywordNotAColour) {
  struct {
    const char* name;
    std::string line;
    bool kludge;
  } cases[] = {
      {"msgid", "\x01MSGID: 1:2/3 4567abcd", true},
      {"pid", "\x01PID: Mystic 1.12", true},
      {"tzutc", "\x01TZUTC: 0100", true},
      {"chrs",
       "\x01"
       "CHRS: UTF-8 4",
       true},
      {"path", "\x01PATH: 1/2", true},
      {"intl", "\x01INTL 1:2/3 1:4/5", true},
      {"fmpt",
       "\x01"
       "FMPT 1",
       true},
      {"via", "\x01Via 1:2/3 @20260701.024415 Mystic", true},
      {"seen-by", "SEEN-BY: 1/2 3", true},
      {"at-msgid", "@MSGID: 1", true},
      {"red-word", "\x01rCRIMSON tide", false},
      {"colour-then-capitals", "\x01WNEWS FLASH", false},
      {"colour-then-capital-and-colon", "\x01R: red", false},
      {"ground-digit",
       "\x01"
       "4blue",
       false},
      {"bright", "\x01hHello", false},
      {"lone-byte", "\x01", false},
      {"blank-after-byte", "\x01 MSGID: x", false},
      {"lower-case-keyword", "\x01msgid: 1", false},
      {"keyword-without-end", "\x01MSGID", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsKludgeLine(c.line), c.kludge) << c.name;

  // A text that begins with a colour code shows that line: it is no part of the text's top.
  const std::string text = "\x01rCRIMSON\xE3\x01MSGID: 7.x\xE3";
  EXPECT_EQ(ReadTextTop(text, "", "", "").id, "");
  EXPECT_EQ(ReadTextTop("\x01MSGID: 7.x\xE3\x01rCRIMSON\xE3", "", "", "").id, "7.x");
  EXPECT_EQ(WithoutKludgeLines("\x01rRed\r\n\x01PID: x\r\n"), "\x01rRed\r\n");
}

TEST(CtrlA, CodesATextHolds) {
  struct {
    const char* name;
    Lines lines;
    CodeSwitches switches;
    ColorCodes codes;
  } cases[] = {
      {"none", {"plain", "text | with | bars"}, {}, {}},
      {"at", {"@X1Fx"}, {}, {.at = true}},
      {"ansi", {"\x1b[31mx"}, {}, {.ansi = true}},
      {"both", {"@X1Fx", "\x1b[31mx"}, {}, {.at = true, .ansi = true}},
      {"ctrl-a", {"\x01rRed"}, {}, {.ctrlA = true}},
      {"ctrl-a-capital", {"x \x01Hy"}, {}, {.ctrlA = true}},
      {"ctrl-a-digit",
       {"\x01"
        "7x"},
       {},
       {.ctrlA = true}},
      {"kludges-hold-none", {"\x01MSGID: 1", "\x01PID: x"}, {}, {}},
      {"byte-and-other-letter", {"\x01Zz"}, {}, {}},
      {"heart-off",
       {"\x03"
        "5x"},
       {},
       {}},
      {"heart-on",
       {"\x03"
        "5x"},
       {.heart = true},
       {.heart = true}},
      {"heart-without-digit", {"\x03x"}, {.heart = true}, {}},
      {"pipe-off", {"|12x"}, {}, {}},
      {"pipe-on", {"|12x"}, {.pipe = true}, {.pipe = true}},
      {"pipe-past-23", {"|24 |99 |1"}, {.pipe = true}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(FindColorCodes(c.lines, c.switches), c.codes) << c.name;
}

TEST(CtrlA, SpellCheckAndQuotesPassOverCodes) {
  struct {
    std::string line, seen, quoted;
  } cases[] = {
      {"\x01rCRIMSON tide", "  CRIMSON tide", "CRIMSON tide"},
      {"\x01h\x01yBright\x01n yellow", "    Bright   yellow", "Bright yellow"},
      {"@X1FHi \x1b[1mthere", "    Hi     there", "Hi there"},
      {"\x01MSGID: 1:2/3 ab", "\x01MSGID: 1:2/3 ab", "\x01MSGID: 1:2/3 ab"},  // a kludge
      {"|12red \x03"
       "5green",
       "|12red \x03"
       "5green",
       "|12red \x03"
       "5green"},
  };
  const ColorCodes codes{.at = true, .ansi = true, .ctrlA = true};
  for (const auto& c : cases) {
    EXPECT_EQ(WithoutCodes(c.line), c.seen) << c.line;
    EXPECT_EQ(WithoutCodesQuoted(c.line, codes), c.quoted) << c.line;
  }
  // Heart and pipe codes where switched on.
  EXPECT_EQ(WithoutCodes("|12red \x03"
                         "5green",
                         {.heart = true, .pipe = true}),
            "   red   green");
  EXPECT_EQ(WithoutCodesQuoted("|12red \x03"
                               "5green",
                               {.heart = true, .pipe = true}),
            "red green");
  // Line by line, each with its own line break; a code's digits never take one.
  EXPECT_EQ(WithoutCodesQuoted("\x01rA\r\nB@X\r\n\x01\r\n\r\nC", codes), "A\r\nB@X\r\n\r\n\r\nC");
  EXPECT_EQ(WithoutCodesQuoted("@X0Ea\r\n", {}), "@X0Ea\r\n");
}

// ---- which lines are art ----

TEST(AnsiArt, RunsOfLinesThatMoveTheCursor) {
  const std::string moves = "\x1b[2;1Hx", colours = "\x1b[31mx", plain = "plain";
  const std::string longPlain(81, 'p');
  struct {
    const char* name;
    Lines lines;
    std::vector<LineRun> runs;
  } cases[] = {
      {"colours-only-is-text", {colours, colours, plain}, {}},
      {"forward-only-is-text", {"a\x1b[30Cb", colours}, {}},
      {"one-line", {plain, moves, plain}, {{1, 2}}},
      {"the-lines-with-esc-around-it", {plain, colours, moves, colours, plain}, {{1, 4}}},
      {"plain-rows-inside", {moves, plain, "", plain, colours}, {{0, 5}}},
      {"five-plain-rows-part-two-runs",
       {moves, plain, plain, plain, plain, plain, moves},
       {{0, 1}, {6, 7}}},
      {"a-plain-line-past-80-parts", {moves, longPlain, colours}, {{0, 1}}},
      {"a-coloured-paragraph-past-80-parts", {moves, colours + longPlain, colours}, {{0, 1}}},
      {"a-wide-line-that-moves-is-art", {moves, "\x1b[A" + longPlain}, {{0, 2}}},
      {"forward-moves-count-as-cells", {moves, "\x1b[75Cabcdef"}, {{0, 1}}},
      {"plain-after-the-last-esc-is-text", {moves, plain}, {{0, 1}}},
      {"second-run", {moves, longPlain, colours, "\x1b[K"}, {{0, 1}, {2, 4}}},
      {"private-sequence-moves-nothing", {"\x1b[?25l", "\x1b[?7h"}, {}},
      {"dec-save",
       {"\x1b"
        "7x"},
       {{0, 1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ArtRuns(c.lines, false), c.runs) << c.name;
}

TEST(AnsiArt, ColoursOfTheTerminal) {
  struct {
    const char* name;
    std::string line;
    int color, background;
  } cases[] = {
      {"bright-ground", "\x1b[104mX", 15, 9},
      {"blink-is-a-bright-ground", "\x1b[5;44mX", 15, 9},
      {"blink-on-black", "\x1b[5mX", 15, 8},
      {"blink-off", "\x1b[5;25;44mX", 15, 1},
      {"reverse", "\x1b[1;33;44;7mX", 1, 14},
      {"reverse-off", "\x1b[7;27;31mX", 4, 0},
      {"ctrl-a-in-art",
       "\x01r\x01"
       "4X",
       4, 1},
  };
  for (const auto& c : cases) {
    AnsiScreen screen({.ctrlA = true}, false);
    screen.Write(c.line);
    ASSERT_EQ(screen.Rows(), 1) << c.name;
    const ScreenCell cell = screen.Row(0).back();
    EXPECT_EQ(std::string(cell.bytes.data(), cell.size), "X") << c.name;
    EXPECT_EQ(cell.color, c.color) << c.name;
    EXPECT_EQ(cell.background, c.background) << c.name;
  }
  // An erase takes the ground colour; on black the cells stay empty.
  AnsiScreen erased({}, false);
  erased.Write("ab\x1b[44m\x1b[K");
  ASSERT_EQ(erased.Row(0).size(), 80u);
  EXPECT_EQ(erased.Row(0)[5].background, 1);
  EXPECT_FALSE(erased.Row(0)[5].Empty());
  AnsiScreen black({}, false);
  black.Write("abcd\x1b[2D\x1b[K");
  EXPECT_EQ(black.Row(0).size(), 2u);
  // The art's colours go on in the text after it.
  AnsiScreen handsOn({}, false);
  handsOn.Write("\x1b[H\x1b[32m");
  EXPECT_EQ(handsOn.pen().Color(), 2);
}

TEST(AnsiArt, Utf8ArtAndGlyphsBelow32) {
  AnsiScreen screen({}, true);
  screen.Write("\x1b[H\xE2\x95\x94\x10\x01");
  std::string row;
  for (const ScreenCell& cell : screen.Row(0)) row.append(cell.bytes.data(), cell.size);
  EXPECT_EQ(row, "\xE2\x95\x94\xE2\x96\xBA\xE2\x98\xBA");  // ╔ ► ☺
}

TEST(AnsiArt, TheScreenScrollsAndKeepsItsRows) {
  AnsiScreen screen({}, false);
  for (int i = 0; i < 30; ++i) {
    screen.Write("row " + std::to_string(i));
    screen.EndLine();
  }
  // The screen is now rows 6 to 30: its top row is row 6 of the art.
  screen.Write("\x1b[1;1HTOP\x1b[99BBOTTOM\x1b[99AUP");
  ASSERT_EQ(screen.Rows(), 31);
  auto text = [&](int r) {
    std::string out;
    for (const ScreenCell& cell : screen.Row(r)) out += cell.Empty() ? ' ' : cell.bytes[0];
    return out;
  };
  EXPECT_EQ(text(0), "row 0");
  EXPECT_EQ(text(6), "TOP 6    UP");
  EXPECT_EQ(text(30), "   BOTTOM");
}

// ---- rows of a wrapped message: scrolling, the spell check's mark, printing ----

MessagePaint Wrapped(const Lines& lines, int columns, int rows, ColorCodes codes = {}) {
  MessagePaint p;
  p.lines = lines;
  p.client = {66 + 8 * columns, 93 + 12 * rows};
  p.wrap = true;
  p.terminal = true;
  p.codes = codes;
  return p;
}

TEST(WrappedRows, RowsCountedAndScrolled) {
  const Lines lines = {"aaa bbb ccc ddd", "", "eee", "\x1b[0;32mfff ggg"};
  const ColorCodes ansi{.ansi = true};
  EXPECT_EQ(MessageRows(Wrapped(lines, 7, 3, ansi)), 5);  // aaa bbb/ccc ddd/-/eee/fff ggg
  EXPECT_EQ(MessageRows(Wrapped(lines, 3, 3, ansi)), 8);
  EXPECT_EQ(MaxFirstRow(Wrapped(lines, 3, 3, ansi)), 5);
  EXPECT_EQ(MaxFirstRow(Wrapped(lines, 3, 30, ansi)), 0);
  MessagePaint cut = Wrapped(lines, 3, 3, ansi);
  cut.wrap = false;
  EXPECT_EQ(MessageRows(cut), 4);

  // Painting from a row in the middle of a line, its colours those of the rows before.
  MessagePaint paint = Wrapped(lines, 3, 3, {.ansi = true});
  paint.first = 5;
  headless::RecordingCanvas canvas;
  PaintMessage(canvas, paint);
  ASSERT_EQ(canvas.Texts(), (Lines{"eee", "fff", "ggg"}));
  paint.first = 99;  // past the end: the end
  headless::RecordingCanvas end;
  PaintMessage(end, paint);
  EXPECT_EQ(end.Texts(), (Lines{"eee", "fff", "ggg"}));
  EXPECT_EQ(end.TextAt(6, 71 + 24)->color, ColorScheme::Standard()[2]);
}

TEST(WrappedRows, PlaceOfAByte) {
  const Lines lines = {"one two three", "@X0Efour five"};
  MessagePaint paint = Wrapped(lines, 8, 10, {.at = true});
  EXPECT_EQ(PlaceOf(paint, 0, 0), (ShownPlace{0, 0}));
  EXPECT_EQ(PlaceOf(paint, 0, 4), (ShownPlace{0, 4}));   // "two"
  EXPECT_EQ(PlaceOf(paint, 0, 8), (ShownPlace{1, 0}));   // "three", the second row
  EXPECT_EQ(PlaceOf(paint, 0, 7), (ShownPlace{1, 0}));   // the blank at the break
  EXPECT_EQ(PlaceOf(paint, 0, 13), (ShownPlace{1, 5}));  // the line's end
  EXPECT_EQ(PlaceOf(paint, 1, 4), (ShownPlace{2, 0}));   // after the code: "four"
  EXPECT_EQ(PlaceOf(paint, 1, 9), (ShownPlace{3, 0}));   // "five", on a row of its own
  EXPECT_EQ(PlaceOf(paint, 2, 0), ShownPlace{});
  // In art there is no place of a byte.
  const Lines art = {"\x1b[Hart"};
  EXPECT_EQ(PlaceOf(Wrapped(art, 8, 10, {.ansi = true}), 0, 3).row, -1);
  // The cell of a place, as the view draws it.
  EXPECT_EQ(ShownCell(2, 1, ColorCodes{.at = true}), (ui::Rect{19, 83, 8, 12}));
  EXPECT_EQ(ShownCell(2, 1, ColorCodes{.ansi = true}), (ui::Rect{22, 83, 8, 12}));
  EXPECT_EQ(ShownCell(2, 1, ColorCodes{}), (ui::Rect{19, 82, 8, 12}));
}

TEST(WrappedRows, PrintedRows) {
  const Lines lines = {"The quick brown fox jumps over the lazy dog", "", "\x01rred\x01n words",
                       "\x1b[2J\x1b[1;1HAt\x1b[5Cthe top"};
  MessagePaint paint = Wrapped(lines, 1, 1, {.ansi = true, .ctrlA = true});
  paint.columns = 20;
  EXPECT_EQ(MessageRowTexts(paint), (Lines{"The quick brown fox", "jumps over the lazy", "dog", "",
                                           "red words", "At     the top"}));
  paint.columns = 0;  // 80 a row
  EXPECT_EQ(MessageRowTexts(paint).front(), lines.front());
}

}  // namespace
}  // namespace wm::testing
