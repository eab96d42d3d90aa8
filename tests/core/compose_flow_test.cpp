// Quote, Clear and word wrap through the main window's buttons and the edit box's
// notifications.
#include <gtest/gtest.h>

#include <string>

#include <algorithm>

#include "compose/quoting.h"
#include "compose/taglines.h"
#include "packets/qwk.h"
#include "store_test_fixture.h"

namespace wm::testing {
namespace {

class ComposeFlow : public StoreTest {
 protected:
  ComposeFlow() {
    W().Shared().settings.leftMargin = 8;
    W().Shared().settings.rightMargin = 70;
  }

  // Shows one message of JOHN SMITH, number 42, which itself answers message 7.
  void ShowMessage(std::vector<std::string> lines) {
    TestMessage m;
    m.from = "JOHN SMITH";
    m.to = "JOHN DOE";
    m.number = "42";
    m.reference = "7";
    m.subject = "Bikes";
    m.lines = std::move(lines);
    LoadInbox(MessageFile({m}));
    Show(1);
  }

  // Types the text into the edit box at the caret, one character at a time, as the user does.
  void Type(std::string_view text) {
    for (char c : text) W().Shared().edit.ReplaceSelection(std::string(1, c), true);
  }

  std::string_view HeaderTo() { return W().Shared().settings.currentHeader.to.view(); }
};

TEST_F(ComposeFlow, QuoteASelectionEndingMidLine) {
  ShowMessage({"First line", "Second line", "Third line"});
  auto& edit = W().Shared().edit;
  int mid = edit.LineIndex(1) + 3;  // "Sec"
  edit.SetSelection(0, mid);
  W().ButtonClicked(ids::kQuoteButton);
  EXPECT_EQ(edit.Text(), "JS> First line\r\nJS> Sec\r\n\r\n");
  EXPECT_EQ(edit.SelectionStart(), edit.Length());
  EXPECT_EQ(edit.SelectionEnd(), edit.Length());
  EXPECT_TRUE(edit.Visible());
  EXPECT_EQ(host.editBoxFocused, 1) << "the user writes on at once";
  EXPECT_FALSE(W().Parts().display.State().colorTextView);
  const auto& h = W().Shared().settings.currentHeader;
  EXPECT_EQ(TrimRight(h.to.view()), "JOHN SMITH");
  EXPECT_EQ(h.from.view(), "JOHN DOE");
  EXPECT_EQ(TrimRight(h.subject.view()), "Bikes");
  // The reply answers message 42, not the message 42 itself answered.
  EXPECT_EQ(h.reference.view(), "42");
  EXPECT_FALSE(W().Shared().EditBusyNow());
}

TEST_F(ComposeFlow, QuoteASelectionEndingWithALineBreak) {
  ShowMessage({"First line", "Second line"});
  W().Shared().edit.SetSelection(0, W().Shared().edit.LineIndex(1));
  W().ButtonClicked(ids::kQuoteButton);
  EXPECT_EQ(W().Shared().edit.Text(), "JS> First line\r\nJS> \r\n\r\n");
}

// The board's kludge lines, out of sight in the colour view, stay out of the quote; with
// View|Kludge Lines on they are quoted as the rest.
TEST_F(ComposeFlow, KludgeLinesAreQuotedOnlyWhenShown) {
  const std::vector<std::string> lines = {"@MSGID: 1:2/3 4a5b", "\x01PID: Board 1.0", "Hello there",
                                          "@VIA: 1:2/3 @20260701"};
  struct Case {
    bool showKludges;
    std::string quoted;
  } cases[] = {
      {false, "JS> Hello there\r\nJS> \r\n\r\n"},
      {true,
       "JS> @MSGID: 1:2/3 4a5b\r\nJS> \x01PID: Board 1.0\r\nJS> Hello there\r\nJS> @VIA: "
       "1:2/3 @20260701\r\nJS> \r\n\r\n"},
  };
  for (const Case& c : cases) {
    if (W().Parts().display.Switches().kludgeLines != c.showKludges)
      W().Command(menu::kKludgeLines);
    ShowMessage(lines);
    W().ButtonClicked(ids::kQuoteButton);
    EXPECT_EQ(W().Shared().edit.Text(), c.quoted) << c.showKludges;
  }
}

// Today's paragraphs of one long line come back whole, re-flowed to the right margin in
// force; a line begun with a colour code is text, quoted with its words and without its
// codes; the box's limit holds and is told.
TEST_F(ComposeFlow, QuoteReflowsLongLinesKeepsColourLinesAndSaysWhatDidNotFit) {
  std::string paragraph;
  while (paragraph.size() < 330) paragraph += "word" + std::to_string(paragraph.size()) + " ";
  paragraph.pop_back();
  W().Shared().settings.rightMargin = 60;
  ShowMessage({"\x01hHello in bright", "\x01MSGID: 1:2/3 4", paragraph, "Short line."});
  W().ButtonClicked(ids::kQuoteButton);
  const auto& edit = W().Shared().edit;
  ASSERT_GE(edit.LineCount(), 8);
  EXPECT_EQ(edit.Line(0), "JS> Hello in bright");
  std::string words;
  int line = 1;
  for (; edit.Line(line) != "JS> Short line."; ++line) {
    ASSERT_LT(line, edit.LineCount()) << edit.Text();
    EXPECT_LE(edit.Line(line).size(), 60u) << edit.Line(line);
    words += (words.empty() ? "" : " ") + edit.Line(line).substr(4);
  }
  EXPECT_EQ(words, paragraph);
  EXPECT_GT(line, 6);

  // A message far longer than the box: the box holds 19,199 characters at the most, and the
  // lines left out are told.
  std::vector<std::string> many(400, std::string(70, 'x'));
  ShowMessage(many);
  host.ExpectMessage(std::string(kQuoteWholeQuestion), ui::Answer::Ok);
  host.ExpectMessage(QuoteCutMessage(149));  // 148 lines and the last break's prefix
  W().ButtonClicked(ids::kQuoteButton);
  EXPECT_LE(edit.Length(), ui::EditControl::kUserLimit);
  EXPECT_EQ(edit.LineCount(), 252 + 2);
}

TEST_F(ComposeFlow, QuoteWholeLongMessageAsksFirst) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 15; ++i) lines.push_back("Line " + std::to_string(i));
  ShowMessage(lines);
  ASSERT_EQ(W().Shared().edit.LineCount(), 16);
  std::string before = W().Shared().edit.Text();
  host.ExpectMessage(std::string(kQuoteWholeQuestion), ui::Answer::Cancel);
  host.ExpectMessage(std::string(kSelectTextToQuote));
  W().ButtonClicked(ids::kQuoteButton);
  EXPECT_EQ(W().Shared().edit.Text(), before);
  EXPECT_EQ(TrimRight(HeaderTo()), "JOHN DOE");

  host.ExpectMessage(std::string(kQuoteWholeQuestion), ui::Answer::Ok);
  W().ButtonClicked(ids::kQuoteButton);
  // The whole message ends with its line break: the empty line after it is quoted too.
  EXPECT_EQ(W().Shared().edit.LineCount(), 18);
  EXPECT_EQ(W().Shared().edit.Line(0), "JS> Line 1");
  EXPECT_EQ(W().Shared().edit.Line(14), "JS> Line 15");
  EXPECT_EQ(W().Shared().edit.Line(15), "JS> ");
  EXPECT_EQ(W().Shared().edit.Line(16), "");
}

TEST_F(ComposeFlow, ClearStartsANewMessageToAllOnYesOnly) {
  ShowMessage({"Some text"});
  host.ExpectMessage(std::string(kClearQuestion), ui::Answer::No);
  W().ButtonClicked(ids::kClearButton);
  EXPECT_EQ(W().Shared().edit.Text(), "Some text\r\n");
  EXPECT_EQ(TrimRight(HeaderTo()), "JOHN DOE");

  W().Parts().display.ShowColorText();
  host.ExpectMessage(std::string(kClearQuestion), ui::Answer::Yes);
  W().ButtonClicked(ids::kClearButton);
  EXPECT_EQ(W().Shared().edit.Text(), "");
  EXPECT_TRUE(W().Shared().edit.Visible());
  EXPECT_FALSE(W().Parts().display.State().colorTextView);
  EXPECT_EQ(HeaderTo(), std::string("ALL") + std::string(22, ' '));
  EXPECT_EQ(W().Shared().settings.currentHeader.from.view(), "JOHN DOE");
  EXPECT_EQ(W().Shared().settings.currentHeader.reference.view(), "");
}

TEST_F(ComposeFlow, TypingBreaksAtTheMarginWithTheIndent) {
  ShowMessage({"x"});
  host.ExpectMessage(std::string(kClearQuestion), ui::Answer::Yes);
  W().ButtonClicked(ids::kClearButton);
  Type("Lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor");
  auto& edit = W().Shared().edit;
  ASSERT_EQ(edit.LineCount(), 2);
  std::string first = edit.Line(0), second = edit.Line(1);
  EXPECT_EQ(first, "        Lorem ipsum dolor sit amet consectetur adipiscing elit sed do");
  EXPECT_EQ(second, "        eiusmod tempor");
  EXPECT_EQ(edit.SelectionEnd(), edit.Length());
}

TEST_F(ComposeFlow, NoWrapWhileTheProgramFillsTheBox) {
  // A message shown is put into the box under editBusy: a long line stays whole.
  std::string longLine;
  for (int i = 0; i < 20; ++i) longLine += "word ";
  ShowMessage({longLine});
  EXPECT_EQ(W().Shared().edit.Line(0), longLine);
}

TEST_F(ComposeFlow, LeftMarginZeroInsertsNoBlanks) {
  W().Shared().settings.leftMargin = 0;
  W().Shared().settings.rightMargin = 10;
  ShowMessage({"x"});
  host.ExpectMessage(std::string(kClearQuestion), ui::Answer::Yes);
  W().ButtonClicked(ids::kClearButton);
  Type("aaaa bbbb cc");
  EXPECT_EQ(W().Shared().edit.Text(), "aaaa bbbb\r\ncc");
}

TEST_F(ComposeFlow, PickTaglineMakesAMissingFileAndPicksOneOfItsLines) {
  W().Shared().settings.currentTagline.set("Before");
  W().Shared().settings.taglineKeep = 0;
  W().Shared().settings.taglineRandom = 1;
  host.ExpectMessage(std::string(kTaglineFileMissing));
  W().Parts().taglines.PickTagline();
  std::vector<std::string> lines = ParseTaglines(ReadFile(Home("wr.tag")));
  ASSERT_EQ(lines.size(), 19U);
  auto defaults = DefaultTaglines();
  std::string_view picked = W().Shared().settings.currentTagline.view();
  EXPECT_NE(std::find(defaults.begin(), defaults.end(), picked), defaults.end()) << picked;
  // The file is there now: the next pick asks nothing.
  W().Parts().taglines.PickTagline();
}

TEST_F(ComposeFlow, DontChangeLeavesTheTaglineAndTheFileAlone) {
  W().Shared().settings.currentTagline.set("Mine");
  W().Shared().settings.taglineKeep = 1;
  W().Shared().settings.taglineRandom = 0;
  W().Parts().taglines.PickTagline();
  EXPECT_EQ(W().Shared().settings.currentTagline.view(), "Mine");
  EXPECT_FALSE(FileExists(Home("wr.tag")));
}

}  // namespace
}  // namespace wm::testing
