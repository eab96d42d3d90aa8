// Thread trees from ids and "Re:" subjects.
#include "store/threads.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/ui/controls.h"

namespace wm {

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// Message indices by a key of theirs (an id, a subject) in one open-addressed table, the
// first message of a key keeping it: a lookup costs a probe of the table and a look at one
// key, where a map of nodes costs three scattered reads, and nothing is allocated a message.
class KeyIndex {
 public:
  explicit KeyIndex(std::size_t keys) {
    std::size_t capacity = 16;
    while (capacity < keys + keys / 3) capacity *= 2;  // at most three in four slots taken
    slots_.assign(capacity, Slot{0, kNone});
    mask_ = capacity - 1;
  }
  // `same(j)`: message j's key is the one hashed to `hash`.
  template <class Same>
  void Add(std::size_t hash, std::uint32_t index, const Same& same) {
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      Slot& slot = slots_[at];
      if (slot.index == kNone) {
        slot = {Tag(hash), index};
        return;
      }
      if (slot.tag == Tag(hash) && same(slot.index)) return;
    }
  }
  // Asks for the slot of `hash` ahead of its use, so lookups of several keys wait on the
  // memory together rather than one by one.
  void Prefetch(std::size_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }
  template <class Same>
  std::uint32_t Find(std::size_t hash, const Same& same) const {
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      const Slot& slot = slots_[at];
      if (slot.index == kNone) return kNone;
      if (slot.tag == Tag(hash) && same(slot.index)) return slot.index;
    }
  }

 private:
  struct Slot {
    std::uint32_t tag, index;
  };
  static std::uint32_t Tag(std::size_t hash) { return static_cast<std::uint32_t>(hash >> 32); }
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

std::size_t HashOf(std::string_view key) {
  return std::hash<std::string_view>()(key);
}

// The hash of a subject as its capitals: folded into `scratch`, which is kept from one
// subject to the next.
std::size_t FoldedHash(std::string_view subject, std::string& scratch) {
  scratch.assign(subject);
  for (char& c : scratch)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return HashOf(scratch);
}

// A subject that begins (after blanks) with "Re:" answers another of its base subject.
bool IsReply(std::string_view subject) {
  while (!subject.empty() && subject.front() == ' ') subject.remove_prefix(1);
  return subject.size() >= 3 && ui::CompareNoCase(subject.substr(0, 3), "Re:") == 0;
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
  // Every key hashed first, in one pass over the texts; then the tables are filled and asked
  // with their slots fetched a few messages ahead.
  std::vector<std::string_view> base(n);
  std::vector<std::size_t> idHash(n), subjectHash(n), answersHash(n);
  std::string scratch;
  for (std::uint32_t i = 0; i < n; ++i) {
    idHash[i] = HashOf(messages[i].id);
    answersHash[i] = HashOf(messages[i].replyTo);
    base[i] = BaseSubject(messages[i].subject);
    subjectHash[i] = FoldedHash(base[i], scratch);
  }
  constexpr std::uint32_t kAhead = 8;
  KeyIndex byId(n), bySubject(n);  // the first message of a subject
  for (std::uint32_t i = 0; i < n; ++i) {
    if (i + kAhead < n) {
      byId.Prefetch(idHash[i + kAhead]);
      bySubject.Prefetch(subjectHash[i + kAhead]);
    }
    const std::string_view id = messages[i].id;
    if (!id.empty()) byId.Add(idHash[i], i, [&](std::uint32_t j) { return messages[j].id == id; });
    if (!base[i].empty())
      bySubject.Add(subjectHash[i], i,
                    [&](std::uint32_t j) { return dos::EqualNoCase(base[j], base[i]); });
  }
  // Parents are given in file order. When message i is given one, i heads its own tree, so
  // the parent's chain leads back to i exactly when i heads the parent's tree as well. The
  // trees are kept as sets that know their head, so the question costs no walk up a chain.
  std::vector<std::uint32_t> parent(n, kNone);
  std::vector<std::uint32_t> set(n), head(n);
  std::vector<std::uint8_t> rank(n, 0);
  for (std::uint32_t i = 0; i < n; ++i) set[i] = head[i] = i;
  auto find = [&](std::uint32_t x) {
    while (set[x] != x) {
      set[x] = set[set[x]];
      x = set[x];
    }
    return x;
  };
  for (std::uint32_t i = 0; i < n; ++i) {
    if (i + kAhead < n) byId.Prefetch(answersHash[i + kAhead]);
    std::uint32_t p = kNone;
    if (const std::string_view answers = messages[i].replyTo; !answers.empty())
      p = byId.Find(answersHash[i], [&](std::uint32_t j) { return messages[j].id == answers; });
    if (p == kNone && !base[i].empty() && IsReply(messages[i].subject))
      p = bySubject.Find(subjectHash[i],
                         [&](std::uint32_t j) { return dos::EqualNoCase(base[j], base[i]); });
    if (p == kNone || p == i) continue;
    std::uint32_t above = find(p);
    if (head[above] == i) continue;  // a cycle: i stays a root
    parent[i] = p;
    std::uint32_t below = find(i);
    const std::uint32_t top = head[above];
    if (rank[below] > rank[above]) std::swap(below, above);
    set[below] = above;
    if (rank[below] == rank[above]) ++rank[above];
    head[above] = top;
  }
  // Children in file order, then a walk from each root in file order: a message, then its
  // replies' trees, then the next reply to its own parent.
  std::vector<std::uint32_t> firstChild(n, kNone), nextSibling(n, kNone), lastChild(n, kNone);
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint32_t p = parent[i];
    if (p == kNone) continue;
    if (lastChild[p] == kNone)
      firstChild[p] = i;
    else
      nextSibling[lastChild[p]] = i;
    lastChild[p] = i;
  }
  ThreadTree tree;
  tree.order.reserve(n);
  tree.depth.reserve(n);
  std::vector<std::pair<std::uint32_t, std::uint16_t>> stack;
  for (std::uint32_t root = 0; root < n; ++root) {
    if (parent[root] != kNone) continue;
    stack.emplace_back(root, 0);
    while (!stack.empty()) {
      auto [m, d] = stack.back();
      stack.pop_back();
      tree.order.push_back(m);
      tree.depth.push_back(d);
      if (m != root && nextSibling[m] != kNone) stack.emplace_back(nextSibling[m], d);
      if (firstChild[m] != kNone)
        stack.emplace_back(firstChild[m], static_cast<std::uint16_t>(std::min<int>(d + 1, 0xFFFF)));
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
