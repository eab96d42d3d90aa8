#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/names.h"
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

// The target directory of one run. Every file is written under a temporary name
// (".pkunzip-PID-N.tmp") and stays there until Commit renames the whole set into place;
// whatever is not committed is removed again, so a failed run leaves the directory as it
// found it. A lock on the directory keeps two runs apart, which makes any temporary found on
// opening a leftover of a killed run.
class FlatDirectory {
 public:
  // Fails, with the errno value in `error`, when `path` is no directory that can be opened;
  // EWOULDBLOCK when another run holds the lock.
  static std::optional<FlatDirectory> Open(const std::string& path, int& error);

  FlatDirectory(FlatDirectory&& other) noexcept;
  FlatDirectory& operator=(FlatDirectory&&) = delete;
  ~FlatDirectory();

  // The name to write `leaf` under: an existing (or already written) file whose name differs
  // only in case is written over, as on the DOS disk the packet was made for.
  std::string TargetFor(std::string_view leaf) const;
  // The existing unsent reply (a *.MSG file) that a file named `leaf` would replace.
  std::optional<std::string> ReplyFor(std::string_view leaf) const;
  // Whether `target` is an existing folder, which no file can replace.
  bool IsFolder(const std::string& target) const;
  // Takes `name` as a file of the directory: later entries of that name without regard to
  // case are written under it.
  void Remember(const std::string& name);

  // Room on the directory's file system when it was opened (unlimited when unknown), and
  // the size of its blocks.
  uint64_t FreeBytes() const { return freeBytes_; }
  uint64_t BlockBytes() const { return blockBytes_; }

  // A file being written under its temporary name; removed again unless finished.
  class File {
   public:
    File(File&& other) noexcept;
    File& operator=(File&&) = delete;
    ~File();

    // False with the errno value in `error`.
    bool Write(const void* data, size_t size, int& error) const;

   private:
    friend class FlatDirectory;
    File(FlatDirectory& dir, int fd, std::string tempName, std::string target);

    FlatDirectory* dir_;
    int fd_;
    std::string tempName_;
    std::string target_;
  };

  std::optional<File> Begin(std::string target, int& error);
  // Closes the file, sets its modification time when there is one and keeps it for Commit.
  // A later file for the same target takes the earlier one's place.
  bool Finish(File& file, std::optional<timespec> mtime, int& error);
  int FinishedCount() const { return static_cast<int>(finished_.size()); }

  // Renames every finished file into place. When one cannot be, the files already renamed
  // are put back as they were (where the file system allows the hard link that keeps them),
  // and `failedName` names it.
  bool Commit(int& error, std::string& failedName);

 private:
  struct Finished {
    std::string tempName;
    std::string target;
  };

  explicit FlatDirectory(int fd);
  void RemoveTemporaries();
  std::string NextTempName();

  int fd_;
  std::set<std::string> names_;
  std::map<std::string, std::string> byFoldedName_;
  std::map<std::string, std::string> repliesByFoldedName_;
  std::vector<Finished> finished_;
  unsigned tempCounter_ = 0;
  uint64_t freeBytes_ = UINT64_MAX;
  uint64_t blockBytes_ = 4096;
};

// One run over an archive: applies the rules for entries, keeps the counts in the result and
// the first failure, which ends the run. Both readers (libarchive and the ZIP fast path) use
// it; End puts the files in place, or reports the failure.
class Extraction {
 public:
  Extraction(FlatDirectory& dir, const std::string& dirName, std::ostream& err,
             std::string archiveName, uint64_t archiveBytes, ExtractResult& result);

  // The name to write the entry under, or nullopt when it is skipped (noted unless it is a
  // folder) or the run has failed.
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
  bool failed_ = false;
  uint64_t written_ = 0;       // bytes of every file begun
  uint64_t files_ = 0;         // files begun, each taking a block more or less
  uint64_t entryWritten_ = 0;  // bytes of the file being written
};

}  // namespace wm::unarchive
