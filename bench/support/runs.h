// What the benchmarks share around their runs: temporary folders, commands and their peak
// memory, zipping packets, and the reporter that keeps the times for the ratios.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace wm::bench {

// A new folder `prefix`-XXXXXX in the temporary folder (TMPDIR); throws where none can be made.
std::string MakeTempDir(const std::string& prefix);

// Writes `bytes` to the file at `path`.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// The command `name` of this build (../lib/wrenmail/<name> beside the benchmark), or empty.
std::string BuiltCommand(const std::string& name);

// Runs a command to its end: its exit status, or -1 where it could not start or ended by a
// signal.
int RunCommand(const std::vector<std::string>& args);

// Starts commands from a helper process forked before the data are made. A child starts with
// the peak memory figure of the process it was spawned from (Linux keeps it across exec), and
// the helper's stays at a few MB, where the benchmark's grows with the data it made.
class Spawner {
 public:
  Spawner();
  ~Spawner();
  Spawner(const Spawner&) = delete;
  Spawner& operator=(const Spawner&) = delete;

  // Runs a command to its end, true where it exits 0; `peakKb` gets its maximum resident set
  // size.
  bool Run(const std::vector<std::string>& args, long* peakKb = nullptr);

 private:
  static void Serve(int in, int out);

  pid_t helper_ = -1;
  int to_ = -1;
  int from_ = -1;
};

// `zip -q -j zip files...`.
std::vector<std::string> ZipCommand(const std::filesystem::path& zip,
                                    const std::vector<std::filesystem::path>& files);

// Without zip: libarchive's ZIP writer at its default level, the files by their names alone.
bool ZipWithLibarchive(const std::filesystem::path& zip,
                       const std::vector<std::filesystem::path>& files);

// Console output as usual; keeps the time of each run (the median when repeated) by name,
// for the ratios printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Options {
    bool singleRuns = true;  // a run that is not repeated counts too, not only medians
    bool withArgs = true;    // names are "function/args"
    bool tabularWhenPiped = false;
  };
  explicit RatioReporter(Options options);

  void ReportRuns(const std::vector<Run>& runs) override;

  // The kept time of `name`, or 0 where it did not run.
  double Time(const std::string& name) const;

 protected:
  // Called for every run kept, with its name.
  virtual void Keep(const Run&, const std::string&) {}

 private:
  Options options_;
  std::map<std::string, double> times_;
};

// benchmark::Initialize with `defaults` before the command line's flags (which come after them
// and win); false where a flag is not known.
bool Initialize(int argc, char** argv, const std::vector<std::string>& defaults);

// The baseline of the benchmarks that rewrite a database: each iteration copies the file at
// `path` to COPY.DAT of `dir` through a buffer of 1 MB, with `sync` putting the copy on the
// disk at the end. `bytes` is the file's size. A rewrite frees no file while it is timed (the
// old file lives on as the backup), so neither does the copy: it is removed between
// iterations, outside the timing.
void ReadWriteCopy(benchmark::State& state, const std::string& dir, const std::string& path,
                   std::uint64_t bytes, bool sync);

// The rest of a main after Initialize: runs the benchmarks with a `Reporter`, prints its
// summary, and removes the temporary folder `tempDir` gives (asked only then).
template <class Reporter>
int RunWithSummary(const std::function<std::string()>& tempDir) {
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary(std::cout);
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(tempDir(), ignored);
  return 0;
}

}  // namespace wm::bench
