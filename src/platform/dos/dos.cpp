/*
 * Gives POSIX files and directories DOS manners: names match without regard to letter case,
 * wildcards work on base and extension, and timestamps are packed in DOS form. FileSystem holds a
 * current directory, turns each name it is given into an on-disk path through Resolve, and hands
 * out File objects that own one descriptor each. Open, create, read and write failures are thrown
 * as IoError with the errno and path, while the calls that return bool, such as Delete and Rename,
 * leave the reason in errno. A write hook passed from FileSystem to its Files, and a rename hook,
 * can make those operations fail on demand.
 */
#include "platform/dos/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>

namespace wm::dos {

namespace {

// Folds ASCII letters only and ignores the locale, so bytes above 127 must match exactly.
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A '*' accepts at once, so whatever follows it in the part is not compared: "A*B" matches "AXYZ".
bool MatchPart(std::string_view pat, std::string_view name) {
  // '*' takes the rest of the part, '?' one character or nothing at the end.
  std::size_t i = 0;
  for (; i < pat.size(); ++i) {
    char p = pat[i];
    if (p == '*') return true;
    if (p == '?') {
      if (i < name.size()) continue;
      continue;  // '?' past the end matches nothing
    }
    if (i >= name.size() || Lower(p) != Lower(name[i])) return false;
  }
  // Without a '*', each pattern character takes at most one of the name, so a longer name has
  // characters left over. "AB?" matches "AB" and "ABC" but not "ABCD".
  return name.size() <= pat.size();
}

// Splits at the last dot: "a.tar.gz" gives "a.tar" and "gz". "README" and "README." both give an
// empty extension, so a caller that must tell them apart has to look for the dot itself.
std::pair<std::string_view, std::string_view> SplitExt(std::string_view s) {
  auto dot = s.rfind('.');
  if (dot == std::string_view::npos) return {s, {}};
  return {s.substr(0, dot), s.substr(dot + 1)};
}

// "x" gives an empty directory, "/x" gives "/" and "a/" gives an empty last part. The root keeps
// its slash so that it is not mistaken for no directory.
std::pair<std::string, std::string> SplitDir(std::string_view path) {
  auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return {std::string(), std::string(path)};
  std::string_view dir = slash == 0 ? std::string_view("/") : path.substr(0, slash);
  return {std::string(dir), std::string(path.substr(slash + 1))};
}

DirEntry MakeEntry(const std::string& name, const struct stat& st) {
  DirEntry e;
  e.name = name;
  e.attribute = S_ISDIR(st.st_mode) ? kDirectory : kArchive;
  if (!(st.st_mode & S_IWUSR)) e.attribute |= kReadOnly;
  // The size field has 32 bits, so a larger file shows as 4,294,967,295 rather than wrapping round
  // to a small number.
  e.size = static_cast<std::uint32_t>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
  std::tm tm{};
  time_t t = st.st_mtime;
  localtime_r(&t, &tm);
  e.year = tm.tm_year + 1900;
  e.month = tm.tm_mon + 1;
  e.day = tm.tm_mday;
  e.hour = tm.tm_hour;
  e.minute = tm.tm_min;
  e.second = tm.tm_sec;
  // Only the packed year is clamped, to the 7 bits it has; e.year keeps the real one. 15 March
  // 1995 packs as 15 << 9 | 3 << 5 | 15 = 7791. Seconds are halved to fit 5 bits, so 59 is stored
  // as 29 and reads back as 58.
  int y = std::clamp(e.year, 1980, 2107) - 1980;
  e.dosDate = static_cast<std::uint16_t>(y << 9 | e.month << 5 | e.day);
  e.dosTime = static_cast<std::uint16_t>(e.hour << 11 | e.minute << 5 | e.second / 2);
  return e;
}

// Finds the on-disk name in dir that matches name without regard to case.
std::optional<std::string> FindNoCase(const std::string& dir, std::string_view name) {
  std::string exact = FileSystem::Join(dir, name);
  struct stat st {};
  // An exact spelling wins over other cases and spares the directory scan. lstat lets a link count
  // as found even when its target is missing.
  if (::lstat(exact.c_str(), &st) == 0) return std::string(name);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* ent = ::readdir(d)) {
    std::string_view n = ent->d_name;
    if (EqualNoCase(n, name)) {
      // Several names may differ only in case: take the first in byte order, so the
      // choice never depends on the directory's order.
      if (!found || n < *found) found = std::string(n);
    }
  }
  ::closedir(d);
  return found;
}

}  // namespace

IoError::IoError(int c, const std::string& p)
    : std::runtime_error(p + ": " + std::strerror(c)), code(c), path(p) {}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Base and extension are matched apart, so "*.*" also takes "README", whose empty extension
// satisfies '*', while "*." takes only names with no extension.
bool MatchWildcard(std::string_view pattern, std::string_view name) {
  if (name == "." || name == "..") return false;
  auto [pbase, pext] = SplitExt(pattern);
  auto [nbase, next] = SplitExt(name);
  if (pattern.find('.') == std::string_view::npos) {
    // A mask without a dot matches names without an extension only, unless it is "*".
    if (pattern == "*") return true;
    return next.empty() && name.find('.') == std::string_view::npos && MatchPart(pattern, name);
  }
  return MatchPart(pbase, nbase) && MatchPart(pext, next);
}

File::File(int fd, std::string path, std::shared_ptr<const WriteFault> fault)
    : fd_(fd), path_(std::move(path)), fault_(std::move(fault)) {}

// The source is left with -1, so that just one File closes the descriptor.
File::File(File&& o) noexcept : fd_(o.fd_), path_(std::move(o.path_)), fault_(std::move(o.fault_)) {
  o.fd_ = -1;
}

File& File::operator=(File&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.fd_;
    path_ = std::move(o.path_);
    fault_ = std::move(o.fault_);
    o.fd_ = -1;
  }
  return *this;
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

// Loops over short reads, so a result below n means the end of the file was reached. Errors throw
// instead of returning a partial count.
std::size_t File::Read(void* buffer, std::size_t n) {
  std::size_t done = 0;
  auto* out = static_cast<char*>(buffer);
  while (done < n) {
    ssize_t r = ::read(fd_, out + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      throw IoError(errno, path_);
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  return done;
}

// pread leaves the file offset alone, so this neither disturbs Read and Write nor depends on Seek.
std::size_t File::ReadAt(std::uint64_t position, void* buffer, std::size_t n) const {
  std::size_t done = 0;
  auto* out = static_cast<char*>(buffer);
  while (done < n) {
    ssize_t r = ::pread(fd_, out + done, n - done, static_cast<off_t>(position + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw IoError(errno, path_);
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  return done;
}

// Asks the hook how many of n bytes may be written; with no hook all may. The lock is shared by
// all Files and held while the hook runs, so a hook must not itself write through a File that has
// a hook.
std::size_t File::Allowed(std::size_t n) const {
  if (!fault_ || !*fault_) return n;
  // Files written from several threads at once ask the one hook in turn.
  static std::mutex asking;
  std::lock_guard<std::mutex> lock(asking);
  return std::min((*fault_)(n), n);
}

// With a hook that allows 10 of 100 bytes, the first 10 do reach the file before ENOSPC is thrown,
// as on a disk that fills up midway.
void File::WriteAt(std::uint64_t position, const void* data, std::size_t n) {
  const std::size_t allowed = Allowed(n);
  std::size_t done = 0;
  const auto* in = static_cast<const char*>(data);
  while (done < allowed) {
    ssize_t w = ::pwrite(fd_, in + done, allowed - done, static_cast<off_t>(position + done));
    if (w < 0) {
      if (errno == EINTR) continue;
      throw IoError(errno, path_);
    }
    done += static_cast<std::size_t>(w);
  }
  if (allowed < n) throw IoError(ENOSPC, path_);
}

void File::Write(const void* data, std::size_t n) {
  const std::size_t allowed = Allowed(n);
  std::size_t done = 0;
  const auto* in = static_cast<const char*>(data);
  while (done < allowed) {
    ssize_t w = ::write(fd_, in + done, allowed - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      throw IoError(errno, path_);
    }
    done += static_cast<std::size_t>(w);
  }
  if (allowed < n) throw IoError(ENOSPC, path_);
}

void File::Seek(std::uint64_t position) {
  if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) throw IoError(errno, path_);
}

void File::SeekEnd() {
  if (::lseek(fd_, 0, SEEK_END) < 0) throw IoError(errno, path_);
}

std::uint64_t File::Size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throw IoError(errno, path_);
  return static_cast<std::uint64_t>(st.st_size);
}

void File::Truncate(std::uint64_t length) {
  if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) throw IoError(errno, path_);
}

void File::Sync() {
  if (::fsync(fd_) != 0) throw IoError(errno, path_);
}

// The descriptor is given up before the close is checked, so the destructor does not close that
// number again after a throw. Unlike the destructor, this reports a failed close. A second call
// does nothing.
void File::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw IoError(errno, path_);
}

FileSystem::FileSystem(std::string startDir) : current_(std::move(startDir)) {}

// Leading slashes of name are dropped, so the result stays under dir even for "/x"; an empty dir
// returns the name alone.
std::string FileSystem::Join(std::string_view dir, std::string_view name) {
  std::string out(dir);
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  if (out.empty()) return std::string(name);
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

// Walks the name part by part, replacing each with its on-disk spelling where one exists. A part
// that is not found is kept as given, so paths about to be created resolve too. An empty name
// gives the current directory.
std::string FileSystem::Resolve(std::string_view name) const {
  std::string path = (!name.empty() && name.front() == '/') ? std::string("/") : current_;
  std::size_t pos = 0;
  while (pos <= name.size()) {
    std::size_t slash = name.find('/', pos);
    if (slash == std::string_view::npos) slash = name.size();
    std::string_view part = name.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty() || part == ".") continue;
    // Goes up by cutting the path's text, without following links; at the root it stays at "/".
    if (part == "..") {
      auto [parent, last] = SplitDir(path);
      path = parent.empty() ? std::string("/") : parent;
      continue;
    }
    auto found = FindNoCase(path, part);
    path = Join(path, found ? std::string_view(*found) : part);
  }
  return path;
}

// The current directory changes only once the target is known to be a directory, so a failure
// leaves it as it was. This is the object's own state; the process's working directory is not
// touched.
bool FileSystem::ChangeDir(std::string_view path) {
  std::string p = Resolve(path);
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  current_ = p;
  return true;
}

bool FileSystem::FileExists(std::string_view name) const {
  struct stat st {};
  return ::stat(Resolve(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileSystem::Exists(std::string_view name) const {
  struct stat st {};
  return ::stat(Resolve(name).c_str(), &st) == 0;
}

// Only the directory part is resolved; the text after the last slash is the mask. A directory that
// cannot be opened gives an empty list, not an error.
std::vector<DirEntry> FileSystem::Search(std::string_view pattern, bool withDirectories) const {
  auto [dirPart, mask] = SplitDir(pattern);
  std::string dir = dirPart.empty() ? current_ : Resolve(dirPart);
  std::vector<DirEntry> out;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  while (dirent* ent = ::readdir(d)) {
    std::string n = ent->d_name;
    if (!MatchWildcard(mask, n)) continue;
    struct stat st {};
    // An entry deleted since it was listed, or a link to nothing, is skipped.
    if (::stat(Join(dir, n).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode) ? !withDirectories : !S_ISREG(st.st_mode)) continue;
    out.push_back(MakeEntry(n, st));
  }
  ::closedir(d);
  // readdir gives no fixed order; sorting by bytes makes the result repeatable, and FindFirst
  // relies on it for its choice.
  std::sort(out.begin(), out.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

std::optional<DirEntry> FileSystem::FindFirst(std::string_view pattern,
                                              bool withDirectories) const {
  auto all = Search(pattern, withDirectories);
  if (all.empty()) return std::nullopt;
  return all.front();
}

File FileSystem::Open(std::string_view name) const {
  std::string p = Resolve(name);
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw IoError(errno, p);
  return File(fd, p, writeFault_);
}

// The file must exist already. The offset is set to the end once, without O_APPEND, so a later
// Seek moves where Write puts its bytes.
File FileSystem::OpenForAppend(std::string_view name) const {
  std::string p = Resolve(name);
  int fd = ::open(p.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) throw IoError(errno, p);
  File f(fd, p, writeFault_);
  f.SeekEnd();
  return f;
}

// If the name exists in another letter case, that file is emptied and keeps its spelling.
File FileSystem::Create(std::string_view name) const {
  std::string p = Resolve(name);
  int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw IoError(errno, p);
  return File(fd, p, writeFault_);
}

// The bytes go to a temporary, ".a.txt.new" for "a.txt", which is synced, closed and then renamed
// over the target. Until the rename the old contents stand, and a failure at any step removes the
// temporary. It lies in the target's own directory because rename cannot cross file systems.
void FileSystem::WriteReplacing(std::string_view name, std::string_view bytes) const {
  std::string target = Resolve(name);
  auto [dir, base] = SplitDir(target);
  std::string temp = Join(dir, "." + base + ".new");
  int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw IoError(errno, temp);
  File f(fd, temp, writeFault_);
  try {
    f.Write(bytes);
    if (::fsync(fd) != 0) throw IoError(errno, temp);
    f.Close();
  } catch (...) {
    f = File();
    ::unlink(temp.c_str());
    throw;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    // Kept because the unlink may overwrite errno.
    int e = errno;
    ::unlink(temp.c_str());
    throw IoError(e, target);
  }
}

std::optional<std::string> FileSystem::ReadAll(std::string_view name) const {
  if (!FileExists(name)) return std::nullopt;
  File f = Open(name);
  std::string out(static_cast<std::size_t>(f.Size()), '\0');
  // Trims the buffer should the file have shrunk since its size was taken.
  out.resize(f.Read(out.data(), out.size()));
  return out;
}

bool FileSystem::Delete(std::string_view name) const {
  return ::unlink(Resolve(name).c_str()) == 0;
}

bool FileSystem::Rename(std::string_view from, std::string_view to) const {
  // The hook sees the names as the caller gave them, before they are resolved; a nonzero result
  // becomes errno and nothing is renamed.
  if (renameFault_)
    if (int e = renameFault_(from, to)) {
      errno = e;
      return false;
    }
  return ::rename(Resolve(from).c_str(), Resolve(to).c_str()) == 0;
}

// Syncing a file does not cover its directory entry; this is what makes a create, rename or delete
// in dir last.
bool FileSystem::SyncDir(std::string_view dir) const {
  int fd = ::open(Resolve(dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

bool FileSystem::Link(std::string_view existing, std::string_view newName) const {
  return ::link(Resolve(existing).c_str(), Resolve(newName).c_str()) == 0;
}

// Returns 0 or the errno. Since the name is resolved first, a directory that differs only in case
// gives EEXIST.
int FileSystem::MakeDir(std::string_view path) const {
  if (::mkdir(Resolve(path).c_str(), 0755) != 0) return errno;
  return 0;
}

}  // namespace wm::dos
