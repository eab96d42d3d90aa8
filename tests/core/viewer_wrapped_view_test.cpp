// The colour view as the reader sees it, cell by cell: long lines wrapped at two widths, ANSI
// art drawn as a terminal draws it, Ctrl-A, heart and pipe codes in colour, on the recording
// canvas.
#include <gtest/gtest.h>

#include <algorithm>

#include "packets/qwk.h"
#include "packets/qwke.h"
#include "platform/headless/recording_canvas.h"
#include "support/archives.h"
#include "support/painted_cells.h"
#include "support/test_home.h"
#include "viewer/message_text.h"
#include "viewer/painters.h"

namespace wm::testing {
namespace {

using headless::DrawOp;
using headless::RecordingCanvas;
using Lines = std::vector<std::string>;

// Show turns these counts into a client size through Paint, so 71 columns ask for 66 + 8 * 71 =
// 634 pixels, the last whole column within 640. The expected rows below are broken by hand for
// exactly these two widths; changing either number means breaking them all again.
constexpr int kWide = 71, kNarrow = 30;  // columns: a 640-pixel window, and a narrow one

// What the message area shows, cell by cell (support/painted_cells.h).
using Shown = PaintedCells;

// What a case may vary apart from its lines and the size of the area. The defaults give a reader
// with wrapping and the terminal on, no colour codes and the view at its first row, so a case
// names just what differs.
struct Options {
  ColorCodes codes;
  bool utf8 = false;
  bool terminal = true;
  bool wrap = true;
  std::string to = "ALL";
  int first = 0;
};

// Turns on colour codes, and UTF-8 if asked, leaving wrapping, the terminal, the addressee and the
// first row at their defaults.
Options Coded(ColorCodes codes, bool utf8 = false) {
  Options o;
  o.codes = codes;
  o.utf8 = utf8;
  return o;
}

// Builds the painter's input from a size in text cells, so that the tests can speak of columns and
// rows instead of pixels.
MessagePaint Paint(const Lines& lines, const Options& o, int columns, int rows = 40) {
  MessagePaint p;
  p.lines = lines;
  // A cell is 8 by 12 pixels, and 66 by 93 pixels of the client lie outside the message area. With
  // 71 columns and 40 rows this gives 634 by 573. If the painter's margins or font size change,
  // these numbers must follow, or every expected row breaks elsewhere.
  p.client = {66 + 8 * columns, 93 + 12 * rows};
  p.to = o.to;
  p.first = o.first;
  p.utf8 = o.utf8;
  p.codes = o.codes;
  p.wrap = o.wrap;
  p.terminal = o.terminal;
  return p;
}

// Paints the lines on a fresh recording canvas and reads the cells back from what was recorded.
// The result holds parallel rows of text, foregrounds and grounds, the colours as one hex digit a
// cell. The same codes go to the painter and to CellsOf.
Shown Show(const Lines& lines, const Options& o, int columns, int rows = 40) {
  RecordingCanvas canvas;
  const MessagePaint paint = Paint(lines, o, columns, rows);
  const ui::TextEncoding outer = canvas.Encoding();
  // UTF-8 is set in two places, here on the canvas and in the paint's own utf8 field, both from
  // o.utf8 so that they agree. The earlier encoding is put back before the cells are read.
  if (o.utf8) canvas.SetEncoding(ui::TextEncoding::Utf8);
  PaintMessage(canvas, paint);
  canvas.SetEncoding(outer);
  return CellsOf(canvas, o.codes);
}

// Joins n copies of s, which may be several bytes long, as with kE; zero or a negative n gives an
// empty string.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The cases cut this text by position, so a changed letter moves their expected rows. At 71
// columns the first row ends after "break" at 69 cells, because a blank and "it" would need 72;
// the second row fills all 71. The first 58 characters end with "reader", and position 60 falls
// after the "m" of "must".
const std::string kParagraph =
    "Boards today send each paragraph as one line, and a reader must break it where the words "
    "end, so that the end of a long line is on the screen at any width of the window; a word "
    "that is longer than the whole row is broken where it must be, and the blanks at a break "
    "belong to neither row, so every row begins with a word: THE END!!";
// Two hundred letters without a blank, so that no row can end at a word. At 71 columns it leaves
// 200 - 142 = 58 letters for the third row, where " ends" still fits.
const std::string kLongWord = Repeat("abcdefghij", 20);
// Two bytes but one cell: a wrap that counted bytes would break the UTF-8 cases at half their
// width.
const std::string kE = "\xC3\xA9";  // é
const ColorCodes kPlain{}, kAnsi{.ansi = true}, kAt{.at = true}, kCtrlA{.ctrlA = true};

// ---- the table: texts and the rows they paint at two widths ----

TEST(WrappedView, TextsAtTwoWidths) {
  // Codes must neither take cells nor make a break: in the two colour cases the second code stands
  // inside "must", after its "m", and the rows are those of the plain text. ESC[30C alone is no
  // art: its 5 + 30 + 5 = 40 cells fit in 71, and at 30 columns the gap serves as the break. An
  // indent is no place to break, so two blanks and 28 letters fill the narrow row.
  struct Case {
    const char* name;
    Lines lines;
    Options options;
    // Blanks at a break are dropped, but those that begin a line stay: the last line of the art
    // case starts with one, and " must break it where the words" fills exactly 30 cells. The art
    // line above it is cut at 30, not wrapped.
    Rows wide, narrow;
  } cases[] = {
      {"paragraph-of-330",
       {kParagraph},
       {},
       {"Boards today send each paragraph as one line, and a reader must break",
        "it where the words end, so that the end of a long line is on the screen",
        "at any width of the window; a word that is longer than the whole row is",
        "broken where it must be, and the blanks at a break belong to neither",
        "row, so every row begins with a word: THE END!!"},
       {"Boards today send each", "paragraph as one line, and a", "reader must break it where the",
        "words end, so that the end of", "a long line is on the screen",
        "at any width of the window; a", "word that is longer than the",
        "whole row is broken where it", "must be, and the blanks at a",
        "break belong to neither row,", "so every row begins with a", "word: THE END!!"}},
      {"word-of-200",
       {"A " + kLongWord + " ends"},
       {},
       {"A", kLongWord.substr(0, 71), kLongWord.substr(71, 71), kLongWord.substr(142) + " ends"},
       {"A", kLongWord.substr(0, 30), kLongWord.substr(30, 30), kLongWord.substr(60, 30),
        kLongWord.substr(90, 30), kLongWord.substr(120, 30), kLongWord.substr(150, 30),
        kLongWord.substr(180) + " ends"}},
      {"indented-word-of-200-breaks-in-the-word",
       {"  " + kLongWord.substr(0, 40)},
       {},
       {"  " + kLongWord.substr(0, 40)},
       {"  " + kLongWord.substr(0, 28), kLongWord.substr(28, 12)}},
      {"short-and-empty-lines-stay",
       {"one", "", "two  three"},
       {},
       {"one", "", "two  three"},
       {"one", "", "two  three"}},
      {"blanks-at-a-break-belong-to-no-row",
       {"aaaa bbbb" + std::string(40, ' ') + "cccc"},
       {},
       {"aaaa bbbb" + std::string(40, ' ') + "cccc"},
       {"aaaa bbbb", "cccc"}},
      {"at-codes-wrap-and-take-no-cells",
       {"@X0E" + kParagraph.substr(0, 60) + "@X0C" + kParagraph.substr(60, 40)},
       Coded(kAt),
       {"Boards today send each paragraph as one line, and a reader must break",
        "it where the words end, so tha"},
       {"Boards today send each", "paragraph as one line, and a", "reader must break it where the",
        "words end, so tha"}},
      {"ansi-colours-wrap-as-text",
       {"\x1b[1;33m" + kParagraph.substr(0, 60) + "\x1b[0m" + kParagraph.substr(60, 40)},
       Coded(kAnsi),
       {"Boards today send each paragraph as one line, and a reader must break",
        "it where the words end, so tha"},
       {"Boards today send each", "paragraph as one line, and a", "reader must break it where the",
        "words end, so tha"}},
      {"esc-30C-between-two-words",
       {"Hello\x1b[30CWorld"},
       Coded(kAnsi),
       {"Hello" + std::string(30, ' ') + "World"},
       {"Hello", "World"}},
      {"ctrl-a-line-start-is-shown",
       {"\x01rCRIMSON tide rolls in", "next"},
       Coded(kCtrlA),
       {"CRIMSON tide rolls in", "next"},
       {"CRIMSON tide rolls in", "next"}},
      {"ctrl-a-codes-take-no-cells",
       {"\x01h\x01y" + kParagraph.substr(0, 23) +
        "\x01n\x01"
        "4" +
        kParagraph.substr(23, 21)},
       Coded(kCtrlA),
       {"Boards today send each paragraph as one line"},
       {"Boards today send each", "paragraph as one line"}},
      {"kludge-line-keeps-its-byte",
       {"\x01MSGID: 1:2/3 4567abcd",
        "\x01"
        "CHRS: CP437 2",
        "Text"},
       Coded(kCtrlA),
       {"\x01MSGID: 1:2/3 4567abcd",
        "\x01"
        "CHRS: CP437 2",
        "Text"},
       {"\x01MSGID: 1:2/3 4567abcd",
        "\x01"
        "CHRS: CP437 2",
        "Text"}},
      {"art-between-wrapped-text",
       {kParagraph.substr(0, 58), "\x1b[2J\x1b[H" + std::string(40, '\xDB') + "\x1b[5C|",
        "\x1b[0;1;33m" + kParagraph.substr(58, 90)},
       Coded(kAnsi),
       {"Boards today send each paragraph as one line, and a reader",
        std::string(40, '\xDB') + "     |",
        " must break it where the words end, so that the end of a long line is",
        "on the screen at any"},
       {"Boards today send each", "paragraph as one line, and a", "reader", std::string(30, '\xDB'),
        " must break it where the words", "end, so that the end of a long",
        "line is on the screen at any"}},
      {"utf8-wide-line",
       {Repeat("caf" + kE + " ", 20)},
       Coded(kPlain, true),
       {Repeat("caf" + kE + " ", 13) + "caf" + kE, Repeat("caf" + kE + " ", 5) + "caf" + kE},
       {Repeat("caf" + kE + " ", 5) + "caf" + kE, Repeat("caf" + kE + " ", 5) + "caf" + kE,
        Repeat("caf" + kE + " ", 5) + "caf" + kE, "caf" + kE + " caf" + kE}},
      {"utf8-coded-wide-line",
       {"@X0A" + Repeat(kE, 40) + "@X0C" + Repeat(kE, 40)},
       Coded(kAt, true),
       {Repeat(kE, 71), Repeat(kE, 9)},
       {Repeat(kE, 30), Repeat(kE, 30), Repeat(kE, 20)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is painted twice from the same lines, so a difference between the two results
    // comes from the width alone.
    EXPECT_EQ(Show(c.lines, c.options, kWide).text, c.wide);
    EXPECT_EQ(Show(c.lines, c.options, kNarrow).text, c.narrow);
  }
}

// Art, drawn by the terminal at 80 columns and cut at the area's edge, never wrapped.
TEST(WrappedView, AnsiCursorCommands) {
  // The lines share one screen, each line end moving to the start of the next row. In "up", BBBB
  // leaves the cursor in column 5, ESC[A goes up a row, and X lands after AAAA. In "controls",
  // backspace lets X replace b, the tab goes to column 9 for T, and the return lets R replace a;
  // the bell takes no cell.
  struct Case {
    const char* name;
    // Several cases hold ESC[H just to make their lines art. Hello, ESC[30C and World wrap into
    // two rows at 30 columns in the table above; with ESC[H in front they stay on one row and
    // World is cut off.
    Lines lines;
    // Both widths expect the same number of rows, since the screen has 80 columns either way and
    // the area merely cuts it. Of 85 x's, 80 stand in the first row and 5 in the second, though
    // the wide area shows 71 of the first. Exactly 80 characters and a line end use one row, with
    // no empty row after it.
    Rows wide, narrow;
  } cases[] = {
      {"up", {"\x1b[0mAAAA", "BBBB\x1b[AX"}, {"AAAAX", "BBBB"}, {"AAAAX", "BBBB"}},
      {"up-stops-at-the-top", {"\x1b[9AX"}, {"X"}, {"X"}},
      {"down", {"\x1b[2BC", "D"}, {"", "", "C", "D"}, {"", "", "C", "D"}},
      {"forward", {"[\x1b[40C]\x1b[H"}, {"[" + std::string(40, ' ') + "]"}, {"["}},
      {"forward-stops-at-column-80",
       {"\x1b[99CZ\x1b[H"},
       {},  // column 80 lies beyond the area's 71
       {}},
      {"back", {"abcdef\x1b[3DX"}, {"abcXef"}, {"abcXef"}},
      {"back-stops-at-column-1", {"ab\x1b[9DX"}, {"Xb"}, {"Xb"}},
      {"position", {"\x1b[2;5HP", "\x1b[1;1HQ"}, {"Q", "    P"}, {"Q", "    P"}},
      {"position-f", {"\x1b[3;2fP", "\x1b[fQ"}, {"Q", "", " P"}, {"Q", "", " P"}},
      {"position-past-the-screen", {"\x1b[99;99HP\x1b[1;1HQ"}, {"Q"}, {"Q"}},
      {"next-and-previous-line",
       {"ab\x1b[2Ecd\x1b[Fef\x1b[5GX"},
       {"ab", "ef  X", "cd"},
       {"ab", "ef  X", "cd"}},
      {"save-restore", {"\x1b[sAB\x1b[uX"}, {"XB"}, {"XB"}},
      {"dec-save-restore",
       {"\x1b"
        "7AB\x1b"
        "8X\x1b[A"},
       {"XB"},
       {"XB"}},
      {"erase-below",
       {"\x1b[0m1111", "2222", "3333\x1b[2;3H\x1b[J"},
       {"1111", "22"},
       {"1111", "22"}},
      {"erase-above",
       {"\x1b[0m1111", "2222", "3333\x1b[2;3H\x1b[1J"},
       {"", "   2", "3333"},
       {"", "   2", "3333"}},
      {"erase-all-and-home", {"\x1b[0mjunk", "more junk\x1b[2JNew"}, {"New"}, {"New"}},
      {"erase-right", {"abcdef\x1b[3D\x1b[K"}, {"abc"}, {"abc"}},
      {"erase-left", {"abcdef\x1b[3D\x1b[1K"}, {"    ef"}, {"    ef"}},
      {"erase-row", {"abcdef\x1b[2K!"}, {"      !"}, {"      !"}},
      {"wrap-at-column-80",
       {"\x1b[H" + std::string(85, 'x')},
       {std::string(71, 'x'), "xxxxx"},
       {std::string(30, 'x'), "xxxxx"}},
      {"eighty-and-a-line-end-is-one-row",
       {"\x1b[H" + std::string(80, 'y'), "\x1b[0mz"},
       {std::string(71, 'y'), "z"},
       {std::string(30, 'y'), "z"}},
      {"esc-30C-between-two-words-in-art",
       {"\x1b[HHello\x1b[30CWorld"},
       {"Hello" + std::string(30, ' ') + "World"},
       {"Hello"}},
      {"controls", {"\x1b[Hab\bX\tT\rR\a"}, {"RX      T"}, {"RX      T"}},
      {"cp437-glyphs-below-32",
       {"\x1b[H\x10\x11\x01\x1a"},
       {"\x10\x11\x01\x1a"},
       {"\x10\x11\x01\x1a"}},
      {"sequence-cut-by-line-end", {"\x1b[Hab\x1b[1;", "cd"}, {"ab", "cd"}, {"ab", "cd"}},
      {"private-sequences-do-nothing", {"\x1b[?25l\x1b[HX\x1b[?7h"}, {"X"}, {"X"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Show(c.lines, Coded(kAnsi), kWide).text, c.wide);
    EXPECT_EQ(Show(c.lines, Coded(kAnsi), kNarrow).text, c.narrow);
  }
}

// ---- colours follow their lines ----

TEST(WrappedView, QuoteAndTagColoursFollowTheirRows) {
  // Four kinds of line in turn: text, quote, text, tagline. The first is 69 + 1 + 30 = 100
  // characters; the quote and the tagline are as long with their four-character prefixes, so all
  // three wrap at both widths.
  const Lines lines = {kParagraph.substr(0, 100), "JD> " + kParagraph.substr(0, 96), "last words",
                       "--- " + kParagraph.substr(0, 96)};
  // The quote's prefix "JD>" holds the initials of this name.
  Options toJohn;
  toJohn.to = "JOHN DOE";
  // Message 15, quote 3, tag 4: each row in the colour of the line it belongs to.
  struct {
    int columns;
    Rows rows;
    // One hex digit for a whole row, unlike the cell-by-cell strings elsewhere. "FF33F44" reads as
    // two rows of text, two of the quote, "last words" and two of the tagline; only the first row
    // of each pair of 3s and 4s shows the prefix.
    std::string colours;  // a row's colour, row by row
  } widths[] = {
      {kWide,
       {"Boards today send each paragraph as one line, and a reader must break",
        "it where the words end, so tha",
        "JD> Boards today send each paragraph as one line, and a reader must",
        "break it where the words end, so", "last words",
        "--- Boards today send each paragraph as one line, and a reader must",
        "break it where the words end, so"},
       "FF33F44"},
      {kNarrow,
       {"Boards today send each", "paragraph as one line, and a", "reader must break it where the",
        "words end, so tha", "JD> Boards today send each", "paragraph as one line, and a",
        "reader must break it where the", "words end, so", "last words",
        "--- Boards today send each", "paragraph as one line, and a",
        "reader must break it where the", "words end, so"},
       "FFFF3333F4444"},
  };
  for (const auto& w : widths) {
    const Shown shown = Show(lines, toJohn, w.columns);
    EXPECT_EQ(shown.text, w.rows) << w.columns;
    // This must stop the test, because the loop below uses the row number as an index into
    // w.colours.
    ASSERT_EQ(shown.colors.size(), w.colours.size()) << w.columns;
    for (std::size_t r = 0; r < shown.colors.size(); ++r)
      EXPECT_EQ(shown.colors[r], std::string(shown.colors[r].size(), w.colours[r]))
          << w.columns << " row " << r;
  }
}

TEST(WrappedView, CodedColoursCarryAcrossRows) {
  // At 14 columns "red on blue" takes 11 cells and "bright" no longer fits. The high code then
  // turns red 4 into C, and ground 1 stays. The last row, "blue", has no code of its own, so its C
  // on 1 shows that the state survives a wrap.
  const Shown shown = Show({"\x01r\x01"
                            "4red on blue \x01hbright red on blue"},
                           Coded(kCtrlA), 14);
  EXPECT_EQ(shown.text, (Rows{"red on blue", "bright red on", "blue"}));
  EXPECT_EQ(shown.colors, (Rows{"44444444444", "CCCCCCCCCCCCC", "CCCC"}));
  EXPECT_EQ(shown.grounds, (Rows{"11111111111", "1111111111111", "1111"}));
}

// ---- Ctrl-A, heart and pipe codes ----

TEST(WrappedView, CtrlACodes) {
  // Each case is a single line that fits its row, so the three expected strings can be compared
  // cell by cell.
  struct Case {
    const char* name;
    // Literals are split after \x01 where the next character is a hex digit, because C++ would
    // otherwise read that digit as part of the escape: "\x01" "4" is two characters, "\x014" is
    // one.
    std::string line;
    // A dot in grounds is the black ground, as the cell after code 0 shows. Ctrl-A digits count in
    // ANSI order and the cells in the DOS palette, so 1 gives 4, 3 gives 6, 4 gives 1 and 6 gives
    // 3. High adds 8 to the foreground, blue 1 becoming 9, and blink adds 8 to the ground: 8
    // alone, 9 over blue. F is the message's own colour, used until a code sets another.
    std::string text, colors, grounds;
  } cases[] = {
      {"red", "\x01rRed", "Red", "444", "..."},
      {"capital-letters-too", "\x01RRed\x01GGreen", "RedGreen", "44422222", "........"},
      {"each-foreground",
       "\x01k.\x01"
       "b.\x01g.\x01"
       "c.\x01r.\x01m.\x01y.\x01w.",
       "........", "01234567", "........"},
      {"high",
       "\x01h\x01"
       "bBlue\x01n!",
       "Blue!", "99997", "....."},
      {"high-stays-over-a-colour", "\x01h\x01gG\x01rR", "GR", "AC", ".."},
      {"normal-is-grey-on-black",
       "\x01"
       "4\x01hX\x01nY",
       "XY", "F7", "1."},
      {"backgrounds-in-ansi-order",
       "\x01"
       "1a\x01"
       "2b\x01"
       "3c\x01"
       "4d\x01"
       "5e\x01"
       "6f\x01"
       "7g\x01"
       "0h",
       "abcdefgh", "FFFFFFFF", "4261537."},
      {"blink-is-a-bright-ground",
       "\x01iX\x01"
       "4Y",
       "XY", "FF", "89"},
      {"others-harmlessly-skipped", "\x01Lcls\x01+\x01-\x01[x\x01<y", "clsxy", "FFFFF", "....."},
      {"code-at-line-end", "end\x01", "end", "FFF", "..."},
      {"at-codes-are-text-here", "@X0Cx", "@X0Cx", "FFFFF", "....."},
  };
  // A letter of two bytes after 0x01 is one character of UTF-8, two bytes of the DOS set.
  EXPECT_EQ(Show({"\x01" + kE + "x"}, Coded(kCtrlA, true), kWide).text, Rows{"x"});
  // In the DOS set 0x01 takes just the byte \xC3 with it, and \xA9 remains as a glyph of its own.
  EXPECT_EQ(Show({"\x01" + kE + "x"}, Coded(kCtrlA), kWide).text, Rows{"\xA9x"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lines are plain ASCII apart from the codes, so both encodings must give the same cells.
    for (bool utf8 : {false, true}) {
      const Shown shown = Show({c.line}, Coded(kCtrlA, utf8), kWide);
      // The checks below read row 0, so a different number of rows has to end the test here.
      ASSERT_EQ(shown.text.size(), 1u);
      EXPECT_EQ(shown.text[0], c.text);
      EXPECT_EQ(shown.colors[0], c.colors);
      EXPECT_EQ(shown.grounds[0], c.grounds);
    }
  }
}

TEST(WrappedView, CodesOfSeveralKindsAtOnce) {
  // The three kinds of code work on one shared state. @X1E sets foreground E on ground 1; Ctrl-A r
  // and ESC[32m then change the foreground to 4 and to 2, and ground 1 lasts to the end of the
  // line.
  const Shown shown = Show({"@X1EYellow\x01rRed\x1b[32mGreen"},
                           Coded({.at = true, .ansi = true, .ctrlA = true}), kWide);
  EXPECT_EQ(shown.text, (Rows{"YellowRedGreen"}));
  EXPECT_EQ(shown.colors, (Rows{"EEEEEE44422222"}));
  EXPECT_EQ(shown.grounds, (Rows{"11111111111111"}));
}

TEST(WrappedView, HeartAndPipeCodesWhereSwitchedOn) {
  // Heart 5 gives green 2 and heart 4 a blue ground; pipe 12 sets foreground C, and pipe 20 sets
  // ground 20 - 16 = 4. "|24" is above the colours taken and "|9 " has one digit, so both stay
  // text. The closing "|00" is a code and takes no cell. The line's 40 characters fit in 71
  // columns, so the last check finds them in one row.
  const Lines lines = {
      "\x03"
      "5green\x03"
      "4on blue|12red|20on red|24|9 |00"};
  const Shown coded = Show(lines, Coded({.heart = true, .pipe = true}), kWide);
  EXPECT_EQ(coded.text, (Rows{"greenon blueredon red|24|9"}));
  EXPECT_EQ(coded.colors, (Rows{"22222FFFFFFFCCCCCCCCCCCCCCC"}));
  EXPECT_EQ(coded.grounds, (Rows{".....1111111111444444444444"}));
  // Off, they are text.
  EXPECT_EQ(FindColorCodes(lines), ColorCodes{});
  // The second argument is the reader's switches: the same lines report heart and pipe codes only
  // when these are on.
  EXPECT_EQ((FindColorCodes(lines, {.heart = true, .pipe = true})),
            (ColorCodes{.heart = true, .pipe = true}));
  EXPECT_EQ(Show(lines, {}, kWide).text, lines);
}

// A packet made by other software: its ANSI colours wrapped with their words.
TEST(WrappedView, AnsiPacketOfAnotherProgram) {
  const std::string fixtures = FixturesDir();
  if (fixtures.empty()) GTEST_SKIP() << "the shared fixtures folder is absent";
  const std::string packet = fixtures + "/qwknet/ANSI_DEMO.QWK";
  if (!FileExists(packet)) GTEST_SKIP() << packet << " is absent";
  const std::string messages =
      ReadZipMember(packet, [](std::string_view entry) { return entry == "MESSAGES.DAT"; });
  // At least three blocks are needed: the packet's opening block, the first message's header and
  // one block of its text. The header is read through a raw pointer, so the size must be checked
  // first.
  ASSERT_GE(messages.size(), 3 * kBlockSize);
  const MessageHeader header =
      MessageHeader::Read(reinterpret_cast<const std::uint8_t*>(messages.data()) + kBlockSize);
  // The header's count is decimal text and includes the header block itself. A count of 3
  // therefore means two blocks of text, which start after the first two blocks of the file.
  const auto blocks = static_cast<std::size_t>(std::atoi(header.blocks.c_str()));
  const MessageLines text = SplitMessageText(
      std::string_view(messages).substr(2 * kBlockSize, (blocks - 1) * kBlockSize));
  const ColorCodes codes = FindColorCodes(text.lines);
  // The codes are found in the text, not assumed, and then passed to Show; if they were wrong, the
  // rows below would say nothing about wrapping.
  ASSERT_EQ(codes, kAnsi);
  // Twenty columns are just enough for "Green and Red inside", so "message" must open the next
  // row.
  const Shown shown = Show(text.lines, Coded(codes), 20);
  EXPECT_EQ(shown.text,
            (Rows{"Green and Red inside", "message body.", "Second line.", "Bold-ish end."}));
  // Five green cells, five for " and ", three red and seven for " inside": the escapes take no
  // cells, and the colour returns to F after each coloured word.
  EXPECT_EQ(shown.colors[0], "22222FFFFF444FFFFFFF");
  EXPECT_EQ(shown.colors[3], "FFFFFFFFFFFFF");
}

}  // namespace
}  // namespace wm::testing
