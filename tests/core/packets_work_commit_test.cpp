// The commit of a packet into WORK and its recovery: which entries stay, and an unpack stopped
// at every step (in a child process that ends there, as a kill would) leaves, once
// recovered, the earlier packet whole or the new one whole, the OUTBOX as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "packets/work_commit.h"
#include "support/archives.h"
#include "support/scratch_dir.h"

namespace wm::testing {
namespace {

namespace fs = std::filesystem;

TEST(WorkNames, WhatStaysAndWhatNoPacketFileMayBeCalled) {
  const std::vector<WorkEntry> entries = {
      {"CONTROL.DAT", false},   {"MESSAGES.DAT", false}, {"MESSAGES.bak", false},
      {"MYBBS.MSG", false},     {"mybbs.BAK", false},    {"other.msg", false},
      {"OTHER.bak.txt", false}, {"REPLY", true},         {"MINE", true},
      {".pkunzip-stage", true}, {"NEWS", false}};
  EXPECT_EQ(KeptNames(entries),
            (std::vector<std::string>{"MYBBS.MSG", "other.msg", "REPLY", "MINE", "mybbs.BAK"}));

  const struct {
    const char* name;
    bool reply;
    bool unpackers;
  } names[] = {
      {"MYBBS.MSG", true, false},  {"x.msg", true, false},        {".MSG", false, false},
      {"MSG", false, false},       {"REPLY", true, false},        {"reply", true, false},
      {"REPLY.DAT", false, false}, {"HEADERS.DAT", false, false}, {".pkunzip-stage", false, true},
      {".PKUNZIP-X", false, true}, {".pkunzip", false, false},    {"CONTROL.DAT", false, false},
  };
  for (const auto& n : names) {
    EXPECT_EQ(IsReplyFileName(n.name), n.reply) << n.name;
    EXPECT_EQ(IsUnpackerName(n.name), n.unpackers) << n.name;
  }
}

using Files = std::vector<std::pair<std::string, std::string>>;

const Files kEarlierPacket = {
    {"CONTROL.DAT", "old control"}, {"MESSAGES.DAT", "old messages"}, {"door.id", "old door"}};
const Files kNewPacket = {
    {"CONTROL.DAT", "new control"}, {"MESSAGES.DAT", "new messages"}, {"HELLO", "welcome"}};

CommitOutcome Unpack(const fs::path& work, const Files& packet, const UnpackStep& step);

// WORK as an earlier unpack and the replies to it left it, with a file of the user's.
void FillEarlierPacket(const fs::path& work) {
  fs::remove_all(work);
  fs::create_directories(work);
  WriteBytes(work / "MYBBS.MSG", "an unsent reply\xE3");
  WriteBytes(work / "MYBBS.bak", "the OUTBOX before a deletion");
  WriteBytes(work / "REPLY" / "HEADERS.DAT", "[100]\r\nSubject: a long subject\r\n");
  WriteBytes(work / "NOTES.TXT", "the user's own");
  ASSERT_EQ(Unpack(work, kEarlierPacket, {}), CommitOutcome::kDone);
}

// WORK's entries but the record of the last unpack.
Snapshot Work(const fs::path& work) {
  Snapshot snap = Snap(work);
  snap.erase(std::string(kRecordFile));
  return snap;
}

// WORK holding the new packet, the kept entries and the user's file as they were.
Snapshot NewWork(const Snapshot& earlier) {
  Snapshot expected;
  for (const auto& [name, bytes] : kNewPacket) expected[name] = bytes;
  for (const char* kept : {"MYBBS.MSG", "MYBBS.bak", "REPLY", "NOTES.TXT"})
    expected[kept] = earlier.at(kept);
  return expected;
}

// Stages a packet and commits it, in this process; `step` runs after each step.
CommitOutcome Unpack(const fs::path& work, const Files& packet, const UnpackStep& step) {
  int error = 0;
  auto stage = WorkStage::Open(work.string(), error);
  if (!stage) {
    ADD_FAILURE() << "cannot open WORK: " << error;
    return CommitOutcome::kNotCommitted;
  }
  std::vector<std::string> names;
  for (const auto& [name, bytes] : packet) {
    const int fd = openat(stage->StageFd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    names.push_back(name);
    if (step) step();
  }
  return stage->Commit(names, error, step);
}

TEST(WorkCommit, PutsTheNewPacketInPlaceOfTheEarlierOne) {
  ScratchDir temp("work-commit");
  const fs::path work = temp / "WORK";
  FillEarlierPacket(work);
  const Snapshot earlier = Work(work);
  const std::string headers = ReadBytes(work / "REPLY" / "HEADERS.DAT");
  EXPECT_EQ(UnpackedNames(work.string()),
            (std::vector<std::string>{"CONTROL.DAT", "MESSAGES.DAT", "door.id"}));
  EXPECT_EQ(Unpack(work, kNewPacket, {}), CommitOutcome::kDone);
  EXPECT_EQ(Work(work), NewWork(earlier));
  EXPECT_EQ(ReadBytes(work / "REPLY" / "HEADERS.DAT"), headers);
  EXPECT_EQ(UnpackedNames(work.string()),
            (std::vector<std::string>{"CONTROL.DAT", "MESSAGES.DAT", "HELLO"}));
  EXPECT_EQ(RecoverWork(work.string()).what, WorkRecovery::kClean);
}

// Each step of a run, from the first file staged to the stage removed, ends the child
// process there. Up to the journal's rename into place (the commit's second step) recovery
// undoes the run; from there on it finishes it.
TEST(WorkCommit, AnUnpackStoppedAtAnyStepIsUndoneOrFinished) {
  ScratchDir temp("work-commit");
  const fs::path work = temp / "WORK";
  int steps = 0;
  FillEarlierPacket(work);
  ASSERT_EQ(Unpack(work, kNewPacket, [&] { ++steps; }), CommitOutcome::kDone);
  const int stagedFiles = static_cast<int>(kNewPacket.size());
  ASSERT_GT(steps, stagedFiles + 2);

  for (int stopAt = 1; stopAt <= steps; ++stopAt) {
    SCOPED_TRACE("stopped after step " + std::to_string(stopAt) + " of " + std::to_string(steps));
    FillEarlierPacket(work);
    const Snapshot earlier = Work(work);
    const std::string headers = ReadBytes(work / "REPLY" / "HEADERS.DAT");
    const pid_t child = fork();
    if (child == 0) {
      int done = 0;
      Unpack(work, kNewPacket, [&] {
        if (++done == stopAt) _exit(0);
      });
      _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run did not stop";
    // The OUTBOX is never touched, not even half way.
    EXPECT_EQ(ReadBytes(work / "MYBBS.MSG"), earlier.at("MYBBS.MSG"));
    EXPECT_EQ(ReadBytes(work / "REPLY" / "HEADERS.DAT"), headers);

    const bool committed = stopAt >= stagedFiles + 2;
    const WorkRecovery expected = stopAt == steps ? WorkRecovery::kClean
                                  : committed     ? WorkRecovery::kFinished
                                                  : WorkRecovery::kUndone;
    EXPECT_EQ(RecoverWork(work.string()).what, expected);
    EXPECT_EQ(Work(work), committed ? NewWork(earlier) : earlier);
    EXPECT_EQ(ReadBytes(work / "REPLY" / "HEADERS.DAT"), headers);
    EXPECT_EQ(RecoverWork(work.string()).what, WorkRecovery::kClean);
  }
}

TEST(WorkRecovery, SaysWhatItFoundAndChangesNothingItCannotTell) {
  ScratchDir temp("work-recovery");
  const fs::path work = temp / "WORK";
  EXPECT_EQ(RecoverWork((temp / "MISSING").string()).what, WorkRecovery::kClean);

  FillEarlierPacket(work);
  const Snapshot earlier = Snap(work);
  EXPECT_EQ(RecoverWork(work.string()).what, WorkRecovery::kClean);
  EXPECT_EQ(Snap(work), earlier);
  EXPECT_EQ(UnpackedNames((temp / "MISSING").string()), std::nullopt);

  // Left by a pkunzip that wrote its temporaries beside the files.
  WriteBytes(work / ".pkunzip-4711-0.tmp", "half a file");
  EXPECT_EQ(RecoverWork(work.string()).what, WorkRecovery::kUndone);
  EXPECT_EQ(Snap(work), earlier);

  // While another holds the lock, nothing is done.
  WriteBytes(work / ".pkunzip-stage" / "CONTROL.DAT", "being written");
  const int fd = open(work.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  EXPECT_EQ(RecoverWork(work.string()).what, WorkRecovery::kBusy);
  close(fd);
  EXPECT_TRUE(fs::exists(work / ".pkunzip-stage" / "CONTROL.DAT"));

  // A journal that cannot be read leaves open which files are new: nothing is guessed.
  WriteBytes(work / ".pkunzip-stage" / ".pkunzip-journal", "pkunzip journal 1\n2\nCONTROL.DAT");
  const Snapshot withStage = Snap(work);
  const WorkRecoveryResult unreadable = RecoverWork(work.string());
  EXPECT_EQ(unreadable.what, WorkRecovery::kFailed);
  EXPECT_EQ(unreadable.error, EBADMSG);
  EXPECT_EQ(Snap(work), withStage);
  EXPECT_TRUE(fs::exists(work / ".pkunzip-stage" / "CONTROL.DAT"));
}

}  // namespace
}  // namespace wm::testing
