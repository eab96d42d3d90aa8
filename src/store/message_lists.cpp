// The rules of the message lists: summary lines, distinct names and subjects, the views.
#include "store/message_lists.h"

#include "packets/qwk.h"

namespace wm {

namespace {

// A name field cut before its second space: "JOHN Q PUBLIC" gives "JOHN Q", "ALL" padded
// with blanks gives "ALL ", a name without two spaces stays whole.
std::string_view NamePart(std::string_view field) {
  std::size_t first = field.find(' ');
  std::size_t second = first == std::string_view::npos ? first : field.find(' ', first + 1);
  return second == std::string_view::npos ? field : field.substr(0, second);
}

}  // namespace

std::string SummaryLine(std::string_view from, std::string_view to, std::string_view subject) {
  std::string line(NamePart(from));
  line.append(" > ").append(NamePart(to)).append(" : ").append(subject);
  return line;
}

void DistinctTexts::Start(const ui::ListControl& list) {
  entries_.clear();
  seen_.clear();
  for (int i = 0; i < list.Count(); ++i) entries_.emplace(list.Text(i));
}

void DistinctTexts::Add(std::string_view field) {
  std::string_view text = TrimRightView(field);
  if (!seen_.emplace(text).second) return;
  // Entries that begin with the text sort right from it on.
  auto next = entries_.lower_bound(text);
  if (next != entries_.end() && next->size() >= text.size() &&
      ui::CompareNoCase(std::string_view(*next).substr(0, text.size()), text) == 0)
    return;
  entries_.emplace_hint(next, text);
}

void DistinctTexts::Finish(ui::ListControl& list) {
  list.Clear();
  for (const std::string& entry : entries_) list.Append(entry);
  entries_.clear();
  seen_.clear();
}

long CollectView(const MessageLists& lists, ui::ListControl& view, std::string_view text) {
  view.Clear();
  if (text.empty()) return 0;
  for (int i = 0; i < lists.summaryList.Count(); ++i) {
    std::string_view line = lists.summaryList.Text(i);
    std::size_t arrow = line.find('>');
    if (arrow != std::string_view::npos && line.find(text, arrow) != std::string_view::npos)
      view.Append(lists.offsetList.Text(i));
  }
  return view.Count();
}

int FindExact(const ui::ListControl& list, std::string_view text) {
  int first = list.FindPrefix(text);
  for (int i = first; i >= 0;) {
    if (list.Text(i).size() == text.size()) return i;
    i = list.FindPrefix(text, i);
    if (i <= first) break;  // wrapped round
  }
  return -1;
}

std::string ConferenceName(const MessageLists& lists, int number) {
  std::string text = std::to_string(number);
  int i = FindExact(lists.conferenceNumbers, text);
  return i >= 0 ? lists.conferenceNames.TextCopy(i) : text;
}

std::string ConferenceNameOf(const MessageLists& lists, int number) {
  return ConferenceName(lists, number).substr(0, 25);
}

}  // namespace wm
