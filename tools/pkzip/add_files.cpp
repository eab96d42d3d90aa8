/*
 * Adds files to a ZIP archive, or starts a new one, by writing a complete replacement beside the
 * old archive and committing it as the last step. Go checks the inputs, locks the folder, reads
 * the old archive, and merges old entries and new files into one ordered list. Writing then
 * follows that list: kept entries are copied still packed, new files are deflated or stored, and
 * the central directory is gathered on the way and written after the data. The lock has to be held
 * before the old archive is read. Failures go through Fail, which records the status and reason
 * and returns false, so callers stop at once.
 */
#include "add_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <variant>

#include "replacement.h"
#include "zip_directory.h"
#include "zip_format.h"

namespace wm::pkzip {

namespace {

constexpr uint16_t kMadeByUnix = 3 << 8 | 30;  // Unix, ZIP 3.0: the high external bits are a mode
constexpr uint16_t kNeededStored = 10;
constexpr uint16_t kNeededDeflated = 20;
// The end record counts entries in 16 bits, and 0xffff would mean "see ZIP64".
constexpr uint64_t kMaxEntries = kMax16 - 1;
// Pause between two attempts at the folder lock; the wait can overrun its deadline by about this
// much.
constexpr auto kLockPoll = std::chrono::milliseconds(20);

// The last component of a path: "REP/MYBBS.REP" gives "MYBBS.REP", "REP/" gives "".
std::string LeafOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder a path names a file in: "REP/MYBBS.REP" gives "REP", "MYBBS.REP" gives ".".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The name of a file in the folder that is `leaf` but for letter case, as DOS would find it
// ("mybbs.rep" for MYBBS.REP); the smallest spelling when there are several.
std::optional<std::string> SpellingInFolder(int folderFd, const std::string& leaf) {
  // closedir closes the descriptor it was given, so the listing gets a duplicate and the folder
  // stays open. The flock survives too: it belongs to the open file description that both
  // descriptors share.
  const int listFd = dup(folderFd);
  DIR* list = listFd >= 0 ? fdopendir(listFd) : nullptr;
  if (list == nullptr) {
    if (listFd >= 0) close(listFd);
    return std::nullopt;
  }
  const std::string folded = FoldedName(leaf);
  std::optional<std::string> found;
  while (const dirent* entry = readdir(list)) {
    const std::string name = entry->d_name;
    // readdir gives names in no fixed order, so taking the smallest in byte order makes the choice
    // repeatable: of "mybbs.rep" and "MYBBS.rep" the second wins, as 'M' sorts before 'm'.
    if (FoldedName(name) == folded && (!found || name < *found)) found = name;
  }
  closedir(list);
  return found;
}

// Owns one descriptor, with -1 for none. Copying is forbidden because two owners would close the
// same number twice, the second time perhaps hitting an unrelated file.
struct Closer {
  int fd = -1;
  Closer() = default;
  explicit Closer(int f) : fd(f) {}
  Closer(const Closer&) = delete;
  Closer& operator=(const Closer&) = delete;
  ~Closer() {
    if (fd >= 0) close(fd);
  }
};

// A new entry as its two headers describe it.
struct NewEntry {
  std::string name;
  uint16_t flags = 0;
  uint16_t method = kDeflated;
  DosTime time;
  uint32_t crc = 0;
  // Both sizes are counted in 64 bits and checked against kMax32 before the final headers narrow
  // them to 32, so an oversized file is refused and not wrapped.
  uint64_t packedSize = 0;
  uint64_t size = 0;
  uint32_t externalAttributes = 0;
  std::optional<int32_t> unixTime;  // for the extended timestamp field, where it fits
};

// Nine bytes, or an empty string without a Unix time: two for the id, two for the length, then the
// 5 bytes that length counts, one of flags and four of time.
std::string TimestampField(const NewEntry& e) {
  std::string field;
  if (!e.unixTime) return field;
  Put16(field, kExtendedTimestamp);
  Put16(field, 5);
  field += '\x01';  // the modification time only
  Put32(field, static_cast<uint32_t>(*e.unixTime));
  return field;
}

// AddEntry writes this header twice at the same place, so its length must not change in between.
// It depends only on the name and on whether unixTime is set: a 9-letter name with a timestamp
// takes 30 + 9 + 9 = 48 bytes both times.
std::string LocalHeader(const NewEntry& e) {
  const std::string extra = TimestampField(e);
  std::string h;
  Put32(h, kLocalSignature);
  Put16(h, e.method == kStored ? kNeededStored : kNeededDeflated);
  Put16(h, e.flags);
  Put16(h, e.method);
  Put16(h, e.time.time);
  Put16(h, e.time.date);
  Put32(h, e.crc);
  Put32(h, static_cast<uint32_t>(e.packedSize));
  Put32(h, static_cast<uint32_t>(e.size));
  Put16(h, static_cast<uint16_t>(e.name.size()));
  Put16(h, static_cast<uint16_t>(extra.size()));
  return h + e.name + extra;
}

// The local offset is the last fixed field, at byte 42 of 46; Go patches that same position in the
// records of kept entries.
std::string CentralHeader(const NewEntry& e, uint64_t localOffset) {
  const std::string extra = TimestampField(e);
  std::string h;
  Put32(h, kCentralSignature);
  Put16(h, kMadeByUnix);
  Put16(h, e.method == kStored ? kNeededStored : kNeededDeflated);
  Put16(h, e.flags);
  Put16(h, e.method);
  Put16(h, e.time.time);
  Put16(h, e.time.date);
  Put32(h, e.crc);
  Put32(h, static_cast<uint32_t>(e.packedSize));
  Put32(h, static_cast<uint32_t>(e.size));
  Put16(h, static_cast<uint16_t>(e.name.size()));
  Put16(h, static_cast<uint16_t>(extra.size()));
  Put16(h, 0);  // comment
  Put16(h, 0);  // disk
  Put16(h, 0);  // internal attributes
  Put32(h, e.externalAttributes);
  Put32(h, static_cast<uint32_t>(localOffset));
  return h + e.name + extra;
}

// A file to add, checked before anything is written.
struct Input {
  std::string path;
  std::string leaf;
};

// One run: the archive, its folder, the failure that ends the run.
class Adder {
 public:
  // Keeps references to the stream and the result, so both must outlive the Adder.
  Adder(const std::string& archivePath, std::ostream& err, AddResult& result)
      : archiveShown_(Printable(archivePath)), err_(err), result_(result) {}

  void Go(const std::string& archivePath, const std::vector<std::string>& files,
          const AddOptions& options);

 private:
  // Returns false so that bool methods can end with "return Fail(...)"; Check, which returns an
  // optional, calls it and then returns nullopt.
  bool Fail(AddStatus status, std::string reason) {
    result_.status = status;
    result_.reason = std::move(reason);
    err_ << result_.reason << '\n';
    return false;
  }
  bool CannotWrite(int error) {
    // A used-up quota counts as a full disk, since the remedy for the user is the same.
    if (error == ENOSPC || error == EDQUOT) {
      return Fail(AddStatus::kDiskFull,
                  "disk full: " + folderShown_ + " has no room for " + archiveShown_);
    }
    return Fail(AddStatus::kCannotWrite,
                "cannot write to " + folderShown_ + ": " + std::strerror(error));
  }
  bool CannotReadFile(const std::string& path, const std::string& why) {
    return Fail(AddStatus::kCannotReadFile, "cannot read " + Printable(path) + ": " + why);
  }
  bool CannotReadArchive(const std::string& why) {
    return Fail(AddStatus::kCannotReadArchive, "cannot read " + archiveShown_ + ": " + why);
  }
  bool ArchiveTooLarge() {
    return Fail(AddStatus::kTooLarge, "too large: " + archiveShown_ + " would pass 4 GB");
  }

  std::optional<Input> Check(const std::string& path);
  bool OpenFolder(const std::string& folder, const AddOptions& options);
  bool ReadOld(std::string& leaf);
  bool AddEntry(const Input& input, std::string& central);
  bool CopyStored(int fd, NewEntry& e, const std::string& path);

  std::string archiveShown_;
  std::string folderShown_;
  std::ostream& err_;
  AddResult& result_;
  // Holds the folder lock for the whole run. Members are destroyed in reverse order, so out_ is
  // gone before this descriptor closes and lets the next run in.
  Closer folder_;
  Closer old_;
  // Set only when an archive file was already there, even an empty one; Commit receives it.
  std::optional<mode_t> oldMode_;
  OldArchive oldArchive_;
  std::optional<Replacement> out_;
  std::unique_ptr<Deflater> deflater_;
  // One read buffer for both passes: CopyStored may overwrite it because the deflate loop has
  // finished by then.
  std::vector<unsigned char> piece_;
};

// Opens the file only to test it and closes it again on return. AddEntry opens it anew and repeats
// the checks that matter, because the file can change in between.
std::optional<Input> Adder::Check(const std::string& path) {
  Input input{path, LeafOf(path)};
  const Closer fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  struct stat st {};
  if (fd.fd < 0 || fstat(fd.fd, &st) != 0) {
    CannotReadFile(path, std::strerror(errno));
    return std::nullopt;
  }
  if (S_ISDIR(st.st_mode)) {
    CannotReadFile(path, std::strerror(EISDIR));
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode) || input.leaf.empty()) {
    CannotReadFile(path, "not a plain file");
    return std::nullopt;
  }
  if (static_cast<uint64_t>(st.st_size) >= kMax32) {
    Fail(AddStatus::kTooLarge, "too large: " + Printable(path) + " is 4 GB or more");
    return std::nullopt;
  }
  return input;
}

bool Adder::OpenFolder(const std::string& folder, const AddOptions& options) {
  folder_.fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_.fd < 0) return CannotWrite(errno);
  // Two runs on one folder would each write an archive without the other's file; the second
  // waits. pkunzip takes the same lock on the folder it unpacks into.
  const auto deadline = std::chrono::steady_clock::now() + options.lockWait;
  // A non-blocking attempt in a loop, since a blocking flock has no time limit. With a lockWait of
  // 50 ms the attempts fall at about 0, 20, 40 and 60 ms, and the last one gives up; with a wait
  // of zero a single failed attempt ends the run.
  while (flock(folder_.fd, LOCK_EX | LOCK_NB) != 0) {
    // File systems without locks (some network ones) are written to unlocked.
    if (errno != EWOULDBLOCK) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      return Fail(AddStatus::kCannotWrite, "cannot write to " + folderShown_ +
                                               ": another pkzip or pkunzip is working there");
    }
    std::this_thread::sleep_for(kLockPoll);
  }
  // Checked up front, so an unwritable folder fails before any packing.
  if (faccessat(folder_.fd, ".", W_OK | X_OK, AT_EACCESS) != 0 && errno != ENOSYS) {
    return CannotWrite(errno);
  }
  return true;
}

// `leaf` goes in as the user typed it and may come out as the spelling found on disk. Go hands the
// result to Replacement::Begin, so adding to MYBBS.REP where only mybbs.rep exists updates that
// file and does not create a second archive.
bool Adder::ReadOld(std::string& leaf) {
  old_.fd = openat(folder_.fd, leaf.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (old_.fd < 0 && errno == ENOENT) {
    const auto spelling = SpellingInFolder(folder_.fd, leaf);
    if (!spelling) return true;  // a new archive
    leaf = *spelling;
    old_.fd = openat(folder_.fd, leaf.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  }
  if (old_.fd < 0) return CannotReadArchive(std::strerror(errno));
  struct stat st {};
  if (fstat(old_.fd, &st) != 0) return CannotReadArchive(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return CannotReadArchive(std::strerror(EISDIR));
  if (!S_ISREG(st.st_mode)) return CannotReadArchive("not a plain file");
  // Recorded before the empty-file return below, so that an empty archive's mode is passed on as
  // well.
  oldMode_ = st.st_mode;
  // An empty file holds nothing to keep (an archiver stopped before it wrote anything).
  if (st.st_size == 0) return true;
  auto read = ReadOldArchive(old_.fd, static_cast<uint64_t>(st.st_size));
  if (auto* archive = std::get_if<OldArchive>(&read)) {
    oldArchive_ = std::move(*archive);
    return true;
  }
  const DirectoryFailure& failure = std::get<DirectoryFailure>(read);
  switch (failure.kind) {
    case DirectoryFailure::Kind::kNotZip:
      return Fail(AddStatus::kNotAnArchive, "not an archive: " + archiveShown_);
    case DirectoryFailure::Kind::kDamaged:
      return Fail(AddStatus::kDamaged, "damaged archive: " + archiveShown_ + ": " + failure.what);
    case DirectoryFailure::Kind::kUnsupported:
      return Fail(AddStatus::kDamaged,
                  "unsupported archive: " + archiveShown_ + ": " + failure.what);
    case DirectoryFailure::Kind::kReadError:
      // Read errors leave the switch for the return below, which words them with the system's
      // error text.
      break;
  }
  return CannotReadArchive(std::strerror(failure.error));
}

// Rewrites an entry's data unpacked, from the file's start: packing made it no smaller.
bool Adder::CopyStored(int fd, NewEntry& e, const std::string& path) {
  // The caller must have cut the output back to the start of the entry's data. CRC and size are
  // counted afresh, not taken from the deflate pass, so the header describes the bytes stored here
  // even if the file changed between the two reads.
  int error = 0;
  const uint64_t dataAt = out_->Size();
  e.method = kStored;
  e.crc = 0;
  e.size = 0;
  for (;;) {
    // The deflate pass left the file position at the end, so reading goes by explicit offset, with
    // the bytes counted so far as the offset.
    const ssize_t n = pread(fd, piece_.data(), piece_.size(), static_cast<off_t>(e.size));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return CannotReadFile(path, std::strerror(errno));
    if (n == 0) break;
    e.crc = Crc32(e.crc, piece_.data(), static_cast<size_t>(n));
    e.size += static_cast<uint64_t>(n);
    if (e.size >= kMax32) {
      return Fail(AddStatus::kTooLarge, "too large: " + Printable(path) + " is 4 GB or more");
    }
    if (!out_->Write(piece_.data(), static_cast<size_t>(n), error)) return CannotWrite(error);
  }
  e.packedSize = out_->Size() - dataAt;
  return true;
}

bool Adder::AddEntry(const Input& input, std::string& central) {
  const Closer fd(open(input.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  struct stat st {};
  if (fd.fd < 0 || fstat(fd.fd, &st) != 0) return CannotReadFile(input.path, std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return CannotReadFile(input.path, "not a plain file");

  const uint64_t headerAt = out_->Size();
  // The entry's start has to fit the 32-bit offset field of its central header.
  if (headerAt >= kMax32) return ArchiveTooLarge();
  NewEntry e;
  e.name = input.leaf;
  e.flags = IsUtf8BeyondAscii(e.name) ? kFlagUtf8Name : 0;
  e.time = ToDosTime(st.st_mtim.tv_sec);
  // Times before 1970 or beyond the signed 32-bit range get no extra field and keep only the DOS
  // time.
  if (st.st_mtim.tv_sec >= 0 && st.st_mtim.tv_sec <= INT32_MAX) {
    e.unixTime = static_cast<int32_t>(st.st_mtim.tv_sec);
  }
  // A Unix mode above, and the DOS read-only bit below.
  const auto permissions = static_cast<uint32_t>(st.st_mode & 0777);
  // Mode 0644 gives 0x81A40000; mode 0444, which the owner cannot write, gives 0x81240001 with the
  // read-only bit set.
  e.externalAttributes = (S_IFREG | permissions) << 16 | ((permissions & S_IWUSR) != 0 ? 0 : 1);

  int error = 0;
  // This first header only reserves the space: CRC and sizes are still zero and the method may yet
  // change. The real one is written over it once the data is done.
  std::string header = LocalHeader(e);
  if (!out_->Write(header.data(), header.size(), error)) return CannotWrite(error);
  const uint64_t dataAt = out_->Size();

  // One deflater serves all the files, so the state left by the previous one has to be cleared.
  deflater_->Reset();
  // The sink captures `error` by reference; that is how the cause of a failed write inside Deflate
  // reaches CannotWrite below.
  const PackedSink sink = [&](const unsigned char* data, size_t size) {
    return out_->Write(data, size, error);
  };
  for (bool last = false; !last;) {
    const ssize_t n = read(fd.fd, piece_.data(), piece_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return CannotReadFile(input.path, std::strerror(errno));
    // The end shows only as a read of zero bytes, so the stream is closed by an extra, empty call.
    // A 3-byte file takes two rounds: 3 bytes with last false, then 0 bytes with last true.
    last = n == 0;
    e.crc = Crc32(e.crc, piece_.data(), static_cast<size_t>(n));
    e.size += static_cast<uint64_t>(n);
    // Check saw the size at one moment only; a file that grows while being read is caught here.
    if (e.size >= kMax32) {
      return Fail(AddStatus::kTooLarge, "too large: " + Printable(input.path) + " is 4 GB or more");
    }
    if (!deflater_->Deflate(piece_.data(), static_cast<size_t>(n), last, sink)) {
      return CannotWrite(error);
    }
  }
  e.packedSize = out_->Size() - dataAt;

  // Packing that saves nothing (an empty file, noise) is undone.
  if (e.packedSize >= e.size) {
    // Cuts off the packed data but leaves the reserved header, so the stored data starts at the
    // same offset.
    if (!out_->Truncate(dataAt, error)) return CannotWrite(error);
    if (e.size > 0) {
      if (!CopyStored(fd.fd, e, input.path)) return false;
    } else {
      e.method = kStored;
      e.packedSize = 0;
    }
    ++result_.entriesStored;
  }
  // Also guarantees that packedSize fits its 32-bit field, as the data is part of what Size
  // counts.
  if (out_->Size() >= kMax32) return ArchiveTooLarge();
  header = LocalHeader(e);
  if (!out_->WriteAt(headerAt, header.data(), header.size(), error)) return CannotWrite(error);
  central = CentralHeader(e, headerAt);
  return true;
}

void Adder::Go(const std::string& archivePath, const std::vector<std::string>& files,
               const AddOptions& options) {
  if (files.empty()) {
    Fail(AddStatus::kCannotReadFile, "nothing to add to " + archiveShown_);
    return;
  }
  std::vector<Input> inputs;
  // Every file is checked before the archive's folder is even opened, so one bad path ends the run
  // with nothing touched.
  for (const std::string& path : files) {
    auto input = Check(path);
    if (!input) return;
    inputs.push_back(std::move(*input));
  }

  // A link to the archive: the archive it leads to is replaced, not the link.
  std::string target = archivePath;
  struct stat link {};
  if (lstat(archivePath.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    // Given a null buffer, realpath allocates the result with malloc, hence std::free as the
    // deleter. If the path cannot be resolved, the name stays as given.
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(archivePath.c_str(), nullptr),
                                                         &std::free);
    if (resolved) target = resolved.get();
  }
  std::string leaf = LeafOf(target);
  folderShown_ = Printable(FolderOf(target));
  if (leaf.empty() || leaf == "." || leaf == "..") {
    Fail(AddStatus::kCannotWrite, "cannot write to " + archiveShown_ + ": not a file name");
    return;
  }
  // Lock first, read second: a run that had to wait then sees the archive the other run left
  // behind, including its new entries.
  if (!OpenFolder(FolderOf(target), options) || !ReadOld(leaf)) return;

  deflater_ = MakeDeflater(options.compressor);
  // A null result for the requested compressor falls back to the default one.
  if (!deflater_) deflater_ = MakeDeflater(DefaultCompressor());
  piece_.resize(kPieceBytes);
  int error = 0;
  auto begun = Replacement::Begin(folder_.fd, leaf, options.unnamedTemporary, error);
  if (!begun) {
    CannotWrite(error);
    return;
  }
  out_.emplace(std::move(*begun));

  // The entries in order: the old ones where they stood, each file in the place of the
  // first entry of its name (later ones of that name go), the others at the end.
  struct Slot {
    // Exactly one of the two pointers is set. They point into oldArchive_.entries and inputs, so
    // neither vector may change once the slots are built.
    const OldEntry* old = nullptr;
    const Input* input = nullptr;
    std::string folded;
  };
  std::vector<Slot> slots;
  slots.reserve(oldArchive_.entries.size() + inputs.size());
  for (const OldEntry& e : oldArchive_.entries) slots.push_back({&e, nullptr, FoldedName(e.name)});
  // With old entries A.MSG, B.MSG, a.msg and a new A.MSG, the new file takes the first place,
  // a.msg goes, and the list is A.MSG, B.MSG with two entries replaced. If two inputs share a
  // name, the later one takes over the slot of the earlier and is not counted as added again.
  for (const Input& input : inputs) {
    const std::string folded = FoldedName(input.leaf);
    const auto same = [&](const Slot& slot) { return slot.folded == folded; };
    const auto first = std::find_if(slots.begin(), slots.end(), same);
    if (first == slots.end()) {
      slots.push_back({nullptr, &input, folded});
      ++result_.entriesAdded;
      continue;
    }
    // Counted before the slot is overwritten, because the assignment below clears the `old`
    // pointer that the count looks at.
    result_.entriesReplaced += static_cast<int>(std::count_if(
        first, slots.end(), [&](const Slot& slot) { return same(slot) && slot.old != nullptr; }));
    *first = {nullptr, &input, folded};
    slots.erase(std::remove_if(first + 1, slots.end(), same), slots.end());
  }
  // Tested after merging, so a replacement in a full archive is still possible.
  if (slots.size() > kMaxEntries) {
    Fail(AddStatus::kTooLarge, "too large: " + archiveShown_ + " would hold more than " +
                                   std::to_string(kMaxEntries) + " entries");
    return;
  }

  std::string directory;
  for (const Slot& slot : slots) {
    std::string central;
    if (slot.input != nullptr) {
      if (!AddEntry(*slot.input, central)) return;
    } else {
      const uint64_t at = out_->Size();
      int readError = 0;
      // Copies the entry's whole span without unpacking it. On failure `error` belongs to the
      // writing side and `readError` to the reading side; when both are 0, the old file gave fewer
      // bytes than its directory promised.
      if (!out_->CopyFrom(old_.fd, slot.old->localOffset, slot.old->span, readError, error)) {
        if (error == 0) {
          CannotReadArchive(readError != 0 ? std::strerror(readError) : "it changed while read");
        } else {
          CannotWrite(error);
        }
        return;
      }
      central = slot.old->central;
      // Kept entries usually move, for example from 2000 to 1500 when an earlier file shrank by
      // 500 bytes, so the offset in the copied record must be rewritten. Position 0 holds the
      // signature and can therefore stand for "no ZIP64 offset".
      if (slot.old->zip64OffsetAt != 0) {
        Set64(central, slot.old->zip64OffsetAt, at);
      } else if (at >= kMax32) {
        ArchiveTooLarge();
        return;
      } else {
        Set32(central, 42, static_cast<uint32_t>(at));
      }
      ++result_.entriesKept;
    }
    // Added in the order the data is written, so directory and data list the entries alike.
    directory += central;
  }

  const uint64_t directoryAt = out_->Size();
  // Tests the size of the finished file before the directory is written, which also keeps
  // directoryAt and the directory's size within 32 bits.
  if (directoryAt + directory.size() + kEndSize + oldArchive_.comment.size() >= kMax32) {
    ArchiveTooLarge();
    return;
  }
  std::string end;
  Put32(end, kEndSignature);
  Put16(end, 0);  // this disk
  Put16(end, 0);  // the directory's disk
  // Entries on this disk and entries in total: the same number, as the archive is a single piece.
  // pkunzip's own ZIP reader turns the archive down if they differ.
  Put16(end, static_cast<uint16_t>(slots.size()));
  Put16(end, static_cast<uint16_t>(slots.size()));
  Put32(end, static_cast<uint32_t>(directory.size()));
  Put32(end, static_cast<uint32_t>(directoryAt));
  Put16(end, static_cast<uint16_t>(oldArchive_.comment.size()));
  end += oldArchive_.comment;
  // The order matters: || stops at the first failure, so Commit is reached only after the
  // directory and end record are written in full.
  if (!out_->Write(directory.data(), directory.size(), error) ||
      !out_->Write(end.data(), end.size(), error) || !out_->Commit(oldMode_, error)) {
    CannotWrite(error);
    return;
  }
}

}  // namespace

AddResult AddToArchive(const std::string& archivePath, const std::vector<std::string>& files,
                       std::ostream& err, const AddOptions& options) {
  AddResult result;
  // The Adder is a temporary, so its descriptors are closed and the lock released before the
  // result is looked at.
  Adder(archivePath, err, result).Go(archivePath, files, options);
  // The counters rise while the run is still planning and writing, so after a failure they would
  // report changes that never reached the archive.
  if (result.status != AddStatus::kOk) {
    result.entriesAdded = result.entriesReplaced = result.entriesKept = result.entriesStored = 0;
  }
  return result;
}

}  // namespace wm::pkzip
