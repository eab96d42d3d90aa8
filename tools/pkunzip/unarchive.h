#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace wm::unarchive {

// How a run ended. Anything but kOk and kRepliesKept leaves the directory as it was.
enum class ExtractStatus {
  kOk,                // every plain file written; folders, links and unsafe names skipped
  kRepliesKept,       // written, but entries named like reply files were skipped
  kDamaged,           // an entry or the central directory is damaged, encrypted or cut off
  kNotAnArchive,      // not an archive, or one without a single plain file
  kCannotReadPacket,  // the packet file cannot be opened
  kCannotWrite,       // the directory is missing, not a directory, or cannot be written
  kDiskFull,          // the files would not fit on the directory's file system
  kTooLarge,          // an entry or the packet expands beyond what a packet can hold
  kAmbiguous,         // two entries take one name without regard to case
  kNameTooLong,       // an entry's name is longer than the directory's disk keeps
};

struct ExtractResult {
  ExtractStatus status = ExtractStatus::kOk;
  // The line reported last for a failure ("damaged archive: CRC error in MESSAGES.DAT");
  // empty when the run succeeded.
  std::string reason;
  int filesWritten = 0;
  int entriesSkipped = 0;
  int repliesKept = 0;
  bool usedZipFastPath = false;
};

struct ExtractOptions {
  // Stored and deflated ZIP entries are read by our own ZIP reader and inflated with ISA-L
  // when the build has it; switched off, every archive goes through libarchive (to compare).
  bool zipFastPath = true;
  // Entries named like reply files are unpacked too: a reply packet, unpacked to be read
  // somewhere else than WORK. An existing reply is still never replaced.
  bool replyFiles = false;
  // Called after each step that changes the disk: each file written, each step of the
  // commit (tests stop a run there).
  std::function<void()> onStep{};
};

// Entries are inflated and written in pieces of this size; memory does not grow with them.
inline constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// An entry, or the whole packet, may expand this many times its packed size...
inline constexpr unsigned kMaxExpansion = 200;
// ...once it is larger than this.
inline constexpr unsigned long long kExpansionFreeBytes = 100ull << 20;

// Unpacks every plain file of an archive into `dir`, each under the last component of its
// name, all or nothing: the files are written into a stage folder in `dir` and put in place
// of the earlier packet's files in one commit once every entry is whole (packets/work_commit.h),
// which a kill or a power cut cannot split. The OUTBOXes and their companions stay as they
// are, and no entry named like one is unpacked. Never writes outside `dir`. Notes on
// skipped entries go to `err`, one line each; a failure ends with one line that starts with
// its reason (the result's `reason`).
ExtractResult ExtractFlat(const std::string& archivePath, const std::string& dir, std::ostream& err,
                          const ExtractOptions& options = {});

// Whether this build has our own ZIP reader with ISA-L.
bool HaveZipFastPath();

// Whether a file name in the directory is a temporary left by an earlier pkunzip.
bool IsTemporaryName(std::string_view name);

}  // namespace wm::unarchive
