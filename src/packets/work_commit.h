#pragma once
// WORK holds one packet, whole. The unarchiver writes a new packet into a stage folder inside
// WORK and commits it by a journal: once the list of its files stands in the stage (the
// commit point, made to last before anything else changes), the earlier packet's files leave
// WORK and the new ones take their places. An unpack stopped before that point is undone,
// one stopped after it is finished, by the next unpack or by RecoverWork, which the program
// runs before it reads WORK. The OUTBOXes and what belongs to them are never touched, nor is
// a file the unarchiver did not put there (a WORK set to a folder of other files loses none
// of them), unless the new packet brings one of its name.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wm {

// The stage folder in WORK, the journal in the stage, and the journal kept in WORK once the
// packet is in place: the record of the files it put there.
inline constexpr std::string_view kStageFolder = ".pkunzip-stage";
inline constexpr std::string_view kJournalFile = ".pkunzip-journal";
inline constexpr std::string_view kRecordFile = ".pkunzip-packet";

// Whether a name is the unarchiver's own in WORK (".pkunzip-" in any case): no file of a
// packet takes such a name.
bool IsUnpackerName(std::string_view name);

// A temporary that an unarchiver writing beside the packet's files left in WORK
// (".pkunzip-1234-0.tmp"); removed by the next run.
bool IsUnpackerTemporary(std::string_view name);

// Whether a file of a packet is named like a reply file: an OUTBOX of any board (*.MSG), or
// the folder of the reply packet's HEADERS.DAT. Such a file is never unpacked.
bool IsReplyFileName(std::string_view name);

struct WorkEntry {
  std::string name;
  bool folder = false;
};

// The entries of WORK that stay whatever packet comes: every folder (the reply packet's
// HEADERS.DAT folder among them; the unarchiver makes none), the OUTBOXes and the backups
// that deleting a reply left of them ("MYBBS.bak" beside "MYBBS.MSG").
std::vector<std::string> KeptNames(const std::vector<WorkEntry>& entries);

// The plain files of WORK that belong to a packet: all but the kept entries, the
// unarchiver's own and those of `except` (letter case aside).
std::vector<std::string> PacketFilesIn(const std::vector<WorkEntry>& entries,
                                       const std::vector<std::string>& except = {});

// The files the last unpack put in WORK (the earlier packet, for the one to come), by name;
// nullopt when none is recorded.
std::optional<std::vector<std::string>> UnpackedNames(const std::string& workDir);

enum class WorkRecovery {
  kClean,     // nothing was left to finish or undo
  kUndone,    // an unpack stopped before its commit was undone: WORK holds the earlier packet
  kFinished,  // an unpack stopped after its commit was finished: WORK holds the new packet
  kBusy,      // an unarchiver is unpacking into WORK now; nothing was changed
  kFailed,    // WORK could not be read or changed (errno in `error`); left as it stands
};

struct WorkRecoveryResult {
  WorkRecovery what = WorkRecovery::kClean;
  int error = 0;
};

// Finishes or undoes an unpack into `workDir` that was stopped part way (killed, or the
// power cut). A missing directory is clean.
WorkRecoveryResult RecoverWork(const std::string& workDir);

// Called after each step of an unpack that changes the disk; tests stop a run there.
using UnpackStep = std::function<void()>;

enum class CommitOutcome {
  kDone,          // WORK holds the new packet and the kept entries
  kNotCommitted,  // WORK is as it was (errno in `error`)
  kUnfinished,    // committed, but a step after the commit point failed (errno in `error`):
                  // the next unpack or RecoverWork finishes it
};

// One unpack into WORK: the lock on it, the stage and the commit. The stage is removed again
// unless it was committed.
class WorkStage {
 public:
  // Locks WORK (EWOULDBLOCK when another unpack holds it), checks that it can be written,
  // finishes or undoes an interrupted unpack and makes an empty stage. Fails with errno.
  static std::optional<WorkStage> Open(const std::string& workDir, int& error);
  WorkStage(WorkStage&& other) noexcept;
  WorkStage& operator=(WorkStage&&) = delete;
  WorkStage(const WorkStage&) = delete;
  WorkStage& operator=(const WorkStage&) = delete;
  ~WorkStage();

  int StageFd() const { return stageFd_; }
  int WorkFd() const { return workFd_; }
  // WORK's entries once an interrupted unpack was dealt with, without the unarchiver's own.
  const std::vector<WorkEntry>& Entries() const { return entries_; }

  // Puts the stage's files `names` in place of the earlier packet's: the files the record
  // names and those of the new names in some case, never the kept ones. They are made to
  // last across a power cut first (the writer hands each to the disk as soon as it is
  // written, so that this waits for little), then the journal is.
  CommitOutcome Commit(const std::vector<std::string>& names, int& error,
                       const UnpackStep& step = {});

 private:
  WorkStage(int workFd, int stageFd, std::vector<WorkEntry> entries);

  int workFd_;
  int stageFd_;
  std::vector<WorkEntry> entries_;
  bool committed_ = false;
};

}  // namespace wm
