#pragma once
// Folder databases: NAME.DB files in the home directory, block 0 holding the folder's
// display name. And the one rewrite every kind of database shares: removing a message by
// copying the file without it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/ui/controls.h"
#include "store/pack_order.h"

namespace wm {

// The file name of a folder: its first 8 characters without trailing spaces, spaces made
// "_", ".db" added, all in capitals ("Tutorial on Wrenmail" gives "TUTORIAL.DB"). So that
// the file always stays in its directory and is a DOS name of one dot, "/", "\", ".",
// zero bytes, control characters and the characters DOS names cannot hold (" * + , : ; < =
// > ? [ ] |) become "_" too ("../etc" gives "___ETC.DB"), and an empty name gives "_.DB".
// Code page letters (0x80 and up) are kept, as DOS keeps them.
std::string FolderFileName(std::string_view displayName);

// The longest display name block 0 holds.
constexpr std::size_t kMaxFolderName = 128;

// Whether the main window's database list would take an entry of this display name for the
// INBOX or the OUTBOX (it looks for those words in the first 25 characters it keeps).
enum class Mailbox { None, Inbox, Outbox };
Mailbox MailboxOfListEntry(std::string_view entry);

// A folder as the listing found it: the display name of its block 0 and the name of the
// file that holds it, as it stands on disk.
struct FolderEntry {
  std::string displayName;
  std::string fileName;
};

// The folders of the home directory, which it makes current, in the order of the directory
// search. A file too short to hold block 0, or one that cannot be read, is no folder.
std::vector<FolderEntry> FindFolders(dos::FileSystem& fs, const std::string& home);

// Block 0 of a folder: the display name, cut or padded with blanks to 128 characters.
std::string FolderBlockZero(std::string_view displayName);

// Fills the list with the display names of the folders in the home directory, which it
// makes current. A file too short to hold block 0, or one that cannot be read, is no folder.
void ListFolders(dos::FileSystem& fs, const std::string& home, ui::ListControl& list);

// Makes the home directory current and creates the folder file (emptying one of that name)
// with block 0 only. The file is replaced whole, so a failure leaves any old one as it was.
void CreateFolder(dos::FileSystem& fs, const std::string& home, std::string_view fileName,
                  std::string_view displayName);

// Called at the start of each run of bad blocks met while a file is copied; those blocks
// are left out of the copy.
using BadBlocksFound = std::function<void(std::uint64_t offset)>;

enum class RenameFolderResult {
  Renamed,      // the folder lives in its new file; the old file is gone
  SameFile,     // both names give one file: only block 0 changed
  OldFileKept,  // the copy is complete, but the old file could not be removed
  NoSuchFolder,
  NameTaken,  // another file already has the new file name: nothing was written
};

// The rename of the folder held by `oldFile` in the home directory (which it makes current)
// to `newName`: when the new name gives another file, that file becomes a complete copy
// (block 0 the new name, every message walked as a load does, bad blocks reported and
// dropped) and only then is the old file removed. A failure while copying removes the copy,
// leaves the old file whole and throws dos::IoError.
RenameFolderResult RenameFolder(dos::FileSystem& fs, const std::string& home,
                                std::string_view oldFile, std::string_view newName,
                                const BadBlocksFound& badBlocks = {});

// The backup a deletion leaves: the database file's name before its first "." and ".bak"
// ("MESSAGES.DAT" gives "MESSAGES.bak"; a name without a "." is taken whole). A database
// that is itself called so ("OLD.BAK") gets its whole name and ".bak".
std::string BackupFileName(std::string_view databaseFile);

// The working file a deletion writes beside the database: "temp.xdb", unless that is the
// database's own name.
std::string WorkingFileName(std::string_view databaseFile);

// ---- the records beside a database ----

// How a file beside a database names its messages: HEADERS.DAT by the offset of the header
// (its sections "[80]" and on), an index (*.NDX) by the header's block number, VOTING.DAT by
// the offset in pairs of sections (the offset's, then the one saying what the record is).
enum class RecordsBy { HeaderOffset, BlockNumber, OffsetPairs };

// A file beside a database whose records name its messages by where they lie, so that a
// rewrite that moves the messages rewrites it with them.
struct KeptInStep {
  std::string path;
  RecordsBy by = RecordsBy::HeaderOffset;
};

// Those of the INBOX (MESSAGES.DAT) in WORK: HEADERS.DAT, VOTING.DAT and the packet's indexes
// (*.NDX), such of them as are there.
std::vector<KeptInStep> InboxRecords(const dos::FileSystem& fs, const std::string& workDir);
// Those of the OUTBOX in WORK: the replies' HEADERS.DAT and the votes' VOTING.DAT, under
// REPLY, such of them as are there.
std::vector<KeptInStep> OutboxRecords(const dos::FileSystem& fs, const std::string& workDir);

// Where the messages of a rewritten database went: each one's header offset before and
// after. A message left out (removed, or lying in no good block) has no place after.
class MessageMoves {
 public:
  void Add(std::uint64_t before, std::uint64_t after);
  void Remove(std::uint64_t before);
  // Sorts the moves for After: called once all are added.
  void Done();
  std::optional<std::uint64_t> After(std::uint64_t before) const;
  // Some message moved or went.
  bool Changed() const { return changed_; }

 private:
  std::vector<std::pair<std::uint64_t, std::uint64_t>> moves_;
  bool changed_ = false;
};

// A file's records (its bytes as read) made to follow their messages: each names its
// message's new place, and those of messages no longer there (or of none) are left out.
std::string MoveRecords(std::string_view bytes, RecordsBy by, const MessageMoves& moves);

// Finishes or undoes a rewrite of a database in `dir` (WORK) that a crash or a power cut cut
// off while it put the new files in place, so each file kept in step stands as it was or as
// the rewrite made it, the same as the database; and removes what a rewrite cut off earlier
// left (its working file, new records never put in place). Looks in `dir` and in its REPLY
// folder. To be run before anything reads them.
void FinishInterruptedRewrite(const dos::FileSystem& fs, const std::string& dir);

enum class RemoveResult {
  Removed,
  NoFile,       // no database file: nothing was written
  FileChanged,  // no good message at that offset any more, or the file changed while it was
                // copied: the database was left as it stands
};

// Rewrites the database file `file` in `dir` without the message whose header lies at
// `headerOffset`, walking it as a load does: every message whose blocks fit the file is
// copied byte for byte, each run of bad blocks is reported once and dropped, and the end of
// an INBOX that holds no good header is kept as it was. The copy is written to the working
// file (WorkingFileName) beside the database and takes the database's name in one rename, once it
// is complete and once the backup (BackupFileName) holds the old file, so the database's name
// always names a complete file. A failure while copying leaves the database untouched, removes the
// working file and throws dos::IoError.
//
// The files of `kept` are rewritten with it, so that their records follow their messages;
// the database and they take their new contents all or none (see PackDatabase).
RemoveResult RemoveMessage(dos::FileSystem& fs, const std::string& dir, std::string_view file,
                           bool inbox, std::uint64_t headerOffset,
                           const BadBlocksFound& badBlocks = {},
                           const std::vector<KeptInStep>& kept = {});

// ---- the pack: repair and sort ----

struct PackOptions {
  bool repair = true;               // drop the bad blocks
  std::optional<SortField> sortBy;  // none: the messages keep their order
  // Files whose records follow the messages, rewritten with the database (the OUTBOX's:
  // OutboxRecords). An INBOX's own (InboxRecords of its folder) always are.
  std::vector<KeptInStep> kept = {};
};

enum class PackResult {
  Packed,
  NothingAsked,  // neither repair nor sort: nothing was written
  NoFile,        // no database file: nothing was written
  Empty,         // a file too short to hold block 0: left as it is
  FileChanged,   // the file changed while it was read: left as it stands
};

// While the pack reads the file: bytes read so far of the whole, and messages met.
using PackProgress = std::function<void(std::uint64_t position, std::uint64_t size, long messages)>;

// Rewrites the database file `file` in `dir` through the same safe rewrite as a deletion:
// block 0 and every message whose blocks fit the file are copied byte for byte, each run of
// bad blocks is reported once and left out, the old file stays as the backup
// (BackupFileName) and the copy takes the database's name in one rename. Sorted, the
// messages are written in the order of the field (stable); what the walk left unread at the
// end (a last block cut short, an INBOX's padding) follows the last message as it stood.
// A sort drops bad blocks as a repair does, since they have no place in another order.
// A failure while copying leaves the database untouched and throws dos::IoError.
//
// The files kept in step are written anew beside themselves (each NAME.next) before anything
// is replaced; each old one is kept as its backup (BackupFileName), beside the database's.
// A failure at any step leaves every file as it was. A crash between the renames leaves a
// file kept in step missing, never one that names another message: FinishInterruptedRewrite
// completes or undoes the rewrite on the next start.
PackResult PackDatabase(dos::FileSystem& fs, const std::string& dir, std::string_view file,
                        bool inbox, const PackOptions& options,
                        const BadBlocksFound& badBlocks = {}, const PackProgress& progress = {});

}  // namespace wm
