#pragma once

#include <sys/types.h>

#include <ctime>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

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

// The target directory. Files are replaced only whole: a file is written under a temporary
// name and renamed over the old one once it is complete.
class FlatDirectory {
 public:
  // Fails, with the reason in `error`, when `path` is not an existing directory.
  static std::optional<FlatDirectory> Open(const std::string& path, std::string& error);

  FlatDirectory(FlatDirectory&& other) noexcept;
  FlatDirectory& operator=(FlatDirectory&&) = delete;
  ~FlatDirectory();

  // The name to write `leaf` under: an existing file whose name differs only in case is
  // written over, as on the DOS disk the packet was made for.
  std::string TargetFor(std::string_view leaf) const;

  // A file being written; removed again unless committed.
  class File {
   public:
    File(File&& other) noexcept;
    File& operator=(File&&) = delete;
    ~File();

    bool Write(const void* data, size_t size, std::string& error);
    // Sets the modification time when there is one and renames the file into place.
    bool Commit(std::optional<timespec> mtime, std::string& error);

   private:
    friend class FlatDirectory;
    File(FlatDirectory& dir, int fd, std::string tempName, std::string target);
    void Discard();

    FlatDirectory* dir_;
    int fd_;
    std::string tempName_;
    std::string target_;
  };

  std::optional<File> Begin(std::string target, std::string& error);

 private:
  explicit FlatDirectory(int fd);
  void Remember(const std::string& name);

  int fd_;
  std::set<std::string> names_;
  std::map<std::string, std::string> byFoldedName_;
  unsigned tempCounter_ = 0;
};

// One run over an archive: applies the rules for entries, reports on the error stream and
// keeps the counts in the result. Both readers (libarchive and the ZIP fast path) use it.
class Extraction {
 public:
  Extraction(FlatDirectory& dir, std::ostream& err, std::string archiveName, ExtractResult& result);

  // The name to write the entry under, or nullopt when it is skipped (reported unless it is a
  // folder).
  std::optional<std::string> Admit(std::string_view name, EntryKind kind);
  std::optional<FlatDirectory::File> Begin(std::string_view name, std::string target);
  bool Write(FlatDirectory::File& file, std::string_view name, const void* data, size_t size);
  void Commit(FlatDirectory::File& file, std::string_view name, std::optional<timespec> mtime);
  // The entry is damaged; the run goes on with the next one.
  void Fail(std::string_view name, std::string_view what);
  // The archive cannot be read (further).
  void Fatal(std::string_view what);
  // As Fatal, once the entry that stopped the run is reported.
  void Stop() { result_.status = ExtractStatus::kArchiveUnreadable; }
  bool Stopped() const { return result_.status == ExtractStatus::kArchiveUnreadable; }

 private:
  void Report(std::string_view name, std::string_view what);

  FlatDirectory& dir_;
  std::ostream& err_;
  std::string archiveName_;
  ExtractResult& result_;
};

}  // namespace wm::unarchive
