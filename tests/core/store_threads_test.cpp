// The thread tree: deep chains of replies, cycles, missing parents, and the same trees as the
// first way of building them (each message's chain of parents walked whole) gave.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/controls.h"
#include "store/threads.h"

namespace wm {
namespace {

// The first way, kept as the measure of the new one: before a message is put under its
// parent, the parent's whole chain is walked to see that it does not lead back to the
// message. Quadratic on a long chain, plain to check by eye.
ThreadTree WalkedThreads(const std::vector<ThreadMessage>& messages) {
  const auto n = static_cast<std::uint32_t>(messages.size());
  constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  auto folded = [](std::string_view text) {
    std::string out(text);
    for (char& c : out)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
  };
  std::unordered_map<std::string_view, std::uint32_t> byId;
  std::unordered_map<std::string, std::uint32_t> bySubject;
  for (std::uint32_t i = 0; i < n; ++i) {
    if (!messages[i].id.empty()) byId.emplace(messages[i].id, i);
    std::string_view base = BaseSubject(messages[i].subject);
    if (!base.empty()) bySubject.emplace(folded(base), i);
  }
  std::vector<std::uint32_t> parent(n, kNone);
  auto leadsTo = [&](std::uint32_t from, std::uint32_t target) {
    for (std::uint32_t p = from, steps = 0; p != kNone && steps <= n; p = parent[p], ++steps)
      if (p == target) return true;
    return false;
  };
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint32_t p = kNone;
    if (auto it = byId.find(messages[i].replyTo); !messages[i].replyTo.empty() && it != byId.end())
      p = it->second;
    if (p == kNone) {
      std::string_view subject = messages[i].subject;
      while (!subject.empty() && subject.front() == ' ') subject.remove_prefix(1);
      if (subject.size() >= 3 && ui::CompareNoCase(subject.substr(0, 3), "Re:") == 0)
        if (auto it = bySubject.find(folded(BaseSubject(subject))); it != bySubject.end())
          p = it->second;
    }
    if (p != kNone && p != i && !leadsTo(p, i)) parent[i] = p;
  }
  ThreadTree tree;
  std::vector<std::pair<std::uint32_t, std::uint16_t>> stack;
  for (std::uint32_t root = 0; root < n; ++root) {
    if (parent[root] != kNone) continue;
    stack.emplace_back(root, 0);
    while (!stack.empty()) {
      auto [m, d] = stack.back();
      stack.pop_back();
      tree.order.push_back(m);
      tree.depth.push_back(d);
      std::vector<std::uint32_t> kids;
      for (std::uint32_t c = 0; c < n; ++c)
        if (parent[c] == m) kids.push_back(c);
      auto deeper = static_cast<std::uint16_t>(std::min<int>(d + 1, 0xFFFF));
      for (std::size_t k = kids.size(); k-- > 0;) stack.emplace_back(kids[k], deeper);
    }
  }
  return tree;
}

using Order = std::vector<std::uint32_t>;
using Depths = std::vector<std::uint16_t>;

TEST(ThreadBuild, SmallTreesComeOutAsTheWalkedBuildGaveThem) {
  struct Case {
    const char* name;
    std::vector<ThreadMessage> messages;
    Order order;
    Depths depth;
  } cases[] = {
      {"empty", {}, {}, {}},
      {"one", {{"<1>", "", "Hi"}}, {0}, {0}},
      {"self-reply", {{"<1>", "<1>", "Hi"}}, {0}, {0}},
      {"reply-before-its-parent", {{"<2>", "<1>", "Re: Hi"}, {"<1>", "", "Hi"}}, {1, 0}, {0, 1}},
      {"three-cycle-the-last-closing-it-stays-a-root",
       {{"<1>", "<3>", "a"}, {"<2>", "<1>", "b"}, {"<3>", "<2>", "c"}},
       {2, 0, 1},
       {0, 1, 2}},
      {"missing-parent-and-no-re-is-a-root",
       {{"<1>", "", "Hi"}, {"<2>", "<404>", "Other"}},
       {0, 1},
       {0, 0}},
      {"missing-parent-falls-back-to-the-subject",
       {{"<1>", "", "Hi"}, {"<2>", "<404>", " re: HI "}},
       {0, 1},
       {0, 1}},
      {"replies-keep-file-order-under-their-parent",
       {{"<1>", "", "a"},
        {"<2>", "<1>", "b"},
        {"<3>", "", "c"},
        {"<4>", "<1>", "d"},
        {"<5>", "<2>", "e"}},
       {0, 1, 4, 3, 2},
       {0, 1, 2, 1, 0}},
      {"first-of-a-duplicate-id-counts",
       {{"<1>", "", "a"}, {"<1>", "", "b"}, {"<3>", "<1>", "c"}},
       {0, 2, 1},
       {0, 1, 0}},
      {"subject-cycle-through-re", {{"<1>", "<2>", "Re: x"}, {"<2>", "", "Re: x"}}, {1, 0}, {0, 1}},
  };
  for (const Case& c : cases) {
    ThreadTree built = BuildThreads(c.messages);
    EXPECT_EQ(built.order, c.order) << c.name;
    EXPECT_EQ(built.depth, c.depth) << c.name;
    ThreadTree walked = WalkedThreads(c.messages);
    EXPECT_EQ(built.order, walked.order) << c.name;
    EXPECT_EQ(built.depth, walked.depth) << c.name;
  }
}

TEST(ThreadBuild, RandomForestsWithCyclesAndMissingParentsMatchTheWalkedBuild) {
  std::mt19937 random(21);
  const std::vector<std::string> subjects = {
      "Bikes", "Re: Bikes", "RE: re: bikes", "Cars", "Re: Cars", "Re: Boats", "", "  Re:  "};
  std::vector<std::string> ids;
  ids.reserve(60);
  for (int k = 0; k < 60; ++k) ids.push_back("<" + std::to_string(k) + "@b>");
  for (int round = 0; round < 3000; ++round) {
    const int n = 1 + static_cast<int>(random() % 40);
    std::vector<ThreadMessage> messages(static_cast<std::size_t>(n));
    for (ThreadMessage& m : messages) {
      // Ids drawn from fewer than the messages now and then, so some repeat; replies name
      // ids that may be later, missing, or the message's own.
      const auto pool = static_cast<std::size_t>(round % 3 == 0 ? n / 2 + 1 : ids.size());
      m.id = random() % 8 == 0 ? std::string_view() : std::string_view(ids[random() % pool]);
      m.replyTo = random() % 3 == 0 ? std::string_view() : std::string_view(ids[random() % pool]);
      m.subject = subjects[random() % subjects.size()];
    }
    ThreadTree built = BuildThreads(messages), walked = WalkedThreads(messages);
    ASSERT_EQ(built.order, walked.order) << "round " << round;
    ASSERT_EQ(built.depth, walked.depth) << "round " << round;
  }
}

// Ids "<i>" for every message, each answering the one before (or, reversed, the one after).
std::vector<std::string> Ids(std::size_t n) {
  std::vector<std::string> ids(n);
  for (std::size_t i = 0; i < n; ++i) ids[i] = "<" + std::to_string(i) + ">";
  return ids;
}

TEST(ThreadBuild, ALongChainIsOneThreadAsDeepAsTheDepthCanSay) {
  constexpr std::size_t n = 300'000;
  const std::vector<std::string> ids = Ids(n);
  std::vector<ThreadMessage> forward(n), backward(n);
  for (std::size_t i = 0; i < n; ++i) {
    forward[i] = {ids[i], i > 0 ? std::string_view(ids[i - 1]) : std::string_view(), "Chain"};
    backward[i] = {ids[i], i + 1 < n ? std::string_view(ids[i + 1]) : std::string_view(), "Chain"};
  }
  // The first message closes the chain into a ring by answering the last: the last then
  // heads it, since its parent's chain would lead back to it.
  std::vector<ThreadMessage> ring = forward;
  ring[0].replyTo = ids[n - 1];
  ThreadTree f = BuildThreads(forward), b = BuildThreads(backward), r = BuildThreads(ring);
  ASSERT_EQ(f.order.size(), n);
  ASSERT_EQ(b.order.size(), n);
  ASSERT_EQ(r.order.size(), n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto depth = static_cast<std::uint16_t>(std::min<std::size_t>(i, 0xFFFF));
    ASSERT_EQ(f.order[i], i);
    ASSERT_EQ(f.depth[i], depth) << i;
    ASSERT_EQ(b.order[i], n - 1 - i);
    ASSERT_EQ(b.depth[i], depth) << i;
    ASSERT_EQ(r.order[i], i == 0 ? n - 1 : i - 1);
    ASSERT_EQ(r.depth[i], depth) << i;
  }
}

}  // namespace
}  // namespace wm
