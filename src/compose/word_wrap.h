#pragma once
// Word wrap while the user types in the edit box: a line that reaches the right margin plus
// one character breaks at its last blank, and a line the user starts is indented by the left
// margin. Pure: WrapTypedLine looks at the edit box and says what to change; the caller
// applies it with ApplyWrap while `wrapping` is on, so the notifications its own changes
// send are left alone.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/controls.h"

namespace wm {

struct Margins {
  int left = 8;    // blanks in front of every line the user starts (0 to 67)
  int right = 70;  // a line breaks when it reaches right + 1 characters (10 to 77)
};

// One replacement: select [start, end) and replace it by text. Offsets are those of the box
// when this step is applied, after the steps before it.
struct EditStep {
  int start = 0, end = 0;
  std::string text;
};

struct WrapPlan {
  enum class Kind {
    Wrap,    // the caret's line broke at the margin
    Indent,  // the user started a line: the left margin's blanks go in front
  };
  Kind kind = Kind::Wrap;
  std::vector<EditStep> steps;  // in order
  int caret = 0;                // where the caret stands afterwards
};

// What one notification of the edit box asks for, or nothing:
// - nothing while editBusy or `wrapping` is on, while the box is not modified, or while a
//   selection is made;
// - the caret's line is right + 1 characters long: the line breaks at its last blank. That
//   blank becomes "\r\n" and the left margin's blanks go in front of the carried-over
//   text, the caret at the end of the new line; when the last blank stands at or before the
//   left margin, "\r\n" goes in at the caret instead, with no blanks. A line without a
//   blank is not broken;
// - the caret's line is one character long and that is no blank: the left margin's blanks
//   go in front of it and the caret to the end of the line.
// The length is tested for equality, so text pasted past the margin is not broken.
std::optional<WrapPlan> WrapTypedLine(const ui::EditControl& edit, bool editBusy, bool wrapping,
                                      Margins margins);

// Carries the steps out as changes of the program (never cut at the user's limit) and puts
// the caret. Run it with `wrapping` on: the box notifies its owner of every step.
void ApplyWrap(ui::EditControl& edit, const WrapPlan& plan);

}  // namespace wm
