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

namespace {

namespace fsys = std::filesystem;

constexpr int kMessages = 100'000;

std::string Field(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// One message: header block, lines ended by 0xE3, the last block padded with blanks.
std::string MessageBytes(int number, int conference, std::mt19937& random) {
  static const char* const kWords[] = {"the",   "packet", "board", "reply", "mail",   "door",
                                       "modem", "sysop",  "file",  "night", "thanks", "upload"};
  std::string text;
  std::size_t target = 2800 + random() % 200;
  while (text.size() < target) {
    std::string line;
    while (line.size() < 60) line.append(kWords[random() % 12]).append(" ");
    text.append(line).push_back('\xE3');
  }
  std::size_t blocks = 1 + (text.size() + 127) / 128;
  text.resize((blocks - 1) * 128, ' ');
  std::string h(" ");
  for (const std::string& f :
       {Field(std::to_string(number), 7), std::string("06-05-9409:07"), Field("ALL", 25),
        Field("SYSOP", 25), Field("Subject " + std::to_string(number), 25), Field("", 20),
        Field(std::to_string(blocks), 6), std::string("\xE1")})
    h += f;
  h.push_back(static_cast<char>(conference & 0xFF));
  h.push_back(static_cast<char>(conference >> 8));
  h.append(2, '\0').push_back(' ');
  return h + text;
}

struct Database {
  std::string dir, path;
  std::uint64_t bytes = 0;
  std::uint64_t middleOffset = 0;  // the header of message 50,000
};

const Database& TheDatabase() {
  static const Database db = [] {
    Database d;
    std::string pattern = (fsys::temp_directory_path() / "wrenmail-remove-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    d.dir = pattern;
    d.path = d.dir + "/MESSAGES.DAT";
    std::ofstream out(d.path, std::ios::binary);
    out << Field("Produced by the remove benchmark", 128);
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

// Copies through a buffer of 1 MB; with `sync`, puts the copy on the disk at the end.
void ReadWriteCopy(benchmark::State& state, bool sync) {
  const Database& db = TheDatabase();
  wm::dos::FileSystem fs(db.dir);
  std::vector<char> buffer(std::size_t{1} << 20);
  for (auto _ : state) {
    wm::dos::File in = fs.Open(db.path);
    wm::dos::File out = fs.Create(db.dir + "/COPY.DAT");
    while (std::size_t got = in.Read(buffer.data(), buffer.size())) out.Write(buffer.data(), got);
    if (sync) out.Sync();
    out.Close();
    in.Close();
    RemoveOutsideTiming(state, db.dir + "/COPY.DAT");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * db.bytes));
}

void CopyAndSync(benchmark::State& state) {
  ReadWriteCopy(state, true);
}

void CopyWithoutSync(benchmark::State& state) {
  ReadWriteCopy(state, false);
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

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred &&
          (run.run_type == Run::RT_Iteration || run.aggregate_name == "median"))
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintSummary(std::ostream& out) const {
    auto time = [&](const char* what) {
      auto it = times_.find(what);
      return it == times_.end() ? 0.0 : it->second;
    };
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

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // Repetitions of the deletion and of the copies take turns, so a slow spell of the
  // machine or the disk touches them all.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::string repetitions = "--benchmark_repetitions=5";
  args.insert(args.begin() + 1, {interleave.data(), repetitions.data()});
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary(std::cout);
  benchmark::Shutdown();
  std::error_code ignored;
  fsys::remove_all(TheDatabase().dir, ignored);
  return 0;
}
