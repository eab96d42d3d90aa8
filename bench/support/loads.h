// The load benchmarks' shared steps: a main window set to load the INBOX in its WORK
// folder, a load made the first of a run again, and the plain read it is measured against.
#pragma once

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/main_window.h"
#include "store/read_marks.h"
#include "store/voting_table.h"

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

// A message as a load's walk meets it: its header offset, its header block and the id
// HEADERS.DAT or the top of its text gives it.
struct WalkedMessage {
  std::uint32_t offset = 0;
  std::array<std::uint8_t, 128> header{};
  std::string id;
};

// The messages of `file` in `dir` as a load walks them, HEADERS.DAT of `dir` read first.
std::vector<WalkedMessage> WalkMessages(const std::string& dir, const std::string& file);

// What a load adds for polls and read marks, as the walk will run it once wired, in its two
// parts: the files read before the walk (VOTING.DAT of `dir`; wrread.dat of `home`, which a
// run reads once), and then, over messages already walked, each message tested against the
// ballots and votes (those are neither listed nor counted), keyed by board and id or number,
// and given its mark. The second returns how many messages are listed.
void ReadVotesAndMarks(const std::string& dir, const std::string& home, VotingTable& votes,
                       ReadMarks& marks);
long MarkWalkedMessages(const std::string& bbsid, const std::vector<WalkedMessage>& messages,
                        const VotingTable& votes, ReadMarks& marks, LoadedMarks& loaded);

}  // namespace wm::bench
