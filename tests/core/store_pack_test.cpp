// The pack: repair and sort of a database through the safe rewrite, the sort keys with
// their two-digit years, and the pack of the loaded database from the main window.
#include "packets/qwk.h"
#include "store/folders.h"
#include "store/pack_order.h"
#include "store_test_fixture.h"
#include "support/archives.h"

namespace wm::testing {
namespace {

// Builds small message files from hand-made messages, packs them, and compares the resulting
// bytes, the backup and the reported offsets with what was expected. The fixture's PackFile calls
// PackDatabase directly on a file in the home or work directory, while the tests near the end go
// through PackNamedDatabase, where messages and dialogs must be announced to the host before the
// call that raises them. Both routes use the same sample messages, so expected files are written
// as concatenations of those samples. The date parser is also checked alone, without a file.
TestMessage Dated(std::string subject, std::string from, std::string date, std::string number,
                  std::string to = "ALL") {
  TestMessage m;
  m.subject = std::move(subject);
  m.from = std::move(from);
  m.date = std::move(date);
  m.number = std::move(number);
  m.to = std::move(to);
  m.lines = {"Text of " + m.subject + "."};
  return m;
}

const std::string kBlockZero = MessageFile({}, "Produced by the test board");
// Told apart by subject; their other fields put them in a different order for each key.
const std::string kA = MessageBytes(Dated("apples", "zed", "01-02-95", "30", "bob"));
// The number 4 tells numeric from text order: as text, "17" and "30" would come before it. The
// capital B does the same for subjects, since plain byte order would put Bananas ahead of apples.
const std::string kB = MessageBytes(Dated("Bananas", "Amy", "12-31-99", "4", "Carl"));
const std::string kC = MessageBytes(Dated("cherries", "mike", "01-01-00", "17", "al"));
// Its date and number cannot be read as such, yet it still counts as a message: a sort has to
// place it, not drop it as a bad block.
const std::string kGarbage = MessageBytes(Dated("dates", "BOB", "13-45-9x", "x9", "dan"));

// Each line is 126 letters and a "!", which with its one-byte line end fills a block of 128. So
// 658 lines and the header make exactly 659 blocks, with no padding.
std::string LongMessage() {
  TestMessage m = Dated("very long", "LEN", "06-05-94", "5");
  m.lines.clear();
  for (int i = 0; i < 658; ++i)
    m.lines.push_back(std::string(126, static_cast<char>('a' + i % 26)) + "!");
  return MessageBytes(m);
}

class Pack : public StoreTest {
 protected:
  // Clears badRuns first, so the list holds the offsets of the latest pack only. An exception from
  // PackDatabase passes through to the test.
  PackResult PackFile(bool inbox, const std::string& file, PackOptions options) {
    badRuns.clear();
    return PackDatabase(W().Shared().fs, inbox ? Work() : Home(), file, inbox, options,
                        [&](std::uint64_t o) { badRuns.push_back(o); });
  }
  // Repair has to be switched off explicitly here, because a default PackOptions asks for it.
  static PackOptions SortBy(SortField f, bool repair = false) {
    PackOptions o;
    o.repair = repair;
    o.sortBy = f;
    return o;
  }
  // Offsets count from the start of the file as it was before the pack, one for each unbroken run
  // of bad blocks.
  std::vector<std::uint64_t> badRuns;
};

TEST_F(Pack, RepairKeepsEveryGoodMessageByteForByteAndReportsEachBadRunOnce) {
  // x is one bad block, y two in a row that must be reported once, and tail is less than a block.
  // With x at 128 and kA at 256, y starts at 256 + kA.size().
  const std::string x(128, 'x'), y(256, 'y'), tail(77, 't');
  const std::string longOne = LongMessage();
  ASSERT_EQ(longOne.size(), 659u * 128u);
  struct Case {
    const char* name;
    bool inbox;
    std::string file, expected;
    std::vector<std::uint64_t> badRuns;
  } cases[] = {
      {"clean-folder", false, kBlockZero + kA + kB, kBlockZero + kA + kB, {}},
      {"bad-runs-between",
       false,
       kBlockZero + x + kA + y + kB,
       kBlockZero + kA + kB,
       {128, 128 + 128 + kA.size()}},
      {"long-message-kept",
       false,
       kBlockZero + longOne + x + kA,
       kBlockZero + longOne + kA,
       {128 + longOne.size()}},
      {"last-partial-block-kept", false, kBlockZero + kA + tail, kBlockZero + kA + tail, {}},
      {"all-garbage", false, kBlockZero + std::string(1280, '\xFF'), kBlockZero, {128}},
      {"inbox-padding-kept", true, kBlockZero + kA + y, kBlockZero + kA + y, {}},
  };
  for (const Case& c : cases) {
    const std::string name = c.inbox ? "MESSAGES.DAT" : "TEST.DB";
    const std::string dir = c.inbox ? Work() : Home();
    WriteFile(dir + "/" + name, c.file);
    PackOptions repair;
    // A file with nothing to repair is also rewritten and gives Packed, not a result of its own.
    ASSERT_EQ(PackFile(c.inbox, name, repair), PackResult::Packed) << c.name;
    EXPECT_EQ(ReadFile(dir + "/" + name), c.expected) << c.name;
    // The folder cases share one file name, so each pack also has to replace the backup left by
    // the case before.
    EXPECT_EQ(ReadFile(dir + "/" + BackupFileName(name)), c.file) << c.name;
    EXPECT_EQ(badRuns, c.badRuns) << c.name;
  }
}

TEST_F(Pack, SortOrdersByEachFieldStablyAndPutsGarbageLast) {
  // Differs from kA only in the case of the addressee, so it ties with kA for every key. It stands
  // last in the file, and a stable sort must keep it behind kA.
  const std::string a2 = MessageBytes(Dated("apples", "zed", "01-02-95", "30", "BOB"));
  struct Case {
    SortField field;
    std::string expected;
  } cases[] = {
      // 95 < 99 < 00 (2000): the years as boards mean them; the garbage date last.
      {SortField::Date, kA + kB + kC + kGarbage + a2},
      {SortField::From, kB + kGarbage + kC + kA + a2},
      {SortField::Number, kB + kC + kA + a2 + kGarbage},
      {SortField::Subject, kA + a2 + kB + kC + kGarbage},
      {SortField::To, kC + kA + a2 + kB + kGarbage},
  };
  const std::string file = kBlockZero + kA + kGarbage + kC + kB + a2;
  for (const Case& c : cases) {
    // Written anew for each key, since the pack before left the file sorted.
    WriteFile(Home("TEST.DB"), file);
    ASSERT_EQ(PackFile(false, "TEST.DB", SortBy(c.field)), PackResult::Packed);
    // Date: a2 equals kA but for its addressee's case, and comes after it: a stable sort.
    std::string expected = c.expected;
    // The date 01-02-95 is the same in both messages, so a2 belongs right behind kA; this order
    // replaces the one in the table.
    if (c.field == SortField::Date) expected = kA + a2 + kB + kC + kGarbage;
    EXPECT_EQ(ReadFile(Home("TEST.DB")), kBlockZero + expected) << static_cast<int>(c.field);
  }
}

// Repair is off here, yet the bad block between the messages goes and is reported: sorting moves
// whole messages and has no place for it. The 50 bytes at the end are no full block and stay at
// the end, whichever message comes last.
TEST_F(Pack, SortDropsBadBlocksAndKeepsTheTailAfterTheLastMessage) {
  const std::string x(128, 'x'), tail(50, 't');
  WriteFile(Home("TEST.DB"), kBlockZero + kC + x + kA + tail);
  ASSERT_EQ(PackFile(false, "TEST.DB", SortBy(SortField::Subject)), PackResult::Packed);
  EXPECT_EQ(ReadFile(Home("TEST.DB")), kBlockZero + kA + kC + tail);
  EXPECT_EQ(badRuns, std::vector<std::uint64_t>{128 + kC.size()});
}

TEST_F(Pack, NothingIsWrittenForAnEmptyOrMissingFileOrWhenNothingIsAsked) {
  WriteFile(Home("EMPTY.DB"), "");
  // The empty options still ask for repair, so this result comes from the file and not from a lack
  // of work.
  EXPECT_EQ(PackFile(false, "EMPTY.DB", {}), PackResult::Empty);
  EXPECT_EQ(ReadFile(Home("EMPTY.DB")), "");
  EXPECT_EQ(PackFile(false, "NONE.DB", {}), PackResult::NoFile);
  WriteFile(Home("TEST.DB"), kBlockZero + kB + kA);
  PackOptions nothing;
  nothing.repair = false;
  EXPECT_EQ(PackFile(false, "TEST.DB", nothing), PackResult::NothingAsked);
  // The listing shows that none of the three calls left a backup or a temporary file. WORK is the
  // work directory inside the home directory.
  EXPECT_EQ(ListDir(Home()), (std::vector<std::string>{"EMPTY.DB", "TEST.DB", "WORK"}));
}

TEST_F(Pack, AFullDiskLeavesTheDatabaseUntouched) {
  const std::string file = kBlockZero + kC + kA + kB;
  WriteFile(Home("TEST.DB"), file);
  // The file is 896 bytes, a block and three messages of 256, so the disk fills up part way
  // through writing the new copy.
  W().Shared().fs.SetWriteFault(DiskFullAfter(300));
  EXPECT_THROW(PackFile(false, "TEST.DB", SortBy(SortField::Subject)), dos::IoError);
  EXPECT_EQ(ReadFile(Home("TEST.DB")), file);
  // Neither a half-written copy nor a backup may remain after the failure.
  EXPECT_EQ(ListDir(Home()), (std::vector<std::string>{"TEST.DB", "WORK"}));
}

TEST_F(Pack, RealPacketSortedByFromIsItsMessagesReordered) {
  std::string fixtures = FixturesDir();
  if (fixtures.empty()) GTEST_SKIP() << "the shared fixtures folder is absent";
  std::string packet = fixtures + "/qwknet/MULTICNF.QWK";
  if (!FileExists(packet)) GTEST_SKIP() << packet << " is absent";
  std::string real =
      ReadZipMember(packet, [](std::string_view name) { return name == "MESSAGES.DAT"; });
  ASSERT_EQ(real.size(),
            896u);  // block 0 and three messages of two blocks: SYSOP, ALICE, DEMO USER
  const std::string zero = real.substr(0, 128), sysop = real.substr(128, 256),
                    alice = real.substr(384, 256), demo = real.substr(640, 256);
  WriteFile(Work("MESSAGES.DAT"), real);
  ASSERT_EQ(PackFile(true, "MESSAGES.DAT", SortBy(SortField::From)), PackResult::Packed);
  EXPECT_EQ(ReadFile(Work("MESSAGES.DAT")), zero + alice + demo + sysop);
  // Sorts the file the first pack left, not the packet's original. Getting the original bytes back
  // shows that no message was changed on the way, and the backup then holds the From order.
  ASSERT_EQ(PackFile(true, "MESSAGES.DAT", SortBy(SortField::Date)), PackResult::Packed);
  EXPECT_EQ(ReadFile(Work("MESSAGES.DAT")), real);
  EXPECT_EQ(ReadFile(Work("MESSAGES.bak")), zero + alice + demo + sysop);
}

// A moment is the date and time written as one decimal number, year first, so comparing numbers
// compares times: 06-05-94 at 09:07 gives 199406050907. Two-digit years from 80 are in the 1900s
// and those up to 79 in the 2000s, which is why 02-29-00 is a valid leap day and 02-29-99 is not.
TEST(PackOrder, DatesAsBoardsMeanThem) {
  struct Case {
    const char* name;
    const char* date;
    const char* time;
    std::optional<std::int64_t> moment;
  } cases[] = {
      {"nineteen-eighty", "01-01-80", "00:00", 198001010000},
      {"seventy-nine-is-2079", "12-31-79", "23:59", 207912312359},
      {"two-thousand", "02-29-00", "10:00", 200002291000},
      {"slashes", "06/05/94", "09:07", 199406050907},
      {"no-time", "06-05-94", "     ", 199406050000},
      {"no-leap-day", "02-29-99", "10:00", std::nullopt},
      {"month-13", "13-01-94", "10:00", std::nullopt},
      {"letters", "ab-cd-ef", "10:00", std::nullopt},
      {"bad-time", "06-05-94", "25:00", std::nullopt},
      {"zero-bytes", std::string_view("\0\0\0\0\0\0\0\0", 8).data(), "10:00", std::nullopt},
  };
  // The date is passed with its length of 8, because a view made from the pointer alone would end
  // at the first zero byte and the zero-bytes case would test an empty date.
  for (const Case& c : cases)
    EXPECT_EQ(MessageMoment(std::string_view(c.date, 8), c.time), c.moment) << c.name;
  EXPECT_EQ(SortFieldNamed("subject"), SortField::Subject);
  EXPECT_EQ(SortFieldNamed("Size"), std::nullopt);
}

// ---- from the main window ----

TEST_F(Pack, PackingTheLoadedDatabaseReloadsItAndReportsTheBackup) {
  const std::string x(128, 'x');
  W().Parts().packets.NameBoardFiles("MYBBS.MSG", W().Parts().packets.State().repName);
  WriteFile(Home("MY_STUFF.DB"), FolderBlockZero("My Stuff") + kC + x + kA);
  // The bad block between the two messages already makes the load complain, before any pack is
  // asked for.
  host.ExpectMessage(kHeaderError);
  Load(DatabaseKind::Folder, "MY_STUFF.DB");
  ASSERT_EQ(W().Parts().store.State().messageCount, 2);
  host.ExpectMessage("Bad blocks were found at byte " + std::to_string(128 + kC.size()) +
                     " of the database.\r\nThey are left out of the packed file.");
  host.ExpectMessage("Database packed: My Stuff\r\nThe old file is kept as MY_STUFF.bak.");
  PackOptions options;
  options.sortBy = SortField::Subject;
  EXPECT_EQ(W().Parts().store.PackNamedDatabase("My Stuff", options), PackResult::Packed);
  EXPECT_EQ(ReadFile(Home("MY_STUFF.DB")), FolderBlockZero("My Stuff") + kA + kC);
  // Read again: the lists point at the new file, and the first message shown is apples.
  EXPECT_EQ(W().Parts().store.State().messageCount, 2);
  // Entry 1 is the second message. It stood at 512, behind kC and the bad block, and stands at 384
  // after the pack, so a stale list would fail here.
  EXPECT_EQ(W().Shared().lists.offsetList.TextCopy(1), std::to_string(128 + kA.size()));
  EXPECT_EQ(TrimRight(W().Shared().settings.currentHeader.subject.view()), "apples");
  EXPECT_EQ(std::count(host.sounds.begin(), host.sounds.end(), "ohgodamn.wav"), 2);
  EXPECT_TRUE(host.Unused().empty());
}

TEST_F(Pack, PackingAnotherDatabaseLeavesTheLoadedOneAlone) {
  WriteFile(Work("MESSAGES.DAT"), kBlockZero + kB + kA);
  LoadInbox(kBlockZero + kB + kA);
  // Counted after the inbox is loaded, so that a further load during the pack would show as a
  // larger number.
  const int loads = static_cast<int>(host.dialogs.size());
  WriteFile(Home("OTHER.DB"), FolderBlockZero("Other") + kC + kA);
  host.ExpectMessage("Database packed: Other\r\nThe old file is kept as OTHER.bak.");
  EXPECT_EQ(W().Parts().store.PackNamedDatabase("Other", PackOptions{false, SortField::Subject}),
            PackResult::Packed);
  EXPECT_EQ(ReadFile(Home("OTHER.DB")), FolderBlockZero("Other") + kA + kC);
  EXPECT_EQ(static_cast<int>(host.dialogs.size()), loads);  // no PARUSE: nothing reloaded
  host.ExpectMessage("That database has no messages yet!!");
  EXPECT_EQ(W().Parts().store.PackNamedDatabase("Gone", {}), PackResult::NoFile);
}

// The subjects run from s20000 down to s18901, all with five digits, so their text order is their
// number order and the sorted file is simply the messages reversed.
TEST_F(Pack, ALargeDatabaseShowsItsProgressWhileItIsPacked) {
  std::string file = FolderBlockZero("Big");
  std::string sorted = FolderBlockZero("Big");
  std::vector<std::string> messages;
  for (int i = 0; i < 1100; ++i)
    messages.push_back(MessageBytes(Dated("s" + std::to_string(20000 - i), "A", "01-01-94", "1")));
  for (const std::string& m : messages) file += m;
  for (auto m = messages.rbegin(); m != messages.rend(); ++m) sorted += *m;
  // 1100 messages of 256 bytes and block zero make 281,728 bytes, above the 262,144 required here.
  ASSERT_GE(file.size(), 256u * 1024u);
  WriteFile(Home("BIG.DB"), file);
  host.ExpectDialog("PACKING", [](ui::Dialog&) { ADD_FAILURE() << "the dialog closes itself"; });
  host.ExpectMessage("Database packed: Big\r\nThe old file is kept as BIG.bak.");
  EXPECT_EQ(W().Parts().store.PackNamedDatabase("Big", PackOptions{false, SortField::Subject}),
            PackResult::Packed);
  // Compared as a plain condition, so that a mismatch does not print both files in full.
  EXPECT_TRUE(ReadFile(Home("BIG.DB")) == sorted) << "the messages in reverse order";
  EXPECT_TRUE(host.Unused().empty());
}

TEST_F(Pack, AFailedFileStepWhileTheProgressShowsClosesItFirst) {
  std::string file = FolderBlockZero("Big");
  for (int i = 0; i < 1100; ++i) file += kA;
  WriteFile(Home("BIG.DB"), file);
  // The write fails after 1000 bytes, long before the copy of more than 256 KB is complete.
  W().Shared().fs.SetWriteFault(DiskFullAfter(1000));
  host.ExpectDialog("PACKING", {});
  EXPECT_THROW(W().Parts().store.PackNamedDatabase("Big", {}), dos::IoError);
  W().Shared().fs.SetWriteFault({});
  EXPECT_EQ(ReadFile(Home("BIG.DB")), file);
  // Nothing left unused means the progress dialog did open before the write failed.
  EXPECT_TRUE(host.Unused().empty());
}

}  // namespace
}  // namespace wm::testing
