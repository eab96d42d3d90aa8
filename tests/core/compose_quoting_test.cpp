// Quoting the message shown into a reply, the addressing of replies and new messages, and the
// closing block of tearline and tagline.
#include <gtest/gtest.h>

#include "compose/quoting.h"
#include "viewer/message_text.h"

namespace wm::testing {
namespace {

// The edit box as the display fills it: every line followed by "\r\n".
void ShowMessage(ui::EditControl& edit, const std::vector<std::string>& lines) {
  edit.SetText(EditBoxText(lines));
}

// What Quote does with the box once the range is known: the range's text becomes the whole
// box, "\r\n\r\n" goes after it, and the lines are prefixed.
// The edit box after Quote of the range: the quoted text of the pure layer, caret at the end.
void QuoteRange(ui::EditControl& edit, int start, int end, std::string_view initials) {
  edit.SetText(QuotedReplyText(edit.Range(start, end), initials));
  edit.SetSelection(edit.Length(), edit.Length());
}

TEST(Quoting, AuthorInitials) {
  struct Case {
    const char* name;
    std::string from;
    std::string initials;
  } cases[] = {
      {"two-words", "JOHN SMITH" + std::string(15, ' '), "JS"},
      {"one-word-padded: letter and blank", "SYSOP" + std::string(20, ' '), "S "},
      {"one-word-unpadded", "CHER", "C"},
      {"three-words: the first blank counts", "MARY ANN LEE", "MA"},
      {"empty: no initials", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AuthorInitials(c.from), c.initials);
  }
}

TEST(Quoting, QuotedTextEndsWithTwoUnprefixedLines) {
  struct Case {
    const char* name;
    std::string quoted;
    std::string initials;
    std::string text;
  } cases[] = {
      {"ends-mid-line: prefixed lines, an empty line, the caret's line", "Hello there.\r\nHow are",
       "JS", "JS> Hello there.\r\nJS> How are\r\n\r\n"},
      {"ends-with-a-line-break: one more line, the prefix alone",
       "Hello there.\r\nHow are you?\r\n", "JS",
       "JS> Hello there.\r\nJS> How are you?\r\nJS> \r\n\r\n"},
      {"empty-line-inside: the prefix alone", "one\r\n\r\ntwo", "S ",
       "S > one\r\nS > \r\nS > two\r\n\r\n"},
      {"no-initials", "text", "", "> text\r\n\r\n"},
      {"nothing-quoted: one prefix line", "", "JS", "JS> \r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QuotedReplyText(c.quoted, c.initials), c.text);
  }
}

TEST(Quoting, APrefixedLineIsNeverCut) {
  EXPECT_EQ(PrefixQuotedLine("JS", std::string(300, 'q')), "JS> " + std::string(300, 'q'));
  EXPECT_EQ(PrefixQuotedLine("", "x"), "> x");
}

// The pieces of one quoted line, each with the prefix, at the default margin of 70.
TEST(Quoting, LongLinesAreReflowedAtBlanksShortOnesStandAsTheyAre) {
  using Pieces = std::vector<std::string>;
  const std::string word9 = "abcdefgh ";  // nine characters a word with its blank
  std::string paragraph;
  for (int i = 0; i < 37; ++i) paragraph += word9;  // 333 characters, the last blank too
  paragraph.pop_back();
  struct Case {
    const char* name;
    std::string line;
    Pieces pieces;
  } cases[] = {
      {"79-characters-stand-even-past-the-margin",
       std::string(79, 'x'),
       {"JS> " + std::string(79, 'x')}},
      {"classic-quote-of-a-quote",
       "MS> Quoted before, kept as it was.",
       {"JS> MS> Quoted before, kept as it was."}},
      {"80-characters-break-at-the-last-blank-within-the-margin",
       std::string(60, 'a') + " " + std::string(19, 'b'),
       {"JS> " + std::string(60, 'a'), "JS> " + std::string(19, 'b')}},
      {"a-word-longer-than-the-room-stands-whole",
       "short " + std::string(90, 'w') + " tail",
       {"JS> short", "JS> " + std::string(90, 'w'), "JS> tail"}},
      {"blanks-at-a-break-go-the-indent-stays",
       "   " + std::string(62, 'a') + "     " + std::string(20, 'b'),
       {"JS>    " + std::string(62, 'a'), "JS> " + std::string(20, 'b')}},
      {"colour-codes-are-bytes-of-their-words",
       "@X0FRed words " + std::string(60, 'c') + " \x01hbright " + std::string(10, 'd'),
       {"JS> @X0FRed words", "JS> " + std::string(60, 'c'),
        "JS> \x01hbright " + std::string(10, 'd')}},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotedPieces("JS", c.line), c.pieces) << c.name;

  // A paragraph of 333 characters: every word is kept, in order, each piece within 70.
  const Pieces pieces = QuotedPieces("JS", paragraph);
  ASSERT_EQ(pieces.size(), 6u);
  std::string words;
  for (const std::string& p : pieces) {
    EXPECT_LE(p.size(), 70u) << p;
    ASSERT_TRUE(p.starts_with("JS> ")) << p;
    words += (words.empty() ? "" : " ") + p.substr(4);
  }
  EXPECT_EQ(words, paragraph);
  // Another right margin, another width.
  for (const std::string& p : QuotedPieces("JS", paragraph, 40)) EXPECT_LE(p.size(), 40u) << p;
}

TEST(Quoting, AQuoteTooLongForTheEditBoxLosesWholeLinesFromTheEndAndSaysSo) {
  std::string quoted;
  for (int i = 0; i < 10; ++i) quoted += std::string(10, static_cast<char>('a' + i)) + "\r\n";
  // Each prefixed line is 14 characters and 2 for its break; the tail takes 4.
  FittedQuote all = QuoteForEditBox(quoted, "JS", 70, 1000);
  EXPECT_EQ(all.text, QuotedReplyText(quoted, "JS"));
  EXPECT_EQ(all.linesLeftOut, 0u);
  FittedQuote cut = QuoteForEditBox(quoted, "JS", 70, 50);
  EXPECT_EQ(cut.text, "JS> aaaaaaaaaa\r\nJS> bbbbbbbbbb\r\nJS> cccccccccc\r\n\r\n");
  EXPECT_EQ(cut.linesLeftOut, 8u);  // seven lines of text and the prefix of the last break
  EXPECT_LE(cut.text.size(), 50u);
  EXPECT_EQ(QuoteCutMessage(8),
            "The quote is longer than the edit box holds (19,199 characters):\r\nits last 8 "
            "lines were left out.");
}

TEST(Quoting, SelectionEndingMidLineAndWithALineBreak) {
  const std::vector<std::string> message = {"Hi John,", "the packet came in fine.",
                                            "See you on the board.", "SYSOP"};
  ui::EditControl edit(601);
  ShowMessage(edit, message);
  // From line 1 to the middle of line 2 ("See you").
  const int start = edit.LineIndex(1), mid = edit.LineIndex(2) + 7;

  edit.SetSelection(start, mid);
  QuotePlan plan = PlanQuote(edit);
  EXPECT_FALSE(plan.askWholeMessage);
  EXPECT_EQ(plan.start, start);
  EXPECT_EQ(plan.end, mid);
  QuoteRange(edit, plan.start, plan.end, "S ");
  EXPECT_EQ(edit.Text(), "S > the packet came in fine.\r\nS > See you\r\n\r\n");
  EXPECT_EQ(edit.SelectionEnd(), edit.Length());  // the caret at the end
  EXPECT_EQ(edit.LineCount(), 4);

  // The same lines selected up to the start of line 3, line break included; made from the
  // end backwards, as a drag upwards makes it.
  ShowMessage(edit, message);
  edit.SetSelection(edit.LineIndex(3), start);
  plan = PlanQuote(edit);
  EXPECT_EQ(plan.start, start);
  EXPECT_EQ(plan.end, edit.LineIndex(3));
  QuoteRange(edit, plan.start, plan.end, "S ");
  EXPECT_EQ(edit.Text(),
            "S > the packet came in fine.\r\nS > See you on the board.\r\nS > \r\n\r\n");
}

TEST(Quoting, NothingSelected15Or16Lines) {
  struct Case {
    const char* name;
    int messageLines;  // the box holds one line more: the empty one after the last break
    bool ask;
  } cases[] = {
      {"16-lines-asks", 15, true},
      {"15-lines-quotes-all-without-asking", 14, false},
      {"40-lines-asks", 39, true},
      {"one-line", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> message;
    for (int i = 0; i < c.messageLines; ++i) message.push_back("line " + std::to_string(i));
    ui::EditControl edit(601);
    ShowMessage(edit, message);
    ASSERT_EQ(edit.LineCount(), c.messageLines + 1);
    edit.SetSelection(5, 5);  // the caret somewhere, nothing selected

    QuotePlan plan = PlanQuote(edit);
    EXPECT_EQ(plan.askWholeMessage, c.ask);
    EXPECT_EQ(plan.start, 0);
    EXPECT_EQ(plan.end, edit.Length());  // the last line is the empty one: all of it

    QuoteRange(edit, plan.start, plan.end, "JS");
    // Every message line prefixed, and the empty line after the last break as well.
    ASSERT_EQ(edit.LineCount(), c.messageLines + 3);
    for (int i = 0; i < c.messageLines; ++i)
      EXPECT_EQ(edit.Line(i), "JS> line " + std::to_string(i));
    EXPECT_EQ(edit.Line(c.messageLines), "JS> ");
    EXPECT_EQ(edit.Line(c.messageLines + 1), "");
    EXPECT_EQ(edit.Line(c.messageLines + 2), "");
  }
}

TEST(Quoting, NothingSelectedInABoxWithoutAFinalBreakQuotesItsLastLineToo) {
  ui::EditControl edit(601);
  edit.SetText("line one\r\nline two");
  edit.SetSelection(3, 3);
  QuotePlan plan = PlanQuote(edit);
  EXPECT_FALSE(plan.askWholeMessage);
  QuoteRange(edit, plan.start, plan.end, "JS");
  EXPECT_EQ(edit.Text(), "JS> line one\r\nJS> line two\r\n\r\n");
}

TEST(Quoting, QuotedLongLinesAreReflowedAndEveryLineIsReachedOnce) {
  std::string quoted =
      std::string(50, 'a') + " " + std::string(40, 'a') + "\r\n" + std::string(10, 'b');
  EXPECT_EQ(QuotedReplyText(quoted, "JS"), "JS> " + std::string(50, 'a') + "\r\nJS> " +
                                               std::string(40, 'a') + "\r\nJS> " +
                                               std::string(10, 'b') + "\r\n\r\n");
}

TEST(Quoting, ReplyGoesToTheAuthorAndAnswersTheMessageShown) {
  CurrentHeaderRecord h{};
  h.to.set("JOHN DOE                 ");
  h.from.set("ALICE ORTEGA             ");
  h.subject.set("Door only below found    ");
  h.reference.set("1999    ");  // what the message shown itself answered
  AddressReplyToAuthor(h, "JOHN DOE", "2013   ");
  EXPECT_EQ(h.to.view(), "ALICE ORTEGA             ");
  EXPECT_EQ(h.from.view(), "JOHN DOE");
  EXPECT_EQ(h.reference.view(), "2013");
  EXPECT_EQ(h.subject.view(), "Door only below found    ");

  // A number field of blanks (or a zero byte) is no reference.
  AddressReplyToAuthor(h, "JOHN DOE", "       ");
  EXPECT_EQ(h.reference.view(), "");
  AddressReplyToAuthor(h, "JOHN DOE", std::string_view("\0\0\0\0\0\0\0", 7));
  EXPECT_EQ(h.reference.view(), "");
}

TEST(Quoting, NewMessageGoesToAllAndAnswersNothing) {
  CurrentHeaderRecord h{};
  h.to.set("JOHN DOE");
  h.from.set("SYSOP");
  h.reference.set("4711");
  h.subject.set("Hello");
  AddressNewMessage(h, "JOHN DOE");
  EXPECT_EQ(h.to.view(), "ALL" + std::string(22, ' '));
  EXPECT_EQ(h.from.view(), "JOHN DOE");
  EXPECT_EQ(h.reference.view(), "");
  EXPECT_EQ(h.subject.view(), "Hello");
}

TEST(ClosingBlock, TearlineAndTaglineLine) {
  const std::string fixed = " \xFE WR 1.10  \xFE ";
  ASSERT_EQ(fixed.size(), 14u);
  struct Case {
    const char* name;
    std::string tagline;
    std::string line;
  } cases[] = {
      {"empty-tagline: the 14 fixed characters", "", fixed},
      {"ordinary", "Bicycle not included", fixed + "Bicycle not included"},
      {"242-characters-fit", std::string(242, 't'), fixed + std::string(242, 't')},
      {"255-characters: cut to 256 in all", std::string(255, 't'), fixed + std::string(242, 't')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TaglineLine(c.tagline), c.line);
    EXPECT_LE(TaglineLine(c.tagline).size(), 256u);
    EXPECT_EQ(ClosingBlock(c.tagline), "\r\n---\r\n" + c.line);
  }
}

TEST(ClosingBlock, FollowsTheLastCharacterWhereverTheCaretStood) {
  ui::EditControl edit(601);
  edit.SetText("S > quoted\r\n\r\nMy answer.");
  edit.SetSelection(3, 3);
  AppendTearline(edit, "");
  EXPECT_EQ(edit.Text(), "S > quoted\r\n\r\nMy answer.\r\n---\r\n \xFE WR 1.10  \xFE ");
  EXPECT_EQ(edit.SelectionEnd(), edit.Length());
  // The reply's last line is the tagline line, with no line break after it.
  EXPECT_EQ(edit.Line(edit.LineCount() - 2), "---");
  EXPECT_EQ(edit.Line(edit.LineCount() - 1), " \xFE WR 1.10  \xFE ");
}

}  // namespace
}  // namespace wm::testing
