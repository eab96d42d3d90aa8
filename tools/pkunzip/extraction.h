#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/names.h"
#include "flusher.h"
#include "packets/work_commit.h"
#include "unarchive.h"

namespace wm::unarchive {

// What an archive entry is, as far as a flat extraction cares.
enum class EntryKind { kFile, kDirectory, kLink, kOther };

// The last component of an entry's name, or nullopt when the name is absolute, climbs out
// with "..", or names no file: "MAIL/CONTROL.DAT" gives "CONTROL.DAT"; "/etc/x", "../x",
// "C:\x", "DIR/", "DIR/." and names with a NUL byte give nothing. Both "/" and "\" separate, as DOS
// packers wrote either.
std::optional<std::string_view> FlatName(std::string_view entryName);

// A modification time worth keeping: packers that had no date wrote DOS date 0, which reads
// as a day in 1979; anything before 1980 is taken as no date.
std::optional<timespec> KeptTime(timespec t);

// Entry names come from outside; keep control bytes off the terminal.
using tools::Printable;

// The target directory of one run. Every file is written into the stage inside it and stays
// there until Commit puts the whole set in place of the earlier packet's files, the OUTBOXes
// and their companions kept; whatever is not committed is removed again, so a failed run
// leaves the directory as it found it. A lock on the directory keeps two runs apart; an
// unpack that was stopped part way is finished or undone first.
class FlatDirectory {
 public:
  // Fails, with the errno value in `error`, when `path` is no directory that can be opened
  // and written; EWOULDBLOCK when another run holds the lock.
  static std::optional<FlatDirectory> Open(const std::string& path, int& error);

  // The reply file of the directory (an OUTBOX, its backup, the reply packet's folder) that
  // a file named `leaf` would take the place of, on a disk that tells case apart or not.
  std::optional<std::string> ReplyFor(std::string_view leaf) const;
  // Whether a folder of the directory has the name `leaf` in some case: no file can take
  // its place.
  bool IsFolder(std::string_view leaf) const;

  // Room on the directory's file system when it was opened (unlimited when unknown), the
  // size of its blocks and the longest name it keeps.
  uint64_t FreeBytes() const { return freeBytes_; }
  uint64_t BlockBytes() const { return blockBytes_; }
  size_t NameMax() const { return nameMax_; }

  // A file being written into the stage; removed again unless finished.
  class File {
   public:
    File(File&& other) noexcept;
    File& operator=(File&&) = delete;
    ~File();

    // False with the errno value in `error`.
    bool Write(const void* data, size_t size, int& error);

   private:
    friend class FlatDirectory;
    File(FlatDirectory& dir, int fd, std::string name);

    FlatDirectory* dir_;
    int fd_;
    std::string name_;
    uint64_t written_ = 0;
    uint64_t flushed_ = 0;  // bytes handed to the disk to write
  };

  std::optional<File> Begin(std::string name, int& error);
  // Closes the file, sets its modification time when there is one, hands it to the disk to
  // write and keeps it for Commit.
  bool Finish(File& file, std::optional<timespec> mtime, int& error);
  int FinishedCount() const { return static_cast<int>(finished_.size()); }

  // Puts every finished file in place of the earlier packet's in one commit.
  CommitOutcome Commit(int& error);

  // Called after each step that changes the disk (for tests that stop a run there).
  void OnStep(UnpackStep step) { step_ = std::move(step); }

 private:
  explicit FlatDirectory(WorkStage stage);

  WorkStage stage_;
  std::unique_ptr<Flusher> flusher_ = std::make_unique<Flusher>();
  std::map<std::string, std::string> repliesByFoldedName_;
  std::set<std::string> foldedFolders_;
  std::vector<std::string> finished_;
  UnpackStep step_;
  uint64_t freeBytes_ = UINT64_MAX;
  uint64_t blockBytes_ = 4096;
  size_t nameMax_ = 255;
};

// One run over an archive: applies the rules for entries, keeps the counts in the result and
// the first failure, which ends the run. Both readers (libarchive and the ZIP fast path) use
// it; End puts the files in place, or reports the failure.
class Extraction {
 public:
  Extraction(FlatDirectory& dir, const std::string& dirName, std::ostream& err,
             std::string archiveName, uint64_t archiveBytes, ExtractResult& result,
             bool replyFiles = false);

  // The name to write the entry under, or nullopt when it is skipped (noted unless it is a
  // folder) or the run has failed: two entries of one name in some case make the packet
  // ambiguous, a name the disk cannot keep makes it unfit.
  std::optional<std::string> Admit(std::string_view name, EntryKind kind);

  // Before anything is written: the files of the packet will be `bytes` long in all.
  bool ExpectTotal(uint64_t bytes, int files);
  // Before an entry is written: its size (when known) and packed size.
  bool Expect(std::string_view name, std::optional<uint64_t> size, uint64_t packed);

  std::optional<FlatDirectory::File> Begin(std::string_view name, std::string target);
  // `packedSoFar`: bytes of the archive the entry's data took up to here.
  bool Write(FlatDirectory::File& file, std::string_view name, const void* data, size_t size,
             uint64_t packedSoFar);
  bool Finish(FlatDirectory::File& file, std::string_view name, std::optional<timespec> mtime);

  // The entry cannot be read: "damaged archive: WHAT in NAME".
  void Damaged(std::string_view name, std::string_view what);
  // Ends the run with `reason`, unless it has already failed.
  void Fail(ExtractStatus status, std::string reason);
  bool Failed() const { return failed_; }

  // Commits the files when the run went well; reports the failure line otherwise.
  void End();

  const std::string& ArchiveName() const { return archiveName_; }
  uint64_t ArchiveBytes() const { return archiveBytes_; }

 private:
  bool Room(std::string_view name, uint64_t more);
  void CannotWrite(std::string_view name, int error);

  FlatDirectory& dir_;
  std::string dirName_;
  std::ostream& err_;
  std::string archiveName_;
  uint64_t archiveBytes_;
  ExtractResult& result_;
  bool replyFiles_;
  bool failed_ = false;
  uint64_t written_ = 0;       // bytes of every file begun
  uint64_t files_ = 0;         // files begun, each taking a block more or less
  uint64_t entryWritten_ = 0;  // bytes of the file being written
  // The entries admitted, by their names in WORK without regard to case.
  std::map<std::string, std::string> entriesByFoldedName_;
};

}  // namespace wm::unarchive
