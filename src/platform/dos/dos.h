#pragma once
// DOS-style file services on POSIX: a current directory kept by the program, names matched
// without regard to case, directory search with DOS wildcards, and file steps that throw
// IoError with the error number.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace wm::dos {

enum Attribute : std::uint8_t {
  kReadOnly = 0x01,
  kHidden = 0x02,
  kSystem = 0x04,
  kDirectory = 0x10,
  kArchive = 0x20,
};

// A failed file step: the error number and the path it concerned.
class IoError : public std::runtime_error {
 public:
  IoError(int code, const std::string& path);
  int code;
  std::string path;
};

// One entry found by a directory search, with its DOS stamp.
struct DirEntry {
  std::string name;  // as stored on disk
  std::uint8_t attribute = 0;
  std::uint16_t dosDate = 0;  // (year - 1980) << 9 | month << 5 | day
  std::uint16_t dosTime = 0;  // hour << 11 | minute << 5 | second / 2
  std::uint32_t size = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// DOS wildcard match without regard to case: "*.?w?" matches "MYBBS.QWK" and "a.qw1".
// A name without a dot matches as if it ended in one ("*.*" matches "README").
bool MatchWildcard(std::string_view pattern, std::string_view name);

// Case-insensitive comparison of byte strings (ASCII letters only).
bool EqualNoCase(std::string_view a, std::string_view b);

// Test hook for writes: given the bytes a write is about to put down, how many of them reach
// the disk. Fewer than asked: those are written, then the write fails with ENOSPC, as a
// short write on a full disk does. 0 fails the write before its first byte. Writes from
// several threads ask it one at a time.
using WriteFault = std::function<std::size_t(std::size_t)>;

// Test hook for renames: given the two names, 0 lets the rename go ahead; an error number
// fails it with that number. A test of a crash may look at the files before it answers.
using RenameFault = std::function<int(std::string_view from, std::string_view to)>;

// An open file. Move-only; closes itself on destruction (errors ignored there). It shares
// the write hook of the file system it came from, so it may outlive that file system.
class File {
 public:
  File() = default;
  File(int fd, std::string path, std::shared_ptr<const WriteFault> fault = nullptr);
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  // Reads up to n bytes; fewer only at the end of the file.
  std::size_t Read(void* buffer, std::size_t n);
  // Reads up to n bytes from `position` without moving the file's position; fewer only at
  // the end. Several threads may read one file so at once.
  std::size_t ReadAt(std::uint64_t position, void* buffer, std::size_t n) const;
  void Write(const void* data, std::size_t n);
  void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
  // Writes n bytes at `position` without moving the file's position. Several threads may
  // write different parts of one file so at once.
  void WriteAt(std::uint64_t position, const void* data, std::size_t n);
  void Seek(std::uint64_t position);
  void SeekEnd();
  std::uint64_t Size() const;
  // Cuts the file (or extends it with zero bytes) to length; the position stays where it is.
  void Truncate(std::uint64_t length);
  // Puts what was written on the disk, so a late failure (a full disk) shows here.
  void Sync();
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }

 private:
  // How many of n bytes the write hook lets reach the disk.
  std::size_t Allowed(std::size_t n) const;

  int fd_ = -1;
  std::string path_;
  std::shared_ptr<const WriteFault> fault_;
};

// Keeps the current directory and the write hook its files share. Neither copied nor moved,
// so two file systems never share one hook by accident.
class FileSystem {
 public:
  // startDir: the directory the program was started in (the process's own at first).
  explicit FileSystem(std::string startDir);
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;

  const std::string& CurrentDir() const { return current_; }
  // Makes a directory current (absolute, or relative to the current one); false on failure.
  bool ChangeDir(std::string_view path);

  // Joins with exactly one separator: ("/", "QWK") gives "/QWK", ("/a", "QWK") "/a/QWK".
  static std::string Join(std::string_view dir, std::string_view name);
  // The absolute path a name stands for: relative names start at the current directory;
  // each existing component is matched without regard to case.
  std::string Resolve(std::string_view name) const;

  // A plain file of that name exists (not a directory).
  bool FileExists(std::string_view name) const;
  // Anything (file or directory) of that name exists.
  bool Exists(std::string_view name) const;
  // Directory search: pattern is "DIR/MASK" or a bare mask in the current directory.
  // Entries come sorted by name, so results never depend on the directory's own order.
  std::vector<DirEntry> Search(std::string_view pattern, bool withDirectories = false) const;
  std::optional<DirEntry> FindFirst(std::string_view pattern, bool withDirectories = false) const;

  File Open(std::string_view name) const;           // read only
  File OpenForAppend(std::string_view name) const;  // read and write, positioned at the end
  // Creates or empties a file; an existing file of the same name in another case is reused.
  File Create(std::string_view name) const;
  // Replaces a whole file through a temporary file in the same directory and a rename,
  // so a failure leaves the old file as it was.
  void WriteReplacing(std::string_view name, std::string_view bytes) const;
  // Reads a whole file; nullopt when it does not exist.
  std::optional<std::string> ReadAll(std::string_view name) const;

  bool Delete(std::string_view name) const;
  // Renames, replacing any target; false on failure, errno telling why.
  bool Rename(std::string_view from, std::string_view to) const;
  // Puts the directory's own changes (names made, renamed, removed) on the disk, so that
  // steps taken in it after this one never reach the disk before it; false on failure.
  bool SyncDir(std::string_view dir) const;
  // Gives an existing file a second name (a hard link); false on failure (the target exists,
  // or the file system has no links), errno telling why.
  bool Link(std::string_view existing, std::string_view newName) const;
  // 0 on success, else the error number.
  int MakeDir(std::string_view path) const;

  // Test hook for every write through this file system's files, open ones included; an
  // empty one writes everything.
  void SetWriteFault(WriteFault fault) { *writeFault_ = std::move(fault); }
  // Test hook for every Rename through this file system; an empty one renames everything.
  void SetRenameFault(RenameFault fault) { renameFault_ = std::move(fault); }

 private:
  std::string current_;
  std::shared_ptr<WriteFault> writeFault_ = std::make_shared<WriteFault>();
  RenameFault renameFault_;
};

}  // namespace wm::dos
