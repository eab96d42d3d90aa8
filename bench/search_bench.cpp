// Searching: the message-body search of EvaluateSearch over a packet of 100,000 messages
// (about 340 MB of MESSAGES.DAT, warm in the page cache) against a plain sequential read of
// the same file in the same run, and the summary-line search alone over the same 100,000
// lines.
//
// The messages are about 3.3 KB of mail-like words in lines of about 60 characters; one in a
// hundred holds the phrase looked for ("wrenmail bridge", in mixed case, half of them broken
// over a line end). The body search is the body test alone under And, as a user asks for a
// text in the message; BodySearchOneThread is the same search on one thread. The summary
// search looks for a sender, an addressee and a subject under Or. Repetitions are
// interleaved with the reads; the ratios are printed at the end.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include "platform/headless/scripted_host.h"
#include "setup/body_search.h"
#include "shell/main_window.h"
#include "support/loads.h"
#include "support/qwk_text.h"
#include "support/runs.h"

namespace {

namespace fsys = std::filesystem;

constexpr int kMessages = 100'000;
constexpr int kConferences = 40;
constexpr const char* kPhrase = "wrenmail bridge";

struct Database {
  std::string dir, path;
  std::uint64_t bytes = 0;
  int withPhrase = 0;
};

std::string TempRoot() {
  static const std::string root = wm::bench::MakeTempDir("wrenmail-search-bench");
  return root;
}

const Database& MakeDatabase() {
  static std::unique_ptr<Database> made;
  if (made) return *made;
  made = std::make_unique<Database>();
  Database& db = *made;
  db.dir = TempRoot() + "/work";
  fsys::create_directories(db.dir);
  db.path = db.dir + "/MESSAGES.DAT";
  std::ofstream out(db.path, std::ios::binary);
  out << wm::bench::Field("Produced by the search benchmark", 128);
  wm::bench::TextMaker words(17);
  std::vector<std::string> names = wm::bench::BoardNames();
  for (int i = 0; i < kMessages; ++i) {
    std::string text;
    const std::size_t target = 3100 + static_cast<std::size_t>(words.Below(300));
    bool phrase = i % 100 == 37;
    std::size_t at = phrase ? static_cast<std::size_t>(words.Below(3000)) : std::string::npos;
    while (text.size() < target) {
      std::string line = words.Line(60);
      if (text.size() >= at) {
        // Half of them broken over the line end, as a board wraps its lines.
        line += i % 200 == 37 ? " Wrenmail" : " WrenMail Bridge";
        if (i % 200 == 37) {
          text.append(line).push_back('\xE3');
          line = "BRIDGE " + words.Line(40);
        }
        at = std::string::npos;
      }
      text.append(line).push_back('\xE3');
    }
    db.withPhrase += phrase;
    const std::string& from = names[static_cast<std::size_t>(words.Below(3000))];
    const std::string& to = i % 3 ? names[static_cast<std::size_t>(words.Below(3000))] : "ALL";
    out << wm::bench::MessageWithText("1", to, from, "Subject " + std::to_string(i % 7000),
                                      i * kConferences / kMessages, std::move(text));
  }
  out.close();
  db.bytes = fsys::file_size(db.path);
  return db;
}

// A main window with the database loaded once, as after start-up.
struct Searcher {
  Searcher() : db(MakeDatabase()), window(host, db.dir) {
    host.ConfirmLoads();
    wm::bench::PrepareInbox(window, db.dir, "JOHN DOE", kConferences);
    window.Parts().store.LoadDatabase();
  }
  void BodyQuery() {
    wm::SearchQuery q;
    q.useFrom = q.useTo = q.useSubject = false;
    q.useBody = true;
    q.matchAll = true;
    window.Parts().search.SetQuery(q, kPhrase);
  }
  void SummaryQuery() {
    window.Parts().search.SetQuery({}, {});
    window.Shared().settings.entryFrom.set("Mary Sur");
    window.Shared().settings.entryTo.set("TOM S");
    window.Shared().settings.entrySubject.set("Subject 612");
  }

  const Database& db;
  wm::headless::ScriptedHost host;
  wm::MainWindow window;
};

Searcher& TheSearcher() {
  static Searcher searcher;
  return searcher;
}

void BodySearch(benchmark::State& state) {
  Searcher& s = TheSearcher();
  s.BodyQuery();
  std::size_t found = 0;
  for (auto _ : state) found = s.window.Parts().search.EvaluateSearch().size();
  if (found != static_cast<std::size_t>(s.db.withPhrase)) state.SkipWithError("wrong result count");
  state.counters["found"] = static_cast<double>(found);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.db.bytes));
}

void BodySearchOneThread(benchmark::State& state) {
  Searcher& s = TheSearcher();
  std::vector<std::uint64_t> offsets;
  for (int i = 0; i < s.window.Shared().lists.offsetList.Count(); ++i)
    offsets.push_back(std::stoull(s.window.Shared().lists.offsetList.TextCopy(i)));
  wm::BodyPattern pattern(kPhrase);
  std::size_t found = 0;
  for (auto _ : state) {
    std::vector<std::uint8_t> hits =
        wm::FindInBodies(s.window.Shared().fs, s.db.path, offsets, pattern, 1);
    found = static_cast<std::size_t>(std::count(hits.begin(), hits.end(), 1));
  }
  if (found != static_cast<std::size_t>(s.db.withPhrase)) state.SkipWithError("wrong result count");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.db.bytes));
}

void SummarySearch(benchmark::State& state) {
  Searcher& s = TheSearcher();
  s.SummaryQuery();
  std::size_t found = 0;
  for (auto _ : state) found = s.window.Parts().search.EvaluateSearch().size();
  state.counters["found"] = static_cast<double>(found);
  state.counters["lines"] = s.window.Shared().lists.summaryList.Count();
}

void SequentialRead(benchmark::State& state) {
  const Database& db = MakeDatabase();
  wm::bench::ReadThrough(state, db.dir, db.path, db.bytes);
}

BENCHMARK(BodySearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BodySearchOneThread)->Unit(benchmark::kMillisecond);
BENCHMARK(SummarySearch)->Unit(benchmark::kMillisecond);
BENCHMARK(SequentialRead)->Unit(benchmark::kMillisecond);

class RatioReporter : public wm::bench::RatioReporter {
 public:
  RatioReporter() : wm::bench::RatioReporter({true, false, false}) {}

  void PrintSummary(std::ostream& out) const {
    double read = Time("SequentialRead"), body = Time("BodySearch"),
           one = Time("BodySearchOneThread"), summary = Time("SummarySearch");
    const Database& db = MakeDatabase();
    out << "\n"
        << kMessages << " messages, " << db.bytes / 1'000'000 << " MB, " << db.withPhrase
        << " holding the phrase:\n";
    if (read > 0 && body > 0)
      out << "  body search " << body << " ms, " << body / read
          << " x the sequential read (target <= 2, and < 800 ms)\n";
    if (read > 0 && one > 0) out << "  on one thread " << one << " ms, " << one / read << " x\n";
    if (summary > 0) out << "  summary search " << summary << " ms (target < 20 ms)\n";
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (!wm::bench::Initialize(
          argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=5"}))
    return 1;
  MakeDatabase();
  return wm::bench::RunWithSummary<RatioReporter>(TempRoot);
}
