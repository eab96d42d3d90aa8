// The pkunzip command over an earlier packet in WORK, run to its end, refused, stopped at each
// of its steps or killed at random moments: once recovered as the program recovers WORK at
// start-up, WORK holds the earlier packet whole or the new one whole, and the OUTBOX, its
// backup and the reply packet's HEADERS.DAT are as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "packets/work_commit.h"
#include "support/archives.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace wm::testing {
namespace {

namespace fs = std::filesystem;
using Files = std::vector<std::pair<std::string, std::string>>;

// The OUTBOX and its companions: never touched.
const Files kReplies = {{"MYBBS.MSG", std::string("MYBBS reply blocks\xE3", 19)},
                        {"MYBBS.bak", "the OUTBOX before a reply was deleted"},
                        {"REPLY/HEADERS.DAT", "[80]\r\nSubject: a subject too long\r\n"}};

const Files kEarlierPacket = {{"CONTROL.DAT", "the earlier board's control"},
                              {"MESSAGES.DAT", "the earlier board's messages"},
                              {"DOOR.ID", "DOOR = EARLIER"},
                              {"000.NDX", "earlier index"}};

Files NewPacket() {
  return {{"CONTROL.DAT", "the new board's control"},
          {"MESSAGES.DAT", MailText(300'000, 7, "\xE3")},
          {"HELLO", "welcome"},
          {"NEWS", "news"}};
}

// Every file below a folder with its bytes, by its path there.
std::map<std::string, std::string> Tree(const fs::path& dir) {
  std::map<std::string, std::string> tree;
  if (!fs::is_directory(dir)) return tree;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(e.path(), dir).string();
    if (name == kRecordFile) continue;  // which packet it names is seen from the files
    tree[name] = e.is_directory() ? "<folder>" : ReadBytes(e.path());
  }
  return tree;
}

std::map<std::string, std::string> TreeOf(const Files& packet) {
  std::map<std::string, std::string> tree;
  for (const auto& [name, bytes] : packet) tree[name] = bytes;
  for (const auto& [name, bytes] : kReplies) tree[name] = bytes;
  tree["REPLY"] = "<folder>";
  return tree;
}

ProgramEnd Pkunzip(const fs::path& packet, const fs::path& work, const fs::path& errFile,
                   const std::vector<std::string>& env = {});

// WORK as the unpack of `earlier` (a packet file) and the replies to it left it.
bool Fill(const fs::path& work, const fs::path& earlier) {
  fs::remove_all(work);
  fs::create_directories(work);
  for (const auto& [name, bytes] : kReplies) WriteBytes(work / name, bytes);
  return Pkunzip(earlier, work, work.parent_path() / "fill-err.txt").status == 0;
}

// Which packet WORK holds, whole, with the replies as they were; "mixed" for anything else.
std::string Holds(const fs::path& work, const Files& earlier, const Files& next) {
  const auto tree = Tree(work);
  if (tree == TreeOf(earlier)) return "earlier";
  if (tree == TreeOf(next)) return "new";
  std::string what = "mixed:";
  for (const auto& [name, bytes] : tree) what += " " + name;
  return what;
}

ProgramEnd Pkunzip(const fs::path& packet, const fs::path& work, const fs::path& errFile,
                   const std::vector<std::string>& env) {
  return WaitProgram(StartProgram({PKUNZIP_COMMAND, packet.string(), work.string()}, errFile, env),
                     errFile);
}

std::string Recovered(const fs::path& work) {
  switch (RecoverWork(work.string()).what) {
    case WorkRecovery::kClean:
      return "clean";
    case WorkRecovery::kUndone:
      return "undone";
    case WorkRecovery::kFinished:
      return "finished";
    case WorkRecovery::kBusy:
      return "busy";
    case WorkRecovery::kFailed:
      return "failed";
  }
  return "";
}

std::string NoSetup() {
  return "";
}

// One line per fault: the command's status, the start of its last line, what WORK holds
// after recovery.
TEST(UnpackFaults, EachLeavesOnePacketWholeAndTheRepliesAsTheyWere) {
  ScratchDir temp("pkunzip-faults");
  const fs::path disk = temp / "DISK";
  fs::create_directory(disk);
  const Files next = NewPacket();
  const fs::path earlier = temp / "EARLIER.QWK";
  WriteZip(earlier.string(), kEarlierPacket);
  WriteZip((temp / "NEW.QWK").string(), next);
  const std::string whole = ReadBytes(temp / "NEW.QWK");
  WriteBytes(temp / "CUT.QWK", whole.substr(0, whole.size() - 30));
  WriteZip((temp / "TWICE.QWK").string(), {next[0], next[1], {"control.dat", "another"}});
  WriteZip((temp / "LONG.QWK").string(), {next[0], next[1], {std::string(300, 'L'), "x"}});
  Files planted = next;
  for (const char* name : {"MYBBS.MSG", "OTHER.MSG", "mybbs.bak", "reply"}) {
    planted.emplace_back(name, "planted");
  }
  WriteZip((temp / "PLANTED.QWK").string(), planted);
  Files big = next;
  big.emplace_back("BIG.DAT", MailText(3'000'000, 8, "\r\n"));
  WriteZip((temp / "BIG.QWK").string(), big);
  // A user without rights must reach the packets and write the command's stderr.
  fs::permissions(temp.path(), fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
  WriteBytes(temp / "err.txt", "");
  fs::permissions(temp / "err.txt", fs::perms::all & ~fs::perms::owner_exec &
                                        ~fs::perms::group_exec & ~fs::perms::others_exec);

  const struct {
    const char* why;
    const char* packet;
    std::vector<std::string> env;
    std::function<std::string()> setup;
    bool onDisk;    // WORK on a small disk of its own
    bool readOnly;  // WORK filled before the child loses the right to write it
    int status;
    const char* lastLine;  // its start
    const char* recovered;
    const char* holds;
  } cases[] = {
      {"unpacked", "NEW.QWK", {}, NoSetup, false, false, 0, "", "clean", "new"},
      {"killed-while-writing",
       "NEW.QWK",
       {"PKUNZIP_STOP_AT_STEP=2"},
       NoSetup,
       false,
       false,
       -1,
       "",
       "undone",
       "earlier"},
      {"killed-at-the-commit-point",
       "NEW.QWK",
       {"PKUNZIP_STOP_AT_STEP=6"},
       NoSetup,
       false,
       false,
       -1,
       "",
       "finished",
       "new"},
      {"disk-full",
       "BIG.QWK",
       {},
       SmallDisk(disk, "size=2m"),
       true,
       false,
       7,
       "disk full: ",
       "clean",
       "earlier"},
      {"read-only-work",
       "NEW.QWK",
       {},
       Unprivileged,
       false,
       true,
       6,
       "cannot write to ",
       "clean",
       "earlier"},
      {"case-duplicates",
       "TWICE.QWK",
       {},
       NoSetup,
       false,
       false,
       9,
       "ambiguous entries: CONTROL.DAT and control.dat",
       "clean",
       "earlier"},
      {"cut-directory",
       "CUT.QWK",
       {},
       NoSetup,
       false,
       false,
       1,
       "damaged archive: no central directory",
       "clean",
       "earlier"},
      {"long-name",
       "LONG.QWK",
       {},
       NoSetup,
       false,
       false,
       10,
       "name too long: LLLL",
       "clean",
       "earlier"},
      {"planted-replies",
       "PLANTED.QWK",
       {},
       NoSetup,
       false,
       false,
       3,
       "reply kept: REPLY (entry reply skipped)",
       "clean",
       "new"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const fs::path work = (c.onDisk ? disk : temp.path()) / "WORK";
    if (c.readOnly) {
      ASSERT_TRUE(Fill(work, earlier));
      if (geteuid() != 0) fs::permissions(work, fs::perms::owner_write, fs::perm_options::remove);
    }
    std::string why;
    const auto outcome = InChild(
        c.setup,
        [&] {
          if (!c.readOnly && !Fill(work, earlier)) return std::string("the earlier unpack failed");
          const ProgramEnd run = Pkunzip(temp / c.packet, work, temp / "err.txt", c.env);
          std::string last = run.err;
          if (!last.empty() && last.back() == '\n') last.pop_back();
          last = last.substr(last.rfind('\n') == std::string::npos ? 0 : last.rfind('\n') + 1);
          const std::string recovered = Recovered(work);
          return std::to_string(run.status) + "\n" + last + "\n" + recovered + "\n" +
                 Holds(work, kEarlierPacket, next);
        },
        why);
    if (c.readOnly) fs::permissions(work, fs::perms::owner_write, fs::perm_options::add);
    if (!outcome) {
      std::cout << "[ SKIPPED  ] " << c.why << ": " << why << '\n';
      continue;
    }
    std::istringstream lines(*outcome);
    std::string status, last, recovered, holds;
    std::getline(lines, status);
    std::getline(lines, last);
    std::getline(lines, recovered);
    std::getline(lines, holds);
    EXPECT_EQ(status, std::to_string(c.status)) << last;
    EXPECT_EQ(last.substr(0, std::string_view(c.lastLine).size()), c.lastLine);
    EXPECT_EQ(recovered, c.recovered);
    EXPECT_EQ(holds, c.holds);
  }
}

// Stopped after each of its steps in turn, from the first file written into the stage to the
// stage removed: before the commit point recovery undoes the run, from there on it finishes
// it, and never is anything but one packet in WORK.
TEST(UnpackFaults, AStopAtEachStepIsUndoneOrFinished) {
  ScratchDir temp("pkunzip-steps");
  const fs::path work = temp / "WORK";
  const Files next = NewPacket();
  const fs::path earlier = temp / "EARLIER.QWK";
  WriteZip(earlier.string(), kEarlierPacket);
  WriteZip((temp / "NEW.QWK").string(), next);
  std::vector<std::string> seen;
  for (int step = 1;; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    ASSERT_LT(step, 100) << "the run never ends";
    ASSERT_TRUE(Fill(work, earlier));
    const ProgramEnd run = Pkunzip(temp / "NEW.QWK", work, temp / "err.txt",
                                   {"PKUNZIP_STOP_AT_STEP=" + std::to_string(step)});
    if (run.status == 0) {
      EXPECT_EQ(Holds(work, kEarlierPacket, next), "new");
      break;
    }
    ASSERT_EQ(run.status, -1) << run.err;
    const std::string recovered = Recovered(work);
    seen.push_back(recovered + " " + Holds(work, kEarlierPacket, next));
  }
  // Four files and the journal written, then the commit point; four earlier files go, four
  // new ones come, WORK is made to last, the stage goes.
  std::vector<std::string> expected(5, "undone earlier");
  expected.insert(expected.end(), 10, "finished new");
  expected.emplace_back("clean new");
  EXPECT_EQ(seen, expected);
}

// A packet of 20,000 files over an earlier one of 20,000 (most of the same names), killed at
// moments spread over the whole run, the commit among them.
TEST(UnpackFaults, AKillAtAnyMomentOfALargePacketLeavesOnePacket) {
  // 21 times 40,000 files written and read back: in memory where there is a tmpfs, the
  // kills are the same.
  const char* const shm = "/dev/shm";
  std::string pattern = (fs::is_directory(shm) ? fs::path(shm) : fs::path(::testing::TempDir())) /
                        "pkunzip-kills-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  struct Removed {
    fs::path path;
    ~Removed() { fs::remove_all(path); }
  } temp{pattern};
  const fs::path work = temp.path / "WORK";
  Files earlier;
  Files next;
  for (int i = 0; i < 20'000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "BLT-%05d", i);
    if (i % 10 != 9) earlier.emplace_back(name, "earlier " + std::to_string(i));
    if (i % 10 != 0) next.emplace_back(name, "new bulletin " + std::to_string(i));
  }
  earlier.emplace_back("CONTROL.DAT", "earlier control");
  next.emplace_back("CONTROL.DAT", "new control");
  const fs::path packet = temp.path / "BIG.QWK";
  const fs::path earlierPacket = temp.path / "EARLIER.QWK";
  const fs::path errFile = temp.path / "err.txt";
  WriteZip(packet.string(), next);
  WriteZip(earlierPacket.string(), earlier);

  ASSERT_TRUE(Fill(work, earlierPacket));
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(Pkunzip(packet, work, errFile).status, 0);
  const auto runTime = std::chrono::steady_clock::now() - started;
  ASSERT_EQ(Holds(work, earlier, next), "new");

  std::mt19937 random(20'000);
  std::map<std::string, int> outcomes;
  constexpr int kKills = 30;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    ASSERT_TRUE(Fill(work, earlierPacket));
    // Evenly over the run, each at a random point of its stretch.
    const auto stretch = runTime / kKills;
    const auto at = stretch * kill + stretch * std::uniform_real_distribution<>(0, 1)(random);
    const pid_t pid = StartProgram({PKUNZIP_COMMAND, packet.string(), work.string()}, errFile);
    std::this_thread::sleep_for(at);
    ::kill(pid, SIGKILL);
    const ProgramEnd run = WaitProgram(pid, errFile);
    const std::string recovered = Recovered(work);
    const std::string holds = Holds(work, earlier, next);
    EXPECT_TRUE(holds == "earlier" || holds == "new") << holds.substr(0, 200);
    ++outcomes[(run.status == 0 ? "ended, " : "killed, ") + recovered + ", " + holds];
  }
  std::string summary;
  for (const auto& [what, count] : outcomes) summary += what + ": " + std::to_string(count) + "; ";
  std::cout << "[          ] " << summary << '\n';
}

}  // namespace
}  // namespace wm::testing
