// The rules of the message lists: summary lines, distinct names and subjects, the views.
#include "store/message_lists.h"

#include "packets/qwk.h"

namespace wm {

// "JOHN Q PUBLIC" gives "JOHN Q", "ALL" padded with blanks gives "ALL ", a name without two
// spaces stays whole.
std::string_view NamePart(std::string_view field) {
  std::size_t first = field.find(' ');
  std::size_t second = first == std::string_view::npos ? first : field.find(' ', first + 1);
  return second == std::string_view::npos ? field : field.substr(0, second);
}

std::string_view AddresseeOf(std::string_view line) {
  std::size_t arrow = line.find(" > ");
  if (arrow == std::string_view::npos) return {};
  std::size_t start = arrow + 2;
  std::size_t colon = line.find(" : ", start);
  // The addressee keeps the blank on each side, so whole words can be told.
  std::size_t end = colon == std::string_view::npos ? line.size() : colon + 1;
  return line.substr(start, end - start);
}

bool AddressedTo(std::string_view addressee, std::string_view name) {
  if (name.find_first_not_of(' ') == std::string_view::npos) return false;
  std::string padded = " " + std::string(addressee) + " ";
  for (std::size_t i = 0; i + name.size() + 2 <= padded.size(); ++i) {
    if (padded[i] != ' ' || padded[i + name.size() + 1] != ' ') continue;
    if (ui::CompareNoCase(std::string_view(padded).substr(i + 1, name.size()), name) == 0)
      return true;
  }
  return false;
}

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

long CollectView(const MessageLists& lists, ui::ListControl& view, std::string_view name) {
  view.Clear();
  if (name.empty()) return 0;
  for (int i = 0; i < lists.summaryList.Count(); ++i)
    if (AddressedTo(AddresseeOf(lists.summaryList.Text(i)), name))
      view.Append(lists.offsetList.Text(i));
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
