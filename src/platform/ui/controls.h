#pragma once
// Control models: the state of the edit box, list and combo boxes, buttons and static
// texts. Core logic and tests work on these; the Qt layer only shows them and replays
// the user's actions into them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/geometry.h"

namespace wm::ui {

class Control;

// Byte strings compared with the letters a-z taken as A-Z: -1, 0 or 1. The order of sorted
// lists.
int CompareNoCase(std::string_view a, std::string_view b);

// What the platform view of a control is told. Changes made between BeginUpdate and
// EndUpdate reach the view as one Reset.
class ControlView {
 public:
  virtual ~ControlView() = default;
  virtual void Reset(Control& c) = 0;                           // contents replaced
  virtual void Inserted(Control& c, int index, int count) = 0;  // list rows
  virtual void Removed(Control& c, int index, int count) = 0;   // list rows
  virtual void SelectionChanged(Control& c) = 0;
  virtual void StateChanged(Control& c) = 0;  // geometry, shown, enabled, checked, text
  // List rows shown otherwise, their texts the same (a read mark, a count beside them).
  virtual void EntriesChanged(Control& /*c*/, int /*index*/, int /*count*/) {}
};

class Control {
 public:
  explicit Control(int id) : id_(id) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  int Id() const { return id_; }
  const Rect& Geometry() const { return rect_; }
  void Move(Rect r);
  bool Visible() const { return visible_; }
  void Show(bool shown);
  bool Enabled() const { return enabled_; }
  void Enable(bool enabled);

  void SetView(ControlView* view) { view_ = view; }
  ControlView* View() const { return view_; }
  void BeginUpdate() { ++updateDepth_; }
  void EndUpdate();

 protected:
  bool Updating() const { return updateDepth_ > 0; }
  void NotifyReset();
  void NotifyInserted(int index, int count);
  void NotifyRemoved(int index, int count);
  void NotifySelection();
  void NotifyState();

 private:
  int id_;
  Rect rect_;
  bool visible_ = true;
  bool enabled_ = true;
  ControlView* view_ = nullptr;
  int updateDepth_ = 0;
  bool resetPending_ = false;
};

// A push button, check box or radio button.
class ButtonControl : public Control {
 public:
  using Control::Control;
  bool Checked() const { return checked_; }
  void SetChecked(bool on);
  const std::string& Text() const { return text_; }
  void SetText(std::string_view text);

 private:
  bool checked_ = false;
  std::string text_;
};

// A static text, group frame or one-line edit field. An edit field with a limit takes at
// most that many characters, typed or set.
class TextControl : public Control {
 public:
  using Control::Control;
  const std::string& Text() const { return text_; }
  void SetText(std::string_view text);
  std::size_t Limit() const { return limit_; }
  void SetLimit(std::size_t characters);  // 0: no limit

 private:
  std::string text_;
  std::size_t limit_ = 0;
};

// A list box or combo box. Entries are either appended (they go to the end) or inserted
// sorted (to their place, letters compared without regard to case). Lookups find the first
// entry that begins with a text, without regard to case; they use a sorted index, never a
// scan, so lists of 100,000 summary lines stay fast.
class ListControl : public Control {
 public:
  explicit ListControl(int id, bool sorted = true) : Control(id), sorted_(sorted) {}

  bool Sorted() const { return sorted_; }
  int Count() const { return static_cast<int>(starts_.size()); }
  std::string_view Text(int index) const;
  std::string TextCopy(int index) const { return std::string(Text(index)); }

  // Adds as the list's kind does it: inserted sorted in a sorted list, appended otherwise.
  int Add(std::string_view text) { return sorted_ ? InsertSorted(text) : Append(text); }
  int Append(std::string_view text);
  int InsertSorted(std::string_view text);
  int InsertAt(int index, std::string_view text);  // index -1 appends
  void Delete(int index);
  void Clear();

  // First entry at or after start + 1 (wrapping round) that begins with prefix; -1 if none.
  // start -1 searches from the top.
  int FindPrefix(std::string_view prefix, int start = -1) const;
  // FindPrefix from the top that also selects the entry found (the selection stays when
  // nothing is found); returns the index or -1.
  int SelectPrefix(std::string_view prefix);

  int Selection() const { return selection_; }
  void Select(int index);  // -1 clears; out of range clears

  // The field of an editable combo box: what the user typed or chose.
  const std::string& EditText() const { return editText_; }
  void SetEditText(std::string_view text);

  // Gives back the room kept for entries still to come, once a big fill is done.
  void ShrinkToFit();

  // Which entries are UTF-8 text rather than the DOS character set, asked by the platform
  // when it shows an entry; unset, none is. The owner answers (the summary lines know their
  // messages), so the list stores nothing for it.
  std::function<bool(int index)> utf8Entry;
  // What the platform shows before and after an entry, in the DOS character set (a read
  // mark, a count of unread messages), asked when it shows the entry; unset, nothing. The
  // entry's own text, which lookups and choices read, stays as it is.
  std::function<std::string(int index)> entryPrefix, entrySuffix;
  // The prefixes or suffixes of these entries changed: the platform shows them again.
  void EntriesChanged(int index, int count);
  // Heap bytes held by the entries, for the benchmarks.
  std::size_t MemoryBytes() const;

 private:
  void EnsureIndex() const;

  bool sorted_;
  std::vector<char> arena_;
  std::vector<std::uint32_t> starts_;  // entry i is arena_[starts_[i], starts_[i]+lens_[i])
  std::vector<std::uint32_t> lens_;
  int selection_ = -1;
  std::string editText_;
  // Entry numbers in case-insensitive order, built on demand for lookups.
  mutable std::vector<std::uint32_t> order_;
  mutable bool orderValid_ = true;
  bool inOrder_ = true;  // every entry is in case-insensitive order: order_ is the identity
};

// The multi-line edit box: CR LF line breaks, offsets counting both bytes, a selection
// whose end is the caret, and change notifications delivered at once to the owner.
class EditControl : public Control {
 public:
  static constexpr int kUserLimit = 19199;
  explicit EditControl(int id) : Control(id) {}

  const std::string& Text() const { return text_; }
  int Length() const { return static_cast<int>(text_.size()); }
  void SetText(std::string_view text);  // selection to 0; modified cleared
  // An emptied box holds no message: its text is DOS bytes again.
  void Clear() {
    encoding_ = TextEncoding::Cp437;  // told with the text
    SetText({});
  }

  // How the platform shows the bytes and turns what is typed into bytes; the bytes held are
  // never converted. A message marked UTF-8 is shown as UTF-8, everything else as code page 437.
  void SetEncoding(TextEncoding encoding);
  TextEncoding Encoding() const { return encoding_; }

  // Replaces the selection and puts the caret after the new text. A change by the
  // program is never cut; one typed by the user stops at kUserLimit characters.
  void ReplaceSelection(std::string_view text, bool byUser = false);
  // Inserts at the end, as the program fills the box line by line.
  void AppendText(std::string_view text);

  int SelectionStart() const { return selStart_; }
  int SelectionEnd() const { return selEnd_; }
  void SetSelection(int start, int end);
  std::string SelectedText() const;

  int LineCount() const;           // an empty box has one line
  int LineIndex(int line) const;   // offset of the line's first character; -1 if none
  int LineLength(int line) const;  // without its line break
  int LineFromOffset(int offset) const;
  std::string Line(int line) const;
  std::string Range(int start, int end) const;

  bool Modified() const { return modified_; }
  void SetModified(bool on) { modified_ = on; }
  // Counts the changes of the text: the same number, the same text (what is worked out from
  // it may be kept until it changes).
  std::uint64_t Revision() const { return revision_; }

  // How the platform shows a line wider than the box: broken into rows at its width, or on
  // one row that scrolls sideways. The text is the same either way.
  bool LinesWrapped() const { return linesWrapped_; }
  void SetLinesWrapped(bool on);

  // The owner's change notification (word wrap hangs on it).
  std::function<void()> onChange;

 private:
  void Changed(bool byUser);
  void EnsureLines() const;

  std::string text_;
  int selStart_ = 0, selEnd_ = 0;
  bool modified_ = false;
  TextEncoding encoding_ = TextEncoding::Cp437;
  bool linesWrapped_ = false;
  std::uint64_t revision_ = 0;
  mutable std::vector<int> lineStarts_;
  mutable bool linesValid_ = false;
};

}  // namespace wm::ui
