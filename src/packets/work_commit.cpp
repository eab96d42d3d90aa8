#include "packets/work_commit.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <thread>
#include <utility>

#include "packets/packet_state.h"
#include "platform/dos/dos.h"
#include "store/folders.h"

namespace wm {

namespace {

constexpr std::string_view kUnpackerPrefix = ".pkunzip-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::string_view kJournalTemp = ".pkunzip-journal.tmp";
constexpr std::string_view kJournalMagic = "pkunzip journal 1\n";
constexpr std::string_view kJournalEnd = "end\n";
// Up to this many files, each is made to last by its own sync.
constexpr size_t kFilesSyncedOneByOne = 64;
// A list of 65,535 names of 255 bytes.
constexpr off_t kMaxJournalBytes = off_t{20} << 20;
// The stage holds files only; anything deeper was not put there by us.
constexpr int kMaxRemovedDepth = 8;

std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool Exists(int dirFd, const std::string& name) {
  struct stat st {};
  return fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool IsFolderAt(int dirFd, const std::string& name) {
  struct stat st {};
  return fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

// A folder's entries, read through a descriptor of its own so that the listing starts at the
// top whatever was read before.
bool ListFolder(int dirFd, std::vector<WorkEntry>& entries, int& error) {
  const int listFd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* list = listFd >= 0 ? fdopendir(listFd) : nullptr;
  if (list == nullptr) {
    error = errno;
    if (listFd >= 0) close(listFd);
    return false;
  }
  errno = 0;
  while (const dirent* entry = readdir(list)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    WorkEntry e{std::string(name), entry->d_type == DT_DIR};
    if (entry->d_type == DT_UNKNOWN) e.folder = IsFolderAt(dirFd, e.name);
    entries.push_back(std::move(e));
    errno = 0;
  }
  error = errno;
  closedir(list);
  return error == 0;
}

// Removes a file, or a folder with all in it, without following links.
bool RemoveTree(int dirFd, const std::string& name, int depth = 0) {
  if (unlinkat(dirFd, name.c_str(), 0) == 0 || errno == ENOENT) return true;
  if ((errno != EISDIR && errno != EPERM) || depth > kMaxRemovedDepth) return false;
  const int fd = openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const Descriptor folder(fd);
  std::vector<WorkEntry> inside;
  int error = 0;
  if (!ListFolder(fd, inside, error)) return false;
  for (const WorkEntry& e : inside) {
    if (!RemoveTree(fd, e.name, depth + 1)) return false;
  }
  return unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT;
}

// Makes a folder's entries last. Some file systems cannot sync a folder and say EINVAL; their
// entries last as the file system keeps them.
bool SyncFolder(int fd) {
  return fsync(fd) == 0 || errno == EINVAL;
}

void Step(const UnpackStep& step) {
  if (step) step();
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The journal: its first line, the count of names, each name ended by a NUL byte (names from
// a packet may hold line ends), and a last line that shows it whole.
std::string JournalText(const std::vector<std::string>& names) {
  std::string text(kJournalMagic);
  text += std::to_string(names.size());
  text += '\n';
  for (const std::string& name : names) {
    text += name;
    text += '\0';
  }
  text += kJournalEnd;
  return text;
}

bool IsLeaf(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

std::optional<std::vector<std::string>> ParseJournal(std::string_view text) {
  if (!text.starts_with(kJournalMagic) || !text.ends_with(kJournalEnd)) return std::nullopt;
  text.remove_prefix(kJournalMagic.size());
  text.remove_suffix(kJournalEnd.size());
  const size_t lineEnd = text.find('\n');
  if (lineEnd == std::string_view::npos || lineEnd == 0) return std::nullopt;
  size_t count = 0;
  for (const char c : text.substr(0, lineEnd)) {
    if (c < '0' || c > '9' || count > 1'000'000) return std::nullopt;
    count = count * 10 + static_cast<size_t>(c - '0');
  }
  text.remove_prefix(lineEnd + 1);
  std::vector<std::string> names;
  while (!text.empty()) {
    const size_t end = text.find('\0');
    if (end == std::string_view::npos || !IsLeaf(text.substr(0, end))) return std::nullopt;
    names.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  if (names.size() != count) return std::nullopt;
  return names;
}

// The names in a journal, or in the record of the last packet unpacked, which is the journal
// kept.
std::optional<std::vector<std::string>> ReadNames(int dirFd, std::string_view file, int& error) {
  const int fd = openat(dirFd, std::string(file).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return std::nullopt;
  }
  const Descriptor journal(fd);
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_size > kMaxJournalBytes) {
    error = EBADMSG;
    return std::nullopt;
  }
  std::string text(static_cast<size_t>(st.st_size), '\0');
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = pread(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EBADMSG;
      return std::nullopt;
    }
    done += static_cast<size_t>(n);
  }
  auto names = ParseJournal(text);
  if (!names) error = EBADMSG;
  return names;
}

// Syncs files (their data) or folders (their entries), all at the same time, so that the
// file system and the disk take them as one commit and one flush rather than one each.
bool SyncAtOnce(const std::vector<int>& fds, bool folders) {
  std::atomic<int> failure{0};
  std::vector<std::thread> syncs;
  syncs.reserve(fds.size());
  for (const int fd : fds) {
    syncs.emplace_back([fd, folders, &failure] {
      if (!(folders ? SyncFolder(fd) : fdatasync(fd) == 0)) failure = errno;
    });
  }
  for (std::thread& t : syncs) t.join();
  errno = failure;
  return failure == 0;
}

// Makes the staged files and the journal written beside them last. The disk was given each
// file to write as it was finished; all of that is waited for first, so that each sync finds
// its blocks written. A packet of many small files is made to last by one sync of its file
// system instead.
bool SyncFiles(int stageFd, const std::vector<std::string>& names, int journalFd) {
  if (names.size() > kFilesSyncedOneByOne) return syncfs(stageFd) == 0;
  std::vector<int> fds;
  const auto closeAll = [&] {
    for (size_t i = 1; i < fds.size(); ++i) close(fds[i]);
  };
  fds.push_back(journalFd);
  for (const std::string& name : names) {
    const int fd = openat(stageFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      const int error = errno;
      closeAll();
      errno = error;
      return false;
    }
    fds.push_back(fd);
    // Only a wait: the sync is what makes the file last.
    sync_file_range(
        fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
  }
  const bool synced = SyncAtOnce(fds, false);
  const int error = errno;
  closeAll();
  errno = error;
  return synced;
}

// The steps after the commit point, each of which may be run again. The earlier packet's
// files go: those the record of the last unpack names, and any of a new file's name in some
// case (while the stage still holds the new one); a file the unarchiver did not put there
// stays. The new files are renamed into WORK, and the journal becomes the record as the stage
// goes. The old files go first so that a full disk has their room for WORK's new names.
bool FinishCommit(int workFd, int stageFd, const std::vector<std::string>& names,
                  const UnpackStep& step, int& error) {
  std::vector<WorkEntry> entries;
  if (!ListFolder(workFd, entries, error)) return false;
  std::set<std::string> kept;
  for (const std::string& name : KeptNames(entries)) kept.insert(Folded(name));
  const std::set<std::string> incoming(names.begin(), names.end());
  std::set<std::string> incomingFolded;
  for (const std::string& name : names) incomingFolded.insert(Folded(name));
  int unread = 0;
  const auto earlier = ReadNames(workFd, kRecordFile, unread);
  const std::set<std::string> earlierNames =
      earlier ? std::set<std::string>(earlier->begin(), earlier->end()) : std::set<std::string>();
  const auto fail = [&] {
    error = errno;
    return false;
  };
  for (const WorkEntry& e : entries) {
    if (e.folder || IsUnpackerName(e.name) || kept.contains(Folded(e.name))) continue;
    if (incoming.contains(e.name) && !Exists(stageFd, e.name)) continue;
    if (!earlierNames.contains(e.name) && !incomingFolded.contains(Folded(e.name))) continue;
    if (unlinkat(workFd, e.name.c_str(), 0) != 0 && errno != ENOENT) return fail();
    Step(step);
  }
  for (const std::string& name : names) {
    // Never in place of a reply, on a disk that does not tell case apart either.
    if (kept.contains(Folded(name))) continue;
    if (renameat(stageFd, name.c_str(), workFd, name.c_str()) != 0) {
      if (errno == ENOENT) continue;
      return fail();
    }
    Step(step);
  }
  if (!SyncAtOnce({stageFd, workFd}, true)) return fail();
  Step(step);
  // Should the power cut before the stage's removal is on the disk, the next run finds the
  // journal, or the stage without it, and either way finishes or removes nothing more. A
  // record lost so leaves the next unpack to replace files of its own names only.
  const std::string stage(kStageFolder);
  if (renameat(stageFd, std::string(kJournalFile).c_str(), workFd,
               std::string(kRecordFile).c_str()) != 0 &&
      errno != ENOENT)
    return fail();
  if (!RemoveTree(workFd, stage)) return fail();
  Step(step);
  return true;
}

// With WORK locked: removes what an unpack stopped before its commit point left, or
// finishes one stopped after it.
WorkRecoveryResult Recover(int workFd) {
  const auto failed = [] { return WorkRecoveryResult{WorkRecovery::kFailed, errno}; };
  std::vector<WorkEntry> entries;
  int error = 0;
  if (!ListFolder(workFd, entries, error)) return {WorkRecovery::kFailed, error};
  bool undone = false;
  for (const WorkEntry& e : entries) {
    if (e.folder || !IsUnpackerTemporary(e.name)) continue;
    if (unlinkat(workFd, e.name.c_str(), 0) != 0 && errno != ENOENT) return failed();
    undone = true;
  }
  const std::string stage(kStageFolder);
  struct stat st {};
  if (fstatat(workFd, stage.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return failed();
    return {undone ? WorkRecovery::kUndone : WorkRecovery::kClean, 0};
  }
  if (S_ISDIR(st.st_mode)) {
    const int stageFd =
        openat(workFd, stage.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (stageFd < 0) return failed();
    const Descriptor owner(stageFd);
    if (Exists(stageFd, std::string(kJournalFile))) {
      const auto names = ReadNames(stageFd, kJournalFile, error);
      // A journal that is there but cannot be read: which files are the new packet's is not
      // known, so nothing is guessed.
      if (!names) return {WorkRecovery::kFailed, error};
      if (!FinishCommit(workFd, stageFd, *names, {}, error)) return {WorkRecovery::kFailed, error};
      return {WorkRecovery::kFinished, 0};
    }
  }
  if (!RemoveTree(workFd, stage) || !SyncFolder(workFd)) return failed();
  return {WorkRecovery::kUndone, 0};
}

}  // namespace

bool IsUnpackerName(std::string_view name) {
  return name.size() >= kUnpackerPrefix.size() &&
         Folded(name.substr(0, kUnpackerPrefix.size())) == Folded(kUnpackerPrefix);
}

bool IsUnpackerTemporary(std::string_view name) {
  return name.size() > kUnpackerPrefix.size() + kTemporarySuffix.size() &&
         name.starts_with(kUnpackerPrefix) && name.ends_with(kTemporarySuffix);
}

bool IsReplyFileName(std::string_view name) {
  return (name.size() > 4 && Folded(name.substr(name.size() - 4)) == ".MSG") ||
         dos::EqualNoCase(name, kReplyHeadersDir);
}

std::vector<std::string> KeptNames(const std::vector<WorkEntry>& entries) {
  std::vector<std::string> kept;
  std::set<std::string> backups;
  for (const WorkEntry& e : entries) {
    if (IsUnpackerName(e.name)) continue;
    if (e.folder || IsReplyFileName(e.name)) kept.push_back(e.name);
    if (!e.folder && IsReplyFileName(e.name)) backups.insert(Folded(BackupFileName(e.name)));
  }
  for (const WorkEntry& e : entries) {
    if (!e.folder && !IsReplyFileName(e.name) && backups.contains(Folded(e.name)))
      kept.push_back(e.name);
  }
  return kept;
}

std::vector<std::string> PacketFilesIn(const std::vector<WorkEntry>& entries,
                                       const std::vector<std::string>& except) {
  std::set<std::string> skipped;
  for (const std::string& name : KeptNames(entries)) skipped.insert(Folded(name));
  for (const std::string& name : except) skipped.insert(Folded(name));
  std::vector<std::string> files;
  for (const WorkEntry& e : entries)
    if (!e.folder && !IsUnpackerName(e.name) && !skipped.contains(Folded(e.name)))
      files.push_back(e.name);
  return files;
}

std::optional<std::vector<std::string>> UnpackedNames(const std::string& workDir) {
  const int fd = open(workDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  const Descriptor work(fd);
  int error = 0;
  return ReadNames(fd, kRecordFile, error);
}

WorkRecoveryResult RecoverWork(const std::string& workDir) {
  const int fd = open(workDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return {WorkRecovery::kClean, 0};
    return {WorkRecovery::kFailed, errno};
  }
  const Descriptor work(fd);
  // File systems without locks (some network ones) are recovered unlocked.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return {WorkRecovery::kBusy, 0};
  return Recover(fd);
}

std::optional<WorkStage> WorkStage::Open(const std::string& workDir, int& error) {
  const int fd = open(workDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return std::nullopt;
  }
  Descriptor work(fd);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    error = EWOULDBLOCK;
    return std::nullopt;
  }
  // An unwritable directory fails before any work.
  if (faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0 && errno != ENOSYS) {
    error = errno;
    return std::nullopt;
  }
  if (const WorkRecoveryResult r = Recover(fd); r.what == WorkRecovery::kFailed) {
    error = r.error;
    return std::nullopt;
  }
  const std::string stage(kStageFolder);
  if (mkdirat(fd, stage.c_str(), 0700) != 0) {
    error = errno;
    return std::nullopt;
  }
  const int stageFd = openat(fd, stage.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  std::vector<WorkEntry> entries;
  if (stageFd < 0 || !ListFolder(fd, entries, error)) {
    if (stageFd < 0) error = errno;
    if (stageFd >= 0) close(stageFd);
    RemoveTree(fd, stage);
    return std::nullopt;
  }
  std::erase_if(entries, [](const WorkEntry& e) { return IsUnpackerName(e.name); });
  return WorkStage(work.Release(), stageFd, std::move(entries));
}

WorkStage::WorkStage(int workFd, int stageFd, std::vector<WorkEntry> entries)
    : workFd_(workFd), stageFd_(stageFd), entries_(std::move(entries)) {}

WorkStage::WorkStage(WorkStage&& other) noexcept
    : workFd_(std::exchange(other.workFd_, -1)),
      stageFd_(std::exchange(other.stageFd_, -1)),
      entries_(std::move(other.entries_)),
      committed_(other.committed_) {}

WorkStage::~WorkStage() {
  if (stageFd_ >= 0) close(stageFd_);
  if (workFd_ < 0) return;
  if (!committed_) RemoveTree(workFd_, std::string(kStageFolder));
  close(workFd_);
}

CommitOutcome WorkStage::Commit(const std::vector<std::string>& names, int& error,
                                const UnpackStep& step) {
  const auto notCommitted = [&] {
    error = errno;
    return CommitOutcome::kNotCommitted;
  };
  const std::string temp(kJournalTemp);
  const int fd =
      openat(stageFd_, temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return notCommitted();
  {
    const Descriptor journal(fd);
    if (!WriteAll(fd, JournalText(names)) || !SyncFiles(stageFd_, names, fd)) return notCommitted();
  }
  Step(step);
  if (renameat(stageFd_, temp.c_str(), stageFd_, std::string(kJournalFile).c_str()) != 0 ||
      !SyncFolder(stageFd_)) {
    return notCommitted();
  }
  committed_ = true;
  Step(step);
  return FinishCommit(workFd_, stageFd_, names, step, error) ? CommitOutcome::kDone
                                                             : CommitOutcome::kUnfinished;
}

}  // namespace wm
