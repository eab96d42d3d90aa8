// The board's welcome, news and goodbye screens, found in WORK by the names CONTROL.DAT
// gives them (with or without an extension, letter case aside) and else by their patterns.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "packets/control_dat.h"
#include "platform/dos/dos.h"
#include "setup/text_files.h"
#include "support/archives.h"
#include "support/packet_builder.h"
#include "support/test_home.h"

namespace wm::testing {
namespace {

using Files = std::vector<std::string>;

// CONTROL.DAT with the screens' names given (the builder's own, WELCOME, NEWS and GOODBYE,
// replaced), or with none when the file ends after its conferences.
std::string ControlNaming(const TestControl& control, const std::vector<std::string>& names) {
  // These must be the exact last bytes that the builder writes, since the names are swapped by
  // cutting this many bytes off the end.
  const std::string trailer = "WELCOME\r\nNEWS\r\nGOODBYE\r\n";
  std::string bytes = ControlDat(control);
  // If the builder's ending changed, the cut below would remove part of the conferences; this
  // check makes that show as a failure here.
  EXPECT_TRUE(bytes.ends_with(trailer));
  bytes.resize(bytes.size() - trailer.size());
  for (const std::string& name : names) bytes += name + "\r\n";
  return bytes;
}

// The name from CONTROL.DAT is tried first as it stands, even when its file comes last in the
// list, then with an extension in list order, and only then the patterns of the kind. The result
// keeps the spelling of the file: "HELLO" finds "hello.asc" and returns it in lower case.
TEST(BoardScreens, FoundByTheNameControlDatGivesWithOrWithoutAnExtension) {
  struct Case {
    const char* name;
    Files files;
    // May be empty, which leaves the choice to the patterns, or a full DOS path, of which only the
    // last part counts.
    const char* named;
    const TextFileKind* kind;
    std::optional<std::string> found;
  } cases[] = {
      {"bare-name", {"CONTROL.DAT", "HELLO", "MESSAGES.DAT"}, "HELLO", &kWelcomeFile, "HELLO"},
      {"with-extension", {"HELLO.ANS", "MESSAGES.DAT"}, "HELLO", &kWelcomeFile, "HELLO.ANS"},
      {"lower-case-file", {"hello.asc"}, "HELLO", &kWelcomeFile, "hello.asc"},
      {"lower-case-name", {"HELLO.ANS"}, "hello", &kWelcomeFile, "HELLO.ANS"},
      {"the-name-itself-first",
       {"HELLO.ANS", "HELLO.ASC", "hello"},
       "HELLO",
       &kWelcomeFile,
       "hello"},
      {"first-extension-in-list-order",
       {"HELLO.ANS", "HELLO.ASC"},
       "HELLO",
       &kWelcomeFile,
       "HELLO.ANS"},
      {"named-with-its-extension", {"HELLO", "HELLO.ANS"}, "HELLO.ANS", &kWelcomeFile, "HELLO.ANS"},
      {"not-a-longer-name", {"HELLOWORLD.ANS", "HELLO_2"}, "HELLO", &kWelcomeFile, std::nullopt},
      {"a-path-gives-its-last-part",
       {"WELCOME"},
       R"(C:\PCB\GEN\WELCOME)",
       &kWelcomeFile,
       "WELCOME"},
      {"goodbye-called-logoff", {"GOODBYE.TXT", "LOGOFF"}, "LOGOFF", &kGoodbyeFile, "LOGOFF"},
      {"news", {"BLT-0.1", "NEWS.ANS"}, "NEWS", &kNewsFile, "NEWS.ANS"},
      {"named-file-missing-the-pattern-serves",
       {"WELCOME.ANS"},
       "HELLO",
       &kWelcomeFile,
       "WELCOME.ANS"},
      {"nothing-named-the-pattern-serves", {"Welcome.txt"}, "", &kWelcomeFile, "Welcome.txt"},
      {"new-files-by-pattern", {"NEWFILES.DAT"}, "", &kNewFilesFile, "NEWFILES.DAT"},
      {"none-at-all", {"MESSAGES.DAT"}, "HELLO", &kWelcomeFile, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BoardScreenFile(c.files, c.named, *c.kind), c.found) << c.name;
}

TEST(BoardScreens, ControlDatGivesTheNamesAfterItsConferences) {
  TestControl control;
  control.conferences = {{"0", "Main"}, {"1", "Chat"}};
  // The blanks after HELLO must be trimmed from the name. The type is written with wm:: because
  // the plain name ControlDat is used here for the builder function that returns the bytes.
  wm::ControlDat c = ParseControlDat(ControlNaming(control, {"HELLO  ", "NEWS", "LOGOFF"}));
  EXPECT_EQ(c.welcomeFile, "HELLO");
  EXPECT_EQ(c.newsFile, "NEWS");
  EXPECT_EQ(c.goodbyeFile, "LOGOFF");
  // A file that ends before them names none.
  EXPECT_EQ(ParseControlDat(ControlNaming(control, {})).welcomeFile, "");
  // Nor one whose conference count is no number: where they stand is not known.
  TestControl none;
  // With no conferences the builder writes -1 as the count, which gives the next line a text to
  // find. Should it be absent, replace throws and the test fails.
  none.conferences = {};
  std::string bytes = ControlNaming(none, {"HELLO"});
  // Both texts are six bytes long, so only the count changes and HELLO still stands right behind
  // it. The parser must not take it for the welcome name.
  bytes.replace(bytes.find("\r\n-1\r\n"), 6, "\r\nxx\r\n");
  EXPECT_EQ(ParseControlDat(bytes).welcomeFile, "");
}

TEST(BoardScreens, RealBoardsControlDatNameTheirScreens) {
  std::string fixtures = FixturesDir();
  if (fixtures.empty()) GTEST_SKIP() << "the shared fixtures folder is absent";
  // Each case sets either packet or control and leaves the other empty: a packet is opened as a
  // zip for its CONTROL.DAT, a control file is read directly.
  struct Case {
    std::string packet, control;
    const char *welcome, *news, *goodbye;
  } cases[] = {
      {"vision3/VISION3.QWK", "", "HELLO", "NEWS", "GOODBYE"},
      {"", "icyboard-jamjam/control.dat", "WELCOME", "NEWS", "LOGOFF"},
  };
  for (const Case& c : cases) {
    std::string bytes;
    if (!c.packet.empty()) {
      const std::string path = fixtures + "/" + c.packet;
      // GTEST_SKIP returns from the whole test, so one absent fixture also leaves out the cases
      // after it.
      if (!FileExists(path)) GTEST_SKIP() << path << " is absent";
      bytes = ReadZipMember(path, [](std::string_view name) { return name == "CONTROL.DAT"; });
    } else {
      const std::string path = fixtures + "/" + c.control;
      if (!FileExists(path)) GTEST_SKIP() << path << " is absent";
      bytes = ReadFile(path);
    }
    wm::ControlDat control = ParseControlDat(bytes);
    EXPECT_EQ(control.welcomeFile, c.welcome) << c.packet << c.control;
    EXPECT_EQ(control.newsFile, c.news) << c.packet << c.control;
    EXPECT_EQ(control.goodbyeFile, c.goodbye) << c.packet << c.control;
  }
}

TEST(BoardScreens, FoundInWorkByTheNamesOfItsControlDat) {
  TempDir work;
  dos::FileSystem fs(work.Path());
  TestControl control;
  WriteFile(work / "CONTROL.DAT", ControlNaming(control, {"HELLO", "NEWS", "GOODBYE"}));
  WriteFile(work / "hello.ans", "\x1b[1mHello");
  WriteFile(work / "WELCOME.TXT", "an older board's screen");
  WriteFile(work / "NEWS", "news");
  // WELCOME.TXT would fit the welcome pattern, as the check without CONTROL.DAT shows, but the
  // name HELLO goes first.
  EXPECT_EQ(FindBoardScreen(fs, work.Path(), kWelcomeFile), "hello.ans");
  EXPECT_EQ(FindBoardScreen(fs, work.Path(), kNewsFile), "NEWS");
  // GOODBYE is named, yet no file has that name and none fits the goodbye patterns, so the result
  // is empty.
  EXPECT_EQ(FindBoardScreen(fs, work.Path(), kGoodbyeFile), std::nullopt);
  // Without CONTROL.DAT, the patterns.
  fs.Delete(work / "CONTROL.DAT");
  // The same file system object now gives another answer, so CONTROL.DAT is looked up at each call
  // and its names are not remembered.
  EXPECT_EQ(FindBoardScreen(fs, work.Path(), kWelcomeFile), "WELCOME.TXT");
  // No WORK set: nothing, not the current directory's screens.
  fs.ChangeDir(work.Path());
  // The current directory was just moved to one that does hold WELCOME.TXT. An empty path taken as
  // the current directory would find it.
  EXPECT_EQ(FindBoardScreen(fs, "", kWelcomeFile), std::nullopt);
}

}  // namespace
}  // namespace wm::testing
