// Word wrap while typing: the edit box model with its owner's notification wired as the main
// window wires it, keys typed one by one.
#include <gtest/gtest.h>

#include "compose/word_wrap.h"

namespace wm::testing {
namespace {

// The edit box and its owner: every notification runs the wrap, which applies its plan
// with `wrapping` on, as the main window does.
class TypingBox {
 public:
  explicit TypingBox(Margins margins) : margins_(margins) {
    edit.onChange = [this] {
      ++notifications;
      std::optional<WrapPlan> plan = WrapTypedLine(edit, editBusy, wrapping, margins_);
      if (!plan) return;
      ++applied;
      wrapping = true;
      ApplyWrap(edit, *plan);
      wrapping = false;
    };
  }

  void Type(std::string_view keys) {
    for (char c : keys) {
      if (c == '\n') {
        edit.ReplaceSelection("\r\n", true);  // Enter
        continue;
      }
      edit.ReplaceSelection(std::string_view(&c, 1), true);
    }
  }
  int Caret() const { return edit.SelectionEnd(); }
  int CaretLine() const { return edit.LineFromOffset(Caret()); }

  ui::EditControl edit{601};
  bool editBusy = false, wrapping = false;
  int notifications = 0, applied = 0;

 private:
  Margins margins_;
};

// Ten words of 9 letters and a blank each.
std::string Words(int n, char first = 'a') {
  std::string out;
  for (int i = 0; i < n; ++i) {
    out += std::string(8, static_cast<char>(first + i));
    out += std::to_string(i % 10);
    out += ' ';
  }
  return out;
}

TEST(WordWrap, DefaultMarginsBreakAtThe71stCharacterWithTheIndent) {
  TypingBox box({8, 70});
  const std::string six = Words(6);  // 60 characters: the line holds 68 with the indent
  box.Type("a");
  EXPECT_EQ(box.edit.Text(), std::string(8, ' ') + "a");  // the first character is indented
  EXPECT_EQ(box.Caret(), 9);
  box.Type(six.substr(1));
  ASSERT_EQ(box.edit.LineLength(0), 68);
  box.Type("gg");  // 70 characters: not yet
  EXPECT_EQ(box.edit.LineCount(), 1);
  box.Type("g");                                                      // the 71st
  const std::string first = std::string(8, ' ') + six.substr(0, 59);  // up to its last blank
  EXPECT_EQ(box.edit.Text(), first + "\r\n" + std::string(8, ' ') + "ggg");
  EXPECT_EQ(box.CaretLine(), 1);
  EXPECT_EQ(box.Caret(), box.edit.Length());  // the caret at the end of the carried word
  EXPECT_EQ(box.edit.LineLength(0), 67);

  // Typing on: the word grows on the new line, and the next break comes at 71 again.
  box.Type("ggggg6 " + Words(6, 'm'));
  for (int line = 0; line < box.edit.LineCount(); ++line) {
    SCOPED_TRACE(line);
    EXPECT_LE(box.edit.LineLength(line), 70);
    EXPECT_EQ(box.edit.Line(line).substr(0, 8), std::string(8, ' '));
    EXPECT_NE(box.edit.Line(line)[8], ' ');
  }
  ASSERT_EQ(box.edit.LineCount(), 3);
  EXPECT_EQ(box.edit.Line(1).substr(8, 10), "gggggggg6 ");
  EXPECT_EQ(box.edit.Line(2), std::string(8, ' ') + "rrrrrrrr5 ");
}

TEST(WordWrap, OneLetterCarriedOverIsIndentedOnce) {
  // The blank stands at 69: the carried-over text is one character, which looks like a line
  // the user starts; the wrap's own change must not be indented a second time.
  TypingBox box({8, 70});
  box.Type(Words(6) + "g h");
  EXPECT_EQ(box.edit.Text(), std::string(8, ' ') + Words(6) + "g\r\n" + std::string(8, ' ') + "h");
  EXPECT_EQ(box.Caret(), box.edit.Length());
}

TEST(WordWrap, LeftMarginZeroInsertsNoBlanks) {
  TypingBox box({0, 70});
  const std::string seven = Words(7);  // 70 characters
  box.Type(seven);
  EXPECT_EQ(box.edit.Text(), seven);  // 70: no break, and no indent at the start
  box.Type("h");
  EXPECT_EQ(box.edit.Text(), seven.substr(0, 69) + "\r\nh");
  box.Type("hhhhhhh7\nnext");
  EXPECT_EQ(box.edit.Text(), seven.substr(0, 69) + "\r\nhhhhhhhh7\r\nnext");
}

TEST(WordWrap, LongWordAfterTheIndentBreaksAtTheCaret) {
  TypingBox box({8, 70});
  box.Type("x");
  box.Type(std::string(70, 'y'));  // 8 blanks, x, 70 y: the blanks are the only ones
  // At 71 the last blank stands inside the indent (p = 7 <= 8): the line breaks at the caret.
  EXPECT_EQ(box.edit.Line(0), std::string(8, ' ') + "x" + std::string(62, 'y'));
  EXPECT_EQ(box.edit.Line(1).substr(0, 8), std::string(8, ' '));
}

TEST(WordWrap, NoBlankAtAllIsNotBroken) {
  TypingBox box({0, 70});
  box.Type(std::string(75, 'z'));
  EXPECT_EQ(box.edit.Text(), std::string(75, 'z'));
  box.Type("\nw");
  EXPECT_EQ(box.edit.Line(1), "w");  // margin 0: nothing in front

  // With the indent: 70 characters pasted, one typed to 71, no blank among them.
  TypingBox indented({8, 70});
  indented.edit.ReplaceSelection(std::string(70, 'z'), true);
  indented.Type("z");
  EXPECT_EQ(indented.edit.Text(), std::string(71, 'z'));
  indented.Type("\nw");
  EXPECT_EQ(indented.edit.Line(1), std::string(8, ' ') + "w");
}

TEST(WordWrap, BlankAtOrBeforeTheLeftMarginBreaksAtTheCaret) {
  TypingBox box({8, 10});
  box.Type("xy");  // "        xy": 10 characters
  EXPECT_EQ(box.edit.Text(), std::string(8, ' ') + "xy");
  box.Type("z");  // 11: the last blank is at 7, within the margin
  EXPECT_EQ(box.edit.Text(), std::string(8, ' ') + "xyz\r\n");
  EXPECT_EQ(box.Caret(), box.edit.Length());
  box.Type("w");  // the user starts the new line: it is indented
  EXPECT_EQ(box.edit.Line(1), std::string(8, ' ') + "w");
}

TEST(WordWrap, PastedTextAndTheProgramsOwnChangesAreLeftAlone) {
  TypingBox box({8, 70});
  box.edit.ReplaceSelection(Words(9), true);  // 90 characters at once: never 71 at the caret
  EXPECT_EQ(box.edit.Text(), Words(9));
  EXPECT_EQ(box.applied, 0);

  // The program fills the box: not modified by the user, so nothing happens.
  TypingBox shown({8, 70});
  shown.edit.SetText("");
  shown.edit.ReplaceSelection("x");
  EXPECT_EQ(shown.edit.Text(), "x");
  // While editBusy is on nothing happens either, even to a modified box.
  shown.edit.SetModified(true);
  shown.editBusy = true;
  shown.edit.SetSelection(0, 1);
  shown.edit.ReplaceSelection("y", true);
  EXPECT_EQ(shown.edit.Text(), "y");
  EXPECT_EQ(shown.applied, 0);
}

TEST(WordWrap, SelectionMeansNothingToDo) {
  ui::EditControl edit(601);
  edit.SetText("a");
  edit.SetModified(true);
  edit.SetSelection(0, 1);
  EXPECT_FALSE(WrapTypedLine(edit, false, false, {8, 70}));
  edit.SetSelection(1, 1);
  ASSERT_TRUE(WrapTypedLine(edit, false, false, {8, 70}));
  EXPECT_FALSE(WrapTypedLine(edit, false, true, {8, 70}));  // while wrapping
}

TEST(WordWrap, PlanOfAWrapNamesTheReplacements) {
  ui::EditControl edit(601);
  const std::string line = std::string(8, ' ') + Words(6) + "ggg";  // 71 characters
  edit.SetText("first\r\n" + line);
  edit.SetModified(true);
  edit.SetSelection(edit.Length(), edit.Length());
  std::optional<WrapPlan> plan = WrapTypedLine(edit, false, false, {8, 70});
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->kind, WrapPlan::Kind::Wrap);
  ASSERT_EQ(plan->steps.size(), 2u);
  const int blank = 7 + 67;  // offset of the line's last blank: "first\r\n" and 67 more
  EXPECT_EQ(plan->steps[0].start, blank);
  EXPECT_EQ(plan->steps[0].end, blank + 1);
  EXPECT_EQ(plan->steps[0].text, "\r\n");
  EXPECT_EQ(plan->steps[1].start, blank + 2);
  EXPECT_EQ(plan->steps[1].text, std::string(8, ' '));
  ApplyWrap(edit, *plan);
  EXPECT_EQ(edit.Text(), "first\r\n" + line.substr(0, 67) + "\r\n" + std::string(8, ' ') + "ggg");
  EXPECT_EQ(edit.SelectionEnd(), plan->caret);
  EXPECT_EQ(plan->caret, edit.Length());
}

TEST(WordWrap, IndentMovesACaretAtTheLineStartToItsEnd) {
  // The user deleted the first of two characters: one is left and the caret stands before it.
  ui::EditControl edit(601);
  edit.SetText("ab");
  edit.SetSelection(0, 1);
  edit.ReplaceSelection("", true);
  ASSERT_EQ(edit.Text(), "b");
  std::optional<WrapPlan> plan = WrapTypedLine(edit, false, false, {0, 70});
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->kind, WrapPlan::Kind::Indent);
  EXPECT_TRUE(plan->steps.empty());
  EXPECT_EQ(plan->caret, 1);
  // A blank typed first is not indented.
  edit.SetText(" ");
  edit.SetModified(true);
  edit.SetSelection(1, 1);
  EXPECT_FALSE(WrapTypedLine(edit, false, false, {8, 70}));
}

}  // namespace
}  // namespace wm::testing
