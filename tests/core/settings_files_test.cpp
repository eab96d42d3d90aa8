// wr.cfg and wr.pth: byte layout, the length rule, which file wins, and safe replacement.
#include <cstring>

#include "support/test_home.h"

namespace wm::testing {
namespace {

constexpr const char* kNewCfgMessage =
    "This new version of Wrenmail requires a new WR.CFG file.\r\nI must delete the old one, it "
    "is no longer of use.\r\nYour Setup|Paths information is seperate and will not be changed.";

// A wr.cfg image made byte by byte, independent of the record's declaration.
std::string CfgBytes(const std::string& home, std::size_t size = 3584) {
  // The image starts as zero bytes, so a text shorter than its slot ends with a NUL and a field
  // not set below reads as zero or empty.
  std::string b(3584, '\0');
  // Replaces exactly as many bytes as it writes, so the offsets behind it never shift and the
  // image keeps its length.
  auto put = [&](std::size_t at, std::string_view text) { b.replace(at, text.size(), text); };
  put(0, "My own tagline");
  put(308, "MYFOLDER.DB");
  put(324, "*.asc");
  // Two-byte numbers stand low byte first. Values below 256, such as 7, 10 and 20, need only their
  // first byte because the second is already zero.
  b[332] = 7;   // CurrentNumber 7
  b[334] = 10;  // WindowX 10
  b[336] = 20;
  b[338] = static_cast<char>(0x20);  // WindowWidth 800 = 0x320
  b[339] = 3;
  b[340] = static_cast<char>(0x58);  // WindowHeight 600 = 0x258
  b[341] = 2;
  b[342] = 0;                       // a folder
  b[343] = 1;                       // background
  b[344] = 14;                      // message colour
  b[347] = 5;                       // left margin
  b[348] = 60;                      // right margin
  b[356] = 0;                       // SpellWhenSending off
  put(360, home + "/MYQWK");        // PathTable.qwkDir
  // Path slots stand 68 bytes apart, so slot 6 starts at 360 + 408 = 768. A home directory too
  // long for its slot would run into the next one.
  put(360 + 68 * 6, "MYUNZIP -o");  // PathTable.unarchiver
  put(1720, "Stored BBS");
  put(1720 + 21 * 6, "JOHN DOE");
  put(2486, home);
  b[300] = 'R';   // reserved bytes are carried unchanged
  b[1500] = 'N';  // not-used bytes too
  // The asked length is applied last: a smaller size cuts the finished image, a larger one leaves
  // its 3584 bytes whole and adds 'z' bytes behind them.
  b.resize(size, 'z');
  return b;
}

class SettingsFiles : public WindowTest {
 protected:
  // Moves the window away from the 10, 20, 800, 600 of CfgBytes before ending the program, so that
  // a saved position of 11 proves a new write and 10 means the old bytes. Write faults and
  // expected messages must be set up before this call, since the files are written during it.
  void Exit() {
    host.windowRect = {11, 22, 700, 500};
    W().Command(105);
  }
};

// The file is read twice. LoadSettings is first called alone, with the home directory set by hand
// because StartUp has not run yet; the later checks see the same file through the whole start-up.
TEST_F(SettingsFiles, CfgMadeByteByByteLoadsIntoTheNamedFields) {
  WriteFile(Home("wr.cfg"), CfgBytes(Home()));
  W().Shared().settings.homeDir.set(Home());
  W().Parts().packets.LoadSettings();
  EXPECT_EQ(W().Shared().settings.databaseFile.view(), "MYFOLDER.DB");
  EXPECT_EQ(W().Shared().settings.Kind(), DatabaseKind::Folder);
  EXPECT_EQ(W().Parts().store.State().currentNumber, 7);

  host.ConfirmLoads();
  StartUp();
  const Settings& s = W().Shared().settings;
  EXPECT_EQ(s.currentTagline.view(), "My own tagline");
  EXPECT_EQ(s.asciiMask.view(), "*.asc");
  EXPECT_EQ(host.windowRect, (ui::Rect{10, 20, 800, 600}));
  EXPECT_EQ(s.backgroundColor, 1);
  EXPECT_EQ(s.messageColor, 14);
  EXPECT_EQ(s.leftMargin, 5);
  EXPECT_EQ(s.rightMargin, 60);
  EXPECT_EQ(s.spellWhenSending, 0);
  EXPECT_EQ(s.pathTable.qwkDir.view(), Home("MYQWK"));
  EXPECT_EQ(s.pathTable.unarchiver.view(), "MYUNZIP -o");
  EXPECT_EQ(s.controlInfo.bbsName.view(), "Stored BBS");
  EXPECT_EQ(s.controlInfo.userName.view(), "JOHN DOE");
  // The stored QWK path is made like the others.
  EXPECT_TRUE(FileExists(Home("MYQWK")));
}

TEST_F(SettingsFiles, SaveWritesTheRecordAtItsOffsets) {
  WriteFile(Home("wr.cfg"), CfgBytes(Home()));
  host.ConfirmLoads();
  StartUp();
  Exit();
  std::string cfg = ReadFile(Home("wr.cfg"));
  std::string pth = ReadFile(Home("wr.pth"));
  // The sizes are asserted because the lines below index at fixed offsets, and substr throws when
  // its start lies beyond the end.
  ASSERT_EQ(cfg.size(), 3584u);
  ASSERT_EQ(pth.size(), 1280u);
  // The explicit length of 15 keeps the NUL behind the 14 characters in the comparison; without it
  // the string would end before the NUL.
  EXPECT_EQ(cfg.substr(0, 15), std::string("My own tagline\0", 15));
  EXPECT_EQ(cfg[300], 'R');
  EXPECT_EQ(cfg[1500], 'N');
  // The window rectangle of the moment, little-endian.
  EXPECT_EQ(static_cast<unsigned char>(cfg[334]), 11);
  // 700 is 0x2BC, so 188 stands at 338 and 2 at 339. Without the cast, 188 would compare as -68
  // where char is signed.
  EXPECT_EQ(static_cast<unsigned char>(cfg[338]), 700 & 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(cfg[339]), 700 >> 8);
  EXPECT_EQ(cfg.substr(2486, Home().size()), Home());
  // wr.pth is bytes 360 to 1639 of the record.
  EXPECT_EQ(pth, cfg.substr(360, 1280));
  EXPECT_EQ(host.destroyed, true);
}

TEST_F(SettingsFiles, DefaultsWithoutFilesAndOneSeparatorInEveryPath) {
  host.ConfirmLoads();
  StartUp();
  // A reference, not a copy: the checks after SetDefaultPaths below read the new paths through it.
  const auto& p = W().Shared().settings.pathTable;
  EXPECT_EQ(p.qwkDir.view(), Home("QWK"));
  EXPECT_EQ(p.repDir.view(), Home("REP"));
  EXPECT_EQ(p.workDir.view(), Home("WORK"));
  EXPECT_EQ(p.backupsDir.view(), Home("BACKUPS"));
  EXPECT_EQ(p.databaseDir.view(), Home("DATABASE"));
  EXPECT_EQ(p.archiver.view(), "PKZIP");
  EXPECT_EQ(p.unarchiver.view(), "PKUNZIP");
  EXPECT_EQ(p.terminal.view(), "TELIX");
  EXPECT_EQ(p.editor.view(), "NOTEPAD useredit.txt");
  EXPECT_EQ(p.logFile.view(), Home("WR.LOG"));
  // Pick at Random, the default, changes the tagline at every start: the one line of wr.tag.
  EXPECT_EQ(W().Shared().settings.currentTagline.view(), kTestTagline);
  EXPECT_EQ(W().Shared().settings.taglineRandom, 1);
  EXPECT_EQ(W().Shared().settings.spellWhenSending, 1);
  // Started at the root, the paths still have one separator.
  W().Shared().settings.homeDir.set("/");
  // The defaults are built again from the home directory as it is now. Simply joining "/" and
  // "/QWK" would give "//QWK".
  W().Parts().packets.SetDefaultPaths();
  EXPECT_EQ(p.qwkDir.view(), "/QWK");
  EXPECT_EQ(p.logFile.view(), "/WR.LOG");
}

// The small screen is filled whole. The others get 720 by 520 at x 40, centred only in height:
// (768 - 520) / 2 = 124, and (515 - 520) / 2 = -2, as integer division drops the fraction towards
// zero.
TEST_F(SettingsFiles, WindowDefaultsFollowTheScreen) {
  struct Case {
    ui::Size screen;
    ui::Rect expected;
  } cases[] = {{{640, 480}, {0, 0, 640, 480}},
               {{1024, 768}, {40, 124, 720, 520}},
               {{800, 515}, {40, -2, 720, 520}}};
  for (const auto& c : cases) {
    // Each case needs its own host, home directory and window, because the screen size must be set
    // before SetUp chooses the rectangle. The window is declared last and so is destroyed first,
    // while its host and directory still exist.
    headless::ScriptedHost h;
    h.screen = c.screen;
    h.ConfirmLoads();
    h.AlwaysDialog("ABOUT", headless::PressOk());
    TempDir dir;
    WriteFile(dir / "wr.tag", "A tagline\r\n");
    WriteFile(dir / "wr.spl", kTestWords);
    MainWindow w(h, dir.Path());
    w.SetUp();
    EXPECT_EQ(h.windowRect, c.expected) << c.screen.w << "x" << c.screen.h;
  }
}

struct LengthCase {
  const char* name;
  std::size_t size;
  bool loads;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LengthCase. Without it a failure would print the raw bytes of the case.
void PrintTo(const LengthCase& c, std::ostream* os) {
  *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the one the fixture already has.
class CfgLength : public SettingsFiles, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(CfgLength, WholeBlocksDecide) {
  const LengthCase& c = GetParam();
  // The upper-case name checks that the file is found whatever its letter case.
  WriteFile(Home("WR.CFG"), CfgBytes(Home(), c.size));
  if (!c.loads) host.ExpectMessage(kNewCfgMessage);
  host.ConfirmLoads();
  StartUp();
  // The stored settings have no tagline mode on (Don't Change); the defaults pick at random.
  EXPECT_EQ(W().Shared().settings.currentTagline.view(), c.loads ? "My own tagline" : kTestTagline);
  if (!c.loads) {
    EXPECT_FALSE(FileExists(Home("WR.CFG")));
    EXPECT_TRUE(host.shown) << "the box needs the window";
  }
  // Saving keeps the name of a file that was loaded. After a refusal the old file is gone, so a
  // new one appears in lower case.
  Exit();
  // One file, under one name, of the right size.
  EXPECT_EQ(ReadFile(Home(c.loads ? "WR.CFG" : "wr.cfg")).size(), 3584u);
  auto names = ListDir(Home());
  // Counted without regard to case, so a wr.cfg written beside an existing WR.CFG on a
  // case-sensitive disk would give 2 and fail.
  EXPECT_EQ(std::count_if(names.begin(), names.end(),
                          [](const std::string& n) { return dos::EqualNoCase(n, "wr.cfg"); }),
            1);
}

// The length counts in whole blocks of 128 bytes and must give 28. 3583 gives 27, 3584 gives 28,
// 3711 is 28 blocks and 127 bytes over and still loads, and 3712 gives 29.
INSTANTIATE_TEST_SUITE_P(Sizes, CfgLength,
                         ::testing::Values(LengthCase{"empty", 0, false},
                                           LengthCase{"one-byte", 1, false},
                                           LengthCase{"one-short", 3583, false},
                                           LengthCase{"exact", 3584, true},
                                           LengthCase{"last-partial-block", 3711, true},
                                           LengthCase{"one-block-over", 3712, false},
                                           LengthCase{"one-mebibyte", 1 << 20, false}),
                         [](const auto& param) {
                           std::string n = param.param.name;
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so the hyphens have to go.
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

// Both files name a QWK directory, MYQWK in wr.cfg and FROMPTH in wr.pth, so the result tells
// which was applied last.
TEST_F(SettingsFiles, PthWinsOverCfgForThePaths) {
  WriteFile(Home("wr.cfg"), CfgBytes(Home()));
  std::string pth(1280, '\0');
  std::string qwk = Home("FROMPTH");
  pth.replace(0, qwk.size(), qwk);
  WriteFile(Home("wr.pth"), pth);
  host.ConfirmLoads();
  StartUp();
  EXPECT_EQ(W().Shared().settings.pathTable.qwkDir.view(), qwk);
  // The other fields still come from wr.cfg.
  EXPECT_EQ(W().Shared().settings.currentTagline.view(), "My own tagline");
}

TEST_F(SettingsFiles, PthShorterFillsTheStartLongerIsCutAtExit) {
  std::string shortPth = Home("SHORTQWK");
  // The NUL belongs to the file, so the path ends within the bytes supplied and does not depend on
  // what the table held behind them.
  shortPth.push_back('\0');
  WriteFile(Home("WR.PTH"), shortPth);
  host.ConfirmLoads();
  StartUp();
  EXPECT_EQ(W().Shared().settings.pathTable.qwkDir.view(), Home("SHORTQWK"));
  EXPECT_EQ(W().Shared().settings.pathTable.workDir.view(), Home("WORK"))
      << "the rest keeps its value";

  std::string longPth(2000, 'x');
  std::string rep = Home("LONGREP");
  // Offset 68 is the second path slot. The text and its NUL replace the same number of bytes, so
  // the file stays 2000 long; the NUL at 0 then makes the first path empty.
  longPth.replace(68, rep.size() + 1, rep + '\0');
  longPth[0] = '\0';
  WriteFile(Home("WR.PTH"), longPth);
  W().Parts().packets.LoadPathTable();
  EXPECT_EQ(W().Shared().settings.pathTable.repDir.view(), rep);
  Exit();
  EXPECT_EQ(ReadFile(Home("WR.PTH")).size(), 1280u);
}

TEST_F(SettingsFiles, StoredHomeThatNoLongerExistsFallsBackToTheStartDirectory) {
  WriteFile(Home("wr.cfg"), CfgBytes("/no/such/old/home"));
  // Its stored QWK path cannot be made: said, and start-up goes on.
  host.ExpectMessageContaining("/no/such/old/home/MYQWK\r\ncould not be created");
  host.ConfirmLoads();
  StartUp();
  EXPECT_EQ(W().Shared().settings.homeDir.view(), Home());
  Exit();
  // The save goes to the start directory, which has become the home again.
  EXPECT_EQ(ReadFile(Home("wr.cfg")).size(), 3584u);
}

// The settings are read from the start directory but saved to the stored home. No wr.cfg was put
// there beforehand, so finding one after Exit proves where it was written.
TEST_F(SettingsFiles, StoredHomeElsewhereIsKept) {
  TempDir other;
  WriteFile(Home("wr.cfg"), CfgBytes(other.Path()));
  WriteFile(other / "wr.spl", kTestWords);
  host.ConfirmLoads();
  StartUp();
  EXPECT_EQ(W().Shared().settings.homeDir.view(), other.Path());
  Exit();
  EXPECT_TRUE(FileExists(other / "wr.cfg"));
}

TEST_F(SettingsFiles, FailedWriteLeavesTheOldFileAndEnds) {
  WriteFile(Home("wr.cfg"), CfgBytes(Home()));
  host.ConfirmLoads();
  StartUp();
  // Listed after StartUp, which makes directories of its own; a list taken earlier would differ
  // for that reason alone.
  auto before = ListDir(Home());
  std::size_t written = 0;
  // The fault is told how many bytes a write asks for and returns how many get through, here none.
  W().Shared().fs.SetWriteFault([&](std::size_t n) {
    written += n;
    return std::size_t{0};
  });
  host.ExpectMessageContaining("File error 28");
  Exit();
  EXPECT_EQ(ReadFile(Home("wr.cfg")), CfgBytes(Home())) << "the old file stands";
  EXPECT_EQ(ListDir(Home()), before) << "no temporary file is left";
  EXPECT_TRUE(host.destroyed);
}

// The disk fills up part way through a write: what fitted never stands where a file was.
struct PartWayCase {
  const char* name;
  std::size_t fits;  // bytes that reach the disk, wr.cfg's 3584 first, then wr.pth's 1280
  // True once the 3584 bytes of wr.cfg all fit. The files are replaced one after the other, so a
  // failure in wr.pth leaves a new wr.cfg beside the old wr.pth.
  bool cfgReplaced;
};

void PrintTo(const PartWayCase& c, std::ostream* os) {
  *os << c.name;
}

class PartWayWrite : public SettingsFiles, public ::testing::WithParamInterface<PartWayCase> {};

TEST_P(PartWayWrite, LeavesTheOldFilesAndEnds) {
  const PartWayCase& c = GetParam();
  std::string oldPth = CfgBytes(Home()).substr(360, 1280);
  WriteFile(Home("wr.cfg"), CfgBytes(Home()));
  WriteFile(Home("wr.pth"), oldPth);
  host.ConfirmLoads();
  StartUp();
  auto before = ListDir(Home());
  // Set only after the test's own files are written and StartUp is done, so the count of bytes
  // begins with the save at exit.
  W().Shared().fs.SetWriteFault(DiskFullAfter(c.fits));
  host.ExpectMessageContaining("File error 28");
  Exit();
  std::string cfg = ReadFile(Home("wr.cfg"));
  if (c.cfgReplaced) {
    ASSERT_EQ(cfg.size(), 3584u);
    EXPECT_EQ(static_cast<unsigned char>(cfg[334]), 11) << "the new window position";
  } else {
    EXPECT_EQ(cfg, CfgBytes(Home())) << "the old wr.cfg stands";
  }
  EXPECT_EQ(ReadFile(Home("wr.pth")), oldPth) << "the old wr.pth stands";
  EXPECT_EQ(ListDir(Home()), before) << "no temporary file is left";
  EXPECT_TRUE(host.destroyed);
}

// The limits stop one byte into wr.cfg, in its middle and one byte before its end, then do the
// same for the middle and end of wr.pth. Even a single missing byte must keep the old file.
INSTANTIATE_TEST_SUITE_P(DiskFull, PartWayWrite,
                         ::testing::Values(PartWayCase{"cfg_first_byte", 1, false},
                                           PartWayCase{"cfg_middle", 1000, false},
                                           PartWayCase{"cfg_last_byte", 3583, false},
                                           PartWayCase{"pth_middle", 3584 + 100, true},
                                           PartWayCase{"pth_last_byte", 3584 + 1279, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// The position is stored as a signed 16-bit number, so 40000 (0x9C40) would read back as -25536.
// It is held at the largest value that fits, 32767.
TEST_F(SettingsFiles, PositionBeyondSixteenBitsIsSavedLoadable) {
  host.ConfirmLoads();
  StartUp();
  W().Parts().store.RestorePosition(40000);
  Exit();
  std::string cfg = ReadFile(Home("wr.cfg"));
  // Only the high byte is cast to signed char, so that it carries the sign; a signed low byte
  // would spread its sign bits over the high one.
  int saved = static_cast<unsigned char>(cfg[332]) | static_cast<signed char>(cfg[333]) << 8;
  EXPECT_EQ(saved, 32767);
}

}  // namespace
}  // namespace wm::testing
