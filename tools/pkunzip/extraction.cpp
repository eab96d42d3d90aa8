/*
 * Turns archive entries into files staged inside one flat directory, then puts the whole set in
 * place with one commit. For each entry the order is Admit, which gives the target name, then
 * Expect, Begin, Write for every chunk, and Finish; End comes last and commits or reports.
 * Extraction holds the rules and the running byte counts, while FlatDirectory does the file system
 * work on the stage. Errno values come back through `error` and become a reason in CannotWrite.
 * The first failure is latched in failed_, after which Admit, Expect and Begin give nothing and
 * End commits nothing.
 */
#include "extraction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace wm::unarchive {

namespace {

// Left free on the file system after unpacking: the replies are written there next.
constexpr uint64_t kReserveBytes = 1 << 20;
// Written data is handed to the disk in pieces of this size while the rest is inflated, so
// that making the packet last at the commit waits for little.
constexpr uint64_t kFlushBytes = uint64_t{8} << 20;

// Decimal megabytes, so 1500000 bytes read "1.5 MB".
std::string Megabytes(uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return text;
}

// A name too long to be shown whole in one line: its start and its end.
std::string Shortened(std::string_view name) {
  // Counted in bytes: a name of up to 72 is shown whole, one of 73 becomes 24 + "..." + 24.
  constexpr size_t kShown = 24;
  if (name.size() <= 3 * kShown) return Printable(name);
  return Printable(name.substr(0, kShown)) + "..." + Printable(name.substr(name.size() - kShown));
}

}  // namespace

bool IsTemporaryName(std::string_view name) {
  return IsUnpackerTemporary(name);
}

std::optional<std::string_view> FlatName(std::string_view entryName) {
  // A NUL has to be refused here, because openat takes the name as a C string and would stop at
  // it.
  if (entryName.empty() || entryName[0] == '/' || entryName[0] == '\\' ||
      entryName.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  // Drive-relative names such as "C:x" go too, not just "C:\x".
  if (entryName.size() >= 2 && entryName[1] == ':') return std::nullopt;
  std::string_view rest = entryName;
  // Takes one component at a time. "MAIL/CONTROL.DAT" drops "MAIL" on the first pass and returns
  // "CONTROL.DAT" on the second. Any ".." refuses the name, even in "a/../b", which would stay
  // inside. Empty and "." components matter only at the end: "A//B" still gives "B". The result is
  // a view into entryName and lives no longer than its storage.
  for (;;) {
    const size_t end = rest.find_first_of("/\\");
    const std::string_view part = rest.substr(0, end);
    if (part == "..") return std::nullopt;
    if (end == std::string_view::npos) {
      if (part.empty() || part == ".") return std::nullopt;
      return part;
    }
    rest.remove_prefix(end + 1);
  }
}

std::optional<timespec> KeptTime(timespec t) {
  // Worked out once, as local midnight of 1 January 1980: tm_year counts from 1900, and the -1
  // lets mktime settle daylight saving itself.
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
  auto stage = WorkStage::Open(path, error);
  if (!stage) return std::nullopt;
  FlatDirectory dir(std::move(*stage));
  const auto& entries = dir.stage_.Entries();
  std::set<std::string> folders;
  for (const WorkEntry& e : entries) {
    if (!e.folder) continue;
    // The exact spelling is for matching KeptNames below, the folded one for IsFolder.
    folders.insert(e.name);
    dir.foldedFolders_.insert(tools::FoldedName(e.name));
  }
  for (const std::string& name : KeptNames(entries)) {
    // An ordinary folder is left to IsFolder, which makes Admit fail the run. One named like a
    // reply goes into the reply map instead, so a clashing entry is merely skipped.
    if (folders.contains(name) && !IsReplyFileName(name)) continue;
    // The smallest spelling wins, so the choice does not depend on the listing order.
    auto [it, added] = dir.repliesByFoldedName_.emplace(tools::FoldedName(name), name);
    if (!added && name < it->second) it->second = name;
  }
  const int fd = dir.stage_.StageFd();
  struct statvfs fs {};
  // f_bavail is what an unprivileged user may still take, in units of f_frsize. If the call fails,
  // freeBytes_ stays UINT64_MAX, which Room and ExpectTotal read as unknown.
  if (fstatvfs(fd, &fs) == 0 && fs.f_frsize > 0) {
    dir.blockBytes_ = fs.f_frsize;
    dir.freeBytes_ = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
  }
  // A result of -1 means no limit or an error; the default of 255 then stands.
  if (const long nameMax = fpathconf(fd, _PC_NAME_MAX); nameMax > 0) {
    dir.nameMax_ = static_cast<size_t>(nameMax);
  }
  return dir;
}

FlatDirectory::FlatDirectory(WorkStage stage) : stage_(std::move(stage)) {}

std::optional<std::string> FlatDirectory::ReplyFor(std::string_view leaf) const {
  // The value is the spelling on the disk, so the message can name the user's own file whatever
  // case the entry used.
  const auto it = repliesByFoldedName_.find(tools::FoldedName(leaf));
  if (it == repliesByFoldedName_.end()) return std::nullopt;
  return it->second;
}

bool FlatDirectory::IsFolder(std::string_view leaf) const {
  return foldedFolders_.contains(tools::FoldedName(leaf));
}

std::optional<FlatDirectory::File> FlatDirectory::Begin(std::string name, int& error) {
  // O_EXCL makes a name already in the stage an error rather than overwriting it, and a symbolic
  // link there is not followed.
  const int fd = openat(stage_.StageFd(), name.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0) return File(*this, fd, std::move(name));
  error = errno;
  return std::nullopt;
}

bool FlatDirectory::Finish(File& file, std::optional<timespec> mtime, int& error) {
  if (mtime) {
    // Set after the last write, since a later one would stamp the file with the current time
    // again.
    const timespec times[2] = {*mtime, *mtime};
    futimens(file.fd_, times);
  }
  // The disk starts on the rest of the file now; the commit waits for it.
  flusher_->Post(file.fd_, file.flushed_, 0);
  // Giving up fd_ first keeps the File's destructor from closing and removing a finished file. So
  // when close reports a late write error, the file must be removed here.
  if (close(std::exchange(file.fd_, -1)) != 0) {
    error = errno;
    unlinkat(stage_.StageFd(), file.name_.c_str(), 0);
    return false;
  }
  finished_.push_back(std::move(file.name_));
  if (step_) step_();
  return true;
}

CommitOutcome FlatDirectory::Commit(int& error) {
  return stage_.Commit(finished_, error, step_);
}

FlatDirectory::File::File(FlatDirectory& dir, int fd, std::string name)
    : dir_(&dir), fd_(fd), name_(std::move(name)) {}

// The source is left with -1, so only one object ever closes and removes the file.
FlatDirectory::File::File(File&& other) noexcept
    : dir_(other.dir_),
      fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      written_(other.written_),
      flushed_(other.flushed_) {}

FlatDirectory::File::~File() {
  // Negative once finished or moved from; otherwise the file was abandoned and leaves the stage.
  if (fd_ < 0) return;
  close(fd_);
  unlinkat(dir_->stage_.StageFd(), name_.c_str(), 0);
}

bool FlatDirectory::File::Write(const void* data, size_t size, int& error) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // write may take fewer bytes than asked for, so the loop goes on from where it stopped.
    const ssize_t n = write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
    written_ += static_cast<uint64_t>(n);
  }
  // With chunks of 3 MiB, nothing is posted at 3 or 6; at 9 the whole 9 MiB go as one range and
  // counting starts again from there.
  if (written_ - flushed_ >= kFlushBytes) {
    dir_->flusher_->Post(fd_, flushed_, written_ - flushed_);
    flushed_ = written_;
  }
  return true;
}

// ---- the run -------------------------------------------------------------------------------

Extraction::Extraction(FlatDirectory& dir, const std::string& dirName, std::ostream& err,
                       std::string archiveName, uint64_t archiveBytes, ExtractResult& result,
                       bool replyFiles)
    : dir_(dir),
      dirName_(Printable(dirName)),
      err_(err),
      archiveName_(std::move(archiveName)),
      archiveBytes_(archiveBytes),
      result_(result),
      replyFiles_(replyFiles) {}

std::optional<std::string> Extraction::Admit(std::string_view name, EntryKind kind) {
  if (failed_) return std::nullopt;
  const char* why = nullptr;
  std::optional<std::string_view> leaf;
  switch (kind) {
    case EntryKind::kDirectory:
      // Folders are counted but not reported, as a flat unpacking has no use for them.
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
      // The stage's names are ours alone (in any case, for folders on FAT disks).
      if (!leaf || IsUnpackerName(*leaf)) why = "unsafe name";
      break;
  }
  if (why != nullptr) {
    err_ << "skipped: " << Printable(name) << ": " << why << '\n';
    ++result_.entriesSkipped;
    return std::nullopt;
  }
  // A packet's file named like a reply would replace the user's, or pass for replies
  // to another board.
  const auto reply = dir_.ReplyFor(*leaf);
  // A reply already on the disk is kept even when replyFiles_ is set; that flag only lets in reply
  // names that clash with nothing.
  if (reply || (!replyFiles_ && IsReplyFileName(*leaf))) {
    if (reply) {
      err_ << "reply kept: " << Printable(*reply) << " (entry " << Printable(name) << " skipped)\n";
    } else {
      err_ << "not unpacked: " << Printable(name) << " is named like a reply file\n";
    }
    ++result_.entriesSkipped;
    // This count makes End report kRepliesKept instead of kOk.
    ++result_.repliesKept;
    return std::nullopt;
  }
  if (leaf->size() > dir_.NameMax()) {
    Fail(ExtractStatus::kNameTooLong, "name too long: " + Shortened(name) + " (" +
                                          std::to_string(leaf->size()) + " bytes; names here " +
                                          "take at most " + std::to_string(dir_.NameMax()) + ")");
    return std::nullopt;
  }
  // Flattening can bring names together: "A/x.dat" and "B/X.DAT" both fold to "X.DAT". The map
  // keeps the first entry's full name so that the message can show both.
  const auto [first, added] = entriesByFoldedName_.emplace(tools::FoldedName(*leaf), name);
  if (!added) {
    Fail(ExtractStatus::kAmbiguous,
         "ambiguous entries: " + Printable(first->second) + " and " + Printable(name));
    return std::nullopt;
  }
  if (dir_.IsFolder(*leaf)) {
    Fail(ExtractStatus::kCannotWrite,
         "cannot write to " + dirName_ + ": " + Printable(*leaf) + " is a folder");
    return std::nullopt;
  }
  return std::string(*leaf);
}

bool Extraction::Room(std::string_view name, uint64_t more) {
  const uint64_t free = dir_.FreeBytes();
  // FreeBytes was measured when the directory was opened, so what has been written since must be
  // counted again. With 10000000 bytes written, 3 files, blocks of 4096 and 500000 more, 11560864
  // bytes are needed, the reserve included.
  const uint64_t needed = written_ + files_ * dir_.BlockBytes() + more + kReserveBytes;
  if (free != UINT64_MAX && needed > free) {
    Fail(ExtractStatus::kDiskFull, "disk full: " + dirName_ + " has " + Megabytes(free) +
                                       " free, " + std::string(name) + " needs more");
    return false;
  }
  const uint64_t total = written_ + more;
  // Dividing avoids the overflow a multiplication could bring, and rounds down. At a limit of 200,
  // an archive of 1000000 bytes may grow to 200000199 but not to 200000200.
  if (total > kExpansionFreeBytes && total / kMaxExpansion > archiveBytes_) {
    Fail(ExtractStatus::kTooLarge, "too large: the packet expands more than " +
                                       std::to_string(kMaxExpansion) + " times its size");
    return false;
  }
  return true;
}

bool Extraction::ExpectTotal(uint64_t bytes, int files) {
  if (failed_) return false;
  const uint64_t free = dir_.FreeBytes();
  const uint64_t needed = bytes + static_cast<uint64_t>(files) * dir_.BlockBytes() + kReserveBytes;
  if (free != UINT64_MAX && needed > free) {
    Fail(ExtractStatus::kDiskFull, "disk full: " + dirName_ + " has " + Megabytes(free) +
                                       " free, the packet needs " + Megabytes(needed));
    return false;
  }
  // While nothing has been begun, this adds the check of the total against the archive's size; the
  // disk was checked above, with a block for each file.
  return Room("the packet", bytes);
}

bool Extraction::Expect(std::string_view name, std::optional<uint64_t> size, uint64_t packed) {
  if (failed_) return false;
  entryWritten_ = 0;
  // With no size given there is nothing to check ahead; Write applies the same limits as the data
  // arrives.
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

bool Extraction::Write(FlatDirectory::File& file, std::string_view name, const void* data,
                       size_t size, uint64_t packedSoFar) {
  entryWritten_ += size;
  // Checked on the bytes really produced, so a wrong declared size does not get round the limit.
  if (entryWritten_ > kExpansionFreeBytes && entryWritten_ / kMaxExpansion > packedSoFar) {
    Fail(ExtractStatus::kTooLarge, "too large: " + Printable(name) + " expands more than " +
                                       std::to_string(kMaxExpansion) + " times its packed size");
    return false;
  }
  // Room adds `size` itself, so written_ may grow only afterwards or the chunk would count twice.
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

void Extraction::CannotWrite(std::string_view name, int error) {
  // A used-up quota is treated as a full disk.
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

void Extraction::Fail(ExtractStatus status, std::string reason) {
  // Later failures often follow from the first, so its status and reason stand.
  if (failed_) return;
  failed_ = true;
  result_.status = status;
  result_.reason = std::move(reason);
}

void Extraction::End() {
  // A packet of reply names alone would leave WORK with no packet at all.
  if (!failed_ && dir_.FinishedCount() == 0) {
    Fail(ExtractStatus::kNotAnArchive,
         "nothing to unpack: " + Printable(archiveName_) + " holds no plain file");
  }
  if (!failed_) {
    int error = 0;
    const int count = dir_.FinishedCount();
    switch (dir_.Commit(error)) {
      case CommitOutcome::kDone:
        result_.filesWritten = count;
        result_.status = result_.repliesKept > 0 ? ExtractStatus::kRepliesKept : ExtractStatus::kOk;
        return;
      // Falls through to the failure line below, as does kUnfinished.
      case CommitOutcome::kNotCommitted:
        CannotWrite("the packet", error);
        break;
      case CommitOutcome::kUnfinished:
        Fail(ExtractStatus::kCannotWrite, "cannot write to " + dirName_ + ": " +
                                              std::strerror(error) +
                                              " (the next run puts the packet in place)");
        break;
    }
  }
  // Reached only on failure, since a completed commit has returned above.
  result_.filesWritten = 0;
  err_ << result_.reason << '\n';
}

}  // namespace wm::unarchive
