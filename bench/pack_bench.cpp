// The pack of a database of 100,000 messages (about 300 MB): Repair (the walk and the copy
// a deletion makes) and Sort by Date and by Subject (the walk, the sort of the keys, and the
// copy read back in the new order), against copying the same file with an fsync at the end.
// The sorts are timed twice: the INBOX alone, and the INBOX of a packet of today with the
// records that follow its messages, rewritten with it (a HEADERS.DAT of about 80 MB, a
// section of long fields, ids and the keys boards add for every message, and an index for
// each of its 40 conferences and PERSONAL.NDX).
//
// The files are made once per run in a temporary folder (TMPDIR), the messages of about 3 KB
// with dates and subjects that run against their file order, so a sort moves every one; both
// WORK folders hold the same MESSAGES.DAT (one file, linked into both). Between repetitions,
// outside the timing, the backups take their files' names again.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "packets/ndx.h"
#include "platform/dos/dos.h"
#include "store/folders.h"
#include "support/qwk_text.h"
#include "support/runs.h"

namespace {

namespace fsys = std::filesystem;

constexpr int kMessages = 100'000;
constexpr int kConferences = 40;

struct Database {
  std::string dir, path;
  std::uint64_t bytes = 0;
  std::string recordsDir;  // the same MESSAGES.DAT with HEADERS.DAT and the indexes
  std::uint64_t headersBytes = 0;
};

// A section of HEADERS.DAT for the message at `offset`, as the loading benchmark's.
std::string Section(std::uint32_t offset, int i, const std::string& subject) {
  char name[16];
  std::snprintf(name, sizeof name, "[%x]\r\n", offset);
  const std::string id = "<" + std::to_string(i) + ".general@board.example.org>";
  std::string s = name;
  s += "Utf8 = false\r\nMessage-ID: " + id + "\r\n";
  if (i % 2) s += "In-Reply-To: <" + std::to_string(i - 1) + ".general@board.example.org>\r\n";
  s += "WhenWritten: 20260701024415+0000  1000\r\nWhenImported: 20260701024416+0000  1000\r\n"
       "WhenExported: 20260701030000+0000  1000\r\nExportedFrom: BOARD general 1234\r\n"
       "Sender: Firstname" +
       std::to_string(i % 10) + " Middle Surname-Of-Some-Length" + std::to_string(i % 300) +
       "\r\nSenderNetAddr: 1:103/705\r\nSenderIpAddr: 192.0.2.1\r\n"
       "SenderHostName: host.example.org\r\nSenderProtocol: Telnet\r\n"
       "Organization: The Example Board, somewhere on the net\r\nSubject: " +
       subject +
       ": git commit to main/sbbs/master of the long subjects\r\nTo: All\r\n"
       "X-FTN-PID: Board 3.19c-Linux\r\nX-FTN-TID: SBBSecho 3.20-Linux\r\n"
       "X-FTN-PATH: 103/705 104/57 280/464 123/755 3634/12 396/45 154/10\r\n"
       "X-FTN-SEEN-BY: 103/705 104/57 280/464 123/755 3634/12 396/45 154/10 "
       "203/0 221/0 229/426\r\nConference: 2010\r\nColumns: 80\r\n\r\n";
  return s;
}

// The files kept in step with the INBOX of `dir`, by name.
std::vector<std::string> RecordFiles(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fsys::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name == "HEADERS.DAT" || name.ends_with(".NDX")) names.push_back(name);
  }
  return names;
}

const Database& TheDatabase() {
  static const Database db = [] {
    Database d;
    d.dir = wm::bench::MakeTempDir("wrenmail-pack-bench");
    d.path = d.dir + "/MESSAGES.DAT";
    d.recordsDir = d.dir + "/today";
    fsys::create_directories(d.recordsDir);
    std::ofstream out(d.path, std::ios::binary);
    out << wm::bench::Field("Produced by the pack benchmark", 128);
    std::uint64_t offset = 128;
    std::string headers;
    headers.reserve(std::size_t{85} << 20);
    std::vector<std::string> indexes(kConferences + 1);  // the last: PERSONAL.NDX
    std::mt19937 random(kMessages);
    for (int i = 0; i < kMessages; ++i) {
      const std::string subject = "Subject " + std::to_string(kMessages - i);
      const int conference = i * kConferences / kMessages;
      std::string m = wm::bench::PlainMessage(std::to_string(i + 1), i % 7 ? "ALL" : "JOHN DOE",
                                              "SYSOP", subject, conference, random);
      // Dates from 12-31-99 back into the 1980s: the newest first.
      const int day = kMessages - i;
      const int year = 80 + day / 5000, month = 1 + day / 400 % 12, date = 1 + day % 28;
      char text[9];
      std::snprintf(text, sizeof text, "%02d-%02d-%02d", month, date, year % 100);
      m.replace(8, 8, text);
      out << m;
      headers += Section(static_cast<std::uint32_t>(offset), i, subject);
      const auto block = wm::IndexFloat(static_cast<std::uint32_t>(offset / 128 + 1));
      std::string record(reinterpret_cast<const char*>(block->data()), 4);
      record += static_cast<char>(conference);
      indexes[static_cast<std::size_t>(conference)] += record;
      if (i % 7 == 0) indexes.back() += record;
      offset += m.size();
    }
    out.close();
    d.bytes = fsys::file_size(d.path);
    std::error_code linked;
    fsys::create_hard_link(d.path, d.recordsDir + "/MESSAGES.DAT", linked);
    if (linked) fsys::copy_file(d.path, d.recordsDir + "/MESSAGES.DAT");
    wm::bench::WriteFile(d.recordsDir + "/HEADERS.DAT", headers);
    d.headersBytes = headers.size();
    for (int c = 0; c < kConferences; ++c) {
      char name[16];
      std::snprintf(name, sizeof name, "%03d.NDX", c);
      wm::bench::WriteFile(d.recordsDir + "/" + name, indexes[static_cast<std::size_t>(c)]);
    }
    wm::bench::WriteFile(d.recordsDir + "/PERSONAL.NDX", indexes.back());
    return d;
  }();
  return db;
}

void Pack(benchmark::State& state, const wm::PackOptions& options, bool withRecords = false) {
  const Database& db = TheDatabase();
  const std::string dir = withRecords ? db.recordsDir : db.dir;
  wm::dos::FileSystem fs(dir);
  std::vector<std::string> kept = {"MESSAGES.DAT"};
  if (withRecords)
    for (const std::string& name : RecordFiles(dir)) kept.push_back(name);
  for (auto _ : state) {
    auto result = wm::PackDatabase(fs, dir, "MESSAGES.DAT", true, options);
    state.PauseTiming();
    if (result != wm::PackResult::Packed) state.SkipWithError("not packed");
    if (fsys::file_size(dir + "/MESSAGES.DAT") != db.bytes) state.SkipWithError("messages lost");
    // The sections' names change length with their offsets; their lines do not.
    if (withRecords && fsys::file_size(dir + "/HEADERS.DAT") < db.headersBytes * 99 / 100)
      state.SkipWithError("records lost");
    for (const std::string& name : kept)
      fsys::rename(dir + "/" + wm::BackupFileName(name), dir + "/" + name);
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

void SortByDateWithRecords(benchmark::State& state) {
  Pack(state, {true, wm::SortField::Date}, true);
}

void SortBySubjectWithRecords(benchmark::State& state) {
  Pack(state, {true, wm::SortField::Subject}, true);
}

void CopyAndSync(benchmark::State& state) {
  const Database& db = TheDatabase();
  wm::bench::ReadWriteCopy(state, db.dir, db.path, db.bytes, true);
}

BENCHMARK(Repair)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SortByDate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SortBySubject)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SortByDateWithRecords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SortBySubjectWithRecords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CopyAndSync)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public wm::bench::RatioReporter {
 public:
  RatioReporter() : wm::bench::RatioReporter({.withArgs = false}) {}

  void PrintSummary(std::ostream& out) const {
    double copy = Time("CopyAndSync");
    out << "\nThe pack of " << kMessages << " messages (" << TheDatabase().bytes / 1'000'000
        << " MB; with records, HEADERS.DAT of " << TheDatabase().headersBytes / 1'000'000
        << " MB and " << kConferences + 1
        << " indexes) against a copy of MESSAGES.DAT with an fsync (target <= 2 with the "
           "records):\n";
    for (const char* pack : {"Repair", "SortByDate", "SortBySubject", "SortByDateWithRecords",
                             "SortBySubjectWithRecords"}) {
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
