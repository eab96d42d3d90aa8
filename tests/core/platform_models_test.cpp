// The DOS file services and the control models the rest of the program stands on.
#include <cerrno>
#include <type_traits>

#include "platform/ui/controls.h"
#include "support/test_home.h"

namespace wm::testing {
namespace {

// A question mark at the end of a pattern may stand for no character: *.?w? takes A.QW and *.re?
// takes MYBBS.RE. Extra characters in the name are refused, as MYBBS.MSGX is by *.msg. *.* takes
// README, which has no dot, but not the entry "..".
TEST(Wildcards, DosRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.?w?", "MYBBS.QWK", true},    {"*.?w?", "mybbs.qw1", true},
      {"*.?w?", "PACKET.ZIP", false},  {"*.?w?", "A.QW", true},
      {"*.re?", "MYBBS.REP", true},    {"*.re?", "MYBBS.RE", true},
      {"*.msg", "MYBBS.Msg", true},    {"*.msg", "MYBBS.MSGX", false},
      {"blt-*.*", "BLT-1.TXT", true},  {"blt-*.*", "BULLETIN", false},
      {"*.*", "README", true},         {"*.db", "TUTORIAL.DB", true},
      {"*.db", "tutorial.dbx", false}, {"*.*", "..", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dos::MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(FileSystem, NamesMatchWithoutRegardToCase) {
  TempDir dir;
  MakeDirs(dir / "Work");
  WriteFile(dir / "Work/CONTROL.DAT", "x");
  dos::FileSystem fs(dir.Path());
  EXPECT_TRUE(fs.FileExists("work/control.dat"));
  EXPECT_TRUE(fs.ChangeDir("WORK"));
  EXPECT_EQ(fs.CurrentDir(), dir / "Work");
  // Create has to find and empty CONTROL.DAT although the case differs; a new control.dat beside
  // it would show as a second entry below. The File is a temporary that ends with this statement,
  // before the file is read back.
  fs.Create("control.dat").Write("new");
  EXPECT_EQ(ListDir(dir / "Work"), std::vector<std::string>{"CONTROL.DAT"});
  EXPECT_EQ(ReadFile(dir / "Work/CONTROL.DAT"), "new");
  EXPECT_FALSE(fs.ChangeDir("/no/such/dir"));
  EXPECT_EQ(fs.CurrentDir(), dir / "Work");
  EXPECT_EQ(dos::FileSystem::Join("/", "QWK"), "/QWK");
  EXPECT_EQ(dos::FileSystem::Join("/home/u/", "QWK"), "/home/u/QWK");
}

TEST(FileSystem, SearchIsSortedAndFillsTheDosStamp) {
  TempDir dir;
  for (const char* n : {"b.qwk", "A.QWK", "c.txt"}) WriteFile(dir / n, "12345");
  // A directory whose name fits the pattern: the plain search leaves it out and finds 2, the
  // search with true as its second argument finds 3.
  MakeDirs(dir / "D.QWK");
  dos::FileSystem fs(dir.Path());
  auto found = fs.Search("*.?w?");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, "A.QWK");
  EXPECT_EQ(found[1].name, "b.qwk");
  EXPECT_EQ(found[0].size, 5u);
  EXPECT_EQ(fs.Search("*.?w?", true).size(), 3u);
  // A DOS date keeps the years since 1980 in its top seven bits, above the month and the day: a
  // file of 2024 has 44 there.
  EXPECT_EQ(found[0].dosDate >> 9, found[0].year - 1980);
}

// One file system, whose files share its write hook: never copied or moved.
static_assert(!std::is_copy_constructible_v<dos::FileSystem> &&
              !std::is_move_constructible_v<dos::FileSystem> &&
              !std::is_copy_assignable_v<dos::FileSystem> &&
              !std::is_move_assignable_v<dos::FileSystem>);

TEST(FileSystem, CreateAndWriteStopsWhereTheDiskFilledUp) {
  TempDir dir;
  WriteFile(dir / "REPLY.MSG", "an older reply of some length");
  dos::FileSystem fs(dir.Path());
  dos::File f = fs.Create("reply.msg");
  fs.SetWriteFault(DiskFullAfter(8));  // the open file follows the hook
  f.Write("first");
  // The first write took 5 of the 8 bytes, so 3 of the next 6 still fit: "sec" is kept and then
  // the error is raised. It is caught by hand because its code and path are checked too.
  try {
    f.Write("second");
    ADD_FAILURE() << "the write that did not fit succeeded";
  } catch (const dos::IoError& e) {
    EXPECT_EQ(e.code, ENOSPC);
    EXPECT_EQ(e.path, dir / "REPLY.MSG");
  }
  f.Close();
  EXPECT_EQ(ReadFile(dir / "REPLY.MSG"), "firstsec") << "what fitted is on disk, no more";
  fs.SetWriteFault(nullptr);
  fs.OpenForAppend("REPLY.MSG").Write("ond");
  EXPECT_EQ(ReadFile(dir / "REPLY.MSG"), "firstsecond");
}

TEST(FileSystem, AFileOutlivesItsFileSystem) {
  TempDir dir;
  // Declared outside the block so that it is still open when fs is destroyed. The hook must
  // therefore be held or shared by the file, not reached through the file system.
  dos::File f;
  {
    dos::FileSystem fs(dir.Path());
    fs.SetWriteFault(DiskFullAfter(2));
    f = fs.Create("NOTES.TXT");
  }
  EXPECT_THROW(f.Write("abc"), dos::IoError) << "the hook lives on with the file";
  f.Close();
  EXPECT_EQ(ReadFile(dir / "NOTES.TXT"), "ab");
}

TEST(FileSystem, ReplacingThatFailsAnywhereLeavesTheOldFile) {
  const std::string old = "the old taglines\r\n";
  const std::string replacement(1000, 'n');
  // Each limit is short of the 1000 new bytes: none, one, half and all but the last. Writing
  // straight over the file would spoil the old text in these cases.
  for (std::size_t fits : {std::size_t{0}, std::size_t{1}, std::size_t{500}, std::size_t{999}}) {
    TempDir dir;
    WriteFile(dir / "TAGLINES.TXT", old);
    dos::FileSystem fs(dir.Path());
    fs.SetWriteFault(DiskFullAfter(fits));
    try {
      fs.WriteReplacing("taglines.txt", replacement);
      ADD_FAILURE() << fits << ": a failed replacement reported success";
    } catch (const dos::IoError& e) {
      EXPECT_EQ(e.code, ENOSPC) << fits;
    }
    EXPECT_EQ(ReadFile(dir / "TAGLINES.TXT"), old) << fits;
    EXPECT_EQ(ListDir(dir.Path()), std::vector<std::string>{"TAGLINES.TXT"})
        << fits << ": no temporary file is left";
  }
  // Room for every byte: replaced, under its own name.
  TempDir dir;
  WriteFile(dir / "TAGLINES.TXT", old);
  dos::FileSystem fs(dir.Path());
  // The limit is exactly the 1000 bytes needed, so filling the disk to its last byte must still
  // count as success.
  fs.SetWriteFault(DiskFullAfter(replacement.size()));
  fs.WriteReplacing("taglines.txt", replacement);
  EXPECT_EQ(ReadFile(dir / "TAGLINES.TXT"), replacement);
  EXPECT_EQ(ListDir(dir.Path()), std::vector<std::string>{"TAGLINES.TXT"});
}

TEST(ListControl, OrderAndPrefixLookups) {
  ui::ListControl sorted(1, true);
  for (const char* t : {"chat - 10", "Main - 0", "Chat - 1", "sales - 2"}) sorted.InsertSorted(t);
  // Without case, "Chat - 1" is the beginning of "chat - 10" and goes before it, though inserted
  // later. Sorting by byte value would put "Main - 0" second instead.
  EXPECT_EQ(sorted.Text(0), "Chat - 1");  // equal without case: order of arrival kept below
  EXPECT_EQ(sorted.Text(1), "chat - 10");
  EXPECT_EQ(sorted.FindPrefix("CHAT - 1"), 0);
  // The second argument is the entry to start after: from 0 the search begins at 1. From 1 it
  // tries 2 and 3, then comes back to 0.
  EXPECT_EQ(sorted.FindPrefix("chat - 1", 0), 1) << "from after the start";
  EXPECT_EQ(sorted.FindPrefix("chat - 1", 1), 0) << "wraps round";
  EXPECT_EQ(sorted.FindPrefix("Zed"), -1);

  // Appended entries out of order: the first entry in list order that begins with the text.
  ui::ListControl appended(2, true);
  for (const char* t : {"1280", "128", "256", "12800", "2560"}) appended.Append(t);
  EXPECT_EQ(appended.FindPrefix("128"), 0);
  EXPECT_EQ(appended.FindPrefix("256"), 2);
  EXPECT_EQ(appended.FindPrefix("128", 1), 3);
  EXPECT_EQ(appended.SelectPrefix("2560"), 4);
  EXPECT_EQ(appended.Selection(), 4);
  EXPECT_EQ(appended.SelectPrefix("9"), -1);
  EXPECT_EQ(appended.Selection(), 4) << "a failed lookup keeps the selection";
  // The selection stays with its entry: "2560" moves from 4 to 3 when an entry before it goes.
  // Lookups after a delete or an insert must use the new positions as well.
  appended.Delete(0);
  EXPECT_EQ(appended.Selection(), 3);
  EXPECT_EQ(appended.FindPrefix("128"), 0);
  appended.InsertAt(1, "999");
  EXPECT_EQ(appended.Text(1), "999");
  EXPECT_EQ(appended.FindPrefix("99"), 1);
}

TEST(EditControl, LinesOffsetsAndTheUserLimit) {
  ui::EditControl e(601);
  int changes = 0;
  e.onChange = [&] { ++changes; };
  e.SetText("one\r\ntwo\r\n");
  EXPECT_EQ(e.LineCount(), 3);
  EXPECT_EQ(e.LineIndex(1), 5);
  EXPECT_EQ(e.LineLength(1), 3);
  EXPECT_EQ(e.Line(2), "");
  EXPECT_EQ(e.LineFromOffset(6), 1);
  EXPECT_EQ(e.LineIndex(3), -1);
  EXPECT_EQ(changes, 1);

  // The program may fill beyond the limit; what the user types stops at it.
  e.SetText(std::string(19198, 'a'));
  // An empty selection at the end turns the replacement into an insertion. From 19198 there is
  // room for one letter of the three; AppendText below is not held to the limit.
  e.SetSelection(e.Length(), e.Length());
  e.ReplaceSelection("xyz", true);
  EXPECT_EQ(e.Length(), 19199);
  e.AppendText(std::string(100, 'b'));
  EXPECT_EQ(e.Length(), 19299);
}

}  // namespace
}  // namespace wm::testing
