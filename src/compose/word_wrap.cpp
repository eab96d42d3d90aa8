// Word wrap and the line-start indent of the edit box.
#include "compose/word_wrap.h"

#include <algorithm>

namespace wm {

// Splits automatic wrapping into a decision and an edit: the first function only reads the edit
// box and returns replacements plus a final caret offset, and the second carries them out in
// order. A line at the margin is tested first, then a line just started.
std::optional<WrapPlan> WrapTypedLine(const ui::EditControl& edit, bool editBusy, bool wrapping,
                                      Margins margins) {
  if (editBusy || wrapping || !edit.Modified()) return std::nullopt;
  if (edit.SelectionStart() != edit.SelectionEnd()) return std::nullopt;
  const int caret = edit.SelectionEnd();
  const int line = edit.LineFromOffset(caret);
  const int lineStart = edit.LineIndex(line);
  const int length = edit.LineLength(line);
  // A negative left margin counts as 0, since the cast would otherwise turn it into a huge length.
  const std::string blanks(static_cast<std::size_t>(std::max(margins.left, 0)), ' ');

  WrapPlan plan;
  if (length == margins.right + 1) {
    std::size_t blank = edit.Line(line).rfind(' ');
    if (blank == std::string::npos) return std::nullopt;
    const int p = static_cast<int>(blank);
    plan.kind = WrapPlan::Kind::Wrap;
    // With margins 8 and 70, a last blank at 7 would carry 63 characters behind 8 new blanks: 71
    // again, so nothing gained.
    if (p > margins.left) {
      const int breakAt = lineStart + p;
      plan.steps.push_back({breakAt, breakAt + 1, "\r\n"});
      // Counted after the first step, which put two characters where the blank was.
      if (!blanks.empty()) plan.steps.push_back({breakAt + 2, breakAt + 2, blanks});
      // The new line: the margin's blanks and what followed the blank.
      plan.caret = breakAt + 2 + static_cast<int>(blanks.size()) + (length - p - 1);
    } else {
      plan.steps.push_back({caret, caret, "\r\n"});
      plan.caret = caret + 2;
    }
    return plan;
  }
  if (length == 1 && edit.Text()[static_cast<std::size_t>(lineStart)] != ' ') {
    plan.kind = WrapPlan::Kind::Indent;
    if (!blanks.empty()) plan.steps.push_back({lineStart, lineStart, blanks});
    // With a left margin of 0 the plan has no steps and only places the caret after the typed
    // character.
    plan.caret = lineStart + static_cast<int>(blanks.size()) + 1;
    return plan;
  }
  return std::nullopt;
}

void ApplyWrap(ui::EditControl& edit, const WrapPlan& plan) {
  for (const EditStep& step : plan.steps) {
    edit.SetSelection(step.start, step.end);
    edit.ReplaceSelection(step.text);
  }
  // Comes last because each replacement above moves the selection.
  edit.SetSelection(plan.caret, plan.caret);
}

}  // namespace wm
