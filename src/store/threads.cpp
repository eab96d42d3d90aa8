// Thread trees from ids and "Re:" subjects.
#include "store/threads.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "platform/ui/controls.h"

namespace wm {

namespace {

// Builds the reply tree from ids and subjects in three passes: index the messages, choose at most
// one parent for each, then link the children and walk down from each root. Subject keys are
// folded here so that lookups ignore ASCII letter case. The two functions at the end serve the
// display: one makes the indent for a depth, the other takes the subject out of a summary line.
std::string Folded(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace

// The result is a view into the caller's text, and a subject of nothing but "Re:" comes back
// empty.
std::string_view BaseSubject(std::string_view subject) {
  for (;;) {
    while (!subject.empty() && subject.front() == ' ') subject.remove_prefix(1);
    if (subject.size() >= 3 && ui::CompareNoCase(subject.substr(0, 3), "Re:") == 0)
      subject.remove_prefix(3);
    else
      break;
  }
  while (!subject.empty() && subject.back() == ' ') subject.remove_suffix(1);
  return subject;
}

ThreadTree BuildThreads(std::span<const ThreadMessage> messages) {
  const auto n = static_cast<std::uint32_t>(messages.size());
  constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  // The keys are views into the caller's strings, which must outlive the call.
  std::unordered_map<std::string_view, std::uint32_t> byId;
  std::unordered_map<std::string, std::uint32_t> bySubject;  // first message of a subject
  for (std::uint32_t i = 0; i < n; ++i) {
    // emplace keeps the entry already there, so of two messages with the same id the earlier one
    // gets the replies.
    if (!messages[i].id.empty()) byId.emplace(messages[i].id, i);
    std::string_view base = BaseSubject(messages[i].subject);
    if (!base.empty()) bySubject.emplace(Folded(base), i);
  }
  std::vector<std::uint32_t> parent(n, kNone);
  // Follows the parents chosen so far from one message upwards. If 0 answers 1 and 1 answers 0,
  // message 0 is put under 1 first; then the chain from 0 reaches 1, so 1 stays a root.
  auto leadsTo = [&](std::uint32_t from, std::uint32_t target) {
    for (std::uint32_t p = from, steps = 0; p != kNone && steps <= n; p = parent[p], ++steps)
      if (p == target) return true;
    return false;
  };
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint32_t p = kNone;
    if (auto it = byId.find(messages[i].replyTo); !messages[i].replyTo.empty() && it != byId.end())
      p = it->second;
    // Any id that was found, even the message's own, rules out the search by subject.
    if (p == kNone) {
      std::string_view subject = messages[i].subject;
      while (!subject.empty() && subject.front() == ' ') subject.remove_prefix(1);
      // A repeated subject without "Re:" starts its own thread.
      if (subject.size() >= 3 && ui::CompareNoCase(subject.substr(0, 3), "Re:") == 0)
        if (auto it = bySubject.find(Folded(BaseSubject(subject))); it != bySubject.end())
          p = it->second;
    }
    if (p != kNone && p != i && !leadsTo(p, i)) parent[i] = p;
  }
  // Children in file order, then a walk from each root in file order.
  std::vector<std::uint32_t> firstChild(n, kNone), nextSibling(n, kNone), lastChild(n, kNone);
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint32_t p = parent[i];
    if (p == kNone) continue;
    // lastChild lets a reply be appended without walking its siblings, and keeps file order.
    if (lastChild[p] == kNone)
      firstChild[p] = i;
    else
      nextSibling[lastChild[p]] = i;
    lastChild[p] = i;
  }
  ThreadTree tree;
  tree.order.reserve(n);
  tree.depth.reserve(n);
  // An explicit stack, so a long chain of replies cannot exhaust the call stack.
  std::vector<std::pair<std::uint32_t, std::uint16_t>> stack;
  for (std::uint32_t root = 0; root < n; ++root) {
    if (parent[root] != kNone) continue;
    stack.emplace_back(root, 0);
    while (!stack.empty()) {
      auto [m, d] = stack.back();
      stack.pop_back();
      tree.order.push_back(m);
      tree.depth.push_back(d);
      // Pushed last child first, so the first is taken next.
      std::vector<std::uint32_t> kids;
      for (std::uint32_t c = firstChild[m]; c != kNone; c = nextSibling[c]) kids.push_back(c);
      // Depth stops at 65535 instead of wrapping to 0, which would look like a root.
      auto deeper = static_cast<std::uint16_t>(std::min<int>(d + 1, 0xFFFF));
      for (std::size_t k = kids.size(); k-- > 0;) stack.emplace_back(kids[k], deeper);
    }
  }
  return tree;
}

std::string ThreadIndent(std::uint16_t depth, bool utf8) {
  if (depth == 0) return {};
  // Depth 3 gives six blanks before the corner; from depth 8 on it stays at sixteen.
  std::string out(std::size_t{2} * std::min<std::uint16_t>(depth, 8), ' ');
  out += utf8 ? "\xE2\x94\x94 " : "\xC0 ";
  return out;
}

std::string_view SubjectOfSummary(std::string_view line) {
  std::size_t arrow = line.find(" > ");
  if (arrow == std::string_view::npos) return {};
  // Searching after the arrow skips a " : " in front of it: "A : B > C : Hi" gives "Hi".
  std::size_t colon = line.find(" : ", arrow + 3);
  return colon == std::string_view::npos ? std::string_view() : line.substr(colon + 3);
}

}  // namespace wm
