#include "replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <utility>

namespace wm::pkzip {

namespace {

constexpr std::string_view kTempPrefix = ".pkzip-";
constexpr std::string_view kTempSuffix = ".tmp";
// Small records (headers) are gathered into writes of this size.
constexpr size_t kBufferBytes = 256u << 10;
// Old entries are copied through a buffer of this size where the kernel cannot copy.
constexpr size_t kCopyPiece = 1u << 20;

// The temporary a signal handler removes: one per process, as one archive is written at a
// time.
char gTempName[64];
int gTempFolderFd = -1;
volatile std::sig_atomic_t gTempArmed = 0;

extern "C" void RemoveTemporaryAndDie(int signal) {
  if (gTempArmed != 0) unlinkat(gTempFolderFd, gTempName, 0);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Removing the temporary on the signals that end a command; one that the user set to be
// ignored (nohup) stays ignored.
void CatchEndingSignals() {
  static bool caught = false;
  if (caught) return;
  caught = true;
  for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGQUIT}) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndDie;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

void Arm(int folderFd, const std::string& name) {
  CatchEndingSignals();
  gTempArmed = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::snprintf(gTempName, sizeof gTempName, "%s", name.c_str());
  gTempFolderFd = folderFd;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  gTempArmed = 1;
}

void Disarm() {
  gTempArmed = 0;
}

std::string NextTempName() {
  static unsigned counter = 0;
  return std::string(kTempPrefix) + std::to_string(getpid()) + "-" + std::to_string(counter++) +
         std::string(kTempSuffix);
}

bool WriteAllAt(int fd, const unsigned char* data, size_t size, uint64_t offset, int& error) {
  while (size > 0) {
    const ssize_t n = pwrite(fd, data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

}  // namespace

bool IsTemporaryName(std::string_view name) {
  return name.size() > kTempPrefix.size() + kTempSuffix.size() && name.starts_with(kTempPrefix) &&
         name.ends_with(kTempSuffix);
}

std::optional<Replacement> Replacement::Begin(int folderFd, std::string leaf, bool unnamed,
                                              int& error) {
  // A nameless file is named at the end through /proc; without /proc it could not be.
  if (unnamed && access("/proc/self/fd", X_OK) == 0) {
    const int fd = openat(folderFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0) return Replacement(folderFd, fd, std::move(leaf), {});
    // Kernels and file systems without O_TMPFILE say so in one of these ways.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      error = errno;
      return std::nullopt;
    }
  }
  for (;;) {
    std::string name = NextTempName();
    Arm(folderFd, name);
    const int fd =
        openat(folderFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return Replacement(folderFd, fd, std::move(leaf), std::move(name));
    Disarm();
    if (errno != EEXIST) {
      error = errno;
      return std::nullopt;
    }
  }
}

Replacement::Replacement(int folderFd, int fd, std::string leaf, std::string tempName)
    : folderFd_(folderFd), fd_(fd), leaf_(std::move(leaf)), tempName_(std::move(tempName)) {
  buffer_.reserve(kBufferBytes);
}

Replacement::Replacement(Replacement&& other) noexcept
    : folderFd_(other.folderFd_),
      fd_(std::exchange(other.fd_, -1)),
      leaf_(std::move(other.leaf_)),
      tempName_(std::move(other.tempName_)),
      buffer_(std::move(other.buffer_)),
      flushed_(other.flushed_) {
  other.tempName_.clear();
}

Replacement::~Replacement() {
  if (fd_ < 0) return;
  close(fd_);
  if (!tempName_.empty()) unlinkat(folderFd_, tempName_.c_str(), 0);
  Disarm();
}

bool Replacement::Flush(int& error) {
  if (buffer_.empty()) return true;
  if (!WriteAllAt(fd_, buffer_.data(), buffer_.size(), flushed_, error)) return false;
  flushed_ += buffer_.size();
  buffer_.clear();
  return true;
}

bool Replacement::Write(const void* data, size_t size, int& error) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (buffer_.size() + size <= kBufferBytes) {
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    return true;
  }
  if (!Flush(error)) return false;
  if (size < kBufferBytes) {
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    return true;
  }
  if (!WriteAllAt(fd_, bytes, size, flushed_, error)) return false;
  flushed_ += size;
  return true;
}

bool Replacement::WriteAt(uint64_t offset, const void* data, size_t size, int& error) {
  return Flush(error) &&
         WriteAllAt(fd_, static_cast<const unsigned char*>(data), size, offset, error);
}

bool Replacement::Truncate(uint64_t offset, int& error) {
  if (!Flush(error)) return false;
  if (ftruncate(fd_, static_cast<off_t>(offset)) != 0) {
    error = errno;
    return false;
  }
  flushed_ = offset;
  return true;
}

bool Replacement::CopyFrom(int fd, uint64_t offset, uint64_t size, int& readError, int& error) {
  if (!Flush(error)) return false;
  readError = 0;
  auto in = static_cast<off_t>(offset);
  auto out = static_cast<off_t>(flushed_);
  bool kernelCopies = true;
  std::vector<unsigned char> piece;
  while (size > 0) {
    const auto now = static_cast<size_t>(std::min<uint64_t>(size, kCopyPiece));
    if (kernelCopies) {
      const ssize_t n = copy_file_range(fd, &in, fd_, &out, now, 0);
      if (n > 0) {
        size -= static_cast<uint64_t>(n);
        continue;
      }
      if (n == 0) return false;  // the old archive ended early
      if (errno == EINTR) continue;
      // The kernel cannot copy between these two; a read of the old archive or a write of
      // the new one says which failed.
      kernelCopies = false;
      piece.resize(kCopyPiece);
      continue;
    }
    const ssize_t got = pread(fd, piece.data(), now, in);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      readError = got < 0 ? errno : 0;
      return false;
    }
    if (!WriteAllAt(fd_, piece.data(), static_cast<size_t>(got), static_cast<uint64_t>(out),
                    error)) {
      return false;
    }
    in += got;
    out += got;
    size -= static_cast<uint64_t>(got);
  }
  flushed_ = static_cast<uint64_t>(out);
  return true;
}

bool Replacement::Commit(std::optional<mode_t> mode, int& error) {
  if (!Flush(error)) return false;
  // Best effort: file systems without modes (FAT) refuse, and the file is good anyway.
  if (mode) fchmod(fd_, *mode & 07777);
  if (fsync(fd_) != 0) {
    error = errno;
    return false;
  }
  if (tempName_.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (;;) {
      std::string name = NextTempName();
      Arm(folderFd_, name);
      if (linkat(AT_FDCWD, self.c_str(), folderFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        tempName_ = std::move(name);
        break;
      }
      Disarm();
      if (errno != EEXIST) {
        error = errno;
        return false;
      }
    }
  }
  if (renameat(folderFd_, tempName_.c_str(), folderFd_, leaf_.c_str()) != 0) {
    error = errno;
    return false;  // the destructor removes the temporary
  }
  Disarm();
  tempName_.clear();
  close(std::exchange(fd_, -1));
  return true;
}

}  // namespace wm::pkzip
