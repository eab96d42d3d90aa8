// The message display through MainWindow: the text prepared into the edit box, the header
// panel and the colour view painted from what the window holds, the cues after a message,
// the scrolling of a long message, the board's text files and the two views.
#include <gtest/gtest.h>

#include <algorithm>

#include "packets/qwk.h"
#include "platform/headless/recording_canvas.h"
#include "setup/colors_dialog.h"
#include "store_test_fixture.h"
#include "viewer/message_text.h"
#include "viewer/painters.h"

namespace wm::testing {
namespace {

using headless::DrawOp;
using headless::RecordingCanvas;

constexpr ui::Size kClient{712, 474};  // the default window: 31 rows of 80 characters

// Gives the tests one window size and one set of colour indices, on which the pixel positions and
// palette colours expected below depend. Within this namespace the name hides wm::Display, so the
// viewer's own class has to be written with its namespace.
class Display : public StoreTest {
 protected:
  Display() {
    W().Resized(kClient.w, kClient.h, false);
    // The colours as the start-up sets them.
    Settings& s = W().Shared().settings;
    s.backgroundColor = 0;
    s.messageColor = 15;
    s.quoteColor = 3;
    s.tagColor = 4;
  }

  // Paints the whole window into a new canvas, so two drawings never mix, and the header panel's
  // texts are in it too. A DrawOp pointer taken from the result points into its ops, so the canvas
  // must stay in a variable for as long as the pointer is used.
  RecordingCanvas Painted() {
    RecordingCanvas canvas;
    W().Paint(canvas);
    return canvas;
  }

  // The texts drawn in the message area, top to bottom.
  static std::vector<std::string> AreaTexts(const RecordingCanvas& canvas) {
    // The panel's background covers y 0 to 65 and the message area is filled from y 67, so y alone
    // separates the two. The texts come in the order they were drawn.
    std::vector<std::string> out;
    for (const DrawOp& op : canvas.ops)
      if (op.kind == DrawOp::Text && op.y >= 67) out.push_back(op.text);
    return out;
  }

  static std::vector<std::string> Numbered(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back("Line " + std::to_string(i));
    return lines;
  }
};

// ---- the text into the edit box ----

TEST_F(Display, ZeroByteWarningOnlyForARealZeroByte) {
  TestMessage zeroInLine, zeroFiller, noLineEnd, oneBlock, zeroFirst;
  // The length has to be given: 6 letters, the zero and 5 letters make 12. Without it the string
  // would end at the zero and the test would check nothing.
  zeroInLine.lines = {std::string("before\0after", 12), "next line"};
  zeroFiller.lines = {"padded with zeros"};
  noLineEnd.lines = {"the board ended without a line end"};
  oneBlock.lines = {};
  zeroFirst.lines = {std::string("\0first", 6)};
  std::string file = MessageFile({zeroInLine, zeroFiller, noLineEnd, oneBlock, zeroFirst});
  // Walks the headers from behind the first block. The six characters at 116 give a message's
  // length in blocks, its header included, so message 1 with its header and one text block puts
  // message 2 at 128 + 2 * 128 = 384.
  auto offset = [&](int k) {  // the header of message k (1-based)
    std::size_t at = kBlockSize;
    for (int i = 1; i < k; ++i) at += kBlockSize * BlockCount(file.substr(at + 116, 6));
    return at;
  };
  // Message 2's last block filled with zero bytes, as some boards pad.
  for (std::size_t p = offset(2) + kBlockSize; p < offset(3); ++p)
    if (file[p] == ' ' && file.find('\xE3', p) >= offset(3)) file[p] = '\0';
  // Message 3's only line end removed.
  file[file.find('\xE3', offset(3))] = ' ';
  // The spaces between the words of message 2 are still there, because a line end follows them
  // within the message. Only the padding behind its last line end has become zeros, and that must
  // count as filler and not as a damaged text.
  LoadFolder(file);
  ASSERT_EQ(W().Parts().store.State().messageCount, 5);

  host.ExpectMessage(std::string(kZeroByteWarning));
  Show(1);
  // The zero comes out as a space, so the text after it is kept and the line is as long as before.
  EXPECT_EQ(W().Shared().edit.Text(), "before after\r\nnext line\r\n")
      << "nothing after the zero is lost";
  EXPECT_EQ(W().Shared().currentMessage.text.substr(0, 12), "before after");

  Show(2);
  EXPECT_EQ(W().Shared().edit.Text(), "padded with zeros\r\n");
  Show(3);
  EXPECT_EQ(W().Shared().edit.Text(), "the board ended without a line end\r\n");
  Show(4);
  EXPECT_EQ(W().Shared().edit.Text(), "");
  // The same warning is due a second time, so it belongs to the message and not to the run of the
  // program. Here the zero is the very first byte of the text.
  host.ExpectMessage(std::string(kZeroByteWarning));
  Show(5);
  EXPECT_EQ(W().Shared().edit.Text(), " first\r\n");
  // Messages 2, 3 and 4 must add no box: zero filler, a missing line end and a message without
  // text are all normal.
  EXPECT_EQ(host.messages.size(), 2u) << "one warning for each message with a zero byte";
}

TEST_F(Display, EveryMessageOpensAtItsFirstLine) {
  TestMessage longOne;
  longOne.lines = Numbered(600);
  LoadFolder(MessageFile({longOne, TestMessage{}}));
  W().Command(menu::kEditBoxView);
  // The long message is opened again after the short one, so a caret or selection left over from
  // the message before would be noticed.
  for (long n : {1L, 2L, 1L}) {
    Show(n);
    EXPECT_TRUE(W().Shared().edit.Visible());
    EXPECT_EQ(W().Shared().edit.SelectionStart(), 0) << n;
    EXPECT_EQ(W().Shared().edit.SelectionEnd(), 0) << n;
  }
  // The text ends with a line end, and the edit box counts the empty line behind it: 600 + 1.
  EXPECT_EQ(W().Shared().edit.LineCount(), 601) << "the edit box holds every line";
}

// ---- the header panel ----

TEST_F(Display, HeaderPanelShowsTheMessageAndItsPlace) {
  Conferences({{"0", "Main"}, {"7", "Chat"}});
  TestMessage a, b;
  a.number = "1";
  // Seven digits make a wide number, to check that it stays apart from the position drawn in the
  // same text.
  b.number = "1234567";
  b.status = '*';
  b.to = "JOHN DOE";
  b.from = "MARY";
  b.subject = "Lunch";
  b.reference = "12";
  b.conference = 7;
  b.date = "12-31-99";
  b.time = "23:59";
  LoadFolder(MessageFile({a, b}));
  Show(2);
  RecordingCanvas canvas = Painted();
  // Looks a text up by its exact position. A missing one gives "<nothing>", so the comparison
  // fails with a readable value and no null pointer is used. It holds the canvas by reference and
  // therefore reads whatever was painted into it last.
  auto text = [&](int x, int y) {
    const DrawOp* op = canvas.TextAt(x, y);
    return op ? TrimRight(op->text) : std::string("<nothing>");
  };
  EXPECT_EQ(text(75, 7), "12-31-99");
  EXPECT_EQ(text(150, 7), "23:59");
  EXPECT_EQ(text(75, 21), "JOHN DOE");
  EXPECT_EQ(text(75, 35), "MARY");
  EXPECT_EQ(text(75, 49), "Lunch");
  EXPECT_EQ(text(365, 7), "1234567 2 of 2") << "the number never runs into the position";
  EXPECT_EQ(text(365, 21), "Chat - 7");
  EXPECT_EQ(text(365, 35), "12");
  EXPECT_EQ(text(365, 49), "Private, Read");
  const DrawOp* value = canvas.TextAt(75, 21);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->color, (ui::Color{255, 255, 0}));
  // The background must be the first operation, since anything drawn before it would be covered.
  // It stops 64 pixels short of the right edge.
  EXPECT_EQ(canvas.ops.front().rect, (ui::Rect{0, 0, kClient.w - 64, 66}));
  EXPECT_EQ(canvas.ops.front().color, (ui::Color{0, 0, 128}));

  Show(1);
  // Assigning to the same variable is enough for the lambda to see the new drawing, but it also
  // ends the life of the operations that value points to.
  canvas = Painted();
  EXPECT_EQ(text(365, 7), "1 1 of 2");
  EXPECT_EQ(text(365, 49), "Public, Unread");
  EXPECT_EQ(text(365, 21), "Main - 0");
}

TEST_F(Display, HeaderPanelWithoutMessagesShowsOnlyItsLabels) {
  // No database is loaded here. The whole list is compared, in drawing order, so a stray empty
  // value would fail as well.
  RecordingCanvas canvas = Painted();
  std::vector<std::string> texts = canvas.Texts();
  EXPECT_EQ(texts, (std::vector<std::string>{"Date", "To", "From", "Subj", "Num", "Conf", "Ref",
                                             "Status"}));
}

// ---- the colour view ----

TEST_F(Display, ColourViewPaintsTheEditBoxLinesInTheChosenColours) {
  TestMessage m;
  m.to = "JOHN DOE";
  m.lines = {"Hello John.", "JD> you wrote this", "My answer.", "--- Wrenmail"};
  LoadFolder(MessageFile({m}));
  // Both differ from the fixture's 0 and 15, so the painter must read the settings and cannot pass
  // with fixed colours. Quotes and tags keep 3 and 4.
  W().Shared().settings.backgroundColor = 1;
  W().Shared().settings.messageColor = 14;
  Show(1);
  RecordingCanvas canvas = Painted();
  const DrawOp* area = nullptr;
  for (const DrawOp& op : canvas.ops)
    if (op.kind == DrawOp::Fill && op.rect.y == 67) area = &op;
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->color, W().Parts().display.State().colorScheme[1]);
  struct Row {
    const char* text;
    int color;
  } rows[] = {
      {"Hello John.", 14}, {"JD> you wrote this", 3}, {"My answer.", 14}, {"--- Wrenmail", 4}};
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    // The rows start at y 70 and are 12 pixels apart, so the tag line, row 3, is expected at 70 +
    // 36 = 106.
    const DrawOp* op = canvas.TextAt(3, 70 + 12 * static_cast<int>(i));
    ASSERT_NE(op, nullptr) << i;
    EXPECT_EQ(op->text, rows[i].text);
    EXPECT_EQ(op->color, W().Parts().display.State().colorScheme[rows[i].color]) << rows[i].text;
  }

  // What the user changed in the edit box is what the colour view paints next.
  W().Shared().edit.SetSelection(0, 5);
  // Replaces the selected "Hello" in the edit box alone. The next painting can show "Howdy" only
  // if it takes its lines from there and not from the loaded message.
  W().Shared().edit.ReplaceSelection("Howdy", true);
  EXPECT_EQ(AreaTexts(Painted()).front(), "Howdy John.");

  // The edit box view leaves the area to the edit box.
  W().Command(menu::kEditBoxView);
  EXPECT_TRUE(W().Shared().edit.Visible());
  EXPECT_TRUE(AreaTexts(Painted()).empty());
  W().Command(menu::kColorText);
  EXPECT_FALSE(W().Shared().edit.Visible());
  // Four lines, although the text ends with a line end: the empty line behind it is not drawn.
  EXPECT_EQ(AreaTexts(Painted()).size(), 4u);
}

TEST_F(Display, CodedMessagesChooseTheirPainter) {
  TestMessage at, ansi;
  at.lines = {"@X1EYellow on blue"};
  ansi.lines = {"\x1b[1;31mBright red\x1b[0m"};
  LoadFolder(MessageFile({at, ansi}));
  // A reference to the window's own palette; both messages are checked against it.
  const ColorScheme& scheme = W().Parts().display.State().colorScheme;
  Show(1);
  EXPECT_TRUE(W().Parts().display.State().hasAtCodes);
  RecordingCanvas canvas = Painted();
  // The code's first digit is the background and the second the text colour, both hexadecimal: 1E
  // gives palette 1 and 14. Coded text is expected at y 71, one pixel below the plain view's first
  // row.
  const DrawOp* op = canvas.TextAt(3, 71);
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->text, "Yellow on blue");
  EXPECT_EQ(op->color, scheme[14]);
  EXPECT_TRUE(op->hasBackground);
  EXPECT_EQ(op->background, scheme[1]);
  Show(2);
  EXPECT_TRUE(W().Parts().display.State().hasAnsiCodes);
  // The flag of the message before must be cleared, or the second message would still count as one
  // with @ codes.
  EXPECT_FALSE(W().Parts().display.State().hasAtCodes);
  canvas = Painted();
  op = canvas.TextAt(6, 71);
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->text, "Bright red");
  // ANSI red is 4 in the palette's order and bold adds 8, which makes 12.
  EXPECT_EQ(op->color, scheme[12]);
}

// ---- scrolling ----

TEST_F(Display, ScrollingReachesTheLastLineOfALongMessage) {
  TestMessage longOne, next;
  longOne.lines = Numbered(600);
  LoadFolder(MessageFile({longOne, next}));
  Show(1);
  // Taken from the viewer's own function, so the expectations below follow the window size and
  // hold no fixed row count.
  const int rows = LinesThatFit(kClient);
  wm::Display::MessageScroll range = W().Parts().display.MessageScrollRange();
  EXPECT_EQ(range.first, 0);
  // The position is the index of the top line, counted from 0, and it ends where the last line
  // stands at the bottom. With 31 rows that is 600 - 31 = 569.
  EXPECT_EQ(range.last, 600 - rows);
  EXPECT_EQ(range.page, rows);
  std::vector<std::string> shown = AreaTexts(Painted());
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(rows));
  EXPECT_EQ(shown.front(), "Line 1");

  // Page after page to the end; one more page stays there.
  int pages = 0;
  // The limit of 100 ends the loop if scrolling ever gets stuck, so the test fails at the count
  // below instead of hanging.
  while (W().Parts().display.MessageScrollRange().first < range.last && pages < 100) {
    W().Parts().display.ScrollMessageArea(W().Parts().display.MessageScrollRange().first +
                                          range.page);
    ++pages;
  }
  // The distance divided by the page, rounded up: with 31 rows (569 + 30) / 31 = 19, the last step
  // being a short one.
  EXPECT_EQ(pages, (600 - rows + rows - 1) / rows);
  W().Parts().display.ScrollMessageArea(W().Parts().display.MessageScrollRange().first +
                                        range.page);
  EXPECT_EQ(W().Parts().display.MessageScrollRange().first, range.last);
  shown = AreaTexts(Painted());
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(rows));
  EXPECT_EQ(shown.back(), "Line 600");
  RecordingCanvas atEnd = Painted();
  const DrawOp* last = atEnd.TextAt(3, 70 + 12 * (rows - 1));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->text, "Line 600");

  W().Parts().display.ScrollMessageArea(-5);
  EXPECT_EQ(W().Parts().display.MessageScrollRange().first, 0);
  // The long message is scrolled away from the top first; otherwise the 0 expected after the
  // change of message would prove nothing.
  W().Parts().display.ScrollMessageArea(300);
  Show(2);
  EXPECT_EQ(W().Parts().display.MessageScrollRange().first, 0)
      << "a new message starts at its first line";
  EXPECT_EQ(W().Parts().display.MessageScrollRange().last, 0);

  // A window made taller keeps the end of the message at the bottom.
  Show(1);
  W().Parts().display.ScrollMessageArea(range.last);
  // 120 pixels more are 10 rows of 12. The old position would now leave 10 empty rows at the
  // bottom, so the top line has to move back by 10.
  W().Resized(kClient.w, kClient.h + 120, false);
  shown = AreaTexts(Painted());
  EXPECT_EQ(shown.back(), "Line 600");
  EXPECT_EQ(shown.size(), static_cast<std::size_t>(rows + 10));
}

// ---- the cues after a message is shown ----

TEST_F(Display, CuesGreetTheUsersMailAndANewConference) {
  // JOHN DOE is the user; conferences 0 and 7.
  std::vector<TestMessage> messages(7);
  messages[0].to = "JOHN DOE";  // position 1: silent, whatever it is
  messages[1].to = "ALL";
  messages[2].to = "John Doe";  // any case
  // The name must match as a whole: one that merely begins with the user's name is not personal
  // mail.
  messages[3].to = "JOHN DOEMAN";
  messages[4].subject = "for JOHN DOE";  // named in the subject only
  messages[5].to = "ALL";
  messages[5].conference = 7;  // a new conference
  messages[6].to = "JOHN DOE";
  messages[6].conference = 0;  // personal wins over the new conference
  LoadFolder(MessageFile(messages));
  // Conference 0 counts as announced from here on, so position 2 is not taken for the entry into a
  // new one.
  W().Parts().display.ConferenceAnnounced(0);
  struct Step {
    long position;
    std::vector<std::string> sounds;
  } steps[] = {{1, {}},
               {2, {}},
               {3, {"redalert.wav"}},
               {4, {}},
               {5, {}},
               {6, {"hugearpg.wav"}},
               {6, {}},
               {7, {"redalert.wav"}},
               {1, {}}};
  for (const Step& s : steps) {
    // The order of the steps matters, as the announced conference is carried from one to the next,
    // but the sounds are emptied so that each step is compared with its own alone. Position 6
    // comes twice: the second time conference 7 is already announced.
    host.sounds.clear();
    Show(s.position);
    EXPECT_EQ(host.sounds, s.sounds) << "position " << s.position;
  }
  // The personal greeting at position 7 and the silent position 1 were both in conference 0 and
  // left the announced conference alone. That is why the next step still counts as a change.
  EXPECT_EQ(W().Parts().display.State().announcedConference, 7);
  // Back in conference 0 at message 2: the change is greeted again.
  host.sounds.clear();
  Show(2);
  EXPECT_EQ(host.sounds, std::vector<std::string>{"hugearpg.wav"});
}

TEST_F(Display, PersonalMailIsGreetedOnlyAmongAllMessages) {
  std::vector<TestMessage> messages(3);
  for (auto& m : messages) m.to = "JOHN DOE";
  LoadInbox(MessageFile(messages));
  ASSERT_EQ(W().Parts().store.State().viewMode, ViewMode::Personal);
  // Position 2 is used because position 1 is silent in any case and would not show that the
  // personal view is what keeps the sound away.
  W().Parts().store.RestorePosition(2);
  W().Parts().store.ShowCurrentMessage();
  EXPECT_TRUE(host.sounds.empty());

  // A packet without a user name has no personal mail.
  W().Shared().settings.controlInfo.userName.set("");
  Show(2);
  EXPECT_TRUE(host.sounds.empty());
}

// ---- the board's text files ----

TEST_F(Display, TextFilesShowInTheMessageAreaWithTheirCodes) {
  // The cases cover what happens to the bytes: bare line feeds become full line ends, a missing
  // last one is added, text stops at the 0x1A byte, and a line of 300 characters is cut to 255.
  struct Case {
    const char* name;
    std::string bytes;
    std::string shown;
    bool atCodes, ansiCodes;
  } cases[] = {
      {"crlf", "@X0AWelcome\r\nto the board\r\n", "@X0AWelcome\r\nto the board\r\n", true, false},
      {"lf-and-no-final-end", "one\ntwo", "one\r\ntwo\r\n", false, false},
      {"ansi-with-description", "\x1b[32mgreen\r\n\x1aSAUCE00 record", "\x1b[32mgreen\r\n", false,
       true},
      {"empty", "", "\r\n", false, false},
      {"long-line", std::string(300, 'x') + "\r\nend", std::string(255, 'x') + "\r\nend\r\n", false,
       false},
  };
  // Text already in the edit box must be replaced by the file and not stay in front of it.
  W().Shared().edit.AppendText("the message");
  for (const Case& c : cases) {
    // The file is written in capitals and asked for in small letters, so the lookup has to ignore
    // case.
    WriteFile(Work("WELCOME.ANS"), c.bytes);
    W().Parts().display.ShowTextFile("welcome.ans");
    EXPECT_EQ(W().Shared().edit.Text(), c.shown) << c.name;
    // The cases share one window, so these flags also show that the codes of one file are
    // forgotten at the next: the first sets hasAtCodes and the second must clear it.
    EXPECT_EQ(W().Parts().display.State().hasAtCodes, c.atCodes) << c.name;
    EXPECT_EQ(W().Parts().display.State().hasAnsiCodes, c.ansiCodes) << c.name;
    EXPECT_EQ(W().Shared().edit.SelectionEnd(), 0) << c.name;
    EXPECT_FALSE(W().Shared().edit.Visible()) << c.name;
    EXPECT_EQ(W().Shared().fs.CurrentDir(), Work()) << c.name;
  }
  // A file gone since it was found shows as one empty line.
  W().Parts().display.ShowTextFile("gone.txt");
  EXPECT_EQ(W().Shared().edit.Text(), "\r\n");
}

// ---- Setup Colors ----

class Colors : public Display {
 protected:
  // Finds the first line drawn, so a test empties the canvas before a click whenever it wants the
  // new cross and not an older one.
  static const DrawOp* Cross(const RecordingCanvas& canvas) {
    for (const DrawOp& op : canvas.ops)
      if (op.kind == DrawOp::Line) return &op;
    return nullptr;
  }
  // The swatch filled in palette colour k in the last drawing of the grid.
  static std::vector<ui::Rect> Swatches(const RecordingCanvas& canvas) {
    std::vector<ui::Rect> out;
    for (const DrawOp& op : canvas.ops)
      if (op.kind == DrawOp::Fill) out.push_back(op.rect);
    return out;
  }
  // A click in the middle of swatch k, in dialog pixels.
  static void Click(ui::Dialog& d, int k) {
    // Swatches lie 30 apart across and 58 down, eight to a row. Swatch 14 is column 6 of row 1: x
    // = 136 + 180 + 15 = 331, y = 32 + 58 + 28 = 118.
    d.MouseDown(false, 136 + 30 * (k % 8) + 15, 32 + 58 * (k / 8) + 28);
  }
};

TEST_F(Colors, OkStoresTheChoiceAndTheMessageIsShownInIt) {
  LoadFolder(MessageFile({TestMessage{}}));
  Show(1);
  host.sounds.clear();
  // The function runs while the dialog is open, inside the menu command further down, and not
  // here.
  host.ExpectDialog("COLORS", [this](ui::Dialog& d) {
    EXPECT_EQ(d.Resource().caption, "Setup Colors");
    EXPECT_TRUE(d.Button(109).Checked());
    EXPECT_FALSE(d.Button(108).Checked());
    // The grid shows as the dialog opens, the cross on the message colour (white, 15).
    ASSERT_EQ(Swatches(host.dialogCanvas).size(), 16u);
    EXPECT_EQ(Swatches(host.dialogCanvas)[0], (ui::Rect{136, 32, 31, 57}));
    // The grid is drawn column by column, so the second fill is swatch 8, below the first one, and
    // not swatch 1.
    EXPECT_EQ(Swatches(host.dialogCanvas)[1], (ui::Rect{136, 90, 31, 57}));
    const DrawOp* cross = Cross(host.dialogCanvas);
    ASSERT_NE(cross, nullptr);
    // For a line the rectangle holds its two end points and no size: (348, 92) to (374, 144),
    // which lies inside swatch 15.
    EXPECT_EQ(cross->rect, (ui::Rect{134 + 210 + 4, 12 + 58 + 22, 134 + 210 + 30, 12 + 58 + 74}));
    EXPECT_EQ(cross->color, (ui::Color{0, 0, 0}));
    EXPECT_EQ(cross->penWidth, 4);

    host.dialogCanvas.ops.clear();
    Click(d, 14);  // message yellow
    d.Button(108).SetChecked(true);
    d.Command(108);  // background
    host.dialogCanvas.ops.clear();
    Click(d, 0);  // background black: a white cross
    cross = Cross(host.dialogCanvas);
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->color, (ui::Color{255, 255, 255}));
    EXPECT_EQ(cross->rect.x, 134 + 4);
    d.Command(111);
    host.dialogCanvas.ops.clear();
    Click(d, 1);  // tags dark blue: a black cross
    EXPECT_EQ(Cross(host.dialogCanvas)->color, (ui::Color{0, 0, 0}));
    d.Command(1);
  });
  host.dialogCanvas.ops.clear();
  W().Command(menu::kColors);
  // The sounds were emptied before the dialog, so the first one comes from the command itself.
  EXPECT_EQ(host.sounds.front(), "nbcolor.wav");
  EXPECT_EQ(W().Shared().settings.messageColor, 14);
  EXPECT_EQ(W().Shared().settings.backgroundColor, 0);
  EXPECT_EQ(W().Shared().settings.tagColor, 1);
  EXPECT_EQ(W().Shared().settings.quoteColor, 3);
  RecordingCanvas repainted = Painted();
  const DrawOp* line = repainted.TextAt(3, 70);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->color, W().Parts().display.State().colorScheme[14]);

  // Kept in wr.cfg: the next start paints in them.
  W().Parts().packets.SaveSettings();
  std::string cfg = ReadFile(Home("wr.cfg"));
  ASSERT_EQ(cfg.size(), kSettingsFileSize);
  // One byte each for background, message, quote and tag: 0, 14, 3 and 1. The length is needed
  // because the first byte is zero.
  EXPECT_EQ(cfg.substr(343, 4), std::string("\x00\x0E\x03\x01", 4));
  MainWindow again(host, Home());
  again.Shared().settings.homeDir.set(Home());
  again.Parts().packets.LoadSettings();
  EXPECT_EQ(again.Shared().settings.messageColor, 14);
  EXPECT_EQ(again.Shared().settings.tagColor, 1);
}

TEST_F(Colors, CancelAndDefaultLeaveTheStoredColoursButRepaint) {
  LoadFolder(MessageFile({TestMessage{}}));
  Show(1);
  // A value that is neither the default nor clicked below, so a wrongly stored Default would show
  // as 3.
  W().Shared().settings.quoteColor = 9;
  host.ExpectDialog("COLORS", [this](ui::Dialog& d) {
    Click(d, 5);
    host.ExpectMessage("Default colors restored!");
    d.Command(529);
    d.Command(2);
  });
  W().Shared().edit.SetSelection(0, 5);
  // Spoils the shown text on purpose. Only showing the message again after Cancel can bring "Hello
  // there." back.
  W().Shared().edit.ReplaceSelection("Edited", true);
  host.dialogCanvas.ops.clear();
  W().Command(menu::kColors);
  EXPECT_EQ(W().Shared().settings.quoteColor, 9);
  EXPECT_EQ(W().Shared().settings.messageColor, 15);
  EXPECT_EQ(W().Shared().edit.Text(), "Hello there.\r\n") << "the message was shown again";

  // Default restores the copy; OK then stores it.
  host.ExpectDialog("COLORS", [this](ui::Dialog& d) {
    d.Command(110);
    Click(d, 12);
    host.ExpectMessage("Default colors restored!");
    d.Command(529);
    // Compared with freshly made indices: the click on 12 is gone from the dialog's copy, while
    // the settings still hold 9 until OK.
    EXPECT_EQ(static_cast<ColorsDialog&>(d).Working(), ColorIndices{});
    EXPECT_EQ(static_cast<ColorsDialog&>(d).Section(), ColorSection::Quote) << "the section stays";
    d.Command(1);
  });
  host.dialogCanvas.ops.clear();
  W().Command(menu::kColors);
  EXPECT_EQ(W().Shared().settings.quoteColor, 3);
  EXPECT_EQ(W().Shared().settings.backgroundColor, 0);
  EXPECT_EQ(W().Shared().settings.tagColor, 4);
}

TEST_F(Colors, ClicksBesideTheGridChangeNothingAndHelpRedraws) {
  W().Shared().settings.messageColor = 3;
  host.ExpectDialog("COLORS", [this](ui::Dialog& d) {
    auto& colors = static_cast<ColorsDialog&>(d);
    // Right of the last column, below the second row, left of and above the first swatch,
    // some inside the frame "Pick Colors", and far outside.
    for (auto [x, y] : {std::pair{376, 40}, {200, 148}, {135, 40}, {140, 31}, {5, 5}, {380, 200}})
      d.MouseDown(false, x, y);
    EXPECT_EQ(colors.Working()[ColorSection::Message], 3);
    host.dialogCanvas.ops.clear();
    d.Command(207);
    EXPECT_EQ(Swatches(host.dialogCanvas).size(), 16u) << "the grid drawn again after help";
    // (375 - 136) / 30 gives column 7 and (147 - 32) / 58 gives row 1, so this is swatch 8 + 7 =
    // 15. One pixel further either way misses the grid.
    d.MouseDown(false, 375, 147);  // the last pixel of swatch 15
    EXPECT_EQ(colors.Working()[ColorSection::Message], 15);
    d.Command(1);
  });
  host.dialogCanvas.ops.clear();
  W().Command(menu::kColors);
  EXPECT_EQ(W().Shared().settings.messageColor, 15);
  ASSERT_EQ(host.helpShown.size(), 1u);
  EXPECT_EQ(host.helpShown[0].front(),
            "This dialog lets you pick the four colors used to show messages.");
  EXPECT_EQ(host.helpShown[0].size(), 5u);
}

TEST(ColorGrid, SwatchUnderAClick) {
  // These positions are relative to the grid's frame, 134 and 12 less than in the dialog. Valid
  // are x 2 to 241 and y 20 to 135. At x 1 a bare division (1 - 2) / 30 would round to column 0,
  // so the edges left and above need a check of their own.
  struct Case {
    int x, y;
    std::optional<int> swatch;
  } cases[] = {{2, 20, 0},  {32, 20, 1},    {241, 77, 7},     {241, 78, 15},
               {2, 135, 8}, {241, 135, 15}, {242, 40, {}},    {100, 136, {}},
               {1, 40, {}}, {40, 19, {}},   {-30000, 40, {}}, {40, -5, {}}};
  for (const Case& c : cases) EXPECT_EQ(SwatchAt(c.x, c.y), c.swatch) << c.x << "," << c.y;
}

}  // namespace
}  // namespace wm::testing
