// The pack of a database of 100,000 messages (about 300 MB): Repair (the walk and the copy
// a deletion makes) and Sort by Date and by Subject (the walk, the sort of the keys, and the
// copy read back in the new order), against copying the same file with an fsync at the end.
//
// The file is made once per run in a temporary folder (TMPDIR), its messages of about 3 KB
// with dates and subjects that run against their file order, so a sort moves every one.
// Between repetitions, outside the timing, the backup takes the database's name again.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "store/folders.h"
#include "support/qwk_text.h"
#include "support/runs.h"

namespace {

namespace fsys = std::filesystem;

constexpr int kMessages = 100'000;

struct Database {
  std::string dir, path;
  std::uint64_t bytes = 0;
};

const Database& TheDatabase() {
  static const Database db = [] {
    Database d;
    d.dir = wm::bench::MakeTempDir("wrenmail-pack-bench");
    d.path = d.dir + "/MESSAGES.DAT";
    std::ofstream out(d.path, std::ios::binary);
    out << wm::bench::Field("Produced by the pack benchmark", 128);
    std::mt19937 random(kMessages);
    for (int i = 0; i < kMessages; ++i) {
      std::string m = wm::bench::PlainMessage(std::to_string(i + 1), "ALL", "SYSOP",
                                              "Subject " + std::to_string(kMessages - i),
                                              i * 40 / kMessages, random);
      // Dates from 12-31-99 back into the 1980s: the newest first.
      const int day = kMessages - i;
      const int year = 80 + day / 5000, month = 1 + day / 400 % 12, date = 1 + day % 28;
      char text[9];
      std::snprintf(text, sizeof text, "%02d-%02d-%02d", month, date, year % 100);
      m.replace(8, 8, text);
      out << m;
    }
    out.close();
    d.bytes = fsys::file_size(d.path);
    return d;
  }();
  return db;
}

void Pack(benchmark::State& state, const wm::PackOptions& options) {
  const Database& db = TheDatabase();
  wm::dos::FileSystem fs(db.dir);
  const std::string backup = db.dir + "/MESSAGES.bak";
  for (auto _ : state) {
    auto result = wm::PackDatabase(fs, db.dir, "MESSAGES.DAT", true, options);
    state.PauseTiming();
    if (result != wm::PackResult::Packed) state.SkipWithError("not packed");
    if (fsys::file_size(db.path) != db.bytes) state.SkipWithError("messages lost");
    fsys::rename(backup, db.path);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * db.bytes));
}

void Repair(benchmark::State& state) {
  Pack(state, {});
}

void SortByDate(benchmark::State& state) {
  Pack(state, {true, wm::SortField::Date});
}

void SortBySubject(benchmark::State& state) {
  Pack(state, {true, wm::SortField::Subject});
}

void CopyAndSync(benchmark::State& state) {
  const Database& db = TheDatabase();
  wm::bench::ReadWriteCopy(state, db.dir, db.path, db.bytes, true);
}

BENCHMARK(Repair)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SortByDate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SortBySubject)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CopyAndSync)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public wm::bench::RatioReporter {
 public:
  RatioReporter() : wm::bench::RatioReporter({.withArgs = false}) {}

  void PrintSummary(std::ostream& out) const {
    double copy = Time("CopyAndSync");
    out << "\nThe pack of " << kMessages << " messages (" << TheDatabase().bytes / 1'000'000
        << " MB) against a copy of the same file with an fsync:\n";
    for (const char* pack : {"Repair", "SortByDate", "SortBySubject"}) {
      double t = Time(pack);
      if (t > 0 && copy > 0) out << "  " << pack << ": ratio " << t / copy << "\n";
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (!wm::bench::Initialize(
          argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=3"}))
    return 1;
  return wm::bench::RunWithSummary<RatioReporter>([] { return TheDatabase().dir; });
}
