/*
 * Unpacks the entries of a packet into one flat directory as a single transaction. An entry passes
 * through Admit, which picks its target name, then Expect, Begin, a run of Write calls and Finish.
 * Its data stays under a temporary name until End has FlatDirectory::Commit rename the whole set.
 * Extraction makes the decisions and keeps the running totals, while FlatDirectory owns the locked
 * descriptor, the name tables and the temporaries. The first failure sticks in failed_; End then
 * skips the commit and the directory's destructor removes what was written.
 */
#include "extraction.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace wm::unarchive {

namespace {

// NextTempName builds names from this pair and Open deletes leftovers that match it, so both must
// go on using the same two strings. They have to stay in lower case, because Admit lowers an
// entry's name before comparing.
constexpr std::string_view kTempPrefix = ".pkunzip-";
constexpr std::string_view kTempSuffix = ".tmp";
// Left free on the file system after unpacking: the replies are written there next.
constexpr uint64_t kReserveBytes = 1 << 20;

// The opposite direction of FoldedName, so that ".PKUNZIP-1-0.TMP" can be compared with the
// lower-case prefix and suffix.
std::string Lowered(std::string_view name) {
  std::string lowered(name);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

// At least one character must stand before the extension: "a.msg" is a reply, a file called just
// ".MSG" is not.
bool IsReplyName(std::string_view name) {
  return name.size() > 4 && tools::FoldedName(name.substr(name.size() - 4)) == ".MSG";
}

// Decimal megabytes, rounded to one place: 2560000 bytes give "2.6 MB". The largest 64-bit count
// needs 19 characters, so the buffer cannot cut it short.
std::string Megabytes(uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return text;
}

}  // namespace

// Something must stand between prefix (9 characters) and suffix (4): ".pkunzip-.tmp" has 13 and
// does not match, ".pkunzip-1.tmp" does.
bool IsTemporaryName(std::string_view name) {
  return name.size() > kTempPrefix.size() + kTempSuffix.size() && name.starts_with(kTempPrefix) &&
         name.ends_with(kTempSuffix);
}

// Walks the components from the left, so a ".." is refused wherever it stands. The result is a
// view into entryName and lives no longer than that text.
std::optional<std::string_view> FlatName(std::string_view entryName) {
  if (entryName.empty() || entryName[0] == '/' || entryName[0] == '\\' ||
      entryName.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  // Refuses a colon in second place whatever follows, so the drive-relative "C:X.DAT" is turned
  // down as well as "C:\X.DAT".
  if (entryName.size() >= 2 && entryName[1] == ':') return std::nullopt;
  std::string_view rest = entryName;
  for (;;) {
    const size_t end = rest.find_first_of("/\\");
    const std::string_view part = rest.substr(0, end);
    if (part == "..") return std::nullopt;
    // No separator is left, so this is the last component. For "MAIL\CONTROL.DAT" the first round
    // drops "MAIL\" and the second returns "CONTROL.DAT". Empty and "." components are refused
    // here but passed over earlier in the name: "A//./B" gives "B".
    if (end == std::string_view::npos) {
      if (part.empty() || part == ".") return std::nullopt;
      return part;
    }
    rest.remove_prefix(end + 1);
  }
}

std::optional<timespec> KeptTime(timespec t) {
  // Midnight on 1 January 1980 in local time, worked out once per process. tm_year counts from
  // 1900, the month is left at 0 for January, and tm_isdst of -1 lets mktime decide about summer
  // time. A time equal to this moment is kept.
  static const time_t kFirstDosDay = [] {
    std::tm day{};
    day.tm_year = 80;
    day.tm_mday = 1;
    day.tm_isdst = -1;
    return std::mktime(&day);
  }();
  if (t.tv_sec < kFirstDosDay) return std::nullopt;
  return t;
}

// ---- the directory -------------------------------------------------------------------------

std::optional<FlatDirectory> FlatDirectory::Open(const std::string& path, int& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return std::nullopt;
  }
  // From here dir owns fd: each early return below closes it through the destructor, which also
  // gives up the lock.
  FlatDirectory dir(fd);
  // File systems without locks (some network ones) are unpacked into unlocked.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    error = EWOULDBLOCK;
    return std::nullopt;
  }
  // Write access is checked up front, so an unwritable directory fails before any work.
  if (faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0 && errno != ENOSYS) {
    error = errno;
    return std::nullopt;
  }
  // closedir closes the descriptor it was given, so the listing works on a duplicate and fd stays
  // open. Both share one open file, so closing the duplicate does not release the lock.
  const int listFd = dup(fd);
  DIR* list = listFd >= 0 ? fdopendir(listFd) : nullptr;
  if (list == nullptr) {
    // Saved before close, which may change errno.
    error = errno;
    if (listFd >= 0) close(listFd);
    return std::nullopt;
  }
  std::vector<std::string> leftovers;
  while (const dirent* entry = readdir(list)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Temporaries are not remembered, so no entry can be matched to one. They are collected first
    // and removed after the listing, so the directory does not change while it is being read.
    if (IsTemporaryName(name)) {
      leftovers.emplace_back(name);
    } else {
      dir.Remember(std::string(name));
      if (IsReplyName(name)) {
        auto [it, added] = dir.repliesByFoldedName_.emplace(tools::FoldedName(name), name);
        if (!added && name < it->second) it->second = name;
      }
    }
  }
  closedir(list);
  for (const std::string& name : leftovers) {
    struct stat st {};
    // A folder with such a name is left alone. A symbolic link is judged as itself and not by what
    // it points to.
    if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) {
      unlinkat(fd, name.c_str(), 0);
    }
  }
  // Measured after the leftovers are gone, so the space they held can count as free. If the call
  // fails, the header's defaults stay: unlimited room and blocks of 4096 bytes.
  struct statvfs fs {};
  if (fstatvfs(fd, &fs) == 0 && fs.f_frsize > 0) {
    dir.blockBytes_ = fs.f_frsize;
    dir.freeBytes_ = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
  }
  return dir;
}

FlatDirectory::FlatDirectory(int fd) : fd_(fd) {}

// The descriptor of -1 tells the other object's destructor to do nothing. A directory must not be
// moved while one of its Files is open, since the File keeps a pointer to it.
FlatDirectory::FlatDirectory(FlatDirectory&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      names_(std::move(other.names_)),
      byFoldedName_(std::move(other.byFoldedName_)),
      repliesByFoldedName_(std::move(other.repliesByFoldedName_)),
      finished_(std::move(other.finished_)),
      tempCounter_(other.tempCounter_),
      freeBytes_(other.freeBytes_),
      blockBytes_(other.blockBytes_) {}

FlatDirectory::~FlatDirectory() {
  if (fd_ < 0) return;
  // The temporaries go first: unlinkat needs the descriptor, and closing it releases the lock,
  // after which another run may start.
  RemoveTemporaries();
  close(fd_);
}

void FlatDirectory::RemoveTemporaries() {
  for (const Finished& f : finished_) unlinkat(fd_, f.tempName.c_str(), 0);
  finished_.clear();
}

void FlatDirectory::Remember(const std::string& name) {
  names_.insert(name);
  // The smallest spelling wins, so the choice does not depend on the listing order.
  auto [it, added] = byFoldedName_.emplace(tools::FoldedName(name), name);
  // Capitals sort before small letters, so with "README.TXT" and "Readme.txt" on disk an entry
  // "readme.txt" is written over "README.TXT".
  if (!added && name < it->second) it->second = name;
}

// An exact spelling wins over one that differs in case, and a name without any match is used as it
// is. With just "Readme.txt" on disk, "README.TXT" gives "Readme.txt".
std::string FlatDirectory::TargetFor(std::string_view leaf) const {
  std::string name(leaf);
  if (names_.contains(name)) return name;
  const auto it = byFoldedName_.find(tools::FoldedName(leaf));
  return it != byFoldedName_.end() ? it->second : name;
}

// The table is filled in Open and not added to later, so a *.MSG file unpacked by this run does
// not count as an unsent reply: a second entry of that name replaces the first.
std::optional<std::string> FlatDirectory::ReplyFor(std::string_view leaf) const {
  const auto it = repliesByFoldedName_.find(tools::FoldedName(leaf));
  if (it == repliesByFoldedName_.end()) return std::nullopt;
  return it->second;
}

// A symbolic link to a folder is no folder here: the rename in Commit replaces the link itself.
bool FlatDirectory::IsFolder(const std::string& target) const {
  struct stat st {};
  return fstatat(fd_, target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

// Process 4711 gets ".pkunzip-4711-0.tmp", then ".pkunzip-4711-1.tmp". Commit draws from the same
// counter for its hard links, so they cannot clash with the files' names.
std::string FlatDirectory::NextTempName() {
  return std::string(kTempPrefix) + std::to_string(getpid()) + "-" +
         std::to_string(tempCounter_++) + std::string(kTempSuffix);
}

// O_EXCL makes the open fail on a name that exists, so no file is overwritten; the loop then tries
// the next number. Any other error ends it.
std::optional<FlatDirectory::File> FlatDirectory::Begin(std::string target, int& error) {
  for (;;) {
    std::string tempName = NextTempName();
    const int fd =
        openat(fd_, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return File(*this, fd, std::move(tempName), std::move(target));
    if (errno != EEXIST) {
      error = errno;
      return std::nullopt;
    }
  }
}

bool FlatDirectory::Finish(File& file, std::optional<timespec> mtime, int& error) {
  // Set after the last write, which would otherwise change the time again, and before close, as it
  // needs the descriptor. The call's result is not looked at, so a time that cannot be set does
  // not fail the file.
  if (mtime) {
    const timespec times[2] = {*mtime, *mtime};
    futimens(file.fd_, times);
  }
  // Some file systems report a failed write only on close, so this result decides too. With fd_ at
  // -1 the File's destructor no longer removes the temporary; from here this method, and then
  // finished_, is responsible for it.
  if (close(std::exchange(file.fd_, -1)) != 0) {
    error = errno;
    unlinkat(fd_, file.tempName_.c_str(), 0);
    return false;
  }
  // At most one record per target exists, so the loop may stop at the first match, as it must once
  // erase has invalidated the iterator.
  for (auto it = finished_.begin(); it != finished_.end(); ++it) {
    if (it->target == file.target_) {
      unlinkat(fd_, it->tempName.c_str(), 0);
      finished_.erase(it);
      break;
    }
  }
  finished_.push_back({std::move(file.tempName_), file.target_});
  return true;
}

// Works in two phases. Each target that exists first gets a second name by a hard link, then the
// temporary is renamed over it. The links go once all renames have succeeded; until then they are
// the way back.
bool FlatDirectory::Commit(int& error, std::string& failedName) {
  struct Done {
    std::string target;
    std::string kept;  // a hard link to the file replaced, or empty
  };
  std::vector<Done> done;
  done.reserve(finished_.size());
  // Index of the first file not yet renamed; after a failure it is the one that failed.
  size_t next = 0;
  for (; next < finished_.size(); ++next) {
    const Finished& f = finished_[next];
    Done d{f.target, {}};
    struct stat st {};
    if (fstatat(fd_, f.target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      std::string kept = NextTempName();
      if (linkat(fd_, f.target.c_str(), fd_, kept.c_str(), 0) == 0) d.kept = std::move(kept);
    }
    if (renameat(fd_, f.tempName.c_str(), fd_, f.target.c_str()) != 0) {
      error = errno;
      failedName = f.target;
      // This target was not replaced, so its extra link is dropped here; the step is not in done
      // and the rollback does not see it.
      if (!d.kept.empty()) unlinkat(fd_, d.kept.c_str(), 0);
      break;
    }
    done.push_back(std::move(d));
  }
  if (next == finished_.size()) {
    for (const Done& d : done) {
      if (!d.kept.empty()) unlinkat(fd_, d.kept.c_str(), 0);
    }
    finished_.clear();
    return true;
  }
  // Back as it was: the files replaced return, the new ones go.
  std::for_each(done.rbegin(), done.rend(), [&](const auto& step) {
    if (!step.kept.empty()) {
      renameat(fd_, step.kept.c_str(), fd_, step.target.c_str());
    } else {
      unlinkat(fd_, step.target.c_str(), 0);
    }
  });
  // The temporaries before next no longer exist under those names. The failed one and those after
  // it do, and RemoveTemporaries deletes them.
  finished_.erase(finished_.begin(), finished_.begin() + static_cast<ptrdiff_t>(next));
  RemoveTemporaries();
  return false;
}

FlatDirectory::File::File(FlatDirectory& dir, int fd, std::string tempName, std::string target)
    : dir_(&dir), fd_(fd), tempName_(std::move(tempName)), target_(std::move(target)) {}

FlatDirectory::File::File(File&& other) noexcept
    : dir_(other.dir_),
      fd_(std::exchange(other.fd_, -1)),
      tempName_(std::move(other.tempName_)),
      target_(std::move(other.target_)) {}

// A descriptor of -1 means finished or moved from. Otherwise the file was given up halfway and
// goes with its temporary, through the directory's descriptor, so the directory must outlive its
// Files.
FlatDirectory::File::~File() {
  if (fd_ < 0) return;
  close(fd_);
  unlinkat(dir_->fd_, tempName_.c_str(), 0);
}

// write may take fewer bytes than offered, so the loop goes on with the rest; a call interrupted
// by a signal is repeated.
bool FlatDirectory::File::Write(const void* data, size_t size, int& error) const {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// ---- the run -------------------------------------------------------------------------------

Extraction::Extraction(FlatDirectory& dir, const std::string& dirName, std::ostream& err,
                       std::string archiveName, uint64_t archiveBytes, ExtractResult& result)
    : dir_(dir),
      dirName_(Printable(dirName)),
      err_(err),
      archiveName_(std::move(archiveName)),
      archiveBytes_(archiveBytes),
      result_(result) {}

// The order matters: kind and name are judged first, so leaf holds a value below, and a reply is
// protected before a target is chosen. Folders in the archive are dropped, so "A/X.DAT" and
// "B/X.DAT" share one target and the later one stays.
std::optional<std::string> Extraction::Admit(std::string_view name, EntryKind kind) {
  if (failed_) return std::nullopt;
  const char* why = nullptr;
  std::optional<std::string_view> leaf;
  switch (kind) {
    case EntryKind::kDirectory:
      ++result_.entriesSkipped;
      return std::nullopt;
    case EntryKind::kLink:
      why = "a link";
      break;
    case EntryKind::kOther:
      why = "not a plain file";
      break;
    case EntryKind::kFile:
      leaf = FlatName(name);
      // Our temporaries' names are ours alone (in any case, for folders on FAT disks).
      if (!leaf || IsTemporaryName(Lowered(*leaf))) why = "unsafe name";
      break;
  }
  if (why != nullptr) {
    err_ << "skipped: " << Printable(name) << ": " << why << '\n';
    ++result_.entriesSkipped;
    return std::nullopt;
  }
  if (const auto reply = dir_.ReplyFor(*leaf)) {
    err_ << "reply kept: " << Printable(*reply) << " (entry " << Printable(name) << " skipped)\n";
    ++result_.entriesSkipped;
    ++result_.repliesKept;
    return std::nullopt;
  }
  std::string target = dir_.TargetFor(*leaf);
  // Found out now, before the entry's data is unpacked, and not by a failed rename in Commit.
  if (dir_.IsFolder(target)) {
    Fail(ExtractStatus::kCannotWrite,
         "cannot write to " + dirName_ + ": " + Printable(target) + " is a folder");
    return std::nullopt;
  }
  // A later "x.dat" then finds the "X.DAT" of this run, though the disk has only its temporary.
  dir_.Remember(target);
  return target;
}

// Checks `more` bytes that are not yet in written_, so callers add them afterwards. Free space is
// the figure from opening, hence this run's own use is added up: 5000000 written, 10 files with
// 4096-byte blocks and 65536 more need 6155072 with the reserve.
bool Extraction::Room(std::string_view name, uint64_t more) {
  const uint64_t free = dir_.FreeBytes();
  const uint64_t needed = written_ + files_ * dir_.BlockBytes() + more + kReserveBytes;
  if (free != UINT64_MAX && needed > free) {
    Fail(ExtractStatus::kDiskFull, "disk full: " + dirName_ + " has " + Megabytes(free) +
                                       " free, " + std::string(name) + " needs more");
    return false;
  }
  const uint64_t total = written_ + more;
  // Dividing avoids the overflow that multiplying the archive's size could cause. The division
  // rounds down: at a factor of 200, a 100000-byte archive passes up to 20000199 bytes. Totals up
  // to kExpansionFreeBytes are not held to the ratio.
  if (total > kExpansionFreeBytes && total / kMaxExpansion > archiveBytes_) {
    Fail(ExtractStatus::kTooLarge, "too large: the packet expands more than " +
                                       std::to_string(kMaxExpansion) + " times its size");
    return false;
  }
  return true;
}

// Tests the disk itself so that the message can name the whole need. Room then adds the expansion
// limit; with nothing begun yet its own disk test asks for no more than this one.
bool Extraction::ExpectTotal(uint64_t bytes, int files) {
  if (failed_) return false;
  const uint64_t free = dir_.FreeBytes();
  const uint64_t needed = bytes + static_cast<uint64_t>(files) * dir_.BlockBytes() + kReserveBytes;
  if (free != UINT64_MAX && needed > free) {
    Fail(ExtractStatus::kDiskFull, "disk full: " + dirName_ + " has " + Megabytes(free) +
                                       " free, the packet needs " + Megabytes(needed));
    return false;
  }
  return Room("the packet", bytes);
}

bool Extraction::Expect(std::string_view name, std::optional<uint64_t> size, uint64_t packed) {
  if (failed_) return false;
  entryWritten_ = 0;
  // Without a stated size there is nothing to check in advance; Write applies the same limits as
  // the data arrives.
  if (!size) return true;
  if (*size > kExpansionFreeBytes && *size / kMaxExpansion > packed) {
    Fail(ExtractStatus::kTooLarge, "too large: " + Printable(name) + " expands more than " +
                                       std::to_string(kMaxExpansion) + " times its packed size");
    return false;
  }
  return Room(Printable(name), *size);
}

std::optional<FlatDirectory::File> Extraction::Begin(std::string_view name, std::string target) {
  if (failed_) return std::nullopt;
  int error = 0;
  auto file = dir_.Begin(std::move(target), error);
  if (!file) CannotWrite(name, error);
  entryWritten_ = 0;
  ++files_;
  return file;
}

// Repeats the limits on the real bytes, since the size an entry states may be wrong. The block is
// counted before the test and written after it, so data over the limit does not reach the disk.
bool Extraction::Write(FlatDirectory::File& file, std::string_view name, const void* data,
                       size_t size, uint64_t packedSoFar) {
  entryWritten_ += size;
  if (entryWritten_ > kExpansionFreeBytes && entryWritten_ / kMaxExpansion > packedSoFar) {
    Fail(ExtractStatus::kTooLarge, "too large: " + Printable(name) + " expands more than " +
                                       std::to_string(kMaxExpansion) + " times its packed size");
    return false;
  }
  if (!Room(Printable(name), size)) return false;
  written_ += size;
  int error = 0;
  if (file.Write(data, size, error)) return true;
  CannotWrite(name, error);
  return false;
}

bool Extraction::Finish(FlatDirectory::File& file, std::string_view name,
                        std::optional<timespec> mtime) {
  int error = 0;
  if (dir_.Finish(file, mtime, error)) return true;
  CannotWrite(name, error);
  return false;
}

// A used-up quota is reported as a full disk, because the remedy is the same: make room.
void Extraction::CannotWrite(std::string_view name, int error) {
  if (error == ENOSPC || error == EDQUOT) {
    Fail(ExtractStatus::kDiskFull,
         "disk full: " + dirName_ + " has no room for " + Printable(name));
  } else {
    Fail(ExtractStatus::kCannotWrite, "cannot write to " + dirName_ + ": " + std::strerror(error));
  }
}

void Extraction::Damaged(std::string_view name, std::string_view what) {
  Fail(ExtractStatus::kDamaged, "damaged archive: " + Printable(what) + " in " + Printable(name));
}

// Only the first reason is kept, so an error that follows from it cannot hide it. Nothing is
// printed here; End writes the line.
void Extraction::Fail(ExtractStatus status, std::string reason) {
  if (failed_) return;
  failed_ = true;
  result_.status = status;
  result_.reason = std::move(reason);
}

// Called once, after the reader is done, whether it failed or not. A packet whose files were all
// held back by replies is no failure: Commit then has an empty list and the status is
// kRepliesKept.
void Extraction::End() {
  if (!failed_ && dir_.FinishedCount() == 0 && result_.repliesKept == 0) {
    Fail(ExtractStatus::kNotAnArchive,
         "nothing to unpack: " + Printable(archiveName_) + " holds no plain file");
  }
  if (!failed_) {
    int error = 0;
    std::string failedName;
    // Taken before Commit, which empties the list.
    const int count = dir_.FinishedCount();
    if (dir_.Commit(error, failedName)) {
      result_.filesWritten = count;
      result_.status = result_.repliesKept > 0 ? ExtractStatus::kRepliesKept : ExtractStatus::kOk;
      return;
    }
    CannotWrite(failedName, error);
  }
  result_.filesWritten = 0;
  err_ << result_.reason << '\n';
}

}  // namespace wm::unarchive
