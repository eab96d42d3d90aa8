// Folder databases: file names, the listing, creating and copying folders, and the removal
// of a message from any database file.
#include "store/folders.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "packets/qwk.h"
#include "store/message_scanner.h"

namespace wm {

namespace {

// Writes a new file through one large buffer, so a copy costs a few big writes rather than
// two small ones a message. Unless it is kept, the file is removed when the writer goes,
// so a copy cut short by a failure never stays behind.
class CopyWriter {
 public:
  CopyWriter(const dos::FileSystem& fs, std::string_view path) : fs_(fs), file_(fs.Create(path)) {
    buffer_.reserve(kChunk);
  }
  CopyWriter(const CopyWriter&) = delete;
  CopyWriter& operator=(const CopyWriter&) = delete;
  ~CopyWriter() {
    if (kept_) return;
    std::string path = file_.Path();
    file_ = dos::File();
    fs_.Delete(path);
  }

  void Write(const void* data, std::size_t n) {
    if (buffer_.size() + n > kChunk) Flush();
    if (n >= kChunk)
      file_.Write(data, n);
    else
      buffer_.append(static_cast<const char*>(data), n);
  }
  // Puts everything on the disk and closes the file.
  void Finish() {
    Flush();
    file_.Sync();
    file_.Close();
  }
  void Keep() { kept_ = true; }
  const std::string& Path() const { return file_.Path(); }

 private:
  void Flush() {
    if (buffer_.empty()) return;
    file_.Write(buffer_);
    buffer_.clear();
  }

  static constexpr std::size_t kChunk = std::size_t{1} << 20;
  const dos::FileSystem& fs_;
  dos::File file_;
  std::string buffer_;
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
                  const PackProgress& progress = {}) {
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
      return;
    }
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
  return skipped;
}

// The backup takes the old file under a second name, then the copy takes the database's
// name in one rename: at no moment does that name stand for anything but a whole file.
void ReplaceWithCopy(dos::FileSystem& fs, const std::string& dir, std::string_view file,
                     const std::string& path, CopyWriter& out) {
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
  if (!fs.Rename(out.Path(), target)) throw dos::IoError(errno, target);
  out.Keep();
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
    CopyMessages(in, false, kNoMessage, out, walk);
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

RemoveResult RemoveMessage(dos::FileSystem& fs, const std::string& dir, std::string_view file,
                           bool inbox, std::uint64_t headerOffset,
                           const BadBlocksFound& badBlocks) {
  fs.ChangeDir(dir);
  const std::string path = dos::FileSystem::Join(dir, file);
  if (file.empty() || !fs.FileExists(path)) return RemoveResult::NoFile;
  dos::File in = fs.Open(path);
  const std::uint64_t size = in.Size();

  CopyWriter out(fs, dos::FileSystem::Join(dir, WorkingFileName(file)));
  char blockZero[kBlockSize];
  out.Write(blockZero, in.Read(blockZero, kBlockSize));
  CopyWalk walk;
  bool removed = headerOffset != kNoMessage && CopyMessages(in, inbox, headerOffset, out, walk);
  // A file that changed under the walk is no file to replace: the copy may have missed
  // part of it.
  if (!removed || in.Size() != size) return RemoveResult::FileChanged;
  in.Close();
  out.Finish();
  if (badBlocks)
    for (std::uint64_t offset : walk.badRuns) badBlocks(offset);

  ReplaceWithCopy(fs, dir, file, path, out);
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
  if (!options.sortBy) {
    CopyMessages(in, inbox, kNoMessage, out, walk, progress);
  } else {
    // The walk keeps where each message lies and its key; the copy then reads them again
    // in their new order, so no more than one message is held at a time.
    struct Placed {
      std::uint64_t offset, length;
      SortKey key;
    };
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
    std::vector<char> buffer;
    for (const Placed& p : placed) {
      buffer.resize(static_cast<std::size_t>(p.length));
      in.Seek(p.offset);
      if (in.Read(buffer.data(), buffer.size()) != buffer.size()) return PackResult::FileChanged;
      out.Write(buffer.data(), buffer.size());
    }
    if (!walk.badAfterLast && walk.lastEnd < size) CopyRest(in, walk.lastEnd, out);
  }
  if (in.Size() != size) return PackResult::FileChanged;
  in.Close();
  out.Finish();
  if (badBlocks)
    for (std::uint64_t offset : walk.badRuns) badBlocks(offset);
  ReplaceWithCopy(fs, dir, file, path, out);
  return PackResult::Packed;
}

}  // namespace wm
