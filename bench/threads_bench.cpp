// The thread view's tree (BuildThreads) of 10,000, 30,000, 100,000 and 300,000 messages, of two
// shapes: one chain of replies, each message answering the one before (the deepest tree a
// database can hold), and a bushy database as boards send them (a third of the messages begin
// a thread of their own, the others answer one of the last 300 messages, four in five by its
// id and the rest only by a "Re:" subject). The time a message of each size is printed as a
// ratio to the 10,000-message case of the same shape in the same run: 1 is linear.
//
// The messages' ids, subjects and the ids they answer are made once per size and shape,
// outside the timing; the build is what the thread view waits for between the lists and the
// lines it shows.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "store/threads.h"
#include "support/runs.h"

namespace {

enum Shape { kChain = 0, kBushy = 1 };

struct Messages {
  std::vector<std::string> ids, subjects, replyTo;
  std::vector<wm::ThreadMessage> views;
};

const Messages& MessagesOf(Shape shape, int count) {
  static std::map<std::pair<int, int>, Messages> made;
  Messages& m = made[{shape, count}];
  if (!m.views.empty()) return m;
  const auto n = static_cast<std::size_t>(count);
  m.ids.resize(n);
  m.subjects.resize(n);
  m.replyTo.resize(n);
  std::mt19937 random(static_cast<unsigned>(count));
  std::vector<std::size_t> threadOf(n);
  for (std::size_t i = 0; i < n; ++i) {
    m.ids[i] = "<" + std::to_string(i + 1) + ".general@board.example.org>";
    std::size_t answered = n;  // none
    bool byId = true;
    if (shape == kChain) {
      if (i > 0) answered = i - 1;
    } else if (i > 0 && random() % 3 != 0) {
      answered = i - 1 - random() % std::min<std::size_t>(i, 300);
      byId = random() % 5 != 0;
    }
    threadOf[i] = answered == n ? i : threadOf[answered];
    const std::string topic = "Thread number " + std::to_string(threadOf[i]) + " of the board";
    m.subjects[i] = answered == n ? topic : "Re: " + topic;
    if (answered != n && byId) m.replyTo[i] = m.ids[answered];
  }
  m.views.resize(n);
  for (std::size_t i = 0; i < n; ++i) m.views[i] = {m.ids[i], m.replyTo[i], m.subjects[i]};
  return m;
}

void Build(benchmark::State& state) {
  const Messages& m =
      MessagesOf(static_cast<Shape>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    wm::ThreadTree tree = wm::BuildThreads(m.views);
    benchmark::DoNotOptimize(tree.order.data());
    if (tree.order.size() != m.views.size()) state.SkipWithError("messages lost");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * m.views.size()));
}

BENCHMARK(Build)
    ->ArgNames({"shape", "messages"})
    ->ArgsProduct({{kChain, kBushy}, {10'000, 30'000, 100'000, 300'000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

class Reporter : public wm::bench::RatioReporter {
 public:
  Reporter() : wm::bench::RatioReporter({}) {}

  void PrintSummary(std::ostream& out) const {
    out << "\nThe time a message against the 10,000-message build of the same shape (1 is "
           "linear):\n";
    for (int shape : {kChain, kBushy}) {
      const std::string prefix = "Build/shape:" + std::to_string(shape) + "/messages:";
      const double base = Time(prefix + "10000") / 10'000;
      for (int count : {10'000, 30'000, 100'000, 300'000}) {
        const double t = Time(prefix + std::to_string(count));
        if (t > 0 && base > 0)
          out << "  " << (shape == kChain ? "chain" : "bushy") << " " << count << ": " << t
              << " ms, ratio " << t / count / base << "\n";
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (!wm::bench::Initialize(
          argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=5"}))
    return 1;
  // Nothing is written to disk, so there is no folder to remove.
  return wm::bench::RunWithSummary<Reporter>([] { return std::string(); });
}
