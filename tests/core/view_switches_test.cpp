// The View menu's switches for today's packets last from one run to the next, in wrview.cfg.
#include <gtest/gtest.h>

#include <filesystem>

#include "resources/ids.h"
#include "support/test_home.h"
#include "viewer/view_switches.h"

namespace wm::testing {
namespace {

TEST(ViewSwitchesFile, WhatTheFileSaysAndWhatItLeavesOff) {
  // Names match in any letter case, with blanks or tabs allowed around the "=". Lines may end in
  // CR LF, LF or a lone CR, and on, yes, true and 1 all switch on. A name or value that is not
  // known changes nothing, and a later line overrides an earlier one. In the binary case the bytes
  // before the name spoil it, and the length 23 is given because the string starts with a zero
  // byte.
  struct Case {
    const char* name;
    std::string bytes;
    ViewSwitches want;
  } cases[] = {
      {"missing-or-empty", "", {}},
      {"all-on", "KludgeLines=on\r\nThreadView=on\r\nReplyHeaders=on\r\n", {true, true, true}},
      {"lf-and-case-and-blanks", "kludgelines = YES\nreplyheaders\t=\t1", {true, false, true}},
      {"lone-cr", "ThreadView=true\rReplyHeaders=on", {false, true, true}},
      {"later-line-wins", "ThreadView=on\r\nThreadView=off\r\n", {}},
      {"unknown-names-and-values", "Colour=on\r\nThreadView=maybe\r\n=on\r\nKludgeLines\r\n", {}},
      {"binary", std::string("\0\xFF\x01KludgeLines=on\xE3\r\n\x80=\x81", 23), {}},
  };
  for (const Case& c : cases) {
    ViewSwitches got = ParseViewSwitches(c.bytes);
    // None of the inputs names these three switches, so they must keep their defaults whatever
    // else the file holds.
    EXPECT_TRUE(got.wrapLines) << c.name << ": wrapped unless the file says otherwise";
    EXPECT_FALSE(got.heartCodes || got.pipeCodes) << c.name;
    EXPECT_EQ(got.kludgeLines, c.want.kludgeLines) << c.name;
    EXPECT_EQ(got.threadView, c.want.threadView) << c.name;
    EXPECT_EQ(got.replyHeaders, c.want.replyHeaders) << c.name;
  }
  // What is written must read back the same, with wrapping both on and off, as its default is on
  // and a lost "off" would return as on.
  for (ViewSwitches s :
       {ViewSwitches{}, ViewSwitches{true, false, true}, ViewSwitches{false, true, false},
        ViewSwitches{false, false, false, false, true, false},
        ViewSwitches{true, true, true, true, false, true}}) {
    ViewSwitches back = ParseViewSwitches(FormatViewSwitches(s));
    EXPECT_EQ(back.kludgeLines, s.kludgeLines);
    EXPECT_EQ(back.threadView, s.threadView);
    EXPECT_EQ(back.replyHeaders, s.replyHeaders);
    EXPECT_EQ(back.wrapLines, s.wrapLines);
    EXPECT_EQ(back.heartCodes, s.heartCodes);
    EXPECT_EQ(back.pipeCodes, s.pipeCodes);
  }
  EXPECT_FALSE(ParseViewSwitches("WrapLines=off\r\n").wrapLines);
  // The last line has no line end and still counts.
  EXPECT_TRUE(ParseViewSwitches("HeartCodes=on\r\nPipeCodes=yes").pipeCodes);
}

class ViewSwitchesRun : public WindowTest {
 protected:
  // Set up before the first StartUp, as starting a window may already raise the load dialogs.
  ViewSwitchesRun() { host.ConfirmLoads(); }
  // A new run of the program in the same home directory.
  void Restart() {
    // The new window is built before the old one is destroyed, and the host stays the same. What
    // the switches carry over comes from the file in the home directory.
    window = std::make_unique<MainWindow>(host, Home());
    StartUp();
  }
};

TEST_F(ViewSwitchesRun, EachSwitchIsKeptForTheNextRunAndShownChecked) {
  StartUp();
  EXPECT_FALSE(W().Parts().display.MenuItemChecked(menu::kKludgeLines));
  EXPECT_FALSE(FileExists(Home("wrview.cfg"))) << "nothing is written until a switch moves";
  W().Command(menu::kKludgeLines);
  // The expected message has to be named before the command that raises it.
  host.ExpectMessageContaining("HEADERS.DAT section");
  W().Command(menu::kReplyHeaders);
  EXPECT_TRUE(W().Parts().display.MenuItemChecked(menu::kKludgeLines));
  EXPECT_TRUE(W().Parts().display.MenuItemChecked(menu::kReplyHeaders));
  EXPECT_FALSE(W().Parts().display.MenuItemChecked(menu::kThreadView));
  // Moving one switch writes all six, the unchanged ones too, so the file gives the full state.
  // The UTF-8 line is not among them while that switch is off.
  EXPECT_EQ(ReadFile(Home("wrview.cfg")),
            "KludgeLines=on\r\nThreadView=off\r\nReplyHeaders=on\r\nWrapLines=on\r\n"
            "HeartCodes=off\r\nPipeCodes=off\r\n");

  Restart();
  EXPECT_TRUE(W().Parts().display.Switches().kludgeLines);
  EXPECT_TRUE(W().Parts().display.Switches().replyHeaders);
  EXPECT_FALSE(W().Parts().display.Switches().threadView);
  // One switch goes on and another off, so the next run shows that both directions are stored.
  W().Command(menu::kThreadView);
  W().Command(menu::kKludgeLines);
  Restart();
  EXPECT_FALSE(W().Parts().display.Switches().kludgeLines);
  EXPECT_TRUE(W().Parts().display.Switches().threadView);
  EXPECT_TRUE(W().Parts().display.MenuItemChecked(menu::kThreadView));
  // Setup|UTF-8 Replies is kept with them.
  EXPECT_FALSE(W().Parts().display.MenuItemChecked(menu::kUtf8Replies));
  host.ExpectMessageContaining("written in UTF-8 too");
  W().Command(menu::kUtf8Replies);
  EXPECT_TRUE(W().Parts().display.MenuItemChecked(menu::kUtf8Replies));
  Restart();
  EXPECT_TRUE(W().Parts().display.Switches().utf8Replies);
  EXPECT_NE(ReadFile(Home("wrview.cfg")).find("Utf8Replies=on\r\n"), std::string::npos);

  // Long lines are wrapped until the user says otherwise, in the edit box too; heart and pipe
  // codes are text until he says otherwise.
  EXPECT_TRUE(W().Parts().display.MenuItemChecked(menu::kWrapLines));
  EXPECT_TRUE(W().Shared().edit.LinesWrapped());
  EXPECT_FALSE(W().Parts().display.MenuItemChecked(menu::kHeartCodes));
  EXPECT_FALSE(W().Parts().display.MenuItemChecked(menu::kPipeCodes));
  // Each command flips its switch: wrapping goes from on to off, the two code switches from off to
  // on. The edit box follows at once, and again after the restart.
  W().Command(menu::kWrapLines);
  W().Command(menu::kHeartCodes);
  W().Command(menu::kPipeCodes);
  EXPECT_FALSE(W().Shared().edit.LinesWrapped());
  Restart();
  EXPECT_FALSE(W().Parts().display.Switches().wrapLines);
  EXPECT_FALSE(W().Shared().edit.LinesWrapped());
  EXPECT_TRUE(W().Parts().display.MenuItemChecked(menu::kHeartCodes));
  EXPECT_TRUE(W().Parts().display.MenuItemChecked(menu::kPipeCodes));
}

TEST_F(ViewSwitchesRun, AnUnreadableOrDamagedFileStartsWithTheSwitchesOff) {
  // A directory where the file should be cannot be read: no message, the switches off.
  std::filesystem::create_directory(Home("wrview.cfg"));
  StartUp();
  EXPECT_FALSE(W().Parts().display.Switches().kludgeLines);
  // The empty directory has to go before a file can take its name.
  std::filesystem::remove(Home("wrview.cfg"));
  // The ThreadView line starts at byte 100002, far past the part that is read. If the whole file
  // were read, the switch would come on and the check below would fail.
  WriteFile(Home("wrview.cfg"), std::string(100000, '\xFF') + "\r\nThreadView=on\r\n");
  Restart();  // the switches are within the file's first 4 KB; what lies beyond is not read
  EXPECT_FALSE(W().Parts().display.Switches().threadView);
}

TEST_F(ViewSwitchesRun, AFailedWriteIsToldKeepsTheOldFileAndTheSwitchHolds) {
  WriteFile(Home("wrview.cfg"), "ThreadView=on\r\n");
  StartUp();
  // The listing is taken after startup, so files made by starting up are in it and only the failed
  // write can make a difference.
  auto before = ListDir(Home());
  // The fault answers 0 for a write of any size, so no byte of the new file gets through. The
  // switch still holds in this run, but the file keeps its one old line, so the next run would not
  // know of the change.
  W().Shared().fs.SetWriteFault([](std::size_t) { return std::size_t{0}; });
  host.ExpectMessageContaining("wrview.cfg could not be written");
  W().Command(menu::kKludgeLines);
  EXPECT_TRUE(W().Parts().display.Switches().kludgeLines);
  EXPECT_EQ(ReadFile(Home("wrview.cfg")), "ThreadView=on\r\n");
  EXPECT_EQ(ListDir(Home()), before) << "no temporary file is left";
}

}  // namespace
}  // namespace wm::testing
