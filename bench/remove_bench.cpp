// Deleting a message: RemoveMessage of the message in the middle of a database of 100,000
// messages (about 300 MB), against copying the same file in the same run.
//
// The file is made once per run in a temporary folder (TMPDIR): block 0, then messages of
// about 3 KB (header and text lines of words ending in 0xE3) in 40 conferences. Each
// deletion copies the file without its middle message to temp.xdb, puts it on the disk
// (fsync), keeps the old file as the backup and renames the copy into place; between
// repetitions, outside the timing, the backup takes the database's name again. The
// baselines copy the same file to another file of the same folder: through a read/write
// loop of 1 MB buffers with an fsync at the end (the same work of the disk as a deletion),
// the same loop without the fsync, and std::filesystem::copy_file (in the kernel, no
// fsync); the copy is removed between repetitions, outside the timing, as a deletion frees
// no file while timed. Repetitions are interleaved. At the end the ratios are printed.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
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

// One message of plain words to ALL from the SYSOP.
std::string MessageBytes(int number, int conference, std::mt19937& random) {
  return wm::bench::PlainMessage(std::to_string(number), "ALL", "SYSOP",
                                 "Subject " + std::to_string(number), conference, random);
}

struct Database {
  std::string dir, path;
  std::uint64_t bytes = 0;
  std::uint64_t middleOffset = 0;  // the header of message 50,000
};

const Database& TheDatabase() {
  static const Database db = [] {
    Database d;
    d.dir = wm::bench::MakeTempDir("wrenmail-remove-bench");
    d.path = d.dir + "/MESSAGES.DAT";
    std::ofstream out(d.path, std::ios::binary);
    out << wm::bench::Field("Produced by the remove benchmark", 128);
    std::mt19937 random(kMessages);
    std::uint64_t offset = 128;
    for (int i = 0; i < kMessages; ++i) {
      if (i == kMessages / 2) d.middleOffset = offset;
      std::string m = MessageBytes(i + 1, i * 40 / kMessages, random);
      offset += m.size();
      out << m;
    }
    out.close();
    d.bytes = fsys::file_size(d.path);
    return d;
  }();
  return db;
}

void RemoveMessage(benchmark::State& state) {
  const Database& db = TheDatabase();
  wm::dos::FileSystem fs(db.dir);
  const std::string backup = db.dir + "/MESSAGES.bak";
  for (auto _ : state) {
    auto result = wm::RemoveMessage(fs, db.dir, "MESSAGES.DAT", true, db.middleOffset);
    state.PauseTiming();
    if (result != wm::RemoveResult::Removed) state.SkipWithError("nothing removed");
    if (fsys::file_size(db.path) + 24 * 128 < db.bytes) state.SkipWithError("too much removed");
    // The old file takes its name again for the next repetition.
    fsys::rename(backup, db.path);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * db.bytes));
}

// A deletion frees no file while it is timed (the old file lives on as the backup), so
// neither does a copy: its file is removed between repetitions.
void RemoveOutsideTiming(benchmark::State& state, const std::string& path) {
  state.PauseTiming();
  fsys::remove(path);
  state.ResumeTiming();
}

void CopyAndSync(benchmark::State& state) {
  const Database& db = TheDatabase();
  wm::bench::ReadWriteCopy(state, db.dir, db.path, db.bytes, true);
}

void CopyWithoutSync(benchmark::State& state) {
  const Database& db = TheDatabase();
  wm::bench::ReadWriteCopy(state, db.dir, db.path, db.bytes, false);
}

void CopyFile(benchmark::State& state) {
  const Database& db = TheDatabase();
  for (auto _ : state) {
    fsys::copy_file(db.path, db.dir + "/COPY.DAT");
    RemoveOutsideTiming(state, db.dir + "/COPY.DAT");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * db.bytes));
}

BENCHMARK(RemoveMessage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CopyAndSync)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CopyWithoutSync)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CopyFile)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public wm::bench::RatioReporter {
 public:
  RatioReporter() : wm::bench::RatioReporter({.withArgs = false}) {}

  void PrintSummary(std::ostream& out) const {
    auto time = [&](const char* what) { return Time(what); };
    double remove = time("RemoveMessage");
    out << "\nRemoveMessage of the middle one of " << kMessages << " messages ("
        << TheDatabase().bytes / 1'000'000 << " MB) against a copy of the same file:\n";
    for (const char* baseline : {"CopyAndSync", "CopyWithoutSync", "CopyFile"}) {
      double copy = time(baseline);
      if (remove > 0 && copy > 0)
        out << "  " << baseline << ": ratio " << remove / copy
            << (std::string(baseline) == "CopyAndSync" ? " (target <= 1.5)" : "") << "\n";
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Repetitions of the deletion and of the copies take turns, so a slow spell of the
  // machine or the disk touches them all.
  if (!wm::bench::Initialize(
          argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=5"}))
    return 1;
  return wm::bench::RunWithSummary<RatioReporter>([] { return TheDatabase().dir; });
}
