// The painters of the message display on the recording canvas: where each run of text lands
// and in which palette colours, for plain, "@X" and ANSI messages, and the header panel.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/headless/recording_canvas.h"
#include "viewer/painters.h"

namespace wm::testing {
namespace {

using headless::DrawOp;
using headless::RecordingCanvas;
using Lines = std::vector<std::string>;

// Used in both directions: it supplies the colours expected of the painters, and it turns colours
// found on the canvas back into palette numbers.
const ColorScheme kScheme = ColorScheme::Standard();
// The rows come from (480 - 93) / 12 and the columns from (640 - 66) / 8, both rounded down.
constexpr ui::Size kClient{640, 480};  // 32 rows of 71 characters

// Returns the first entry with this colour, or -2 for a colour outside the palette. That differs
// from the -1 used for a transparent ground, so a wrong colour cannot pass as no background.
int PaletteIndex(ui::Color c) {
  for (int i = 0; i < 16; ++i)
    if (kScheme[i] == c) return i;
  return -2;
}

// A text call as palette entries; background -1 for text on the transparent ground.
struct TextRun {
  // The top left corner of the run in pixels. Columns are 8 and rows 12 pixels apart, so a run's x
  // also tells how many cells were counted before it.
  int x, y;
  std::string text;
  int color;
  int background = -1;
  // Lets whole vectors of runs be compared at once, so text, place, colours, order and number of
  // runs are all checked by one EXPECT_EQ.
  bool operator==(const TextRun&) const = default;
};

// GoogleTest finds this by the type of its argument and prints runs with it when a comparison
// fails. No code here calls it by name, hence the attribute against a warning.
[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const TextRun& r) {
  os << "(" << r.x << "," << r.y << " \"";
  for (char c : r.text) {
    // The cast is needed where char is signed: a UTF-8 byte such as 0xC3 would be negative there,
    // count as below 0x20 and be printed as an escape. Control bytes are spelt out so that an ESC
    // in a run can be seen as \x1b.
    if (static_cast<unsigned char>(c) < 0x20)
      os << "\\x" << std::hex << (static_cast<unsigned char>(c) & 0xFF) << std::dec;
    else
      os << c;
  }
  return os << "\" " << r.color << "/" << r.background << ")";
}

// Keeps the order of drawing and leaves out the fills. Two neighbouring texts remain two runs, so
// a test can also see where a painter split a line.
std::vector<TextRun> Runs(const RecordingCanvas& canvas) {
  std::vector<TextRun> out;
  for (const auto& op : canvas.ops)
    if (op.kind == DrawOp::Text)
      out.push_back({op.x, op.y, op.text, PaletteIndex(op.color),
                     op.hasBackground ? PaletteIndex(op.background) : -1});
  return out;
}

std::vector<DrawOp> Fills(const RecordingCanvas& canvas) {
  std::vector<DrawOp> out;
  for (const auto& op : canvas.ops)
    if (op.kind == DrawOp::Fill) out.push_back(op);
  return out;
}

// Collects the settings that the tests vary. The other members, among them the colours, the
// cursor-free defaults and the character set, keep the values of MessagePaint unless a test
// changes them afterwards.
MessagePaint Paint(const Lines& lines, std::string_view to = "ALL", int first = 0,
                   ui::Size client = kClient) {
  MessagePaint p;
  p.lines = lines;
  p.client = client;
  p.to = to;
  p.first = first;
  return p;
}

// Each call paints on a canvas of its own, so no colour or run of an earlier painting can reach
// the result. The recipient is a parameter here because the quote colours depend on it.
std::vector<TextRun> Plain(const Lines& lines, std::string_view to = "ALL", int first = 0,
                           ui::Size client = kClient) {
  RecordingCanvas canvas;
  PaintPlainText(canvas, Paint(lines, to, first, client));
  return Runs(canvas);
}
std::vector<TextRun> AtCodes(const Lines& lines, int first = 0, ui::Size client = kClient) {
  RecordingCanvas canvas;
  PaintAtCodes(canvas, Paint(lines, "ALL", first, client));
  return Runs(canvas);
}
std::vector<TextRun> Ansi(const Lines& lines, int first = 0, ui::Size client = kClient) {
  RecordingCanvas canvas;
  PaintAnsiCodes(canvas, Paint(lines, "ALL", first, client));
  return Runs(canvas);
}

// The default colours: message 15, quote 3, tag 4.
constexpr int kMessage = 15, kQuote = 3, kTag = 4;

// ---- geometry ----

TEST(Painters, AreaRowsAndColumns) {
  // Rows are (height - 93) / 12 and columns (width - 66) / 8. The pairs 104 and 105, 73 and 74 sit
  // on either side of the first whole cell: 74 - 66 = 8 gives one column, 73 - 66 = 7 none.
  EXPECT_EQ(LinesThatFit({640, 480}), 32);
  EXPECT_EQ(CharsPerLine({640, 480}), 71);
  EXPECT_EQ(LinesThatFit({640, 104}), 0);  // 11 pixels: no whole row
  EXPECT_EQ(LinesThatFit({640, 105}), 1);
  // Here 10 - 93 is negative. The result has to be 0 and not a negative count, which the painters
  // would carry into their loops.
  EXPECT_EQ(LinesThatFit({640, 10}), 0);
  EXPECT_EQ(CharsPerLine({73, 480}), 0);
  EXPECT_EQ(CharsPerLine({74, 480}), 1);
  EXPECT_EQ(CharsPerLine({10, 480}), 0);
  // The last page starts at 600 - 32 = 568. A message shorter than the window would give a
  // negative first line, so it is held at 0.
  EXPECT_EQ(MaxFirstLine(600, kClient), 568);
  EXPECT_EQ(MaxFirstLine(5, kClient), 0);
}

// The fill has to come first, since a later one would cover the text. Rectangles are x, y, width
// and height: the plain height is 480 - 24 - 67 = 389. The text also starts differently: plain at
// 3, 70, "@X" at 3, 71 and ANSI at 6, 71.
TEST(Painters, EachViewFillsItsAreaFirst) {
  Lines lines = {"one"};
  RecordingCanvas plain, at, ansi;
  MessagePaint p = Paint(lines);
  // A background other than black tells the views apart: the plain view has to take up the
  // setting, and the two coded views have to stay black in spite of it.
  p.colors.background = 1;
  PaintPlainText(plain, p);
  PaintAtCodes(at, p);
  PaintAnsiCodes(ansi, p);
  for (const auto* c : {&plain, &at, &ansi}) {
    ASSERT_FALSE(c->ops.empty());
    EXPECT_EQ(c->ops.front().kind, DrawOp::Fill);
    EXPECT_EQ(Fills(*c).size(), 1u);
    EXPECT_EQ(c->ops.front().pen, ui::Color{});  // the default pen: black, one pixel
    EXPECT_EQ(c->ops.front().penWidth, 1);
  }
  // Plain: (0, 67) to (W - 64, H - 24) in the background colour; coded: to W - 65, black.
  EXPECT_EQ(plain.ops.front().rect, (ui::Rect{0, 67, 576, 389}));
  EXPECT_EQ(plain.ops.front().color, kScheme[1]);
  EXPECT_EQ(at.ops.front().rect, (ui::Rect{0, 67, 575, 389}));
  EXPECT_EQ(at.ops.front().color, kScheme[0]);
  EXPECT_EQ(ansi.ops.front().rect, (ui::Rect{0, 67, 575, 389}));
  EXPECT_EQ(Runs(plain), (std::vector<TextRun>{{3, 70, "one", kMessage}}));
  EXPECT_EQ(Runs(at), (std::vector<TextRun>{{3, 71, "one", 15}}));
  EXPECT_EQ(Runs(ansi), (std::vector<TextRun>{{6, 71, "one", 15}}));
}

TEST(Painters, LinesAreCutToTheViewAndTo255Characters) {
  // 100 x 117: (117 - 93) / 12 = 2 rows of (100 - 66) / 8 = 4 characters.
  ui::Size small{100, 117};
  // Three lines for two rows and eight letters for four columns, so both the lower and the right
  // edge have something to cut off.
  Lines lines = {"abcdefgh", "ijklmnop", "never shown"};
  EXPECT_EQ(Plain(lines, "ALL", 0, small),
            (std::vector<TextRun>{{3, 70, "abcd", kMessage}, {3, 82, "ijkl", kMessage}}));
  EXPECT_EQ(AtCodes(lines, 0, small),
            (std::vector<TextRun>{{3, 71, "abcd", 15}, {3, 83, "ijkl", 15}}));
  EXPECT_EQ(Ansi(lines, 0, small),
            (std::vector<TextRun>{{6, 71, "abcd", 15}, {6, 83, "ijkl", 15}}));

  // A window wide enough for 366 characters still shows 255 of a 300-character line.
  ui::Size wide{3000, 480};
  Lines longLine = {std::string(300, 'x')};
  EXPECT_EQ(Plain(longLine, "ALL", 0, wide)[0].text.size(), 255u);
  EXPECT_EQ(AtCodes(longLine, 0, wide)[0].text.size(), 255u);
  EXPECT_EQ(Ansi(longLine, 0, wide)[0].text.size(), 255u);
}

// In these sizes the area itself has no positive width or height: 640 x 90 gives 90 - 24 - 67 =
// -1, and 60 x 480 gives 60 - 64 = -4. No text may be drawn then.
TEST(Painters, WindowTooSmallDrawsNothing) {
  Lines lines = {"text"};
  for (ui::Size size : {ui::Size{50, 50}, ui::Size{0, 0}, ui::Size{640, 90}, ui::Size{60, 480}}) {
    RecordingCanvas plain, at, ansi;
    PaintPlainText(plain, Paint(lines, "ALL", 0, size));
    PaintAtCodes(at, Paint(lines, "ALL", 0, size));
    PaintAnsiCodes(ansi, Paint(lines, "ALL", 0, size));
    for (const auto* c : {&plain, &at, &ansi}) {
      EXPECT_TRUE(Runs(*c).empty()) << size.w << "x" << size.h;
      // A painter may leave out the fill altogether. If it does fill, the rectangle must not be
      // empty or reversed.
      for (const auto& f : Fills(*c)) EXPECT_TRUE(f.rect.w > 0 && f.rect.h > 0);
    }
  }
}

// With both code flags false the plain painter is used. A message without lines still has to clear
// the area, or the previous message would remain visible.
TEST(Painters, EmptyMessagePaintsOnlyTheArea) {
  RecordingCanvas canvas;
  PaintColorText(canvas, Paint({}), false, false);
  ASSERT_EQ(canvas.ops.size(), 1u);
  EXPECT_EQ(canvas.ops[0].kind, DrawOp::Fill);
}

// ---- plain text: quotes and taglines ----

TEST(Painters, QuoteInitials) {
  // The initials are the first character and the one after the first blank. In "SYSOP" padded with
  // blanks that second character is a blank again, which gives "S ", while the unpadded name gives
  // "S" alone. A recipient with ALL in capitals anywhere, even inside BALLARD, gives "0Z" instead.
  struct Case {
    const char* name;
    std::string to, initials;
  } cases[] = {
      {"two-names", "JOHN DOE", "JD"},
      {"two-names-padded", "JOHN DOE                 ", "JD"},
      {"one-name-padded", "SYSOP                    ", "S "},
      {"one-name-unpadded", "SYSOP", "S"},
      {"all", "ALL", "0Z"},
      {"all-anywhere", "BALLARD SMITH", "0Z"},
      {"all-is-capitals-only", "All", "A"},
      {"three-names", "MARY ANN LEE", "MA"},
      {"empty", "", ""},
      {"blank", "                         ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteInitials(c.to), c.initials) << c.name;
}

// A line is a quote if it holds the initials anywhere, in the same case, or if its first ">" comes
// before any "<". "BOSS ABOUT" contains "S " and so counts as a quote to the padded SYSOP. Empty
// initials must be left out of the search, because an empty text is found in every line.
TEST(Painters, PlainTextColours) {
  struct Case {
    const char* name;
    std::string to, line;
    int color;
  } cases[] = {
      {"initials-quote", "JOHN DOE", "JD> you wrote this", kQuote},
      {"initials-anywhere", "JOHN DOE", "ask JD about it", kQuote},
      {"other-initials", "JOHN DOE", "MS> not his", kQuote},  // a ">" is a quote anyway
      {"gt-before-lt", "JOHN DOE", "a > b < c", kQuote},
      {"lt-before-gt", "JOHN DOE", "<b>bold</b>", kMessage},
      {"lt-only", "JOHN DOE", "a < b", kMessage},
      {"plain", "JOHN DOE", "Just a line.", kMessage},
      {"initials-case-matters", "JOHN DOE", "jd said", kMessage},
      {"sysop-s-blank", "SYSOP                    ", "ASK THE BOSS ABOUT IT", kQuote},
      {"sysop-no-s-blank", "SYSOP                    ", "SYSOP", kMessage},
      {"all-0z", "ALL", "0Z> hello", kQuote},
      {"all-0z-anywhere", "ALL", "code 0Z9", kQuote},
      {"all-not-by-its-letters", "ALL", "ALL of you", kMessage},
      {"blank-to-quotes-nothing", "                         ", "two  blanks", kMessage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto runs = Plain({c.line}, c.to);
    // An ASSERT, because the next check reads the first element, which would not exist if nothing
    // had been drawn.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (TextRun{3, 70, c.line, c.color}));
  }
}

TEST(Painters, PlainTextUsesTheColourSettings) {
  Lines lines = {"text", "JD> quote", "--- tag"};
  RecordingCanvas canvas;
  MessagePaint p = Paint(lines, "JOHN DOE");
  // The order is scheme, background, message, quote, tag. All four numbers differ from one
  // another, so two settings exchanged by mistake would show.
  p.colors = {kScheme, 7, 14, 10, 13};
  PaintPlainText(canvas, p);
  EXPECT_EQ(Fills(canvas)[0].color, kScheme[7]);
  EXPECT_EQ(Runs(canvas),
            (std::vector<TextRun>{
                {3, 70, "text", 14}, {3, 82, "JD> quote", 10}, {3, 94, "--- tag", 13}}));
}

// Ten message lines with `tail` put in from line `at` on; the colours painted, line by line.
std::vector<int> TagColours(const Lines& tail, int at, int count = 10) {
  // The filler lines hold neither initials nor ">", so they come out in the message colour unless
  // a tagline above them changes it. The replaced lines must lie within the count, and none may be
  // empty, since an empty line draws no run and would shift the colours that follow.
  Lines lines;
  for (int i = 0; i < count; ++i) lines.push_back("Line " + std::to_string(i));
  for (std::size_t k = 0; k < tail.size(); ++k) lines[static_cast<std::size_t>(at) + k] = tail[k];
  std::vector<int> out;
  for (const auto& r : Plain(lines, "JOHN DOE")) out.push_back(r.color);
  return out;
}

TEST(Painters, TaglineAmongTheLastFiveLines) {
  // One letter for each colour keeps a row of ten expected lines readable in the table.
  constexpr int M = kMessage, T = kTag, Q = kQuote;
  struct Case {
    const char* name;
    // The tagline is the first line among the last five that begins with "---", has no "----"
    // anywhere in it and is not a quote. From there to the end all lines take the tag colour,
    // later quotes included. With ten lines, index 5 is the earliest that counts and index 4 comes
    // too soon.
    Lines tail;
    int at;
    std::vector<int> colors;
  } cases[] = {
      {"tagline-and-all-after", {"--- Wrenmail 1.10", "after"}, 7, {M, M, M, M, M, M, M, T, T, T}},
      {"last-line", {"---"}, 9, {M, M, M, M, M, M, M, M, M, T}},
      {"fifth-from-last", {"--- x"}, 5, {M, M, M, M, M, T, T, T, T, T}},
      {"sixth-from-last-is-too-early", {"--- x"}, 4, {M, M, M, M, M, M, M, M, M, M}},
      {"four-hyphens", {"---- cut here"}, 7, {M, M, M, M, M, M, M, M, M, M}},
      {"four-hyphens-later-in-line", {"--- a ----"}, 7, {M, M, M, M, M, M, M, M, M, M}},
      {"not-at-line-start", {" --- x"}, 7, {M, M, M, M, M, M, M, M, M, M}},
      {"quote-is-no-tagline", {"---> quoted", "--- real"}, 6, {M, M, M, M, M, M, Q, T, T, T}},
      {"initials-line-is-no-tagline", {"--- JD wrote"}, 8, {M, M, M, M, M, M, M, M, Q, M}},
      {"tag-colour-wins-over-quote", {"--- x", "JD> later"}, 7, {M, M, M, M, M, M, M, T, T, T}},
      {"first-of-two", {"--- one", "--- two"}, 6, {M, M, M, M, M, M, T, T, T, T}},
  };
  for (const auto& c : cases) EXPECT_EQ(TagColours(c.tail, c.at), c.colors) << c.name;
}

TEST(Painters, TaglineCountsAgainstTheWholeMessage) {
  // 100 lines in a window of 32 rows: a "---" line in row 30 is no tagline, since it is not
  // near the message's end.
  Lines lines;
  for (int i = 0; i < 100; ++i) lines.push_back("Line " + std::to_string(i));
  lines[30] = "--- not the end";
  lines[97] = "--- Wrenmail";
  auto top = Plain(lines);
  ASSERT_EQ(top.size(), 32u);
  EXPECT_EQ(top[30], (TextRun{3, 70 + 12 * 30, "--- not the end", kMessage}));
  // The result is an index into the whole message, so a painter can compare it with a line number
  // whatever the scroll position.
  EXPECT_EQ(TagStart(lines, "0Z"), 97);
}

TEST(Painters, LongMessageScrolls) {
  Lines lines;
  for (int i = 0; i < 600; ++i) lines.push_back("Line " + std::to_string(i));
  lines[597] = "--- Wrenmail";

  auto top = Plain(lines);
  ASSERT_EQ(top.size(), 32u);
  EXPECT_EQ(top.front(), (TextRun{3, 70, "Line 0", kMessage}));
  EXPECT_EQ(top.back(), (TextRun{3, 70 + 12 * 31, "Line 31", kMessage}));

  auto middle = Plain(lines, "ALL", 300);
  ASSERT_EQ(middle.size(), 32u);
  EXPECT_EQ(middle.front(), (TextRun{3, 70, "Line 300", kMessage}));

  // The end: the tagline among the message's last five lines keeps its colour.
  auto end = Plain(lines, "ALL", MaxFirstLine(600, kClient));
  ASSERT_EQ(end.size(), 32u);
  EXPECT_EQ(end.front(), (TextRun{3, 70, "Line 568", kMessage}));
  EXPECT_EQ(end[28], (TextRun{3, 70 + 12 * 28, "Line 596", kMessage}));
  EXPECT_EQ(end[29], (TextRun{3, 70 + 12 * 29, "--- Wrenmail", kTag}));
  EXPECT_EQ(end[31], (TextRun{3, 70 + 12 * 31, "Line 599", kTag}));

  // A first line beyond the end shows the end; one before the start, the start.
  EXPECT_EQ(Plain(lines, "ALL", 100000), end);
  EXPECT_EQ(Plain(lines, "ALL", -5), top);
  // A message that fits does not scroll at all.
  EXPECT_EQ(Plain({"a", "b"}, "ALL", 1), Plain({"a", "b"}));
}

// ---- "@X" codes ----

TEST(Painters, AtCodes) {
  // A code is four characters: "@X", a digit for the ground and one for the letters, in capital
  // hex. "@X1F" sets ground 1 and letters 15. Ground 0 is drawn without a background, seen here as
  // -1. Codes take no cells, so after "Hi " the next run begins at 3 + 3 * 8 = 27.
  struct Case {
    const char* name;
    Lines lines;
    // A bad letter digit leaves both colours as they were, so "@X1c" does not even set ground 1. A
    // bad ground digit leaves only the ground, so "@Xz4" still sets letters 4. In both cases the
    // code is swallowed. One cut short by the line end is drawn as text.
    std::vector<TextRun> runs;
  } cases[] = {
      {"blue-ground-white-letters", {"@X1FHello"}, {{3, 71, "Hello", 15, 1}}},
      {"starts-white", {"Hi @X0Cthere"}, {{3, 71, "Hi ", 15}, {27, 71, "there", 12}}},
      {"runs-of-one-colour", {"@X0CRed@X07Grey"}, {{3, 71, "Red", 12}, {27, 71, "Grey", 7}}},
      {"each-character-in-its-cell",
       {"a@X0Eb@X0Cc"},
       {{3, 71, "a", 15}, {11, 71, "b", 14}, {19, 71, "c", 12}}},
      {"lower-case-digit-leaves-colour", {"A@X1cB"}, {{3, 71, "AB", 15}}},
      {"lower-case-after-colour", {"@X0EA@X0cB"}, {{3, 71, "AB", 14}}},
      {"bad-ground-digit-keeps-ground", {"@X1FA@Xz4B"}, {{3, 71, "A", 15, 1}, {11, 71, "B", 4, 1}}},
      {"ground-back-to-black", {"@X1FA@X0FB"}, {{3, 71, "A", 15, 1}, {11, 71, "B", 15}}},
      {"at-sign-at-line-end", {"mail@"}, {{3, 71, "mail@", 15}}},
      {"at-sign-and-other-letter", {"@Home @x1F"}, {{3, 71, "@Home @x1F", 15}}},
      {"code-cut-short", {"ab@X1"}, {{3, 71, "ab@X1", 15}}},
      {"code-without-digits", {"@X"}, {{3, 71, "@X", 15}}},
      {"code-alone-draws-nothing", {"@X0C", "red"}, {{3, 83, "red", 12}}},
      {"colour-carries-to-next-line",
       {"@X0EYellow", "", "still"},
       {{3, 71, "Yellow", 14}, {3, 95, "still", 14}}},
      {"ansi-is-text-here", {"\x1b[31mx"}, {{3, 71, "\x1b[31mx", 15}}},
  };
  // Text of the same colour on both sides of a swallowed code is joined into one run, as "AB" in
  // the rows with a lower-case digit shows.
  for (const auto& c : cases) EXPECT_EQ(AtCodes(c.lines), c.runs) << c.name;
}

// The line has to be read to its end even where drawing has stopped. If the painter left it at the
// fourth column, the "@X0C" behind it would be lost and "next" would stay white.
TEST(Painters, AtCodesBeyondTheLastColumnStillCount) {
  ui::Size small{100, 480};  // 4 columns
  EXPECT_EQ(AtCodes({"abcdef@X0C", "next"}, 0, small),
            (std::vector<TextRun>{{3, 71, "abcd", 15}, {3, 83, "next", 12}}));
  // Codes do not take columns.
  EXPECT_EQ(AtCodes({"@X0Cab@X0Ecdef"}, 0, small),
            (std::vector<TextRun>{{3, 71, "ab", 12}, {19, 71, "cd", 14}}));
}

TEST(Painters, AtCodesScrolledKeepTheirColour) {
  Lines lines = {"@X0A"};
  for (int i = 1; i < 100; ++i) lines.push_back("Line " + std::to_string(i));
  lines[50] = "@X1Eswitch";
  auto runs = AtCodes(lines, 40);
  ASSERT_EQ(runs.size(), 32u);
  EXPECT_EQ(runs[0], (TextRun{3, 71, "Line 40", 10}));
  EXPECT_EQ(runs[10], (TextRun{3, 71 + 120, "switch", 14, 1}));
  EXPECT_EQ(runs[11], (TextRun{3, 71 + 132, "Line 51", 14, 1}));
  // A new painting starts from white again.
  EXPECT_EQ(AtCodes({"plain"}), (std::vector<TextRun>{{3, 71, "plain", 15}}));
}

// ---- ANSI sequences ----

TEST(Painters, AnsiColours) {
  // ANSI counts colours in another order than the palette: red 31 is entry 4, yellow 33 is 6, blue
  // 34 is 1 and cyan 36 is 3, while green, magenta and grey keep their numbers. Bright adds 8
  // whether it comes before or after the colour. Letters without a colour are 15, not the grey 7
  // that 37 gives.
  struct Case {
    const char* name;
    // Sequences other than colours are swallowed without effect, and so are private ones such as
    // "[?7m". Blink 5 and reverse 7 change nothing either. An empty parameter counts as 0, a
    // reset, so "[1;31;m" ends in white.
    std::string line;
    // A lone ESC is dropped, and a sequence cut off by the line end disappears without setting its
    // colour. A byte that cannot belong to a sequence ends it and is drawn: after "[31" the \x01
    // appears as text, still in white. A parameter too long for a number has no effect.
    std::vector<TextRun> runs;
  } cases[] = {
      {"reset", "\x1b[0mHi", {{6, 71, "Hi", 15}}},
      {"red-nothing-drawn", "\x1b[31mRed", {{6, 71, "Red", 4}}},
      {"bright-red", "\x1b[1;31mRed", {{6, 71, "Red", 12}}},
      {"bright-after-colour", "\x1b[31;1mRed", {{6, 71, "Red", 12}}},
      {"blue", "\x1b[34mBlue", {{6, 71, "Blue", 1}}},
      {"yellow-is-brown-made-bright", "\x1b[33mb\x1b[1mY", {{6, 71, "b", 6}, {14, 71, "Y", 14}}},
      {"cyan-and-magenta", "\x1b[36mc\x1b[35mm", {{6, 71, "c", 3}, {14, 71, "m", 5}}},
      {"white-is-grey", "\x1b[37mg", {{6, 71, "g", 7}}},
      {"bright-default-is-white", "\x1b[1mW", {{6, 71, "W", 15}}},
      {"no-parameters-is-reset", "\x1b[31mR\x1b[mW", {{6, 71, "R", 4}, {14, 71, "W", 15}}},
      {"empty-parameter-is-reset", "\x1b[1;31;mW", {{6, 71, "W", 15}}},
      {"not-bright", "\x1b[1;32mG\x1b[22mg", {{6, 71, "G", 10}, {14, 71, "g", 2}}},
      {"many-parameters", "\x1b[0;1;5;7;31;44mX", {{6, 71, "X", 12, 1}}},
      {"background", "\x1b[41mX\x1b[40mY", {{6, 71, "X", 15, 4}, {14, 71, "Y", 15}}},
      {"defaults",
       "\x1b[31;44mA\x1b[39mB\x1b[49mC",
       {{6, 71, "A", 4, 1}, {14, 71, "B", 15, 1}, {22, 71, "C", 15}}},
      {"bright-forms", "\x1b[91;104mX", {{6, 71, "X", 12, 9}}},
      {"huge-parameter", "\x1b[99999999999999999999mX", {{6, 71, "X", 15}}},
      {"runs", "\x1b[31mRed\x1b[0m plain", {{6, 71, "Red", 4}, {30, 71, " plain", 15}}},
      {"clear-screen-swallowed", "\x1b[2JClear", {{6, 71, "Clear", 15}}},
      {"cursor-move-keeps-colour", "\x1b[31m\x1b[10;5HRed", {{6, 71, "Red", 4}}},
      {"cursor-up-and-erase", "a\x1b[3Ab\x1b[Kc", {{6, 71, "abc", 15}}},
      {"private-sequence", "\x1b[?25lX\x1b[?7m", {{6, 71, "X", 15}}},
      {"intermediate-byte", "\x1b[1 qX", {{6, 71, "X", 15}}},
      {"esc-at-end-of-line", "End\x1b", {{6, 71, "End", 15}}},
      {"esc-without-bracket",
       "A\x1b"
       "B",
       {{6, 71, "AB", 15}}},
      {"two-escs", "\x1b\x1b[31mR", {{6, 71, "R", 4}}},
      {"sequence-cut-by-line-end", "A\x1b[31", {{6, 71, "A", 15}}},
      {"bracket-alone-at-end", "A\x1b[", {{6, 71, "A", 15}}},
      {"no-final-byte", "\x1b[31\x01X", {{6, 71, "\x01X", 15}}},
      {"at-codes-are-text-here", "@X0Cx", {{6, 71, "@X0Cx", 15}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Ansi({c.line}), c.runs) << c.name;
}

// Colour passes from line to line, also from a line that draws nothing. In the four-column window
// "ab" fills two cells, so the second run starts at 6 + 2 * 8 = 22 and has room for "cd" only.
TEST(Painters, AnsiColoursCarryAndCodesTakeNoColumns) {
  EXPECT_EQ(Ansi({"\x1b[32mGreen", "more"}),
            (std::vector<TextRun>{{6, 71, "Green", 2}, {6, 83, "more", 2}}));
  // A sequence alone on a line draws nothing and colours the next line.
  EXPECT_EQ(Ansi({"\x1b[31m", "red"}), (std::vector<TextRun>{{6, 83, "red", 4}}));

  ui::Size small{100, 480};  // 4 columns
  EXPECT_EQ(Ansi({"\x1b[31mab\x1b[32mcdefg"}, 0, small),
            (std::vector<TextRun>{{6, 71, "ab", 4}, {22, 71, "cd", 2}}));
  EXPECT_EQ(Ansi({"abcdef\x1b[33m", "next"}, 0, small),
            (std::vector<TextRun>{{6, 71, "abcd", 15}, {6, 83, "next", 6}}));
}

TEST(Painters, AnsiScrolledKeepsItsColour) {
  Lines lines = {"\x1b[1;36m"};
  for (int i = 1; i < 600; ++i) lines.push_back("Line " + std::to_string(i));
  auto runs = Ansi(lines, 500);
  ASSERT_EQ(runs.size(), 32u);
  EXPECT_EQ(runs[0], (TextRun{6, 71, "Line 500", 11}));
}

// ---- UTF-8 in the coded views ----

// Characters of UTF-8 messages, spelt out so no hex escape runs into the letters after it.
const std::string kE = "\xC3\xA9";       // é
const std::string kEGrave = "\xC3\xA8";  // è
const std::string kH = "\xE2\x95\x90";   // ═
const std::string kV = "\xE2\x95\x91";   // ║
const std::string kTL = "\xE2\x95\x94";  // ╔
const std::string kTR = "\xE2\x95\x97";  // ╗
// Four bytes that have to take a single cell, the longest form UTF-8 allows.
const std::string kSmile = "\xF0\x9F\x98\x80";
const std::string kR = "\xEF\xBF\xBD";  // U+FFFD, drawn for a broken byte

// Used to write long runs of one character and rows of replacement characters, where the expected
// length has to be countable.
std::string Times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The coded painters with the character set as a parameter. The same bytes can be painted both
// ways, which shows how the set changes the cells.
std::vector<TextRun> Coded(bool ansi, const Lines& lines, bool utf8, ui::Size client = kClient) {
  RecordingCanvas canvas;
  MessagePaint paint = Paint(lines, "ALL", 0, client);
  paint.utf8 = utf8;
  if (ansi)
    PaintAnsiCodes(canvas, paint);
  else
    PaintAtCodes(canvas, paint);
  return Runs(canvas);
}

TEST(Painters, CodedViewsDrawUtf8ACharacterToACell) {
  // Names for the two flags, as a row of bare true and false could not be read.
  constexpr bool kAt = false, kAnsi = true, kUtf8 = true, kCp437 = false;
  struct Case {
    const char* name;
    bool ansi, utf8;
    // In UTF-8 "Café " is five cells, so the next run starts at 3 + 5 * 8 = 43. In the DOS set it
    // is six bytes and six cells, so 3 + 6 * 8 = 51. A character split by a code or a sequence is
    // broken for good, and each of its bytes becomes a replacement character.
    std::string line;
    // A two-byte letter in a digit's place is taken as one character in UTF-8, so it goes with the
    // code as a whole. In the DOS set its first byte alone is the digit, and the second is left
    // over and drawn.
    std::vector<TextRun> runs;
  } cases[] = {
      {"letters-and-boxes",
       kAt,
       kUtf8,
       "@X0ECaf" + kE + " @X1B" + kTL + kH + kTR,
       {{3, 71, "Caf" + kE + " ", 14}, {43, 71, kTL + kH + kTR, 11, 1}}},
      {"four-bytes", kAt, kUtf8, kSmile + "@X0Ab", {{3, 71, kSmile, 15}, {11, 71, "b", 10}}},
      {"code-between-characters",
       kAt,
       kUtf8,
       kE + "@X0C" + kE,
       {{3, 71, kE, 15}, {11, 71, kE, 12}}},
      {"broken-bytes-a-cell-each",
       kAt,
       kUtf8,
       "\x80\xFF@X0Cr",
       {{3, 71, kR + kR, 15}, {19, 71, "r", 12}}},
      // Joined again in one run, the two would be drawn as one "é" in two cells' room.
      {"bytes-parted-by-a-code-stay-broken",
       kAt,
       kUtf8,
       "\xC3@X0F\xA9z",
       {{3, 71, kR + kR + "z", 15}}},
      {"character-cut-by-line-end", kAt, kUtf8, "ab\xE2\x95", {{3, 71, "ab" + kR + kR, 15}}},
      {"overlong-surrogate-too-large",
       kAt,
       kUtf8,
       "\xC0\xAF|\xED\xA0\x80|\xF4\x90\x80\x80",
       {{3, 71, Times(kR, 2) + "|" + Times(kR, 3) + "|" + Times(kR, 4), 15}}},
      {"letter-in-a-digit-place-is-one-character",
       kAt,
       kUtf8,
       "@X1" + kE + "ab",
       {{3, 71, "ab", 15}}},
      {"code-cut-short-by-a-letter", kAt, kUtf8, "@X" + kE, {{3, 71, "@X" + kE, 15}}},
      {"cp437-a-byte-a-cell",
       kAt,
       kCp437,
       "@X0ECaf" + kE + " @X1B" + kTL + kH + kTR,
       {{3, 71, "Caf" + kE + " ", 14}, {51, 71, kTL + kH + kTR, 11, 1}}},
      {"cp437-letter-bytes-in-digit-place",
       kAt,
       kCp437,
       "@X1" + kE + "ab",
       {{3, 71,
         "\xA9"
         "ab",
         15}}},

      {"ansi-boxes-and-letters",
       kAnsi,
       kUtf8,
       "\x1b[1;33m" + kTL + kH + "\x1b[0mCaf" + kE,
       {{6, 71, kTL + kH, 14}, {22, 71, "Caf" + kE, 15}}},
      {"ansi-backgrounds",
       kAnsi,
       kUtf8,
       "\x1b[44m" + kE + "\x1b[31m" + kEGrave,
       {{6, 71, kE, 15, 1}, {14, 71, kEGrave, 4, 1}}},
      {"ansi-sequence-parts-a-character",
       kAnsi,
       kUtf8,
       "\xC3\x1b[31m\xA9",
       {{6, 71, kR, 15}, {14, 71, kR, 4}}},
      {"ansi-odd-byte-is-a-character", kAnsi, kUtf8, "\x1b[31" + kE + "X", {{6, 71, kE + "X", 15}}},
      {"ansi-lone-esc-before-a-character", kAnsi, kUtf8, "a\x1b" + kE, {{6, 71, "a" + kE, 15}}},
      {"ansi-broken-bytes", kAnsi, kUtf8, "\x1b[32m\xFE" + kV + "\x80", {{6, 71, kR + kV + kR, 2}}},
      {"ansi-cp437-a-byte-a-cell",
       kAnsi,
       kCp437,
       "\x1b[1;33m" + kTL + kH + "\x1b[0mCaf" + kE,
       {{6, 71, kTL + kH, 14}, {54, 71, "Caf" + kE, 15}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Coded(c.ansi, {c.line}, c.utf8), c.runs) << c.name;
}

// Both limits, the columns of the window and the 255 of a line, count characters in UTF-8 and
// bytes in the DOS set. Cutting at a byte count could split the last character and draw a
// replacement in its place.
TEST(Painters, Utf8LinesAreCutAtTheColumnsInCharacters) {
  ui::Size small{100, 480};  // 4 columns
  // The codes after the last column still colour the next line.
  EXPECT_EQ(Coded(false, {"@X0E" + Times(kH, 6) + "@X0C", "x"}, true, small),
            (std::vector<TextRun>{{3, 71, Times(kH, 4), 14}, {3, 83, "x", 12}}));
  EXPECT_EQ(Coded(true, {"\x1b[32m" + Times(kE, 6) + "\x1b[33m", "x"}, true, small),
            (std::vector<TextRun>{{6, 71, Times(kE, 4), 2}, {6, 83, "x", 6}}));
  // In the DOS set the same bytes are a cell each.
  EXPECT_EQ(Coded(false, {"@X0E" + Times(kH, 6)}, false, small),
            (std::vector<TextRun>{{3, 71, kH + "\xE2", 14}}));

  // 255 characters of a line are read, not 255 bytes.
  ui::Size wide{3000, 480};
  // 300 characters in 600 bytes. A limit applied to bytes would end after the 127th character and
  // half of the next.
  Lines longLine = {Times(kE, 300)};
  EXPECT_EQ(Coded(false, longLine, true, wide)[0].text, Times(kE, 255));
  EXPECT_EQ(Coded(true, longLine, true, wide)[0].text, Times(kE, 255));
  RecordingCanvas plain;
  MessagePaint paint = Paint(longLine, "ALL", 0, wide);
  paint.utf8 = true;
  PaintPlainText(plain, paint);
  EXPECT_EQ(Runs(plain)[0].text, Times(kE, 255));
  EXPECT_EQ(Coded(false, longLine, false, wide)[0].text.size(), 255u);
}

TEST(Painters, Utf8CellsAsTheCanvasDrawsThem) {
  // A byte that is no part of a character is a replacement character of its own.
  struct Case {
    // An incomplete or forbidden form is not taken as one unit: "\xE2\x95" is two cells and a
    // surrogate is three. The letter after a lone lead byte stays a cell of its own and is not
    // swallowed.
    std::string text;
    std::size_t cells;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {kE, 1},
      {kSmile, 1},
      {"\x80", 1},
      {"\xC3", 1},
      {"\xE2\x95", 2},
      {"\xC3"
       "a",
       2},
      {"\xC0\xAF", 2},              // overlong "/"
      {"\xE0\x80\xAF", 3},          // overlong "/"
      {"\xED\xA0\x80", 3},          // surrogate
      {"\xF4\x90\x80\x80", 4},      // past U+10FFFF
      {"\xF8\x88\x80\x80\x80", 5},  // no lead byte of today
      {"\xFF" + kE + "\xBF", 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CellCount(c.text, true), c.cells) << c.text;
    // Checks each possible cut from 0 up to the whole text. A prefix of n cells must count n
    // again, so cutting may neither split a character nor turn broken bytes into a valid one.
    for (std::size_t n = 0; n <= c.cells; ++n)
      EXPECT_EQ(CellCount(CellPrefix(c.text, n, true), true), n) << c.text << " " << n;
    EXPECT_EQ(CellPrefix(c.text, c.cells, true), c.text);
  }
  // One cell of this text is two bytes. A cut by bytes would return half a letter.
  EXPECT_EQ(CellPrefix(kE + kE, 1, true), kE);
}

// What a reader sees of a coded line, at the same places: the codes made blanks.
TEST(Painters, WithoutCodesBlanksWhatTheCodedViewsLeaveUndrawn) {
  // One blank replaces each byte of a code, so the text after it keeps its byte position in the
  // line. "@X1F" gives four blanks, "\x1b[1;33m" seven, and a code with a two-byte letter in a
  // digit's place five.
  struct Case {
    std::string line;
    // What stays here is what the coded views draw as text, such as a code cut short. "@Xyz" does
    // become blanks although it sets no colour, because those views swallow it too.
    std::string seen;
  } cases[] = {
      {"@X1FHello @X0Aworld", "    Hello     world"},
      {"\x1b[1;33mHi\x1b[0m there", "       Hi     there"},
      {"a@X1", "a@X1"},  // too short for a code: text
      {"mail@Xyz.com", "mail    .com"},
      {"lone \x1bX", "lone  X"},
      {"@X0E\xC3\xA9t\xC3\xA9", "    \xC3\xA9t\xC3\xA9"},
      {"@X\xC3\xA9"
       "0word",
       "     word"},  // a letter of two bytes in a digit's place
      {"no codes at all", "no codes at all"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutCodes(c.line), c.seen) << c.line;
  // The same limit of 255 as in the painters, so no text is reported that they would not show.
  EXPECT_EQ(WithoutCodes(std::string(300, 'x')), std::string(255, 'x'));
}

// One line holds both kinds of code, so the result shows which painter ran. The "@X" view wins if
// both flags are set, and each painter draws the other's codes as text. In the ANSI view the four
// characters of "@X0C" push the "x" to 6 + 4 * 8 = 38.
TEST(Painters, ColourViewChoosesItsPainter) {
  Lines lines = {"@X0C\x1b[32mx"};
  auto painted = [&](bool at, bool ansi) {
    RecordingCanvas canvas;
    PaintColorText(canvas, Paint(lines), at, ansi);
    return Runs(canvas);
  };
  EXPECT_EQ(painted(true, true), (std::vector<TextRun>{{3, 71, "\x1b[32mx", 12}}));
  EXPECT_EQ(painted(false, true), (std::vector<TextRun>{{6, 71, "@X0C", 15}, {38, 71, "x", 2}}));
  EXPECT_EQ(painted(false, false), (std::vector<TextRun>{{3, 70, "@X0C\x1b[32mx", kMessage}}));
}

// ---- header panel ----

TEST(Painters, StatusWordsAndPosition) {
  // The words depend on the status character alone. An unknown character and an empty status both
  // count as public and unread, so the panel has words to show in either case.
  EXPECT_EQ(StatusWords(" "), "Public, Unread");
  EXPECT_EQ(StatusWords("-"), "Public, Read");
  EXPECT_EQ(StatusWords("+"), "Private, Unread");
  EXPECT_EQ(StatusWords("*"), "Private, Read");
  EXPECT_EQ(StatusWords("x"), "Public, Unread");
  EXPECT_EQ(StatusWords(""), "Public, Unread");

  // The blanks that pad the number are removed before the place in the view is added. A blank or
  // empty number is left out together with its separating blank, so the text does not begin with
  // one.
  EXPECT_EQ(PositionText("1      ", 1, 2), "1 1 of 2");
  EXPECT_EQ(PositionText("1", 1, 2), "1 1 of 2");
  EXPECT_EQ(PositionText("1234567", 3, 40000), "1234567 3 of 40000");
  EXPECT_EQ(PositionText("       ", 1, 2), "1 of 2");
  EXPECT_EQ(PositionText("", 1, 2), "1 of 2");
}

TEST(Painters, HeaderPanel) {
  constexpr ui::Color kNavy{0, 0, 128}, kWhite{255, 255, 255}, kYellow{255, 255, 0};
  HeaderPanelValues v;
  v.width = 640;
  RecordingCanvas empty;
  PaintHeaderPanel(empty, v);
  // Without a message the panel has one fill and eight labels and no values, not even blank ones.
  ASSERT_EQ(empty.ops.size(), 9u);
  EXPECT_EQ(empty.ops[0].kind, DrawOp::Fill);
  // 64 pixels of the width stay free, so 640 gives 576.
  EXPECT_EQ(empty.ops[0].rect, (ui::Rect{0, 0, 576, 66}));
  EXPECT_EQ(empty.ops[0].color, kNavy);
  EXPECT_EQ(empty.ops[0].pen, kNavy);
  EXPECT_EQ(empty.ops[0].penWidth, 3);
  std::vector<std::string> labels = {"Date", "To", "From", "Subj", "Num", "Conf", "Ref", "Status"};
  EXPECT_EQ(empty.Texts(), labels);
  for (std::size_t i = 1; i < empty.ops.size(); ++i) {
    EXPECT_EQ(empty.ops[i].color, kWhite);
    EXPECT_TRUE(empty.ops[i].hasBackground);
    EXPECT_EQ(empty.ops[i].background, kNavy);
  }
  EXPECT_NE(empty.TextAt(300, 49), nullptr);
  RecordingCanvas narrow;
  v.width = 40;  // no room beside the button bar: an empty panel, never one drawn backwards
  PaintHeaderPanel(narrow, v);
  // 40 - 64 would be negative, so the width is held at 0 while the height stays as it is.
  EXPECT_EQ(narrow.ops[0].rect, (ui::Rect{0, 0, 0, 66}));
  v.width = 640;

  v.hasMessage = true;
  v.date = "06-05-94";
  v.time = "09:07";
  // Given with its padding, as the expected values below require: the panel draws these fields
  // unchanged, and the trailing blanks are part of the text.
  v.to = "JOHN DOE                 ";
  v.from = "SYSOP                    ";
  v.subject = "Hello                    ";
  v.number = "1      ";
  v.position = 1;
  v.count = 2;
  v.conference = "Main - 0";
  v.reference = "        ";
  v.status = "*";
  RecordingCanvas full;
  PaintHeaderPanel(full, v);
  struct Value {
    int x, y;
    std::string text;
  } values[] = {{75, 7, "06-05-94"},
                {150, 7, "09:07"},
                {75, 21, std::string(v.to)},
                {75, 35, std::string(v.from)},
                {75, 49, std::string(v.subject)},
                {365, 7, "1 1 of 2"},
                {365, 21, "Main - 0"},
                {365, 35, "        "},
                {365, 49, "Private, Read"}};
  for (const auto& value : values) {
    const DrawOp* op = full.TextAt(value.x, value.y);
    // Stops the test before the pointer is used, since a value drawn elsewhere, or not at all,
    // gives a null result.
    ASSERT_NE(op, nullptr) << value.text;
    EXPECT_EQ(op->text, value.text);
    EXPECT_EQ(op->color, kYellow);
    EXPECT_EQ(op->background, kNavy);
  }
  // The nine operations of the empty panel and nine values, date and time being drawn separately.
  // The total shows that nothing was drawn beyond the places checked above.
  EXPECT_EQ(full.ops.size(), 18u);
}

}  // namespace
}  // namespace wm::testing
