// The rules of the message lists: summary lines, distinct names and subjects, the views.
#include "store/message_lists.h"

#include <algorithm>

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

void SummaryLineInto(std::string& out, std::string_view from, std::string_view to,
                     std::string_view subject) {
  out.assign(NamePart(from)).append(" > ").append(NamePart(to)).append(" : ").append(subject);
}

std::string SummaryLine(std::string_view from, std::string_view to, std::string_view subject) {
  std::string line;
  SummaryLineInto(line, from, to, subject);
  return line;
}

void DistinctTexts::Start(const ui::ListControl& list) {
  arena_.clear();
  starts_.assign(1, 0);
  slots_.clear();  // made at the first text
  // A list built this way holds a prefix only before the longer entries it begins, so its
  // own order serves as the order they were met.
  for (int i = 0; i < list.Count(); ++i) Add(list.Text(i));
}

void DistinctTexts::Rehash(std::size_t slots) {
  slots_.assign(slots, 0);
  const std::size_t mask = slots - 1;
  for (std::uint32_t i = 0; i + 1 < starts_.size(); ++i) {
    std::size_t at = std::hash<std::string_view>{}(Text(i)) & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = i + 1;
  }
}

void DistinctTexts::Add(std::string_view field) {
  std::string_view text = TrimRightView(field);
  if (slots_.empty()) slots_.assign(1024, 0);
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = std::hash<std::string_view>{}(text)&mask;
  for (; slots_[at] != 0; at = (at + 1) & mask)
    if (Text(slots_[at] - 1) == text) return;
  auto number = static_cast<std::uint32_t>(starts_.size() - 1);
  arena_.append(text);
  starts_.push_back(static_cast<std::uint32_t>(arena_.size()));
  slots_[at] = number + 1;
  // At most half full, so a probe stays short.
  if (2 * starts_.size() > slots_.size()) Rehash(2 * slots_.size());
}

// A text is taken when no text that begins with it was met before it. Sorted without
// regard to case, the texts that begin with a text follow it in one run, and of those
// the first met is always taken, so a text is taken exactly when it was met before every
// other text of its run. Letter-case variants begin with each other: only the first met
// of them can be taken.
void DistinctTexts::Finish(ui::ListControl& list) {
  const std::size_t n = starts_.size() - 1;
  // The texts with a-z made A-Z: their plain byte order is the lists' order.
  std::string foldedArena = arena_;
  for (char& c : foldedArena)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  std::vector<std::string_view> folded(n);
  for (std::uint32_t i = 0; i < n; ++i)
    folded[i] = std::string_view(foldedArena).substr(starts_[i], starts_[i + 1] - starts_[i]);
  std::vector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    int c = folded[a].compare(folded[b]);
    return c != 0 ? c < 0 : a < b;
  });
  auto begins = [&](std::uint32_t text, std::uint32_t prefix) {
    return folded[text].starts_with(folded[prefix]);
  };
  constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  // For each text on the stack: the first met of the texts after it that begin with it.
  struct Open {
    std::uint32_t text, firstAfter;
  };
  std::vector<Open> stack;
  std::vector<bool> taken(n, false);
  auto close = [&] {
    Open top = stack.back();
    stack.pop_back();
    taken[top.text] = top.text < top.firstAfter;
    if (!stack.empty())
      stack.back().firstAfter = std::min({stack.back().firstAfter, top.text, top.firstAfter});
  };
  for (std::size_t k = 0; k < n; ++k) {
    std::uint32_t text = order[k];
    // A later letter-case variant: never taken, and met after the first of them.
    if (k > 0 && folded[text] == folded[order[k - 1]]) continue;
    while (!stack.empty() && !begins(text, stack.back().text)) close();
    stack.push_back({text, kNone});
  }
  while (!stack.empty()) close();

  list.Clear();
  for (std::uint32_t text : order)
    if (taken[text]) list.Append(Text(text));
  arena_.clear();
  starts_.assign(1, 0);
  slots_.clear();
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

std::size_t ConferenceNumberAt(std::string_view entry) {
  std::size_t digits = entry.size();
  while (digits > 0 && entry[digits - 1] >= '0' && entry[digits - 1] <= '9') --digits;
  if (digits == entry.size()) return entry.size();
  if (digits == 0) return 0;
  constexpr std::string_view kDash = " - ";
  return entry.substr(0, digits).ends_with(kDash) ? digits - kDash.size() : entry.size();
}

}  // namespace wm
