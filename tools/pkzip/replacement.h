#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wm::pkzip {

// The new archive while it is written, in the folder of the old one: a file without a name
// until it is whole (O_TMPFILE), or where the file system cannot make one, a hidden
// temporary ".pkzip-PID-N.tmp". Commit names it and renames it over the archive in one step,
// so the archive is always either the old one or the new one, whole. Destroyed before that,
// it is gone; a temporary's name is also removed when a signal stops the run.
class Replacement {
 public:
  // `folderFd` is the archive's folder; it stays the caller's and open while this lives.
  // `unnamed` false takes the temporary even where a nameless file could be made. Fails
  // with the errno value in `error`.
  static std::optional<Replacement> Begin(int folderFd, std::string leaf, bool unnamed, int& error);

  Replacement(Replacement&& other) noexcept;
  Replacement& operator=(Replacement&&) = delete;
  ~Replacement();

  // Bytes written so far: the offset of the next.
  uint64_t Size() const { return flushed_ + buffer_.size(); }
  // Whether the file has no name (yet).
  bool Unnamed() const { return tempName_.empty(); }

  // Each of these fails with the errno value in `error`.
  bool Write(const void* data, size_t size, int& error);
  // Overwrites bytes already written.
  bool WriteAt(uint64_t offset, const void* data, size_t size, int& error);
  // Drops everything from `offset` on.
  bool Truncate(uint64_t offset, int& error);
  // Appends `size` bytes of the file `fd` from `offset`. A failure to read sets `readError`
  // (0 when the file ended early), a failure to write `error`.
  bool CopyFrom(int fd, uint64_t offset, uint64_t size, int& readError, int& error);

  // Gives the file `mode` (the old archive's), writes it to the disk and renames it over
  // the archive.
  bool Commit(std::optional<mode_t> mode, int& error);

 private:
  Replacement(int folderFd, int fd, std::string leaf, std::string tempName);
  bool Flush(int& error);

  int folderFd_;
  int fd_;
  std::string leaf_;
  std::string tempName_;  // empty while the file has no name
  std::vector<unsigned char> buffer_;
  uint64_t flushed_ = 0;
};

// Whether a file name is one of pkzip's temporaries.
bool IsTemporaryName(std::string_view name);

}  // namespace wm::pkzip
