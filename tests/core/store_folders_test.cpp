// Folder files and the rewrite of a database without one message: file names, the listing,
// creating and renaming folders, and RemoveMessage byte for byte, with bad blocks, at the end
// of an INBOX, on a full disk and with its working file and backup.
#include <sys/stat.h>

#include <filesystem>

#include "packets/qwk.h"
#include "store/folders.h"
#include "store_test_fixture.h"

namespace wm::testing {
namespace {

using Folders = StoreTest;

// Checks folder operations and message removal by the exact bytes they leave on disk. Small
// builders make messages, constants hold their encoded bytes, and each test joins those pieces
// into a database file, runs one operation on it and compares the resulting file, and often the
// directory listing too. Offsets are computed from the sizes of the pieces: block zero takes 128
// bytes and a short message 256, a header block and one text block. The removal tests go through a
// fixture helper that also collects the offsets of the bad runs reported. Injected write faults
// stand for a full disk, after which the old files must be unchanged.
TestMessage Mail(std::string subject) {
  TestMessage m;
  m.subject = std::move(subject);
  m.lines = {"Text of " + m.subject + "."};
  return m;
}

// A message of exactly `blocks` blocks, every line one block and told apart by its letter.
TestMessage OfBlocks(int blocks, const std::string& subject) {
  TestMessage m;
  m.subject = subject;
  m.lines.clear();
  for (int i = 0; i < blocks - 1; ++i)
    m.lines.push_back(std::string(126, static_cast<char>('a' + i % 26)) + std::to_string(i % 10));
  return m;
}

// A database without messages is just its 128 byte block zero, so the first message of a file
// built on this starts at offset 128.
const std::string kBlockZero = MessageFile({}, "Produced by the test board");
// The three must encode to the same size, because the tests find the third message at 128 + 2 *
// kA.size(), which is 640.
const std::string kA = MessageBytes(Mail("one")), kB = MessageBytes(Mail("two")),
                  kC = MessageBytes(Mail("three"));
// 659 blocks are 84352 bytes, more than 64 KiB, so an offset or length held in 16 bits would go
// wrong while copying this message or its neighbours.
const std::string kLong = MessageBytes(OfBlocks(659, "very long"));

// ---- file names ----

TEST(FolderFileName, KeepsTheFileInItsDirectory) {
  struct Case {
    const char* name;
    // The display name is a std::string because one case holds a zero byte: its length of 5 is
    // given explicitly, where a plain literal would end after "ab". Replacement is one "_" for one
    // character, so "../etc" gives three of them before ETC.
    std::string display, file;
  } cases[] = {
      {"slash", "a/b", "A_B.DB"},
      {"backslash", "a\\b", "A_B.DB"},
      {"parent-directory", "../etc", "___ETC.DB"},
      {"leading-dot", ".hidden", "_HIDDEN.DB"},
      {"inner-dot-one-dot-a-name", "v1.2", "V1_2.DB"},
      {"dos-forbidden", "a*b?c:d|", "A_B_C_D_.DB"},
      {"zero-byte", std::string("ab\0cd", 5), "AB_CD.DB"},
      {"control-characters", "a\tb\r\n\x1b\x7f", "A_B____.DB"},
      {"empty", "", "_.DB"},
      {"only-the-first-8-count", "12345678/evil", "12345678.DB"},
      {"cp437-letters-kept", "\x8e\x99rger", "\x8e\x99RGER.DB"},
  };
  for (const auto& c : cases) {
    std::string file = FolderFileName(c.display);
    EXPECT_EQ(file, c.file) << c.name;
    // These two checks hold whatever the table expects: a slash would lead out of the folder
    // directory, and a leading dot would make a hidden file.
    EXPECT_EQ(file.find('/'), std::string::npos) << c.name;
    EXPECT_NE(file.front(), '.') << c.name;
  }
}

// The backup takes the part before the first dot plus ".bak". OLD.BAK would then get its own name
// back in another case, so there the suffix is added to the whole name. The working file steps
// aside to temp_.xdb for the same reason when the database is itself called TEMP.XDB.
TEST(FolderFiles, BackupAndWorkingNames) {
  struct Case {
    const char* database;
    const char* backup;
    const char* working;
  } cases[] = {
      {"MESSAGES.DAT", "MESSAGES.bak", "temp.xdb"},
      {"TUTORIAL.DB", "TUTORIAL.bak", "temp.xdb"},
      {"MY.BBS.MSG", "MY.bak", "temp.xdb"},  // before the first "."
      {"NODOT", "NODOT.bak", "temp.xdb"},
      {"OLD.BAK", "OLD.BAK.bak", "temp.xdb"},  // never the database itself
      {"TEMP.XDB", "TEMP.bak", "temp_.xdb"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BackupFileName(c.database), c.backup) << c.database;
    EXPECT_EQ(WorkingFileName(c.database), c.working) << c.database;
  }
}

// ---- creating, listing and copying folders ----

TEST_F(Folders, CreateFolderWritesBlockZeroAndReplacesAnOldFile) {
  CreateFolder(W().Shared().fs, Home(), "MY_STUFF.DB", "My Stuff");
  EXPECT_EQ(ReadFile(Home("MY_STUFF.DB")), FolderBlockZero("My Stuff"));
  // Block zero is the display name padded with spaces to 128 bytes, here 8 + 120. A longer name is
  // cut at 128.
  EXPECT_EQ(FolderBlockZero("My Stuff"), "My Stuff" + std::string(120, ' '));
  EXPECT_EQ(FolderBlockZero(std::string(200, 'n')), std::string(128, 'n'));
  WriteFile(Home("my_stuff.db"), MessageFile({Mail("old")}, "Old"));
  // With the upper case file gone, the lower case one is the sole match. The folder must be found
  // whatever its case and replaced under the spelling it has on disk, not created beside it.
  std::filesystem::remove(Home("MY_STUFF.DB"));
  CreateFolder(W().Shared().fs, Home(), "MY_STUFF.DB", "My Stuff");
  EXPECT_EQ(ListDir(Home()), (std::vector<std::string>{"WORK", "my_stuff.db"}));
  EXPECT_EQ(ReadFile(Home("my_stuff.db")), FolderBlockZero("My Stuff"));
}

TEST_F(Folders, CreateFolderOnAFullDiskLeavesTheOldFile) {
  WriteFile(Home("KEEP.DB"), MessageFile({Mail("kept")}, "Keep"));
  // 50 bytes are less than block zero, so the write fails partway. The old file can survive this
  // only if it isn't emptied before the new one is complete.
  W().Shared().fs.SetWriteFault(DiskFullAfter(50));
  EXPECT_THROW(CreateFolder(W().Shared().fs, Home(), "KEEP.DB", "Keep"), dos::IoError);
  EXPECT_EQ(ReadFile(Home("KEEP.DB")), MessageFile({Mail("kept")}, "Keep"));
  EXPECT_EQ(ListDir(Home()), (std::vector<std::string>{"KEEP.DB", "WORK"}));
}

TEST_F(Folders, ListFoldersPassesOverFilesItCannotRead) {
  // Permission bits don't stop root, so LOCKED.DB would be listed and the test would fail for the
  // wrong reason.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file; no unreadable folder can be made";
  WriteFile(Home("GOOD.DB"), MessageFile({}, "Good"));
  WriteFile(Home("LOCKED.DB"), MessageFile({}, "Locked"));
  ::chmod(Home("LOCKED.DB").c_str(), 0);
  ui::ListControl list(1);
  ListFolders(W().Shared().fs, Home(), list);
  ::chmod(Home("LOCKED.DB").c_str(), 0644);
  // An entry is the whole padded block zero of the folder, not its file name. The unreadable file
  // is passed over without an exception, so one such file doesn't hide the others.
  EXPECT_EQ(Entries(list), std::vector<std::string>{FolderBlockZero("Good")});
}

TEST_F(Folders, RenameFolderMovesTheMessagesUnderTheNewName) {
  WriteFile(Home("OLD_MAIL.DB"), MessageFile({}, "Old mail") + kA + kLong + kB);
  std::vector<std::uint64_t> bad;
  // The new file name comes from the first 8 characters of the display name, with the space
  // replaced: "Kept mail" gives KEPT_MAI.DB. Block zero still holds the full name.
  EXPECT_EQ(RenameFolder(W().Shared().fs, Home(), "OLD_MAIL.DB", "Kept mail",
                         [&](std::uint64_t o) { bad.push_back(o); }),
            RenameFolderResult::Renamed);
  EXPECT_EQ(ReadFile(Home("KEPT_MAI.DB")), FolderBlockZero("Kept mail") + kA + kLong + kB);
  EXPECT_EQ(ListDir(Home()), (std::vector<std::string>{"KEPT_MAI.DB", "WORK"}));
  EXPECT_TRUE(bad.empty());
}

TEST_F(Folders, RenameFolderDropsBadBlocksOnceARunAndKeepsALastPartialBlock) {
  // 77 bytes are less than a block, so this tail can't be judged as a header. It is copied as it
  // stands and not reported as bad.
  std::string tail(77, 't');
  WriteFile(Home("OLD.DB"), MessageFile({}, "Old") + std::string(256, 'x') + kA +
                                std::string(128, 'y') + kB + tail);
  std::vector<std::uint64_t> bad;
  EXPECT_EQ(RenameFolder(W().Shared().fs, Home(), "OLD.DB", "New",
                         [&](std::uint64_t o) { bad.push_back(o); }),
            RenameFolderResult::Renamed);
  EXPECT_EQ(ReadFile(Home("NEW.DB")), FolderBlockZero("New") + kA + kB + tail);
  // Offsets count in the old file, at the start of a run. The two "x" blocks give one report at
  // 128, and the "y" block lies at 128 + 256 + 256 = 640.
  EXPECT_EQ(bad, (std::vector<std::uint64_t>{128, 128 + 256 + kA.size()}));
}

TEST_F(Folders, RenameFolderToTheSameFileRenamesInPlace) {
  std::string messages = kA + kB;
  WriteFile(Home("MY_STUFF.DB"), MessageFile({}, "My Stuff") + messages);
  // Both names shorten to MY_STUFF.DB, so there is no second file to copy to. SameFile is still a
  // success: block zero gets the new name and the messages stay.
  EXPECT_EQ(RenameFolder(W().Shared().fs, Home(), "MY_STUFF.DB", "My stuff again"),
            RenameFolderResult::SameFile);
  EXPECT_EQ(ReadFile(Home("MY_STUFF.DB")), FolderBlockZero("My stuff again") + messages);
  EXPECT_EQ(ListDir(Home()), (std::vector<std::string>{"MY_STUFF.DB", "WORK"}));
}

TEST_F(Folders, RenameFolderNeverOverwritesAnotherFolderNorCopiesWhatIsNotThere) {
  WriteFile(Home("ONE.DB"), MessageFile({Mail("one")}, "One"));
  WriteFile(Home("two.db"), MessageFile({Mail("two")}, "Two"));
  // "Two" leads to TWO.DB, which must count as taken by two.db although the case differs.
  // Otherwise a second folder would appear beside it, or its mail would be lost.
  EXPECT_EQ(RenameFolder(W().Shared().fs, Home(), "ONE.DB", "Two"), RenameFolderResult::NameTaken);
  EXPECT_EQ(ReadFile(Home("two.db")), MessageFile({Mail("two")}, "Two"));
  EXPECT_EQ(RenameFolder(W().Shared().fs, Home(), "NOTHING.DB", "Three"),
            RenameFolderResult::NoSuchFolder);
  // An empty file name joined to the directory would name the directory itself, so it has to be
  // answered as a missing folder.
  EXPECT_EQ(RenameFolder(W().Shared().fs, Home(), "", "Three"), RenameFolderResult::NoSuchFolder);
  EXPECT_EQ(ListDir(Home()), (std::vector<std::string>{"ONE.DB", "WORK", "two.db"}));
}

TEST_F(Folders, RenameFolderOnAFullDiskLeavesNoHalfCopyAndTheOldFileWhole) {
  const std::string old = MessageFile({}, "Old") + kA + kLong;
  WriteFile(Home("OLD.DB"), old);
  // Block zero and the short message take 384 bytes, so the disk fills inside the long message,
  // when part of the new file is already written.
  W().Shared().fs.SetWriteFault(DiskFullAfter(1000));
  EXPECT_THROW(RenameFolder(W().Shared().fs, Home(), "OLD.DB", "New"), dos::IoError);
  EXPECT_EQ(ListDir(Home()), (std::vector<std::string>{"OLD.DB", "WORK"}));
  EXPECT_EQ(ReadFile(Home("OLD.DB")), old);
}

// ---- RemoveMessage ----

class Remove : public StoreTest {
 protected:
  // Removes the message at `offset` from `file` of the INBOX or a folder; records the bad
  // runs reported.
  RemoveResult RemoveAt(bool inbox, const std::string& file, std::uint64_t offset) {
    // Cleared on each call, so that a test with several removals compares the reports of the
    // latest one alone.
    badRuns.clear();
    return RemoveMessage(W().Shared().fs, inbox ? Work() : Home(), file, inbox, offset,
                         [&](std::uint64_t o) { badRuns.push_back(o); });
  }
  // Start offsets of the bad runs, counted in the file as it was before the removal.
  std::vector<std::uint64_t> badRuns;
};

TEST_F(Remove, ByteForByteInEveryLayout) {
  // A block of "x" is no valid header and so counts as bad, while zeros stand for the padding at
  // the end of an INBOX.
  const std::string x(128, 'x'), zeros(128, '\0');
  const std::uint64_t a = 128;
  struct Case {
    const char* name;
    // The same trailing bytes are treated differently by kind. A folder loses a single bad block
    // at its end, and it is reported. An INBOX keeps up to two such blocks as padding, without a
    // report, but three are a bad run: with two messages before them it is dropped and reported
    // once, at 128 + 512 = 640.
    bool inbox;
    std::string file;
    // Where the message to remove starts in the file as written, with bad blocks before it counted
    // in. In "folder-two-bad-runs" that is 128 + 128 = 256, and the second run starts at 512,
    // right after the removed message.
    std::uint64_t offset;
    std::string expected;
    std::vector<std::uint64_t> badRuns;
  } cases[] = {
      {"folder-first", false, kBlockZero + kA + kB + kC, a, kBlockZero + kB + kC, {}},
      {"folder-middle", false, kBlockZero + kA + kB + kC, a + kA.size(), kBlockZero + kA + kC, {}},
      {"folder-last",
       false,
       kBlockZero + kA + kB + kC,
       a + 2 * kA.size(),
       kBlockZero + kA + kB,
       {}},
      {"folder-only", false, kBlockZero + kA, a, kBlockZero, {}},
      {"folder-bad-block-between",
       false,
       kBlockZero + kA + x + kB,
       a + kA.size() + 128,
       kBlockZero + kA,
       {a + kA.size()}},
      {"folder-two-bad-runs",
       false,
       kBlockZero + x + kA + x + x + kB + kC,
       a + 128,
       kBlockZero + kB + kC,
       {a, a + 128 + kA.size()}},
      {"folder-bad-tail-dropped",
       false,
       kBlockZero + kA + kB + x,
       a,
       kBlockZero + kB,
       {a + 2 * kA.size()}},
      {"folder-partial-last-block-kept",
       false,
       kBlockZero + kA + kB + "tail",
       a,
       kBlockZero + kB + "tail",
       {}},
      {"long-neighbour-before",
       false,
       kBlockZero + kA + kLong + kB,
       a,
       kBlockZero + kLong + kB,
       {}},
      {"long-neighbour-after",
       false,
       kBlockZero + kA + kLong + kB,
       a + kA.size() + kLong.size(),
       kBlockZero + kA + kLong,
       {}},
      {"long-one-removed",
       false,
       kBlockZero + kA + kLong + kB,
       a + kA.size(),
       kBlockZero + kA + kB,
       {}},
      {"inbox-bad-block",
       true,
       kBlockZero + kA + x + kB + kC,
       a,
       kBlockZero + kB + kC,
       {a + kA.size()}},
      {"inbox-padding-kept", true, kBlockZero + kA + kB + zeros, a, kBlockZero + kB + zeros, {}},
      {"inbox-two-blocks-of-padding-kept",
       true,
       kBlockZero + kA + kB + x + zeros,
       a + kA.size(),
       kBlockZero + kA + x + zeros,
       {}},
      {"inbox-long-bad-tail-dropped",
       true,
       kBlockZero + kA + kB + x + x + x,
       a,
       kBlockZero + kB,
       {a + 2 * kA.size()}},
      // Junk then a good header in the last 256 bytes: the junk is a bad block after all.
      {"inbox-junk-before-a-last-message",
       true,
       kBlockZero + kA + x + kB,
       a,
       kBlockZero + kB,
       {a + kA.size()}},
  };
  for (const auto& c : cases) {
    std::string dir = c.inbox ? Work() : Home();
    std::string name = c.inbox ? "MESSAGES.DAT" : "TEST.DB";
    WriteFile(dir + "/" + name, c.file);
    EXPECT_EQ(RemoveAt(c.inbox, name, c.offset), RemoveResult::Removed) << c.name;
    EXPECT_EQ(ReadFile(dir + "/" + name), c.expected) << c.name;
    std::string backup = c.inbox ? "MESSAGES.bak" : "TEST.bak";
    // The backup is the complete old file, bad blocks included, so what the rewrite drops can
    // still be recovered. From the second case of a kind on, it also replaces the backup of the
    // case before.
    EXPECT_EQ(ReadFile(dir + "/" + backup), c.file) << c.name;
    EXPECT_FALSE(FileExists(dir + "/temp.xdb")) << c.name;
    EXPECT_EQ(badRuns, c.badRuns) << c.name;
  }
}

TEST_F(Remove, TheLongMessageAndItsNeighboursLoadAsBeforeAfterwards) {
  LoadFolder(kBlockZero + kA + kLong + kB);
  ASSERT_EQ(RemoveAt(false, "TEST.DB", 128), RemoveResult::Removed);
  Load(DatabaseKind::Folder, "TEST.DB");
  // The stored state dates from before the rewrite, so the folder is loaded again. Two messages
  // remain, and the long one now comes first, at offset 128.
  ASSERT_EQ(W().Parts().store.State().messageCount, 2);
  Show(1);
  EXPECT_EQ(W().Shared().currentMessage.blockCount, 659);
  // Lines count from 0, so 657 is the last of the 658 text lines. If it matches, the text was
  // copied through to its end. The subject doesn't affect the lines, so an empty one will do.
  EXPECT_EQ(W().Shared().edit.Line(657), OfBlocks(659, "").lines.back());
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(Remove, AnOlderBackupIsReplacedAndAStaleWorkingFileEmptied) {
  WriteFile(Home("TEST.DB"), kBlockZero + kA + kB);
  WriteFile(Home("test.BAK"), "older backup");
  // The stale file is longer than the new copy of 128 + 256 = 384 bytes. Were it overwritten
  // without being emptied, old bytes would trail the messages.
  WriteFile(Home("TEMP.XDB"), std::string(5000, 's'));  // left by a crash
  ASSERT_EQ(RemoveAt(false, "TEST.DB", 128), RemoveResult::Removed);
  // Both leftovers were written in another case than the names the rewrite uses, and neither may
  // remain beside the new backup.
  EXPECT_EQ(ListDir(Home()), (std::vector<std::string>{"TEST.DB", "TEST.bak", "WORK"}));
  EXPECT_EQ(ReadFile(Home("TEST.bak")), kBlockZero + kA + kB);
  EXPECT_EQ(ReadFile(Home("TEST.DB")), kBlockZero + kB);
}

TEST_F(Remove, ADatabaseCalledLikeItsWorkingFileIsNotCopiedOntoItself) {
  // Names match in any case, so temp.xdb would be this very database, and emptying the working
  // file would destroy the messages before they were copied.
  WriteFile(Home("TEMP.XDB"), kBlockZero + kA + kB);
  ASSERT_EQ(RemoveAt(false, "TEMP.XDB", 128), RemoveResult::Removed);
  EXPECT_EQ(ReadFile(Home("TEMP.XDB")), kBlockZero + kB);
  EXPECT_EQ(ListDir(Home()), (std::vector<std::string>{"TEMP.XDB", "TEMP.bak", "WORK"}));
}

// A failure after the copy is complete (here the backup's name is taken by a directory)
// still leaves the database as it was.
TEST_F(Remove, ABackupThatCannotBeMadeLeavesTheDatabaseUntouched) {
  std::string file = kBlockZero + kA + kB;
  WriteFile(Home("TEST.DB"), file);
  MakeDirs(Home("TEST.bak"));
  // A file inside keeps the directory from being removed or replaced as an empty one, so making
  // the backup must fail.
  WriteFile(Home("TEST.bak/inside"), "x");
  EXPECT_THROW(RemoveAt(false, "TEST.DB", 128), dos::IoError);
  EXPECT_EQ(ReadFile(Home("TEST.DB")), file);
  EXPECT_EQ(ListDir(Home()), (std::vector<std::string>{"TEST.DB", "TEST.bak", "WORK"}));
}

TEST_F(Remove, NothingIsWrittenWithoutAFileOrAMessageAtTheOffset) {
  EXPECT_EQ(RemoveAt(false, "ABSENT.DB", 128), RemoveResult::NoFile);
  EXPECT_EQ(RemoveAt(false, "", 128), RemoveResult::NoFile);
  std::string file = kBlockZero + kA + std::string(128, 'x') + kB;
  WriteFile(Home("TEST.DB"), file);
  // In turn: block zero, a place off the block grid, the bad block at 384, and a place far past
  // the end of the file. None is the start of a message, so the caller's offset no longer fits the
  // file.
  for (std::uint64_t offset : {0ul, 100ul, 128ul + 256ul, 1ul << 40})
    EXPECT_EQ(RemoveAt(false, "TEST.DB", offset), RemoveResult::FileChanged) << offset;
  WriteFile(Home("SHORT.DB"), "short");
  EXPECT_EQ(RemoveAt(false, "SHORT.DB", 128), RemoveResult::FileChanged);
  EXPECT_EQ(ReadFile(Home("TEST.DB")), file);
  // Neither a working file nor a backup may appear, so the checks come before anything is created.
  EXPECT_EQ(ListDir(Home()), (std::vector<std::string>{"SHORT.DB", "TEST.DB", "WORK"}));
  EXPECT_TRUE(badRuns.empty());
}

// A disk that fills at any point of the copy leaves the database and the older backup as
// they were, and no working file.
TEST_F(Remove, ADiskFullAnywhereLeavesTheDatabaseUntouched) {
  std::string file = kBlockZero + kA + kLong + kB;
  WriteFile(Work("MESSAGES.DAT"), file);
  WriteFile(Work("MESSAGES.bak"), "older backup");
  // The copy is everything but the removed message: 128 + 84352 + 256 = 84736 bytes. The limits
  // below stop it before the first byte, inside block zero, right after it, one byte into the
  // first message, amid the long one and one byte short of the end.
  const std::size_t copied = file.size() - kA.size();
  for (std::size_t fits : {std::size_t{0}, std::size_t{1}, std::size_t{128}, std::size_t{129},
                           copied / 2, copied - 1}) {
    W().Shared().fs.SetWriteFault(DiskFullAfter(fits));
    EXPECT_THROW(RemoveAt(true, "MESSAGES.DAT", 128), dos::IoError) << fits;
    EXPECT_EQ(ReadFile(Work("MESSAGES.DAT")), file) << fits;
    // The older backup may be replaced only once the copy is complete, or a full disk would cost
    // the user that backup as well.
    EXPECT_EQ(ReadFile(Work("MESSAGES.bak")), "older backup") << fits;
    EXPECT_EQ(ListDir(Work()), (std::vector<std::string>{"MESSAGES.DAT", "MESSAGES.bak"})) << fits;
  }
  // Exactly enough room: the copy fits, and links take none.
  W().Shared().fs.SetWriteFault(DiskFullAfter(copied));
  EXPECT_EQ(RemoveAt(true, "MESSAGES.DAT", 128), RemoveResult::Removed);
  EXPECT_EQ(ReadFile(Work("MESSAGES.DAT")), kBlockZero + kLong + kB);
}

TEST_F(Remove, RealInboxWithABadBlockBeforeItsOnlyMessage) {
  std::string fixtures = FixturesDir();
  if (fixtures.empty()) GTEST_SKIP() << "the shared fixtures folder is absent";
  std::string path = fixtures + "/icyboard-jamjam/messages.dat";
  if (!FileExists(path)) GTEST_SKIP() << path << " is absent";
  std::string real = ReadFile(path);
  ASSERT_EQ(real.size(), 384u);  // block 0 and one message of two blocks
  std::string message = real.substr(128);
  // The bad block goes between block zero and the real message, and a further message follows at
  // 128 + 128 + 256 = 512. Removing that one also drops the bad block, which must give back the
  // real file byte for byte.
  std::string file = real.substr(0, 128) + std::string(128, '?') + message + kA;
  WriteFile(Work("MESSAGES.DAT"), file);
  ASSERT_EQ(RemoveAt(true, "MESSAGES.DAT", 128 + 128 + message.size()), RemoveResult::Removed);
  EXPECT_EQ(ReadFile(Work("MESSAGES.DAT")), real);
  EXPECT_EQ(badRuns, std::vector<std::uint64_t>{128});
}

}  // namespace
}  // namespace wm::testing
