// The shell: second instance, the title clock, the layout step, exit, the clipboard and
// the scan of the work directories.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "resources/menu.h"
#include "support/test_home.h"
#include "viewer/painters.h"

namespace wm::testing {
namespace {

// Start() is for tests of a running window. The two tests in which the start-up ends early call
// StartUp() themselves and leave out ConfirmLoads().
class Shell : public WindowTest {
 protected:
  void Start() {
    host.ConfirmLoads();
    StartUp();
  }
};

// The window is built again after anotherInstance is set, so the new one cannot have missed the
// flag. The planted wr.cfg has 3584 bytes, the size a real save gives, so only comparing its
// content would show a rewrite.
TEST_F(Shell, SecondInstanceSaysSoAndTouchesNothing) {
  host.anotherInstance = true;
  window = std::make_unique<MainWindow>(host, Home());
  WriteFile(Home("wr.cfg"), std::string(3584, 'x'));
  host.ExpectMessage("Wrenmail is already running!");
  StartUp(/*withTaglineFile=*/false);
  EXPECT_TRUE(host.destroyed);
  EXPECT_TRUE(host.timers.empty());
  EXPECT_EQ(ListDir(Home()), std::vector<std::string>{"wr.cfg"});
  EXPECT_EQ(ReadFile(Home("wr.cfg")), std::string(3584, 'x'));
}

// The fixture's window is replaced by one whose home ends in a directory name of 60 letters. That
// directory exists beforehand, so an empty listing afterwards shows that the start-up stopped
// before it wrote anything there.
TEST_F(Shell, HomeTooLongForItsFieldEndsBeforeAnyFileStep) {
  std::string deep = Home(std::string(60, 'd'));
  MakeDirs(deep);
  window = std::make_unique<MainWindow>(host, deep);
  host.ExpectMessageContaining("Its name is too long");
  StartUp();
  EXPECT_TRUE(host.destroyed);
  EXPECT_TRUE(ListDir(deep).empty());
}

// Each case uses two ticks: the first shows the program's name, the second the date and time.
// After the pair the clock is back in the same phase, so every case begins with the name.
TEST_F(Shell, TitleClockAlternates) {
  Start();
  struct Case {
    // The fields run year, month, day, hour, minute, second. The title pads only the minute, and
    // the hour is on a twelve-hour clock without a half-day mark: 0:05 gives 12:05, 13:00 gives
    // 1:00, and 12:30 stays 12:30.
    ui::DateTime now;
    const char* title;
  } cases[] = {
      {{1994, 6, 5, 9, 7, 0}, "The date is 6-5-1994 and the time is 9:07"},
      {{2026, 12, 22, 0, 5, 0}, "The date is 12-22-2026 and the time is 12:05"},
      {{2026, 1, 1, 13, 0, 0}, "The date is 1-1-2026 and the time is 1:00"},
      {{2026, 1, 1, 12, 30, 0}, "The date is 1-1-2026 and the time is 12:30"},
  };
  EXPECT_EQ(host.timers, (std::vector<std::pair<int, int>>{{497, 10000}}));
  for (const auto& c : cases) {
    host.now = c.now;
    W().Timer(497);
    EXPECT_EQ(host.titles.back(), "Wrenmail v1.10");
    W().Timer(497);
    EXPECT_EQ(host.titles.back(), c.title);
  }
}

// The stored window size is the client size plus 8 and 46. For 800 x 500 the lists stand at 500 -
// 24 = 476 and their widths, 175 + 175 + 450, fill the 800. The buttons begin at 800 - 64 = 736,
// which is also the width of the edit box.
TEST_F(Shell, LayoutStepPlacesTheControlsOnceASize) {
  Start();
  W().Resized(800, 500, false);
  EXPECT_EQ(W().Shared().settings.windowWidth.get(), 808);
  EXPECT_EQ(W().Shared().settings.windowHeight.get(), 546);
  EXPECT_EQ(W().Shared().lists.databaseList.Geometry(), (ui::Rect{0, 476, 175, 430}));
  EXPECT_EQ(W().Shared().lists.dbConferenceList.Geometry(), (ui::Rect{175, 476, 175, 430}));
  EXPECT_EQ(W().Shared().lists.summaryList.Geometry(), (ui::Rect{350, 476, 450, 430}));
  EXPECT_EQ(W().Button(501).Geometry(), (ui::Rect{736, -1, 64, 30}));
  EXPECT_EQ(W().Button(511).Geometry(), (ui::Rect{736, 359, 64, 30}));
  EXPECT_EQ(W().Button(580).Geometry(), (ui::Rect{736, 389, 16, 16}));
  EXPECT_EQ(W().Button(582).Geometry(), (ui::Rect{778, 389, 22, 22}));
  EXPECT_EQ(W().Shared().edit.Geometry(), (ui::Rect{0, 67, 736, 410}));

  // The same size again moves nothing, even what was moved meanwhile.
  int repaints = host.repaints;
  // The odd rectangle and the width of 1 are markers. A second layout pass would overwrite both,
  // so their survival shows that the step was skipped.
  W().Shared().edit.Move({1, 2, 3, 4});
  W().Shared().settings.windowWidth.set(1);
  W().Resized(800, 500, false);
  EXPECT_EQ(W().Shared().edit.Geometry(), (ui::Rect{1, 2, 3, 4}));
  EXPECT_EQ(W().Shared().settings.windowWidth.get(), 1);
  EXPECT_EQ(host.repaints, repaints);
  // A minimised window is ignored.
  W().Resized(0, 0, true);
  EXPECT_EQ(W().Shared().edit.Geometry(), (ui::Rect{1, 2, 3, 4}));
}

// Touching edges count as inside, because x + w is the first column past the rectangle: a button
// at 736 with width 64 fits a room 800 wide.
bool Inside(ui::Rect inner, ui::Rect outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}
// More than an edge in common: the A and O buttons share their edge column, as they always
// did.
bool Overlap(ui::Rect a, ui::Rect b) {
  // The - 1 forgives one shared column or row. With a at 0 and 64 wide, b at 63 does not overlap,
  // since 63 < 63 is false, but b at 62 does.
  return a.x < b.x + b.w - 1 && b.x < a.x + a.w - 1 && a.y < b.y + b.h - 1 && b.y < a.y + a.h - 1;
}

// At the minimum size and above, every button shows whole: inside the window, above the combo
// boxes, beside the header panel and the edit box, none on another; at 435 and more pixels
// high the buttons stand where they always did.
TEST_F(Shell, AtTheMinimumSizeEveryButtonShowsWhole) {
  Start();
  const ui::Size min = MainWindow::MinimumClientSize();
  EXPECT_EQ(min, (ui::Size{637, 357}));
  EXPECT_EQ(min.w - 64, HeaderPanelFullWidth()) << "the header panel whole beside the buttons";
  // The sizes stand on both sides of 435, where the fixed positions begin. At 435 the combo boxes
  // start at 435 - 24 = 411, and a button 22 high at 389 ends exactly there. At 434 it would reach
  // one pixel into them, so the lower sizes are checked for fit and not for position.
  for (ui::Size size : {min, ui::Size{min.w, min.h + 1}, ui::Size{700, 400}, ui::Size{640, 434},
                        ui::Size{712, 435}, ui::Size{712, 474}, ui::Size{1600, 1000}}) {
    SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
    W().Resized(size.w, size.h, false);
    const int combosTop = W().Shared().lists.databaseList.Geometry().y;
    ASSERT_EQ(combosTop, size.h - 24);
    const ui::Rect room{0, 0, size.w, combosTop};
    std::vector<ui::Rect> placed;
    for (const auto& [id, button] : W().Buttons()) {
      ui::Rect r = button->Geometry();
      r.y = std::max(r.y, 0);  // the first button stands a pixel above the client area
      // Cuts off what was clipped at the top, so that the bottom edge stays put: y -1 with height
      // 30 becomes y 0 with height 30 - 1 = 29.
      r.h = button->Geometry().h - (r.y - button->Geometry().y);
      EXPECT_TRUE(Inside(r, room)) << id;
      // The full height is tested here, not the clipped one, so buttons squeezed into a low window
      // must still keep a usable size.
      EXPECT_GE(button->Geometry().h, id == ids::kPersonalButton ? 16 : 22) << id;
      EXPECT_FALSE(Overlap(r, W().Shared().edit.Geometry())) << id;
      EXPECT_GE(r.x, HeaderPanelFullWidth()) << id;
      // Comparing with the buttons placed so far covers each pair once.
      for (const ui::Rect& other : placed) EXPECT_FALSE(Overlap(r, other)) << id;
      placed.push_back(r);
    }
    if (size.h >= 435) {
      EXPECT_EQ(W().Button(ids::kExitButton).Geometry(), (ui::Rect{size.w - 64, 359, 64, 30}));
      EXPECT_EQ(W().Button(ids::kOtherButton).Geometry().y, 389);
    }
  }
}

// The flag here is true for a normal window, the opposite sense to the flag of Resized(), where
// true means minimised. The second call must leave 5 and 6 in the settings, or the next start
// would use a position the window never had on screen.
TEST_F(Shell, MovesFollowOnlyANormalWindow) {
  Start();
  W().Moved(5, 6, true);
  W().Moved(0, 0, false);
  EXPECT_EQ(W().Shared().settings.windowX.get(), 5);
  EXPECT_EQ(W().Shared().settings.windowY.get(), 6);
}

// The first click is cancelled, so the sound is heard but no settings file appears. The second
// click asks again, and only Ok writes wr.cfg and wr.pth, whose sizes are checked whole.
TEST_F(Shell, ExitButtonAsksAndCancelSavesNothing) {
  Start();
  host.ExpectMessage("Send the Wrenmail on his way?", ui::Answer::Cancel);
  W().ButtonClicked(511);
  EXPECT_EQ(host.sounds.back(), "burbs.wav");
  EXPECT_FALSE(FileExists(Home("wr.cfg")));
  EXPECT_FALSE(W().Closed());

  host.ExpectMessage("Send the Wrenmail on his way?", ui::Answer::Ok);
  W().ButtonClicked(511);
  EXPECT_TRUE(W().Closed());
  EXPECT_TRUE(host.destroyed);
  EXPECT_EQ(ReadFile(Home("wr.cfg")).size(), 3584u);
  EXPECT_EQ(ReadFile(Home("wr.pth")).size(), 1280u);
}

// Deleting wr.cfg after the first close makes a second save visible: neither another close request
// nor command 105 may bring the file back. Without such a guard the settings would be written
// again by a window already closing.
TEST_F(Shell, CloseRequestRunsTheClosingSequenceOnce) {
  Start();
  W().CloseRequest();
  ASSERT_TRUE(FileExists(Home("wr.cfg")));
  std::remove(Home("wr.cfg").c_str());
  W().CloseRequest();
  W().Command(105);
  EXPECT_FALSE(FileExists(Home("wr.cfg")));
}

TEST_F(Shell, SaveRepSaysItIsMadeAtExit) {
  Start();
  host.ExpectMessage("Not working yet. Just exit program, it will ask.");
  W().Command(106);
}

// A selection runs from its start up to, but not including, its end: 0 to 5 is "Hello" and 5 to 11
// is " world". Command 205 copies and leaves the text, 204 cuts, and 206 pastes at the caret, here
// at 0, in front of what the cut left.
TEST_F(Shell, CutCopyPasteGoThroughTheClipboard) {
  Start();
  W().Shared().edit.SetText("Hello world");
  W().Shared().edit.SetSelection(0, 5);
  W().Command(205);
  EXPECT_EQ(host.clipboard, "Hello");
  W().Shared().edit.SetSelection(5, 11);
  W().Command(204);
  EXPECT_EQ(host.clipboard, " world");
  EXPECT_EQ(W().Shared().edit.Text(), "Hello");
  W().Shared().edit.SetSelection(0, 0);
  W().Command(206);
  EXPECT_EQ(W().Shared().edit.Text(), " worldHello");
  EXPECT_TRUE(W().Shared().edit.Modified());
}

TEST_F(Shell, ClicksOnTheHeaderPanelSwitchTheView) {
  Start();
  W().MouseDown(false, 100, 65);
  EXPECT_FALSE(W().Parts().display.State().colorTextView);
  W().MouseDown(true, 100, 66);  // below the panel: nothing
  EXPECT_FALSE(W().Parts().display.State().colorTextView);
  W().MouseDown(true, 100, 10);
  EXPECT_TRUE(W().Parts().display.State().colorTextView);
}

// Each case scans twice, with the file and after its removal. The second scan must clear the flag,
// so a scan has to work the flags out anew and not just set them. The removal also keeps an
// earlier packet from making the PACKET.ZIP case come out true.
TEST_F(Shell, ScanFindsNamesInAnyCase) {
  Start();
  struct Case {
    const char* dir;
    const char* file;
    bool PacketState::*flag;
    bool found;
  } cases[] = {
      {"QWK", "mybbs.Qw1", &PacketState::packetPresent, true},
      {"QWK", "MYBBS.QWK", &PacketState::packetPresent, true},
      {"QWK", "PACKET.ZIP", &PacketState::packetPresent, false},
      {"REP", "OLD.Rep", &PacketState::replyPacketPresent, true},
      {"WORK", "MYBBS.Msg", &PacketState::outboxPresent, true},
      {"WORK", "CONTROL.DAT", &PacketState::inboxPresent, true},
  };
  for (const auto& c : cases) {
    std::string path = Home(c.dir) + "/" + c.file;
    WriteFile(path, "x");
    W().Parts().packets.ScanDirectories();
    EXPECT_EQ(W().Parts().packets.State().*(c.flag), c.found) << c.file;
    std::remove(path.c_str());
    W().Parts().packets.ScanDirectories();
    EXPECT_FALSE(W().Parts().packets.State().*(c.flag)) << c.file;
  }
}

// The source is in small letters and the name asked for in capitals. Exactly one file may be left
// in BACKUPS, so the older backup must give way instead of standing beside the new one under
// another spelling. The last two calls, with an absent file and an empty name, need only return.
TEST_F(Shell, MoveToBackupsReplacesAnOlderBackupAndIgnoresMissingFiles) {
  Start();
  WriteFile(Home("WORK/messages.dat"), "new");
  WriteFile(Home("BACKUPS/MESSAGES.DAT"), "old");
  W().Parts().packets.MoveToBackups(Home("WORK"), "MESSAGES.DAT");
  EXPECT_FALSE(FileExists(Home("WORK/messages.dat")));
  EXPECT_EQ(ListDir(Home("BACKUPS")), std::vector<std::string>{"MESSAGES.DAT"});
  EXPECT_EQ(ReadFile(Home("BACKUPS/MESSAGES.DAT")), "new");
  W().Parts().packets.MoveToBackups(Home("WORK"), "control.dat");
  W().Parts().packets.MoveToBackups(Home("WORK"), "");
}

// Every item of the menu is routed to its operation, or listed as not built yet or as
// having no action; no item is in two of these, and nothing is routed that the menu lacks.
TEST(CommandTable, EveryMenuItemIsRoutedOrListed) {
  std::vector<int> menuIds;
  // A std::function and not auto, because the lambda calls itself by name through the captured
  // reference. Items with id 0 are not counted, but their sub-items are still visited.
  std::function<void(const std::vector<ui::MenuItem>&)> collect =
      [&](const std::vector<ui::MenuItem>& items) {
        for (const auto& item : items) {
          if (item.id != 0) menuIds.push_back(item.id);
          collect(item.items);
        }
      };
  collect(resources::MainMenu().popups);
  ASSERT_FALSE(menuIds.empty());

  // A multiset keeps duplicates, so an id that is both routed and listed counts 2 and fails the
  // check for exactly one. The last loop looks the other way, for ids that the menu lacks.
  std::multiset<int> accounted;
  for (const auto& r : MainWindow::Routes()) {
    if (r.notice != MainWindow::Notice::Menu) continue;
    EXPECT_NE(r.action, nullptr) << r.id;
    accounted.insert(r.id);
  }
  for (int id : MainWindow::NotBuiltYet()) accounted.insert(id);
  for (int id : MainWindow::WithoutAction()) accounted.insert(id);
  for (int id : menuIds) EXPECT_EQ(accounted.count(id), 1u) << "menu item " << id;
  for (int id : accounted)
    EXPECT_NE(std::find(menuIds.begin(), menuIds.end(), id), menuIds.end())
        << "routed or listed, but not in the menu: " << id;
}

// Buttons act on their own or as a menu command; each button is routed once, and only the
// buttons of the bar are.
TEST(CommandTable, ButtonsActOrStandForMenuCommands) {
  std::set<int> bar(ids::kButtonBar.begin(), ids::kButtonBar.end());
  bar.insert(ids::kViewButtons.begin(), ids::kViewButtons.end());
  std::multiset<int> routed;
  for (const auto& r : MainWindow::Routes()) {
    if (r.notice != MainWindow::Notice::Button) continue;
    routed.insert(r.id);
    EXPECT_TRUE(bar.count(r.id)) << r.id;
    // Comparing two truth values for inequality means exactly one must hold: a button has its own
    // action or names a menu command, and neither both nor none.
    EXPECT_NE(r.action != nullptr, r.sameAsMenu != 0) << "button " << r.id;
  }
  for (int id : routed) EXPECT_EQ(routed.count(id), 1u) << id;
}

}  // namespace
}  // namespace wm::testing
