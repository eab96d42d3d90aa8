// Loading a database: LoadDatabase (the walk under the progress dialog, the lists, the view
// lists) against a plain sequential read of the same MESSAGES.DAT in the same run.
//
// Files of 20,000, 50,000 and 100,000 messages of about 3 KB are made once per run in a
// temporary folder (TMPDIR), grouped by conference as boards send them: 40 conferences,
// names drawn from 3,000 (first and last names, in mixed letter case as some boards send
// them), one message in twenty to the user and about a third to ALL, and subjects as real
// packets have them: two in three are a subject of their own, the rest follow a thread of
// about ten messages. The scripted host presses OK in the progress dialog at once. Every
// load is the first of a run (names and subjects are collected too). Repetitions are
// interleaved with the sequential reads. At the end the ratios, the growth from 20,000 to
// 100,000 and the list memory per message are printed.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/headless/scripted_host.h"
#include "shell/main_window.h"
#include "support/loads.h"
#include "support/qwk_text.h"
#include "support/runs.h"

namespace {

namespace fsys = std::filesystem;

constexpr int kSizes[] = {20'000, 50'000, 100'000};
constexpr int kConferences = 40;
const char* const kUser = "JOHN DOE";

struct Database {
  std::string dir, path;
  std::uint64_t bytes = 0;
};

std::string TempRoot() {
  static const std::string root = wm::bench::MakeTempDir("wrenmail-load-bench");
  return root;
}

const Database& MakeDatabase(int count) {
  static std::map<int, Database> made;
  auto it = made.find(count);
  if (it != made.end()) return it->second;
  Database db;
  db.dir = TempRoot() + "/work-" + std::to_string(count);
  fsys::create_directories(db.dir);
  db.path = db.dir + "/MESSAGES.DAT";
  std::ofstream out(db.path, std::ios::binary);
  out << wm::bench::Field("Produced by the load benchmark", 128);
  std::mt19937 random(count);
  static const char* const kFirst[] = {"JOHN", "Mary", "DAVE", "Sue", "BOB",
                                       "Ann",  "MIKE", "Liz",  "TOM", "Kim"};
  static const char* const kTopics[] = {"Re: ", "", "Fwd: ", "", "Re: Re: "};
  auto name = [&] {
    auto n = random() % 3000;
    return std::string(kFirst[n % 10]) + " Surname" + std::to_string(n / 10);
  };
  for (int i = 0; i < count; ++i) {
    int conference = i * kConferences / count;
    std::string from = name();
    int kind = static_cast<int>(random() % 20);
    std::string to = kind == 0 ? kUser : kind < 7 ? "ALL" : name();
    std::string subject = random() % 3 != 0
                              ? kTopics[i % 5] + std::string("Subject ") + std::to_string(i)
                              : "Thread " + std::to_string(i / 10);
    out << wm::bench::PlainMessage("1", to, from, subject, conference, random);
  }
  out.close();
  db.bytes = fsys::file_size(db.path);
  return made.emplace(count, db).first->second;
}

// A main window on the scripted host with its WORK directory and the conference tables.
struct Loader {
  explicit Loader(const Database& db) : window(host, db.dir) {
    host.ConfirmLoads();
    wm::bench::PrepareInbox(window, db.dir, kUser, kConferences);
  }
  // Each load is a first load of a run, as at start-up.
  void Prepare() {
    wm::bench::ForgetLoad(window);
    host.dialogCanvas.ops.clear();
  }
  std::size_t ListBytes() {
    auto& l = window.Shared().lists;
    std::size_t sum = 0;
    for (const wm::ui::ListControl* list :
         {&l.databaseList, &l.dbConferenceList, &l.summaryList, &l.conferenceNames,
          &l.conferenceNumbers, &l.dbConferenceOffsets, &l.offsetList, &l.nameList, &l.subjectList,
          &l.personalList, &l.toAllList})
      sum += list->MemoryBytes();
    return sum;
  }

  wm::headless::ScriptedHost host;
  wm::MainWindow window;
};

std::map<int, double> listBytesPerMessage;

void LoadDatabase(benchmark::State& state) {
  int count = static_cast<int>(state.range(0));
  const Database& db = MakeDatabase(count);
  auto loader = std::make_unique<Loader>(db);
  for (auto _ : state) {
    state.PauseTiming();
    loader->Prepare();
    state.ResumeTiming();
    loader->window.Parts().store.LoadDatabase();
  }
  if (loader->window.Parts().store.State().messageCount != count)
    state.SkipWithError("wrong message count");
  // The lists after a load, with the summary line of the first message selected as a show
  // leaves them.
  loader->window.Parts().store.RestorePosition(1);
  loader->window.Parts().store.SyncSelections();
  double perMessage = static_cast<double>(loader->ListBytes()) / count;
  listBytesPerMessage[count] = perMessage;
  state.counters["list_bytes_per_message"] = perMessage;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * db.bytes));
}

void SequentialRead(benchmark::State& state) {
  const Database& db = MakeDatabase(static_cast<int>(state.range(0)));
  wm::bench::ReadThrough(state, db.dir, db.path, db.bytes);
}

BENCHMARK(LoadDatabase)->Arg(20'000)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(SequentialRead)->Arg(20'000)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

class RatioReporter : public wm::bench::RatioReporter {
 public:
  RatioReporter() : wm::bench::RatioReporter({}) {}

  void PrintSummary(std::ostream& out) const {
    auto time = [&](const char* what, int count) {
      return Time(std::string(what) + "/" + std::to_string(count));
    };
    out << "\nLoadDatabase against a sequential read of the same file (target <= 3 at 100,000):\n";
    for (int count : kSizes) {
      double read = time("SequentialRead", count), load = time("LoadDatabase", count);
      if (read > 0 && load > 0)
        out << "  " << count << " messages (" << MakeDatabase(count).bytes / 1'000'000
            << " MB): ratio " << load / read << ", list memory " << listBytesPerMessage.at(count)
            << " bytes/message (target <= 150)\n";
    }
    double load20 = time("LoadDatabase", 20'000), load100 = time("LoadDatabase", 100'000);
    if (load20 > 0 && load100 > 0)
      out << "  growth 100,000 vs 20,000: " << load100 / load20 << " (target <= 5.5)\n";
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Repetitions of the load and of the plain read take turns, so a slow spell of the
  // machine touches both.
  if (!wm::bench::Initialize(
          argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=5"}))
    return 1;
  return wm::bench::RunWithSummary<RatioReporter>(TempRoot);
}
