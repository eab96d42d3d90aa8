#include "extraction.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace wm::unarchive {

namespace {

std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

// Entry names come from outside; keep control bytes off the terminal.
std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f) c = '?';
  }
  return out;
}

std::string ErrnoText(int error) {
  return std::strerror(error);
}

}  // namespace

std::optional<std::string_view> FlatName(std::string_view entryName) {
  if (entryName.empty() || entryName[0] == '/' || entryName[0] == '\\' ||
      entryName.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  if (entryName.size() >= 2 && entryName[1] == ':') return std::nullopt;
  std::string_view rest = entryName;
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

std::optional<FlatDirectory> FlatDirectory::Open(const std::string& path, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = ErrnoText(errno);
    return std::nullopt;
  }
  FlatDirectory dir(fd);
  const int listFd = dup(fd);
  DIR* list = listFd >= 0 ? fdopendir(listFd) : nullptr;
  if (list == nullptr) {
    error = ErrnoText(errno);
    if (listFd >= 0) close(listFd);
    return std::nullopt;
  }
  while (const dirent* entry = readdir(list)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") dir.Remember(std::string(name));
  }
  closedir(list);
  return dir;
}

FlatDirectory::FlatDirectory(int fd) : fd_(fd) {}

FlatDirectory::FlatDirectory(FlatDirectory&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      names_(std::move(other.names_)),
      byFoldedName_(std::move(other.byFoldedName_)),
      tempCounter_(other.tempCounter_) {}

FlatDirectory::~FlatDirectory() {
  if (fd_ >= 0) close(fd_);
}

void FlatDirectory::Remember(const std::string& name) {
  names_.insert(name);
  // The smallest spelling wins, so the choice does not depend on the listing order.
  auto [it, added] = byFoldedName_.emplace(Folded(name), name);
  if (!added && name < it->second) it->second = name;
}

std::string FlatDirectory::TargetFor(std::string_view leaf) const {
  std::string name(leaf);
  if (names_.count(name) != 0) return name;
  const auto it = byFoldedName_.find(Folded(leaf));
  return it != byFoldedName_.end() ? it->second : name;
}

std::optional<FlatDirectory::File> FlatDirectory::Begin(std::string target, std::string& error) {
  for (;;) {
    std::string tempName =
        ".pkunzip-" + std::to_string(getpid()) + "-" + std::to_string(tempCounter_++) + ".tmp";
    const int fd =
        openat(fd_, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return File(*this, fd, std::move(tempName), std::move(target));
    if (errno != EEXIST) {
      error = ErrnoText(errno);
      return std::nullopt;
    }
  }
}

FlatDirectory::File::File(FlatDirectory& dir, int fd, std::string tempName, std::string target)
    : dir_(&dir), fd_(fd), tempName_(std::move(tempName)), target_(std::move(target)) {}

FlatDirectory::File::File(File&& other) noexcept
    : dir_(other.dir_),
      fd_(std::exchange(other.fd_, -1)),
      tempName_(std::move(other.tempName_)),
      target_(std::move(other.target_)) {}

FlatDirectory::File::~File() {
  Discard();
}

void FlatDirectory::File::Discard() {
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
  unlinkat(dir_->fd_, tempName_.c_str(), 0);
}

bool FlatDirectory::File::Write(const void* data, size_t size, std::string& error) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = ErrnoText(errno);
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool FlatDirectory::File::Commit(std::optional<timespec> mtime, std::string& error) {
  if (mtime) {
    const timespec times[2] = {*mtime, *mtime};
    futimens(fd_, times);
  }
  const int fd = std::exchange(fd_, -1);
  if (close(fd) != 0 || renameat(dir_->fd_, tempName_.c_str(), dir_->fd_, target_.c_str()) != 0) {
    error = ErrnoText(errno);
    unlinkat(dir_->fd_, tempName_.c_str(), 0);
    return false;
  }
  dir_->Remember(target_);
  return true;
}

Extraction::Extraction(FlatDirectory& dir, std::ostream& err, std::string archiveName,
                       ExtractResult& result)
    : dir_(dir), err_(err), archiveName_(std::move(archiveName)), result_(result) {}

void Extraction::Report(std::string_view name, std::string_view what) {
  err_ << "pkunzip: " << archiveName_ << ": " << Printable(name) << ": " << what << '\n';
}

std::optional<std::string> Extraction::Admit(std::string_view name, EntryKind kind) {
  const char* why = nullptr;
  std::optional<std::string_view> leaf;
  switch (kind) {
    case EntryKind::kDirectory:
      ++result_.entriesSkipped;
      return std::nullopt;
    case EntryKind::kLink:
      why = "skipped: a link";
      break;
    case EntryKind::kOther:
      why = "skipped: not a plain file";
      break;
    case EntryKind::kFile:
      leaf = FlatName(name);
      if (!leaf) why = "skipped: unsafe name";
      break;
  }
  if (why != nullptr) {
    Report(name, why);
    ++result_.entriesSkipped;
    return std::nullopt;
  }
  return dir_.TargetFor(*leaf);
}

std::optional<FlatDirectory::File> Extraction::Begin(std::string_view name, std::string target) {
  std::string error;
  auto file = dir_.Begin(std::move(target), error);
  if (!file) Fail(name, error);
  return file;
}

bool Extraction::Write(FlatDirectory::File& file, std::string_view name, const void* data,
                       size_t size) {
  std::string error;
  if (file.Write(data, size, error)) return true;
  Fail(name, error);
  return false;
}

void Extraction::Commit(FlatDirectory::File& file, std::string_view name,
                        std::optional<timespec> mtime) {
  std::string error;
  if (file.Commit(mtime, error)) {
    ++result_.filesWritten;
  } else {
    Fail(name, error);
  }
}

void Extraction::Fail(std::string_view name, std::string_view what) {
  Report(name, what);
  ++result_.entriesFailed;
  if (result_.status == ExtractStatus::kOk) result_.status = ExtractStatus::kEntriesFailed;
}

void Extraction::Fatal(std::string_view what) {
  err_ << "pkunzip: " << archiveName_ << ": " << what << '\n';
  Stop();
}

}  // namespace wm::unarchive
