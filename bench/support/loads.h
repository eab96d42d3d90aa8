// The load benchmarks' shared steps: a main window set to load the INBOX in its WORK
// folder, a load made the first of a run again, and the plain read it is measured against.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "shell/main_window.h"

namespace wm::bench {

// Settings of `window` loading MESSAGES.DAT of `dir` (home and WORK) for `user`, and the
// conference tables of conferences 0 to `conferences` - 1.
void PrepareInbox(MainWindow& window, const std::string& dir, const std::string& user,
                  int conferences);

// Each load is a first load of a run, as at start-up (names and subjects collected too).
void ForgetLoad(MainWindow& window);

// Reads the file at `path` through in blocks of 64 KB, as the walk of a load would at the
// least.
void ReadThrough(benchmark::State& state, const std::string& dir, const std::string& path,
                 std::uint64_t bytes);

}  // namespace wm::bench
