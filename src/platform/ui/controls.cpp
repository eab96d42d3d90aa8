/*
 * Keeps the state of controls in memory and tells an attached view what changed. Setters store the
 * new value first and then notify, so a view called back reads the new state from the control it
 * is handed. While an update is open, content and selection notices shrink to one flag that
 * EndUpdate turns into a single Reset. ListControl packs its texts into one buffer and finds
 * prefixes by binary search, while EditControl holds one string and works out line starts only
 * when they are asked for.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <numeric>

namespace wm::ui {

namespace {

// Works on unsigned values so that bytes from 0x80 up sort after ASCII whether or not char is
// signed.
unsigned char Fold(char c) {
  auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

bool BeginsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace

// Folding goes to upper case, which decides where punctuation falls: "ab" sorts before "a_",
// because B (0x42) is below the underscore (0x5F). When one text is the start of the other, the
// shorter comes first.
int CompareNoCase(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// ---- Control ----

void Control::Move(Rect r) {
  if (r == rect_) return;
  rect_ = r;
  NotifyState();
}

void Control::Show(bool shown) {
  if (shown == visible_) return;
  visible_ = shown;
  NotifyState();
}

void Control::Enable(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  NotifyState();
}

void Control::EndUpdate() {
  // Updates nest, and only the outermost EndUpdate sends the Reset; a surplus call at depth 0 does
  // nothing. The flag is cleared before the call, so an update the view opens and closes inside
  // Reset does not send the same Reset again.
  if (updateDepth_ > 0 && --updateDepth_ == 0 && resetPending_) {
    resetPending_ = false;
    if (view_) view_->Reset(*this);
  }
}

void Control::NotifyReset() {
  if (Updating()) {
    resetPending_ = true;
  } else if (view_) {
    view_->Reset(*this);
  }
}

void Control::NotifyInserted(int index, int count) {
  if (Updating()) {
    resetPending_ = true;
  } else if (view_) {
    view_->Inserted(*this, index, count);
  }
}

void Control::NotifyRemoved(int index, int count) {
  if (Updating()) {
    resetPending_ = true;
  } else if (view_) {
    view_->Removed(*this, index, count);
  }
}

void Control::NotifySelection() {
  if (Updating()) {
    resetPending_ = true;
  } else if (view_) {
    view_->SelectionChanged(*this);
  }
}

void Control::NotifyState() {
  // Unlike the other notices, this one goes out at once even while an update is open.
  if (view_) view_->StateChanged(*this);
}

void ListControl::EntriesChanged(int index, int count) {
  index = std::max(index, 0);
  // Cuts the range to the rows that exist: 5 entries from index 8 in a list of 10 become 2. An
  // index at or past the end leaves no positive count, so nothing is sent.
  count = std::min(count, Count() - index);
  if (count > 0 && View() != nullptr && !Updating()) View()->EntriesChanged(*this, index, count);
}

void ButtonControl::SetChecked(bool on) {
  if (on == checked_) return;
  checked_ = on;
  NotifyState();
}

void ButtonControl::SetText(std::string_view text) {
  text_ = text;
  NotifyState();
}

void TextControl::SetText(std::string_view text) {
  text_ = limit_ > 0 ? text.substr(0, limit_) : text;
  NotifyState();
}

void TextControl::SetLimit(std::size_t characters) {
  limit_ = characters;
  if (limit_ > 0 && text_.size() > limit_) text_.resize(limit_);
  NotifyState();
}

// ---- ListControl ----

std::string_view ListControl::Text(int index) const {
  // The view returned points into arena_, so a later insertion can leave it dangling; TextCopy
  // gives a text that lasts.
  if (index < 0 || index >= Count()) return {};
  return std::string_view(arena_.data() + starts_[index], lens_[index]);
}

int ListControl::Append(std::string_view text) {
  return InsertAt(-1, text);
}

int ListControl::InsertSorted(std::string_view text) {
  // After every entry that compares equal, so equal texts keep their order of arrival.
  int lo = 0, hi = Count();
  // With "Ann", "bob", "Carl" and a new "BOB", mid 1 compares equal and moves lo to 2, then "Carl"
  // moves hi to 2, so it lands at 2, after "bob". The search relies on the entries already being
  // in order.
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (CompareNoCase(Text(mid), text) <= 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return InsertAt(lo, text);
}

int ListControl::InsertAt(int index, std::string_view text) {
  int n = Count();
  if (index < 0 || index > n) index = n;
  // The bytes go to the end of arena_ wherever the entry is inserted, so existing offsets stay
  // valid and only starts_ and lens_ shift.
  auto start = static_cast<std::uint32_t>(arena_.size());
  arena_.insert(arena_.end(), text.begin(), text.end());
  starts_.insert(starts_.begin() + index, start);
  lens_.insert(lens_.begin() + index, static_cast<std::uint32_t>(text.size()));
  // The other entries are known to be in order, so checking the two neighbours is enough. Once
  // false, the flag stays false until Clear, and lookups go through order_.
  if (inOrder_) {
    bool afterPrev = index == 0 || CompareNoCase(Text(index - 1), text) <= 0;
    bool beforeNext = index == n || CompareNoCase(text, Text(index + 1)) <= 0;
    inOrder_ = afterPrev && beforeNext;
  }
  orderValid_ = false;
  // The selection follows its entry, which has moved down by one. With no selection, -1 is below
  // every valid index and stays.
  if (selection_ >= index) ++selection_;
  NotifyInserted(index, 1);
  return index;
}

// Drops only the entry's offset and length. Its bytes stay in arena_, since closing the gap would
// shift the offsets of other entries. Removing an entry cannot break the order, so inOrder_ is
// kept.
void ListControl::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  starts_.erase(starts_.begin() + index);
  lens_.erase(lens_.begin() + index);
  orderValid_ = false;
  if (selection_ == index)
    selection_ = -1;
  else if (selection_ > index)
    --selection_;
  if (starts_.empty()) Clear();
  NotifyRemoved(index, 1);
}

void ListControl::Clear() {
  arena_.clear();
  starts_.clear();
  lens_.clear();
  order_.clear();
  orderValid_ = true;
  inOrder_ = true;
  selection_ = -1;
  NotifyReset();
}

void ListControl::EnsureIndex() const {
  // A list in order needs no index, so order_ may be stale while inOrder_ holds; orderValid_ is
  // still false then, and the first lookup after order is lost sorts afresh.
  if (orderValid_ || inOrder_) return;
  order_.resize(starts_.size());
  std::iota(order_.begin(), order_.end(), 0u);
  std::stable_sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) {
    return CompareNoCase(Text(static_cast<int>(a)), Text(static_cast<int>(b))) < 0;
  });
  orderValid_ = true;
}

int ListControl::FindPrefix(std::string_view prefix, int start) const {
  int n = Count();
  if (n == 0) return -1;
  // A start below -1, or at the last entry or beyond, begins again at the top, so from is a valid
  // index.
  int from = (start < -1 || start >= n - 1) ? 0 : start + 1;
  if (inOrder_) {
    // Entries beginning with the prefix form one run [lo, hi) of the sorted entries.
    int lo = 0, hi = n;
    while (lo < hi) {
      int mid = lo + (hi - lo) / 2;
      if (CompareNoCase(Text(mid), prefix) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    // With "Ann", "bob", "Bobby", "Carl" and prefix "bo", lo is 1. Start 1 gives from 2 and
    // returns "Bobby"; start 2 gives from 3, where "Carl" does not match, and wraps to 1.
    if (lo == n || !BeginsWithNoCase(Text(lo), prefix)) return -1;
    if (from <= lo) return lo;
    if (from < n && BeginsWithNoCase(Text(from), prefix)) return from;
    return lo;  // wrapped round
  }
  EnsureIndex();
  auto first = std::lower_bound(order_.begin(), order_.end(), prefix,
                                [this](std::uint32_t e, std::string_view p) {
                                  return CompareNoCase(Text(static_cast<int>(e)), p) < 0;
                                });
  // The run in order_ is sorted by text, not by position, so all of it is walked for the lowest
  // index from `from` on, and for the lowest before it in case the search must wrap.
  int best = -1, bestWrapped = -1;
  for (auto it = first; it != order_.end() && BeginsWithNoCase(Text(static_cast<int>(*it)), prefix);
       ++it) {
    int i = static_cast<int>(*it);
    if (i >= from) {
      if (best < 0 || i < best) best = i;
    } else if (bestWrapped < 0 || i < bestWrapped) {
      bestWrapped = i;
    }
  }
  return best >= 0 ? best : bestWrapped;
}

int ListControl::SelectPrefix(std::string_view prefix) {
  int i = FindPrefix(prefix, -1);
  if (i >= 0) Select(i);
  return i;
}

void ListControl::Select(int index) {
  if (index < -1 || index >= Count()) index = -1;
  if (index == selection_) return;
  selection_ = index;
  NotifySelection();
}

void ListControl::SetEditText(std::string_view text) {
  if (editText_ == text) return;
  editText_ = text;
  NotifyState();
}

void ListControl::ShrinkToFit() {
  arena_.shrink_to_fit();
  starts_.shrink_to_fit();
  lens_.shrink_to_fit();
  order_.shrink_to_fit();
}

std::size_t ListControl::MemoryBytes() const {
  return arena_.capacity() +
         (starts_.capacity() + lens_.capacity() + order_.capacity()) * sizeof(std::uint32_t);
}

// ---- EditControl ----

void EditControl::SetText(std::string_view text) {
  text_ = text;
  selStart_ = selEnd_ = 0;
  modified_ = false;
  Changed(false);
}

void EditControl::SetEncoding(TextEncoding encoding) {
  if (encoding == encoding_) return;
  encoding_ = encoding;
  NotifyReset();
}

void EditControl::SetLinesWrapped(bool on) {
  if (on == linesWrapped_) return;
  linesWrapped_ = on;
  NotifyState();
}

void EditControl::ReplaceSelection(std::string_view text, bool byUser) {
  int start = std::min(selStart_, selEnd_), end = std::max(selStart_, selEnd_);
  if (byUser) {
    // Room is counted as if the selection were already gone: 19190 bytes with 10 selected leave
    // room for 19. Text the program filled past the limit gives 0, yet the user can still delete a
    // selection.
    int room = kUserLimit - (Length() - (end - start));
    if (room < 0) room = 0;
    if (static_cast<int>(text.size()) > room) text = text.substr(0, static_cast<std::size_t>(room));
    if (text.empty() && start == end) return;
  }
  text_.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), text);
  selStart_ = selEnd_ = start + static_cast<int>(text.size());
  if (byUser) modified_ = true;
  Changed(byUser);
}

void EditControl::AppendText(std::string_view text) {
  SetSelection(Length(), Length());
  ReplaceSelection(text);
}

void EditControl::SetSelection(int start, int end) {
  int n = Length();
  // A negative end means the end of the text, so (0, -1) selects everything. Start may exceed end,
  // which is why users of the pair take min and max.
  if (start < 0) start = 0;
  if (end < 0 || end > n) end = n;
  if (start > n) start = n;
  selStart_ = start;
  selEnd_ = end;
  NotifySelection();
}

std::string EditControl::SelectedText() const {
  return Range(std::min(selStart_, selEnd_), std::max(selStart_, selEnd_));
}

void EditControl::EnsureLines() const {
  if (linesValid_) return;
  lineStarts_.clear();
  lineStarts_.push_back(0);
  // Only the pair CR LF breaks a line. "ab\r\ncd" gives starts 0 and 4, and a break at the very
  // end opens an empty last line. Writing i + 1 on the left avoids the wraparound of size() - 1 on
  // empty text.
  for (std::size_t i = 0; i + 1 < text_.size(); ++i)
    if (text_[i] == '\r' && text_[i + 1] == '\n') lineStarts_.push_back(static_cast<int>(i + 2));
  linesValid_ = true;
}

int EditControl::LineCount() const {
  EnsureLines();
  return static_cast<int>(lineStarts_.size());
}

int EditControl::LineIndex(int line) const {
  EnsureLines();
  if (line < 0 || line >= static_cast<int>(lineStarts_.size())) return -1;
  return lineStarts_[static_cast<std::size_t>(line)];
}

int EditControl::LineLength(int line) const {
  int start = LineIndex(line);
  if (start < 0) return 0;
  int next = LineIndex(line + 1);
  return (next < 0 ? Length() : next - 2) - start;
}

int EditControl::LineFromOffset(int offset) const {
  EnsureLines();
  // Finds the last start not past the offset, so both bytes of a line break belong to the line
  // they end.
  auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  return static_cast<int>(it - lineStarts_.begin()) - 1;
}

std::string EditControl::Line(int line) const {
  int start = LineIndex(line);
  if (start < 0) return {};
  return text_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(LineLength(line)));
}

std::string EditControl::Range(int start, int end) const {
  start = std::clamp(start, 0, Length());
  // The end is held to at least start, so a reversed range yields an empty string.
  end = std::clamp(end, start, Length());
  return text_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

void EditControl::Changed(bool) {
  // Line starts are dropped before anyone is told, so the view and onChange can ask for lines at
  // once. onChange runs even while an update holds back the Reset.
  linesValid_ = false;
  ++revision_;
  NotifyReset();
  if (onChange) onChange();
}

}  // namespace wm::ui
