// Folder databases: file names, the listing, creating and copying folders, and the removal
// of a message from any database file.
#include "store/folders.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <future>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "packets/headers_dat.h"
#include "packets/ndx.h"
#include "packets/packet_state.h"
#include "packets/qwk.h"
#include "store/message_scanner.h"

namespace wm {

namespace {

// Writes a new file through one large buffer, so a copy costs a few big writes rather than
// two small ones a message. Unless it is kept, the file is removed when the writer goes,
// so a copy cut short by a failure never stays behind.
class CopyWriter {
 public:
  CopyWriter(const dos::FileSystem& fs, std::string_view path)
      : fs_(fs), file_(fs.Create(path)), buffer_(std::make_unique_for_overwrite<char[]>(kChunk)) {}
  CopyWriter(const CopyWriter&) = delete;
  CopyWriter& operator=(const CopyWriter&) = delete;
  ~CopyWriter() {
    if (kept_) return;
    std::string path = file_.Path();
    file_ = dos::File();
    fs_.Delete(path);
  }

  void Write(const void* data, std::size_t n) {
    written_ += n;
    if (used_ + n > kChunk) Flush();
    if (n >= kChunk) {
      file_.Write(data, n);
    } else {
      std::memcpy(buffer_.get() + used_, data, n);
      used_ += n;
    }
  }
  // Leaves the next n bytes to writers at their places in the file (WriteAt), and goes on
  // after them.
  dos::File& LeaveForOthers(std::uint64_t n) {
    Flush();
    written_ += n;
    file_.Seek(written_);
    return file_;
  }
  // Puts everything on the disk and closes the file.
  void Finish() {
    Flush();
    Sync();
    Close();
  }
  // The three steps of Finish, for writers that wait for the disk together.
  void Flush() {
    if (used_ == 0) return;
    file_.Write(buffer_.get(), used_);
    used_ = 0;
  }
  void Sync() { file_.Sync(); }
  void Close() { file_.Close(); }
  void Keep() { kept_ = true; }
  const std::string& Path() const { return file_.Path(); }
  // The bytes written so far: where the next write lands in the file.
  std::uint64_t Written() const { return written_; }

 private:
  static constexpr std::size_t kChunk = std::size_t{1} << 20;
  const dos::FileSystem& fs_;
  dos::File file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::uint64_t written_ = 0;
  bool kept_ = false;
};

// Copies the file from `from` to its end.
void CopyRest(dos::File& in, std::uint64_t from, CopyWriter& out) {
  in.Seek(from);
  std::vector<char> buffer(std::size_t{1} << 16);
  while (std::size_t got = in.Read(buffer.data(), buffer.size())) out.Write(buffer.data(), got);
}

// What a walk of a file for copying found besides its messages.
struct CopyWalk {
  std::vector<std::uint64_t> badRuns;  // the first offset of each run of bad blocks
  std::uint64_t lastEnd = 0;           // where the last good message ends
  bool badAfterLast = false;           // a run of bad blocks follows the last good message
};

// Walks `in` as a load does and copies every message to `out` but the one at `skip` (if
// any); true when that one was met. Each run of bad blocks is noted and left out; what the
// walk leaves unread at the end (a last block cut short, an INBOX's padding) is copied as
// it stands, so nothing but bad blocks is lost.
bool CopyMessages(dos::File& in, bool inbox, std::uint64_t skip, CopyWriter& out, CopyWalk& walk,
                  MessageMoves& moves, const PackProgress& progress = {}) {
  const std::uint64_t size = in.Size();
  walk.lastEnd = std::min<std::uint64_t>(size, kBlockSize);
  in.Seek(0);
  FileSource source(in);
  bool skipped = false;
  ScanCallbacks callbacks;
  callbacks.readText = true;  // every message kept is copied
  callbacks.message = [&](const ScannedMessage& m) {
    walk.badAfterLast = false;
    walk.lastEnd = m.headerOffset + kBlockSize + m.text.size();
    if (m.headerOffset == skip) {
      skipped = true;
      moves.Remove(m.headerOffset);
      return;
    }
    moves.Add(m.headerOffset, out.Written());
    out.Write(m.header, kBlockSize);
    out.Write(m.text.data(), m.text.size());
  };
  callbacks.badBlocks = [&](std::uint64_t offset) {
    walk.badAfterLast = true;
    walk.badRuns.push_back(offset);
  };
  callbacks.progress = progress;
  ScanMessages(source, inbox, callbacks);
  if (!walk.badAfterLast && walk.lastEnd < size) CopyRest(in, walk.lastEnd, out);
  moves.Done();
  return skipped;
}

// The name a new file kept in step is written under, beside the file it replaces.
std::string NextName(std::string_view path) {
  return std::string(path) + ".next";
}

// The backup of a file kept in step, beside it: as a database's (HEADERS.DAT gives
// HEADERS.bak).
std::string RecordsBackup(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view dir =
      slash == std::string::npos ? std::string_view() : std::string_view(path).substr(0, slash);
  const std::string_view name = slash == std::string::npos
                                    ? std::string_view(path)
                                    : std::string_view(path).substr(slash + 1);
  return dir.empty() ? BackupFileName(name) : dos::FileSystem::Join(dir, BackupFileName(name));
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// The new offset of a header HEADERS.DAT names, as its sections can name it (below 4 GiB).
std::function<std::optional<std::uint32_t>(std::uint32_t)> NewOffsets(const MessageMoves& moves) {
  return [&moves](std::uint32_t offset) -> std::optional<std::uint32_t> {
    std::optional<std::uint64_t> after = moves.After(offset);
    if (!after || *after > 0xFFFFFFFFu) return std::nullopt;
    return static_cast<std::uint32_t>(*after);
  };
}

// A file kept in step, with its new records written beside it.
struct NewRecords {
  std::string target, backup;
  std::unique_ptr<CopyWriter> out;
};

// Writes the new records of every file kept in step that is there beside it, and puts them
// on the disk, the waits for the disk of all at once (a board's packet may carry an index
// for each of its conferences). None when no message moved or went: the files then say what
// they said. A big HEADERS.DAT is read and written a piece at a time.
std::vector<NewRecords> WriteNewRecords(const dos::FileSystem& fs,
                                        const std::vector<KeptInStep>& kept,
                                        const MessageMoves& moves) {
  std::vector<NewRecords> records;
  if (!moves.Changed()) return records;
  std::set<std::string> seen;
  for (const KeptInStep& k : kept) {
    if (!fs.FileExists(k.path)) continue;
    std::string target = fs.Resolve(k.path);
    if (!seen.insert(target).second) continue;
    NewRecords r{target, RecordsBackup(target), std::make_unique<CopyWriter>(fs, NextName(target))};
    dos::File in = fs.Open(target);
    if (k.by == RecordsBy::HeaderOffset) {
      RenumberHeadersDat([&](char* to, std::size_t n) { return in.Read(to, n); },
                         [&](std::string_view bytes) { r.out->Write(bytes.data(), bytes.size()); },
                         NewOffsets(moves));
    } else {
      std::string bytes(static_cast<std::size_t>(in.Size()), '\0');
      bytes.resize(in.Read(bytes.data(), bytes.size()));
      const std::string moved = MoveRecords(bytes, k.by, moves);
      r.out->Write(moved.data(), moved.size());
    }
    in.Close();
    r.out->Flush();
    records.push_back(std::move(r));
  }
  std::vector<std::exception_ptr> failed(records.size());
  {
    std::vector<std::jthread> syncs;
    std::atomic<std::size_t> next = 0;
    const std::size_t threads = std::min<std::size_t>(records.size(), 8);
    for (std::size_t t = 0; t < threads; ++t)
      syncs.emplace_back([&] {
        for (std::size_t k; (k = next++) < records.size();) try {
            records[k].out->Sync();
          } catch (...) {
            failed[k] = std::current_exception();
          }
      });
  }
  for (const std::exception_ptr& e : failed)
    if (e) std::rethrow_exception(e);
  for (NewRecords& r : records) r.out->Close();
  return records;
}

// The old records take their names again, the first `count` of them.
void PutBackRecords(const dos::FileSystem& fs, const std::vector<NewRecords>& records,
                    std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) fs.Rename(records[k].backup, records[k].target);
}

void SyncDirectories(const dos::FileSystem& fs, const std::string& dir,
                     const std::vector<NewRecords>& records) {
  std::set<std::string> dirs = {dir};
  for (const NewRecords& r : records) dirs.insert(DirectoryOf(r.target));
  for (const std::string& d : dirs) fs.SyncDir(d);
}

// The backup takes the old file under a second name, then the copy takes the database's
// name in one rename: at no moment does that name stand for anything but a whole file.
//
// The files kept in step are replaced with it, all or none, in an order a crash cannot turn
// into a file that names other messages than the database holds: each old one first steps
// aside to its backup (from then on its messages have no records, which is never wrong), the
// directory is synced, the database takes its copy, the directory is synced again, and only
// then do the new records take their names. A failed step puts back what was done before it.
// A crash between the steps leaves the new records beside a missing file, and the database's
// working file there or not says whether the database was replaced:
// FinishInterruptedRewrite puts the records to match.
void ReplaceWithCopy(dos::FileSystem& fs, const std::string& dir, std::string_view file,
                     const std::string& path, CopyWriter& out, std::vector<NewRecords>& records) {
  const std::string backup = dos::FileSystem::Join(dir, BackupFileName(file));
  if (fs.Exists(backup) && !fs.Delete(backup)) throw dos::IoError(errno, backup);
  if (!fs.Link(path, backup)) {
    // A file system without links: the backup is a copy.
    dos::File old = fs.Open(path);
    CopyWriter copy(fs, backup);
    CopyRest(old, 0, copy);
    copy.Finish();
    copy.Keep();
  }
  const std::string target = fs.Resolve(path);
  for (std::size_t k = 0; k < records.size(); ++k)
    if (!fs.Rename(records[k].target, records[k].backup)) {
      const int e = errno;
      PutBackRecords(fs, records, k);
      throw dos::IoError(e, records[k].target);
    }
  if (!records.empty()) SyncDirectories(fs, dir, records);
  if (!fs.Rename(out.Path(), target)) {
    const int e = errno;
    PutBackRecords(fs, records, records.size());
    throw dos::IoError(e, target);
  }
  out.Keep();
  if (records.empty()) return;
  SyncDirectories(fs, dir, records);
  for (std::size_t k = 0; k < records.size(); ++k) {
    if (!fs.Rename(records[k].out->Path(), records[k].target)) {
      const int e = errno;
      // Back in an order that never pairs files wrongly, a crash at any step included: the
      // new records not yet placed go, then those placed, the database takes its old file
      // again, and the old records come back.
      for (std::size_t j = k; j < records.size(); ++j) fs.Delete(records[j].out->Path());
      for (std::size_t j = 0; j < k; ++j) fs.Delete(records[j].target);
      if (fs.Rename(backup, target)) fs.Link(target, backup);
      PutBackRecords(fs, records, records.size());
      throw dos::IoError(e, records[k].target);
    }
    records[k].out->Keep();
  }
  SyncDirectories(fs, dir, records);
}

// A message of a file being sorted: where it lies and what it is sorted by.
struct Placed {
  std::uint64_t offset, length;
  SortKey key;
};

// Copies the messages, in their order, from `in` to `out` from `first` on. The work is
// parted among a few threads, each with its run of messages and its own buffer: what each
// writes lands at its place, known from the lengths before. False when a message could not
// be read whole (the file changed).
bool CopyInParts(const dos::File& in, dos::File& out, std::uint64_t first,
                 const std::vector<Placed>& placed) {
  constexpr std::size_t kBuffer = std::size_t{1} << 20;
  const std::size_t parts = std::clamp<std::size_t>(placed.size() / 2048, 1, 4);
  std::vector<std::exception_ptr> failed(parts);
  std::atomic<bool> changed = false;
  auto copy = [&](std::size_t part) {
    const std::size_t from = placed.size() * part / parts, to = placed.size() * (part + 1) / parts;
    std::uint64_t at = first;
    for (std::size_t k = 0; k < from; ++k) at += placed[k].length;
    std::vector<char> buffer(kBuffer);
    std::size_t used = 0;
    for (std::size_t k = from; k < to && !changed; ++k) {
      const auto length = static_cast<std::size_t>(placed[k].length);
      if (used + length > buffer.size()) {
        out.WriteAt(at, buffer.data(), used);
        at += used;
        used = 0;
        if (length > buffer.size()) buffer.resize(length);
      }
      if (in.ReadAt(placed[k].offset, buffer.data() + used, length) != length) changed = true;
      used += length;
    }
    if (!changed) out.WriteAt(at, buffer.data(), used);
  };
  {
    std::vector<std::jthread> threads;
    for (std::size_t part = 1; part < parts; ++part)
      threads.emplace_back([&, part] {
        try {
          copy(part);
        } catch (...) {
          failed[part] = std::current_exception();
        }
      });
    try {
      copy(0);
    } catch (...) {
      failed[0] = std::current_exception();
    }
  }
  for (const std::exception_ptr& e : failed)
    if (e) std::rethrow_exception(e);
  return !changed;
}

constexpr std::uint64_t kNoMessage = ~std::uint64_t{0};

}  // namespace

std::string FolderFileName(std::string_view displayName) {
  static constexpr std::string_view kNotInDosNames = " ./\\\"*+,:;<=>?[]|";
  std::string name = TrimRight(displayName);
  if (name.size() > 8) name.resize(8);
  for (char& c : name) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || kNotInDosNames.find(c) != std::string_view::npos) c = '_';
  }
  if (name.empty()) name = "_";
  name += ".db";
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

Mailbox MailboxOfListEntry(std::string_view entry) {
  entry = entry.substr(0, 25);
  if (entry.find("INBOX") != std::string_view::npos) return Mailbox::Inbox;
  if (entry.find("OUTBOX") != std::string_view::npos) return Mailbox::Outbox;
  return Mailbox::None;
}

std::string FolderBlockZero(std::string_view displayName) {
  std::string block(displayName.substr(0, kBlockSize));
  block.resize(kBlockSize, ' ');
  return block;
}

std::vector<FolderEntry> FindFolders(dos::FileSystem& fs, const std::string& home) {
  std::vector<FolderEntry> folders;
  fs.ChangeDir(home);
  for (const dos::DirEntry& entry : fs.Search(dos::FileSystem::Join(home, "*.db"))) {
    if (entry.size < kBlockSize) continue;
    char block[kBlockSize];
    std::size_t got = 0;
    try {
      dos::File file = fs.Open(dos::FileSystem::Join(home, entry.name));
      got = file.Read(block, kBlockSize);
      file.Close();
    } catch (const dos::IoError&) {
      continue;  // a file nobody may read is no folder to list
    }
    if (got < kBlockSize) continue;
    const void* zero = std::memchr(block, 0, kBlockSize);
    folders.push_back(
        {std::string(block, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - block)
                                 : kBlockSize),
         entry.name});
  }
  return folders;
}

void ListFolders(dos::FileSystem& fs, const std::string& home, ui::ListControl& list) {
  list.Clear();
  for (const FolderEntry& folder : FindFolders(fs, home)) list.InsertSorted(folder.displayName);
}

void CreateFolder(dos::FileSystem& fs, const std::string& home, std::string_view fileName,
                  std::string_view displayName) {
  fs.ChangeDir(home);
  fs.WriteReplacing(dos::FileSystem::Join(home, fileName), FolderBlockZero(displayName));
}

RenameFolderResult RenameFolder(dos::FileSystem& fs, const std::string& home,
                                std::string_view oldFile, std::string_view newName,
                                const BadBlocksFound& badBlocks) {
  fs.ChangeDir(home);
  const std::string oldPath = dos::FileSystem::Join(home, oldFile);
  if (oldFile.empty() || !fs.FileExists(oldPath)) return RenameFolderResult::NoSuchFolder;
  const std::string blockZero = FolderBlockZero(newName);
  const std::string newFile = FolderFileName(newName);
  if (dos::EqualNoCase(oldFile, newFile)) {
    dos::File file = fs.OpenForAppend(oldPath);
    file.Seek(0);
    file.Write(blockZero);
    file.Sync();
    file.Close();
    return RenameFolderResult::SameFile;
  }
  const std::string newPath = dos::FileSystem::Join(home, newFile);
  if (fs.Exists(newPath)) return RenameFolderResult::NameTaken;
  {
    dos::File in = fs.Open(oldPath);
    CopyWriter out(fs, newPath);
    out.Write(blockZero.data(), blockZero.size());
    CopyWalk walk;
    MessageMoves moves;
    CopyMessages(in, false, kNoMessage, out, walk, moves);
    in.Close();
    out.Finish();
    out.Keep();
    if (badBlocks)
      for (std::uint64_t offset : walk.badRuns) badBlocks(offset);
  }
  return fs.Delete(oldPath) ? RenameFolderResult::Renamed : RenameFolderResult::OldFileKept;
}

std::string BackupFileName(std::string_view databaseFile) {
  std::string_view stem = databaseFile.substr(0, databaseFile.find('.'));
  std::string backup = std::string(stem) + ".bak";
  if (dos::EqualNoCase(backup, databaseFile)) backup = std::string(databaseFile) + ".bak";
  return backup;
}

std::string WorkingFileName(std::string_view databaseFile) {
  return dos::EqualNoCase(databaseFile, "temp.xdb") ? "temp_.xdb" : "temp.xdb";
}

std::vector<KeptInStep> InboxRecords(const dos::FileSystem& fs, const std::string& workDir) {
  std::vector<KeptInStep> kept;
  const std::string headers = dos::FileSystem::Join(workDir, "HEADERS.DAT");
  if (fs.FileExists(headers)) kept.push_back({fs.Resolve(headers), RecordsBy::HeaderOffset});
  const std::string voting = dos::FileSystem::Join(workDir, "VOTING.DAT");
  if (fs.FileExists(voting)) kept.push_back({fs.Resolve(voting), RecordsBy::OffsetPairs});
  // An index whose backup would take the name of the messages', HEADERS.DAT's or
  // VOTING.DAT's is no board's (theirs are named by conference, and PERSONAL) and is left
  // alone.
  for (const dos::DirEntry& e : fs.Search(dos::FileSystem::Join(workDir, "*.ndx"))) {
    const std::string backup = BackupFileName(e.name);
    if (dos::EqualNoCase(backup, BackupFileName("MESSAGES.DAT")) ||
        dos::EqualNoCase(backup, BackupFileName("HEADERS.DAT")) ||
        dos::EqualNoCase(backup, BackupFileName("VOTING.DAT")))
      continue;
    kept.push_back({dos::FileSystem::Join(workDir, e.name), RecordsBy::BlockNumber});
  }
  return kept;
}

std::vector<KeptInStep> OutboxRecords(const dos::FileSystem& fs, const std::string& workDir) {
  std::vector<KeptInStep> kept;
  const std::string reply = dos::FileSystem::Join(workDir, kReplyHeadersDir);
  for (auto [name, by] : {std::pair{"HEADERS.DAT", RecordsBy::HeaderOffset},
                          std::pair{"VOTING.DAT", RecordsBy::OffsetPairs}}) {
    const std::string path = dos::FileSystem::Join(reply, name);
    if (fs.FileExists(path)) kept.push_back({fs.Resolve(path), by});
  }
  return kept;
}

void MessageMoves::Add(std::uint64_t before, std::uint64_t after) {
  moves_.emplace_back(before, after);
  if (before != after) changed_ = true;
}

void MessageMoves::Remove(std::uint64_t) {
  changed_ = true;
}

void MessageMoves::Done() {
  std::sort(moves_.begin(), moves_.end());
}

std::optional<std::uint64_t> MessageMoves::After(std::uint64_t before) const {
  auto it = std::lower_bound(moves_.begin(), moves_.end(),
                             std::pair<std::uint64_t, std::uint64_t>(before, 0));
  if (it == moves_.end() || it->first != before) return std::nullopt;
  return it->second;
}

std::string MoveRecords(std::string_view bytes, RecordsBy by, const MessageMoves& moves) {
  if (by == RecordsBy::HeaderOffset) return RenumberHeadersDat(bytes, NewOffsets(moves));
  if (by == RecordsBy::OffsetPairs)
    return RenumberHeadersDat(bytes, NewOffsets(moves), /*pairs=*/true);
  // Block 1 is block 0 of the file: the first message's header is block 2.
  return RenumberIndex(bytes, [&](std::uint32_t block) -> std::optional<std::uint32_t> {
    if (block < 2) return std::nullopt;
    std::optional<std::uint64_t> after = moves.After(std::uint64_t{block - 1} * kBlockSize);
    if (!after || *after / kBlockSize + 1 > 0xFFFFFFFFu) return std::nullopt;
    return static_cast<std::uint32_t>(*after / kBlockSize + 1);
  });
}

void FinishInterruptedRewrite(const dos::FileSystem& fs, const std::string& dir) {
  // The working file is gone once the database has taken it as its new file.
  const std::string working = dos::FileSystem::Join(dir, WorkingFileName("MESSAGES.DAT"));
  const bool databaseReplaced = !fs.FileExists(working);
  for (const std::string& folder : {dir, dos::FileSystem::Join(dir, kReplyHeadersDir)}) {
    for (const dos::DirEntry& e : fs.Search(dos::FileSystem::Join(folder, "*.next"))) {
      const std::string next = dos::FileSystem::Join(folder, e.name);
      const std::string target = next.substr(0, next.size() - 5);
      const std::string backup = RecordsBackup(target);
      // A file still in its place never stepped aside: the database was not replaced.
      if (fs.Exists(target)) {
        fs.Delete(next);
      } else if (databaseReplaced) {
        fs.Rename(next, target);
      } else {
        if (fs.FileExists(backup)) fs.Rename(backup, target);
        fs.Delete(next);
      }
    }
    fs.SyncDir(folder);
  }
  if (!databaseReplaced) fs.Delete(working);
}

RemoveResult RemoveMessage(dos::FileSystem& fs, const std::string& dir, std::string_view file,
                           bool inbox, std::uint64_t headerOffset, const BadBlocksFound& badBlocks,
                           const std::vector<KeptInStep>& kept) {
  fs.ChangeDir(dir);
  const std::string path = dos::FileSystem::Join(dir, file);
  if (file.empty() || !fs.FileExists(path)) return RemoveResult::NoFile;
  dos::File in = fs.Open(path);
  const std::uint64_t size = in.Size();

  CopyWriter out(fs, dos::FileSystem::Join(dir, WorkingFileName(file)));
  char blockZero[kBlockSize];
  out.Write(blockZero, in.Read(blockZero, kBlockSize));
  CopyWalk walk;
  MessageMoves moves;
  bool removed =
      headerOffset != kNoMessage && CopyMessages(in, inbox, headerOffset, out, walk, moves);
  // A file that changed under the walk is no file to replace: the copy may have missed
  // part of it.
  if (!removed || in.Size() != size) return RemoveResult::FileChanged;
  in.Close();
  out.Finish();
  std::vector<NewRecords> records = WriteNewRecords(fs, kept, moves);
  if (badBlocks)
    for (std::uint64_t offset : walk.badRuns) badBlocks(offset);

  ReplaceWithCopy(fs, dir, file, path, out, records);
  return RemoveResult::Removed;
}

PackResult PackDatabase(dos::FileSystem& fs, const std::string& dir, std::string_view file,
                        bool inbox, const PackOptions& options, const BadBlocksFound& badBlocks,
                        const PackProgress& progress) {
  fs.ChangeDir(dir);
  const std::string path = dos::FileSystem::Join(dir, file);
  if (!options.repair && !options.sortBy) return PackResult::NothingAsked;
  if (file.empty() || !fs.FileExists(path)) return PackResult::NoFile;
  dos::File in = fs.Open(path);
  const std::uint64_t size = in.Size();
  if (size < kBlockSize) return PackResult::Empty;

  CopyWriter out(fs, dos::FileSystem::Join(dir, WorkingFileName(file)));
  char blockZero[kBlockSize];
  out.Write(blockZero, in.Read(blockZero, kBlockSize));
  CopyWalk walk;
  MessageMoves moves;
  std::vector<KeptInStep> kept = options.kept;
  if (inbox)
    for (KeptInStep& k : InboxRecords(fs, dir)) kept.push_back(std::move(k));
  std::future<std::vector<NewRecords>> newRecords;
  if (!options.sortBy) {
    CopyMessages(in, inbox, kNoMessage, out, walk, moves, progress);
  } else {
    // The walk keeps where each message lies and its key; the copy then reads them again
    // in their new order, a buffer of them at a time.
    std::vector<Placed> placed;
    walk.lastEnd = kBlockSize;
    in.Seek(0);
    FileSource source(in);
    ScanCallbacks callbacks;
    callbacks.message = [&](const ScannedMessage& m) {
      walk.badAfterLast = false;
      const std::uint64_t length = kBlockSize + TextLength(m.blockCount);
      walk.lastEnd = m.headerOffset + length;
      placed.push_back({m.headerOffset, length, SortKeyOf(m.header, *options.sortBy)});
    };
    callbacks.badBlocks = [&](std::uint64_t offset) {
      walk.badAfterLast = true;
      walk.badRuns.push_back(offset);
    };
    callbacks.progress = progress;
    ScanMessages(source, inbox, callbacks);
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return SortsBefore(a.key, b.key); });
    // Where each message goes is known before it is copied, so the new records are made
    // and written while the messages are.
    std::uint64_t at = out.Written();
    for (const Placed& p : placed) {
      moves.Add(p.offset, at);
      at += p.length;
    }
    moves.Done();
    newRecords = std::async(std::launch::async, [&] { return WriteNewRecords(fs, kept, moves); });
    const std::uint64_t first = out.Written();
    if (!CopyInParts(in, out.LeaveForOthers(at - first), first, placed))
      return PackResult::FileChanged;
    if (!walk.badAfterLast && walk.lastEnd < size) CopyRest(in, walk.lastEnd, out);
  }
  if (in.Size() != size) return PackResult::FileChanged;
  in.Close();
  out.Finish();
  std::vector<NewRecords> records =
      newRecords.valid() ? newRecords.get() : WriteNewRecords(fs, kept, moves);
  if (badBlocks)
    for (std::uint64_t offset : walk.badRuns) badBlocks(offset);
  ReplaceWithCopy(fs, dir, file, path, out, records);
  return PackResult::Packed;
}

}  // namespace wm
