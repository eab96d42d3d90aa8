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
//
// Polls and read marks: a packet of 100,000 such messages as a board sends them today, with
// HEADERS.DAT (a Message-ID for each), one-block poll, ballot and vote records among them
// (one after every twelfth message, as in a real packet of 2,037 messages with 157) and
// VOTING.DAT, and a wrread.dat that marks every other message read beside 100,000 marks of
// older packets. LoadWithVotes is the real load of it (the walk reads VOTING.DAT, leaves the
// ballots and votes out, keys each message and gives it its mark), a load of a run and the
// first one of a run (wrread.dat read too); LoadWithoutVotes the load of the same MESSAGES.DAT
// and HEADERS.DAT without VOTING.DAT and wrread.dat beside them, in the same run. VotesAndMarks
// times the additions apart, over the same messages walked before: VOTING.DAT, wrread.dat, and
// the messages' part.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "packets/qwk.h"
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

// Who writes the i-th message of a file, to whom, about what.
struct Fields {
  std::string from, to, subject;
};
Fields FieldsOf(int i, std::mt19937& random) {
  static const char* const kFirst[] = {"JOHN", "Mary", "DAVE", "Sue", "BOB",
                                       "Ann",  "MIKE", "Liz",  "TOM", "Kim"};
  static const char* const kTopics[] = {"Re: ", "", "Fwd: ", "", "Re: Re: "};
  auto name = [&] {
    auto n = random() % 3000;
    return std::string(kFirst[n % 10]) + " Surname" + std::to_string(n / 10);
  };
  Fields f;
  f.from = name();
  int kind = static_cast<int>(random() % 20);
  f.to = kind == 0 ? kUser : kind < 7 ? "ALL" : name();
  f.subject = random() % 3 != 0 ? kTopics[i % 5] + std::string("Subject ") + std::to_string(i)
                                : "Thread " + std::to_string(i / 10);
  return f;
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
  for (int i = 0; i < count; ++i) {
    int conference = i * kConferences / count;
    const Fields f = FieldsOf(i, random);
    out << wm::bench::PlainMessage("1", f.to, f.from, f.subject, conference, random);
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

constexpr int kVotingMessages = 100'000;
const char* const kBoard = "BENCHBBS";

struct VotingDatabase {
  Database db;
  std::string home;
  long records = 0, hiddenRecords = 0, polls = 0, marks = 0;
  // The same MESSAGES.DAT and HEADERS.DAT (links to them) without VOTING.DAT, and a home
  // without wrread.dat.
  Database without;
  std::string homeWithout;
};

// The packet with polls and votes, its HEADERS.DAT and VOTING.DAT, and the read marks.
const VotingDatabase& MakeVotingDatabase() {
  static std::unique_ptr<VotingDatabase> made;
  if (made) return *made;
  made = std::make_unique<VotingDatabase>();
  VotingDatabase& v = *made;
  v.db.dir = TempRoot() + "/work-voting";
  v.home = TempRoot() + "/home-voting";
  fsys::create_directories(v.db.dir);
  fsys::create_directories(v.home);
  v.db.path = v.db.dir + "/MESSAGES.DAT";
  std::string file = wm::bench::Field("Produced by the load benchmark", 128);
  std::string headers, voting;
  std::mt19937 random(kVotingMessages);
  auto hex = [](std::size_t offset) {
    char b[16];
    std::snprintf(b, sizeof b, "%zx", offset);
    return std::string(b);
  };
  wm::ReadMarks marks;
  marks.BeginLoad();
  std::vector<wm::ReadKey> readKeys;
  std::vector<std::string> ids;
  std::string poll;
  for (int i = 0; i < kVotingMessages; ++i) {
    const int conference = i * kConferences / kVotingMessages;
    const auto [from, to, subject] = FieldsOf(i, random);
    const std::string id =
        "<" + std::to_string(i) + ".conf" + std::to_string(conference) + "@bench>";
    const std::string number = std::to_string(i + 1);
    headers += "[" + hex(file.size()) + "]\nUtf8 = false\nFormat = flowed\nMessage-ID: " + id +
               "\nWhenWritten:  20240105093000-0500   c12c\nWhenImported: 20240105093100-0500"
               "   c12c\nExportedFrom: BENCHBBS conf" +
               std::to_string(conference) + " " + number + "\nSender: " + from +
               "\nOrganization: Bench BBS\nSubject: " + subject + "\nTo: " + to +
               "\nConference: " + std::to_string(conference) + "\n\n";
    file += wm::bench::PlainMessage(number, to, from, subject, conference, random);
    ids.push_back(id);
    if (i % 2 == 0)
      readKeys.push_back(
          wm::MakeReadKey(kBoard, id, static_cast<std::uint16_t>(conference), number));
    if (i % 12 != 11) continue;
    // A poll, a ballot on the last poll, or a vote on a recent message.
    const int kind = (i / 12) % 10;
    std::string record = wm::bench::MessageWithText("0", to, from, subject, conference, "");
    record[0] = 'V';
    voting += "[" + hex(file.size()) + "]\n";
    const std::string own = "<v" + std::to_string(i) + "@bench>";
    if (kind == 0 || poll.empty()) {
      poll = own;
      voting += "[poll:" + own +
                "]\nUtf8 = false\nMaxVotes = 2\nResults = 1\n"
                "PollAnswer0 = Yes\nPollAnswer1 = No\nPollAnswer2 = Maybe\nPollAnswer3 = "
                "Later\nSubject: Question " +
                std::to_string(i) + "?\n";
      ++v.polls;
    } else if (kind % 3 == 0) {
      voting += "[vote:" + own + "]\n" + (kind % 2 ? "UpVote" : "DownVote") +
                " = true\nIn-Reply-To: " +
                ids[ids.size() - 1 - random() % std::min<std::size_t>(50, ids.size())] + "\n";
      ++v.hiddenRecords;
    } else {
      voting += "[vote:" + own + "]\nVotes = 0x" + std::to_string(1 + random() % 3) +
                "\nIn-Reply-To: " + poll + "\n";
      ++v.hiddenRecords;
    }
    voting += "WhenWritten:  20240105093000-0500   c12c\nSender: " + from +
              "\nConference: " + std::to_string(conference) + "\n\n";
    file += record;
    ++v.records;
  }
  // Marks of older packets' messages, met in the loads since.
  for (int i = 0; i < 100'000; ++i)
    readKeys.push_back((static_cast<wm::ReadKey>(random()) << 32) | random());
  marks.MarkAllRead(readKeys);
  v.marks = static_cast<long>(marks.Count());
  wm::bench::WriteFile(v.db.path, file);
  wm::bench::WriteFile(v.db.dir + "/HEADERS.DAT", headers);
  wm::bench::WriteFile(v.db.dir + "/VOTING.DAT", voting);
  wm::dos::FileSystem fs(v.home);
  marks.Save(fs, v.home);
  v.db.bytes = fsys::file_size(v.db.path);
  v.without.dir = TempRoot() + "/work-without-voting";
  v.homeWithout = TempRoot() + "/home-without-voting";
  fsys::create_directories(v.without.dir);
  fsys::create_directories(v.homeWithout);
  v.without.path = v.without.dir + "/MESSAGES.DAT";
  fsys::create_hard_link(v.db.path, v.without.path);
  fsys::create_hard_link(v.db.dir + "/HEADERS.DAT", v.without.dir + "/HEADERS.DAT");
  v.without.bytes = v.db.bytes;
  return v;
}

// The board's packet loaded in a window whose home is `home` (where wrread.dat is, or not).
std::unique_ptr<Loader> VotingLoader(const Database& db, const std::string& home) {
  auto loader = std::make_unique<Loader>(db);
  loader->window.Shared().settings.homeDir.set(home);
  loader->window.Shared().settings.controlInfo.packetId.set(std::string("1,") + kBoard);
  return loader;
}

double votesAndMarksBytesPerMessage = 0;

// The load of the packet with polls, votes and marks; arg 1: the first load of a run, which
// reads wrread.dat too (a new window each time).
void LoadWithVotes(benchmark::State& state) {
  const VotingDatabase& v = MakeVotingDatabase();
  const bool first = state.range(1) != 0;
  auto loader = VotingLoader(v.db, v.home);
  // The load at start-up, and wrread.dat written as a change of marks makes it: what each
  // load of the run comes after.
  loader->window.Parts().store.LoadDatabase();
  loader->window.Parts().store.SaveReadMarks();
  for (auto _ : state) {
    state.PauseTiming();
    if (first) loader = VotingLoader(v.db, v.home);
    loader->Prepare();
    state.ResumeTiming();
    loader->window.Parts().store.LoadDatabase();
  }
  const wm::LoadedDatabase& loaded = loader->window.Parts().store.State();
  if (loaded.messageCount != kVotingMessages + v.polls || loaded.votesHidden != v.hiddenRecords)
    state.SkipWithError("the ballots and votes are not left out");
  if (loaded.marks.Unread() != kVotingMessages / 2 + v.polls)
    state.SkipWithError("wrong unread count");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * v.db.bytes));
}

// The same load without VOTING.DAT and wrread.dat: the records listed as empty messages, no
// mark to find.
void LoadWithoutVotes(benchmark::State& state) {
  const VotingDatabase& v = MakeVotingDatabase();
  auto loader = VotingLoader(v.without, v.homeWithout);
  for (auto _ : state) {
    state.PauseTiming();
    loader->Prepare();
    state.ResumeTiming();
    loader->window.Parts().store.LoadDatabase();
  }
  const wm::LoadedDatabase& loaded = loader->window.Parts().store.State();
  if (loaded.messageCount != kVotingMessages + v.records ||
      loaded.marks.Unread() != loaded.messageCount)
    state.SkipWithError("wrong message count");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * v.db.bytes));
}

// What the load adds for polls and read marks, over the same messages walked once before;
// its parts are timed apart too (counters in ms: the files, the messages).
std::map<std::string, double> addedPartsMs;

void VotesAndMarks(benchmark::State& state) {
  const VotingDatabase& v = MakeVotingDatabase();
  static const std::vector<wm::bench::WalkedMessage> walked =
      wm::bench::WalkMessages(v.db.dir, "MESSAGES.DAT");
  wm::VotingTable votes;
  wm::ReadMarks marks;
  wm::LoadedMarks loaded;
  long listed = 0;
  double votingMs = 0, marksMs = 0, messagesMs = 0;
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  for (auto _ : state) {
    const auto t0 = Clock::now();
    wm::dos::FileSystem fs(v.db.dir);
    wm::ReadVotingDatIn(fs, v.db.dir, votes);
    const auto t1 = Clock::now();
    marks.Load(fs, v.home);
    const auto t2 = Clock::now();
    listed = wm::bench::MarkWalkedMessages(kBoard, walked, votes, marks, loaded);
    const auto t3 = Clock::now();
    votingMs += ms(t0, t1);
    marksMs += ms(t1, t2);
    messagesMs += ms(t2, t3);
  }
  if (listed != kVotingMessages + v.polls) state.SkipWithError("wrong count of listed messages");
  if (loaded.Unread() != kVotingMessages / 2 + v.polls) state.SkipWithError("wrong unread count");
  votesAndMarksBytesPerMessage =
      static_cast<double>(loaded.Size() * 16) / static_cast<double>(listed);
  const auto n = static_cast<double>(state.iterations());
  state.counters["voting_ms"] = votingMs / n;
  state.counters["marks_file_ms"] = marksMs / n;
  state.counters["messages_ms"] = messagesMs / n;
  addedPartsMs = {{"voting", votingMs / n}, {"marks", marksMs / n}, {"messages", messagesMs / n}};
}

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
BENCHMARK(LoadWithVotes)
    ->ArgNames({"messages", "first"})
    ->Args({kVotingMessages, 0})
    ->Args({kVotingMessages, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LoadWithoutVotes)->Arg(kVotingMessages)->Unit(benchmark::kMillisecond);
BENCHMARK(VotesAndMarks)->Arg(kVotingMessages)->Unit(benchmark::kMillisecond);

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
    const std::string votes = "LoadWithVotes/messages:" + std::to_string(kVotingMessages);
    const double with = Time(votes + "/first:0"), first = Time(votes + "/first:1"),
                 without = time("LoadWithoutVotes", kVotingMessages),
                 added = time("VotesAndMarks", kVotingMessages);
    if (with > 0 && first > 0 && without > 0 && added > 0) {
      const VotingDatabase& v = MakeVotingDatabase();
      out << "\nThe load of " << kVotingMessages << " messages with " << v.records
          << " poll and vote records, VOTING.DAT and " << v.marks
          << " read marks against the same load without VOTING.DAT and wrread.dat (target <= "
          << "1.1):\n  a load " << with / without << " (" << with << " ms against " << without
          << " ms), the first load of a run (wrread.dat read too) " << first / without
          << "\n  the additions apart: " << added << " ms, "
          << (added - addedPartsMs.at("marks")) * 1e6 / kVotingMessages
          << " ns a message besides wrread.dat; the loaded database's marks "
          << votesAndMarksBytesPerMessage << " bytes/message\n  parts (last repetition): "
          << "VOTING.DAT " << addedPartsMs.at("voting") << " ms, wrread.dat "
          << addedPartsMs.at("marks") << " ms, the messages " << addedPartsMs.at("messages")
          << " ms\n";
    }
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
