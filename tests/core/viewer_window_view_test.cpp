// Today's mail in the main window's colour view, cell by cell: long lines wrapped at the
// default width and at a narrow one, ANSI art drawn as the caller's terminal drew it, Ctrl-A
// colours, kludge lines, UTF-8; the scroll bar's rows; heart and pipe codes behind their
// switches; Quote without the codes; the spell mark in a wrapped row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "compose/spelling.h"
#include "platform/headless/recording_canvas.h"
#include "resources/ids.h"
#include "store_test_fixture.h"
#include "support/painted_cells.h"

namespace wm::testing {
namespace {

constexpr int kDefaultW = 712, kNarrowW = 392, kClientH = 474;  // 80 and 40 columns, 31 rows

// Words of six letters and their blanks: rows of them break after a known count of words.
std::string Words(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) {
    if (!out.empty()) out += ' ';
    out += "word" + std::string(i < 10 ? "0" : "") + std::to_string(i);
  }
  return out;
}

class WindowView : public StoreTest {
 protected:
  WindowView() { Conferences({{"0", "Main"}}); }

  // The message area of the window `width` pixels wide, as the reader sees it.
  PaintedCells Painted(int width) {
    W().Resized(width, kClientH, false);
    headless::RecordingCanvas canvas;
    W().Paint(canvas);
    return CellsOf(canvas, W().Parts().display.State().codes);
  }
  void ShowOnly(const TestMessage& m, const std::string& headersDat = {}) {
    if (!headersDat.empty()) WriteFile(Work("HEADERS.DAT"), headersDat);
    LoadInbox(MessageFile({m}));
    Show(1);
  }
};

TEST_F(WindowView, TextsAtTwoWidths) {
  const std::string longWord(200, 'x');
  const std::string e = "\xC3\xA9", u = "\xC3\xBC";  // é ü
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    bool utf8;
    Rows at80, at40;
  } cases[] = {
      // 47 words of six letters and "!!": 330 characters, 11 words a row at 80, 5 at 40.
      {"paragraph-of-330",
       {Words(1, 47) + "!!"},
       false,
       {Words(1, 11), Words(12, 22), Words(23, 33), Words(34, 44), Words(45, 47) + "!!"},
       {Words(1, 5), Words(6, 10), Words(11, 15), Words(16, 20), Words(21, 25), Words(26, 30),
        Words(31, 35), Words(36, 40), Words(41, 45), Words(46, 47) + "!!"}},
      {"word-of-200-broken-where-it-must",
       {"A " + longWord + " end"},
       false,
       {"A", longWord.substr(0, 80), longWord.substr(80, 80), longWord.substr(160) + " end"},
       {"A", longWord.substr(0, 40), longWord.substr(40, 40), longWord.substr(80, 40),
        longWord.substr(120, 40), longWord.substr(160, 40), "end"}},
      // A forward move between two words leaves its cells empty, as a terminal does; the text
      // around it is no art and wraps.
      {"esc-30C-between-two-words",
       {"Hello\x1b[30Cworld", Words(1, 12)},
       false,
       {"Hello" + std::string(30, ' ') + "world", Words(1, 11), "word12"},
       {"Hello" + std::string(30, ' ') + "world", Words(1, 5), Words(6, 10), Words(11, 12)}},
      // Cursor up, down, forward, back, position, save and restore, erase: drawn on the
      // 80-column screen, at 80 columns whatever the width (cut at 40).
      {"ansi-art-as-the-terminal-drew-it",
       {"\x1b[2J\x1b[1;1HTOP", "\x1b[3;10HMID", "\x1b[s\x1b[5;1HLOW\x1b[uX", "\x1b[2ABACK\x1b[3DZ",
        "\x1b[3B\x1b[70C0123456789AB\x1b[1;2H\x1b[K"},
       false,
       {"T", "", "BZCK     MID", "X", "LOW", "", std::string(70, ' ') + "0123456789", "AB"},
       {"T", "", "BZCK     MID", "X", "LOW", "", "", "AB"}},
      {"line-that-begins-with-a-ctrl-a-colour",
       {"\x01rCRIMSON\x01n is red"},
       false,
       {"CRIMSON is red"},
       {"CRIMSON is red"}},
      // The kludge line is hidden; the line after it is the message's first.
      {"a-real-kludge-line",
       {"\x01MSGID: 1.general@bbs 5c3e", "Body."},
       false,
       {"Body."},
       {"Body."}},
      {"utf8-with-wide-lines",
       {times(e, 60) + " " + times(u, 30)},
       true,
       {times(e, 60), times(u, 30)},
       {times(e, 40), times(e, 20), times(u, 30)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMessage m;
    m.lines = c.lines;
    ShowOnly(m, c.utf8 ? HeadersDat({m}, {{0, {"Utf8 = true"}, {}}}) : std::string());
    PaintedCells wide = Painted(kDefaultW), narrow = Painted(kNarrowW);
    EXPECT_EQ(wide.text, c.at80);
    EXPECT_EQ(narrow.text, c.at40);
    std::remove(Work("HEADERS.DAT").c_str());
  }
}

TEST_F(WindowView, ColoursFollowTheirRows) {
  // Ctrl-A red, then normal: seven red cells and no code letters.
  TestMessage red;
  red.lines = {"\x01rCRIMSON\x01n is red"};
  ShowOnly(red);
  PaintedCells cells = Painted(kDefaultW);
  ASSERT_EQ(cells.colors.size(), 1u);
  EXPECT_EQ(cells.colors[0], "44444447777777");

  // A quote and a tagline wider than the row: every row of each in its colour.
  TestMessage quoted;
  quoted.to = "JOHN DOE";
  quoted.lines = {"Hi.", "JD> " + Words(1, 20), "Mine.", "--- " + Words(21, 35)};
  ShowOnly(quoted);
  const Settings& s = W().Shared().settings;
  const char* hex = "0123456789ABCDEF";
  for (int width : {kDefaultW, kNarrowW}) {
    SCOPED_TRACE(width);
    cells = Painted(width);
    // Rows: "Hi.", the quote's, "Mine.", the tagline's.
    ASSERT_GE(cells.colors.size(), 5u);
    auto rowColours = [&](std::size_t row) {
      std::string c = cells.colors[row];
      std::erase(c, '.');  // the blanks of a row are not drawn
      return c;
    };
    EXPECT_EQ(rowColours(0), std::string(3, hex[s.messageColor]));
    std::size_t row = 1;
    for (; cells.text[row] != "Mine."; ++row)
      EXPECT_EQ(rowColours(row), std::string(rowColours(row).size(), hex[s.quoteColor])) << row;
    EXPECT_GE(row, 2u) << "the quote wraps";
    for (++row; row < cells.text.size(); ++row)
      EXPECT_EQ(rowColours(row), std::string(rowColours(row).size(), hex[s.tagColor])) << row;
  }
}

TEST_F(WindowView, TheScrollBarAndPageDownCountWrappedRows) {
  TestMessage m;
  m.lines.clear();
  for (int i = 0; i < 20; ++i) m.lines.push_back(Words(1, 47) + "!!");  // 5 rows each at 80
  m.lines.push_back("THE END");
  ShowOnly(m);
  W().Resized(kDefaultW, kClientH, false);
  Display& display = W().Parts().display;
  Display::MessageScroll range = display.MessageScrollRange();
  EXPECT_EQ(range.last, 20 * 5 + 1 - 31);
  EXPECT_EQ(range.page, 31);
  int pages = 0;
  while (display.MessageScrollRange().first < range.last && pages < 10) {
    display.ScrollMessageArea(display.MessageScrollRange().first + range.page);
    ++pages;
  }
  EXPECT_EQ(pages, 3);
  PaintedCells end = Painted(kDefaultW);
  ASSERT_FALSE(end.text.empty());
  EXPECT_EQ(end.text.back(), "THE END") << "the message's end is on screen";
  EXPECT_EQ(end.text[end.text.size() - 2], Words(45, 47) + "!!");

  // Cut, each line is a row.
  W().Command(menu::kWrapLines);
  EXPECT_EQ(display.MessageScrollRange().last, 0) << "21 lines fit the 31 rows";
  EXPECT_EQ(Painted(kDefaultW).text[0], Words(1, 47).substr(0, 80));
}

TEST_F(WindowView, HeartAndPipeCodesAreTextUntilSwitchedOn) {
  TestMessage m;
  m.lines = {
      "|12Red|07 \x03"
      "4blue"};
  ShowOnly(m);
  EXPECT_EQ(Painted(kDefaultW).text, (Rows{"|12Red|07 \x03"
                                           "4blue"}));
  W().Command(menu::kPipeCodes);
  PaintedCells cells = Painted(kDefaultW);
  EXPECT_EQ(cells.text, (Rows{"Red \x03"
                              "4blue"}));
  EXPECT_EQ(cells.colors[0].substr(0, 3), "CCC");
  W().Command(menu::kHeartCodes);
  cells = Painted(kDefaultW);
  EXPECT_EQ(cells.text, (Rows{"Red blue"}));
  W().Command(menu::kPipeCodes);
  W().Command(menu::kHeartCodes);
  EXPECT_EQ(Painted(kDefaultW).text[0].substr(0, 3), "|12");
}

// The author's words, not his colours: the quote holds no Ctrl-A code nor "@X"; a kludge line
// the view hides is not quoted.
TEST_F(WindowView, QuoteLeavesTheColourCodesOut) {
  TestMessage m;
  m.from = "MARY SMITH";
  m.lines = {"\x01rRed\x01n and @X0Eyellow@X07 words", "\x01PID: reader 1.0", "Bye."};
  ShowOnly(m);
  W().ButtonClicked(ids::kQuoteButton);
  const std::string& box = W().Shared().edit.Text();
  EXPECT_NE(box.find("MS> Red and yellow words\r\n"), std::string::npos) << box;
  EXPECT_EQ(box.find('\x01'), std::string::npos) << box;
  EXPECT_EQ(box.find("@X"), std::string::npos) << box;
}

// The word the check stopped at is inverted where the wrapped view draws it: in the second
// row of its line, at its column there.
TEST_F(WindowView, TheSpellMarkStandsInItsWrappedRow) {
  WriteFile(Home("wr.spl"), "WORD\r\n");
  W().Parts().compose.LoadDictionary();
  TestMessage m;
  m.lines = {
      "word word word word word word word word word word word word word word word "
      "word zzq"};  // 79 characters, then "zzq" in the next row at 80 columns
  ShowOnly(m);
  W().Resized(kDefaultW, kClientH, false);
  host.ExpectMessage(std::string(kCheckQuestion), ui::Answer::Yes);
  // What the window shows while the dialog is open: the cells inverted.
  headless::RecordingCanvas shown;
  host.ExpectDialog("SPELL", [&](ui::Dialog& d) {
    W().Paint(shown);
    d.Command(ui::kDialogOk);
  });
  W().ButtonClicked(ids::kSpellButton);
  std::vector<headless::DrawOp> inverted;
  std::copy_if(shown.ops.begin(), shown.ops.end(), std::back_inserter(inverted),
               [](const headless::DrawOp& op) { return op.kind == headless::DrawOp::Invert; });
  ASSERT_EQ(inverted.size(), 1u);
  EXPECT_EQ(inverted[0].rect, (ui::Rect{3, 70 + 12, 8 * 3, 12}));
}

}  // namespace
}  // namespace wm::testing
