// The keyboard's way through the program: every shortcut runs its command through the main
// window's command table, none runs while a dialog is open, and none takes a key the edit box
// or a control needs while the user types or chooses there; the buttons' tooltips say them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "compose/quoting.h"
#include "compose/spelling.h"
#include "resources/menu.h"
#include "resources/shortcuts.h"
#include "setup/files_subsystem.h"
#include "store_test_fixture.h"

namespace wm::testing {
namespace {

using headless::PressCancel;
using keys::Chord;
using keys::Focus;

constexpr Chord Ctrl(int key) {
  return {key, keys::kCtrl};
}
// Letter keys are given by their capital and Shift is a modifier of its own: Plain('R') is the R
// key alone, while a shifted R is {'R', keys::kShift}.
constexpr Chord Plain(int key) {
  return {key, 0};
}

// Looks through the items and, by calling itself, through their submenus; an empty list ends the
// search. A greyed item does not count as found, but the items below it are still searched.
bool InMenu(const std::vector<ui::MenuItem>& items, int id) {
  return std::ranges::any_of(items, [id](const ui::MenuItem& item) {
    return (item.id == id && !item.greyed) || InMenu(item.items, id);
  });
}

TEST(Shortcuts, EveryShortcutNamesARoutedCommandAndNoChordTwice) {
  // Key and modifiers together make the chord, so Space and Ctrl+Space would be two entries. A
  // second insert of the same pair returns false, which is how a double shortcut is found.
  std::set<std::pair<int, unsigned>> chords;
  for (const keys::Shortcut& s : keys::Shortcuts()) {
    const std::string name(s.shown);
    EXPECT_TRUE(chords.insert({s.chord.key, s.chord.modifiers}).second) << name << " twice";
    // A route is known by its notice and its id together. A button and a menu command are
    // different notices, so matching the id alone could accept a route of the wrong kind.
    const auto notice = s.target.button ? MainWindow::Notice::Button : MainWindow::Notice::Menu;
    EXPECT_TRUE(std::ranges::any_of(
        MainWindow::Routes(),
        [&](const MainWindow::Route& r) { return r.notice == notice && r.id == s.target.id; }))
        << name << ": its command is routed";
    // Only menu commands are looked up in the menu; a shortcut that presses a button needs no menu
    // item.
    if (!s.target.button) {
      EXPECT_TRUE(InMenu(resources::MainMenu().popups, s.target.id)) << name << ": in a menu";
    }
    // Where its conditions hold the key runs its command, and never while a dialog is open.
    keys::KeyState state{false, Focus::MessageArea, true, true};
    EXPECT_EQ(keys::RouteKey(s.chord, state), s.target) << name;
    state.dialogOpen = true;
    EXPECT_EQ(keys::RouteKey(s.chord, state), std::nullopt) << name;
  }
}

// What the edit box and the controls keep for themselves while the user types or chooses.
TEST(Shortcuts, KeysTheTypingNeedsAreLeftToIt) {
  // The target that Space and Ctrl+PgDown share. Space reaches it only with the focus in the
  // message area, the colour view on and the end of the message in view, and the rows below change
  // these one at a time. Ctrl+PgDown needs none of them and works even while the user types.
  const keys::Target next = keys::ButtonPress(ids::kNextButton);
  struct Case {
    const char* name;
    Chord chord;
    // In order: whether a dialog is open, where the focus is, whether the colour view is on, and
    // whether the end of the message is in view.
    keys::KeyState state;
    // Empty means that no shortcut takes the key, so it is left to the edit box, the control or
    // the view that has the focus.
    std::optional<keys::Target> runs;
  } cases[] = {
      {"space-types-a-blank", Plain(keys::kSpace), {false, Focus::EditBox, false, true}, {}},
      {"space-types-a-blank-in-the-colour-view-too",
       Plain(keys::kSpace),
       {false, Focus::EditBox, true, true},
       {}},
      {"space-presses-the-focused-button",
       Plain(keys::kSpace),
       {false, Focus::Control, true, true},
       {}},
      {"space-pages-while-more-follows",
       Plain(keys::kSpace),
       {false, Focus::MessageArea, true, false},
       {}},
      {"space-at-the-end-goes-on",
       Plain(keys::kSpace),
       {false, Focus::MessageArea, true, true},
       next},
      {"space-in-the-edit-box-view",
       Plain(keys::kSpace),
       {false, Focus::MessageArea, false, true},
       {}},
      {"return-breaks-the-line", Plain(keys::kReturn), {false, Focus::EditBox, false, false}, {}},
      {"a-letter-is-typed", Plain('R'), {false, Focus::EditBox, false, false}, {}},
      {"shift-letter-is-typed", {'R', keys::kShift}, {false, Focus::EditBox, false, false}, {}},
      {"page-down-scrolls-the-box",
       Plain(keys::kPageDown),
       {false, Focus::EditBox, false, false},
       {}},
      {"ctrl-a-selects-all", Ctrl('A'), {false, Focus::EditBox, false, false}, {}},
      {"ctrl-c-copies", Ctrl('C'), {false, Focus::EditBox, false, false}, {}},
      {"ctrl-home-goes-to-the-top", Ctrl(keys::kHome), {false, Focus::EditBox, false, false}, {}},
      {"ctrl-page-down-while-typing",
       Ctrl(keys::kPageDown),
       {false, Focus::EditBox, false, false},
       next},
      {"ctrl-r-while-typing",
       Ctrl('R'),
       {false, Focus::EditBox, false, false},
       keys::ButtonPress(ids::kQuoteButton)},
      {"ctrl-return-sends-from-the-box",
       Ctrl(keys::kReturn),
       {false, Focus::EditBox, false, false},
       keys::ButtonPress(ids::kSendButton)},
      {"f7-while-typing",
       Plain(keys::FunctionKey(7)),
       {false, Focus::EditBox, false, false},
       keys::ButtonPress(ids::kSpellButton)},
      {"f1-on-a-combo-box",
       Plain(keys::FunctionKey(1)),
       {false, Focus::Control, true, false},
       keys::MenuCommand(menu::kManual)},
      {"ctrl-page-down-on-a-combo-box",
       Ctrl(keys::kPageDown),
       {false, Focus::Control, true, false},
       next},
      {"no-shortcut", Ctrl('J'), {false, Focus::MessageArea, true, true}, {}},
      {"alt-is-the-menus", {'F', keys::kAlt}, {false, Focus::MessageArea, true, true}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(keys::RouteKey(c.chord, c.state), c.runs) << c.name;
}

TEST(Shortcuts, TheButtonsTooltipsSayThem) {
  // Two shortcuts lead to this button's command, and the tooltip names both, with a comma between
  // them.
  EXPECT_EQ(MainWindow::ButtonTooltip(ids::kNextButton),
            "Next message (Ctrl+PgDown, Space at the end)");
  EXPECT_EQ(MainWindow::ButtonTooltip(ids::kSpellButton), "Check spelling (F7)");
  EXPECT_EQ(MainWindow::ButtonTooltip(ids::kSearchButton), "Find: search query (Ctrl+F)")
      << "the menu command the button stands for";
  EXPECT_EQ(MainWindow::ButtonTooltip(ids::kAllButton), "Messages to ALL (Ctrl+2)");
  // With no shortcut to name, the tooltip leaves out the brackets as well.
  EXPECT_EQ(MainWindow::ButtonTooltip(ids::kPhoneButton), "Phone list");
  for (int id : ids::kButtonBar) EXPECT_FALSE(MainWindow::ButtonTooltip(id).empty()) << id;
  EXPECT_EQ(keys::ShortcutText(keys::MenuCommand(menu::kPrintBuffer)), "Ctrl+P");
  EXPECT_EQ(keys::ShortcutText(keys::MenuCommand(menu::kPaths)), "");
}

// The blanks at the end of the header's subject are cut, so that tests can compare it with the
// bare word.
std::string SubjectShown(MainWindow& w) {
  return TrimRight(w.Shared().settings.currentHeader.subject.view());
}

class KeyFlow : public StoreTest {
 protected:
  // Loads three short messages and shows the first. Two are addressed to ALL and the last to one
  // person, so that both kinds of mail are there for the shortcuts that change the view.
  void LoadThree() {
    std::vector<TestMessage> messages;
    for (const char* subject : {"one", "two", "three"}) {
      TestMessage m;
      m.from = "MARY JONES";
      // One side is made a string_view because == on two char pointers would compare addresses and
      // not the text.
      m.to = subject == std::string_view("three") ? "JOHN DOE" : "ALL";
      m.subject = subject;
      m.number = std::to_string(messages.size() + 1);  // each its own read mark
      m.lines = {std::string("Text of ") + subject + "."};
      messages.push_back(m);
    }
    W().Shared().settings.noTaglineGrab = 1;
    // The window's size decides how much of a message is in view, and so whether Space goes on to
    // the next. It is set before the messages are shown, and these short ones fit.
    W().Resized(712, 474, false);
    LoadInbox(MessageFile(messages));
    Show(1);
  }
  // Returns whether a shortcut took the key; false leaves it to whatever has the focus. The last
  // argument says that no dialog is open.
  bool Key(Chord chord, Focus focus = Focus::MessageArea) {
    return W().KeyPressed(chord, focus, false);
  }
  void TearDown() override {
    // A scripted box that never came is a failure too. front() is read only when the check fails,
    // which is when the list has an entry.
    EXPECT_TRUE(host.Unused().empty()) << host.Unused().front();
    StoreTest::TearDown();
  }
};

// Each shortcut pressed in the main window runs its command: one row a shortcut, with what
// the user sees of the command.
TEST_F(KeyFlow, EveryShortcutRunsItsCommand) {
  // The manual is looked for in this directory, which the F1 row below needs for its expected
  // path.
  W().Shared().programPaths.dataDir = Home("share");
  struct Row {
    Chord chord;
    // Besides the script, this can set a starting state, as Ctrl+PgUp does by showing message 2 so
    // that there is one to go back to.
    std::function<void()> before;  // the script of the command's questions
    std::function<void()> check;
  };
  // Rows with an empty check prove their command by the box they script: if it does not come, the
  // test for unused entries fails. Ctrl+Q has to stay last, because it closes the window that the
  // rows share.
  const std::vector<Row> rows = {
      // First, while only the first message was shown: the next unread one is the second.
      {Ctrl('U'), [] {}, [this] { EXPECT_EQ(SubjectShown(W()), "two"); }},
      {Ctrl(keys::kPageDown), [] {}, [this] { EXPECT_EQ(SubjectShown(W()), "two"); }},
      {Plain(keys::kSpace), [] {}, [this] { EXPECT_EQ(SubjectShown(W()), "two"); }},
      {Ctrl(keys::kPageUp), [this] { Show(2); }, [this] { EXPECT_EQ(SubjectShown(W()), "one"); }},
      {Ctrl('R'), [] {}, [this] { EXPECT_EQ(W().Shared().edit.Line(0), "MJ> Text of one."); }},
      {Ctrl('N'), [this] { host.ExpectMessage(std::string(kClearQuestion), ui::Answer::No); },
       [] {}},
      {Ctrl(keys::kReturn), [this] { host.ExpectMessageContaining("There is no OUTBOX yet"); },
       [] {}},
      {Ctrl('F'), [this] { host.ExpectDialog("SEARCH", PressCancel()); }, [] {}},
      {Plain(keys::FunctionKey(7)),
       [this] { host.ExpectMessage(std::string(kCheckQuestion), ui::Answer::No); }, [] {}},
      {Ctrl('P'), [this] { host.ExpectDialog("PRINT", PressCancel()); }, [] {}},
      {Plain(keys::FunctionKey(1)), [] {},
       [this] {
         EXPECT_EQ(host.helpFilesOpened,
                   std::vector<std::string>{Home("share/manual.html") + "#reading"});
       }},
      {Ctrl('1'), [this] { W().Command(menu::kOther); },
       [this] { EXPECT_EQ(W().Parts().store.State().viewMode, ViewMode::Personal); }},
      {Ctrl('2'), [] {},
       [this] { EXPECT_EQ(W().Parts().store.State().viewMode, ViewMode::ToAll); }},
      {Ctrl('3'), [] {},
       [this] { EXPECT_EQ(W().Parts().store.State().viewMode, ViewMode::AllMessages); }},
      {Ctrl('E'), [] {}, [this] { EXPECT_FALSE(W().Parts().display.State().colorTextView); }},
      {Ctrl('T'), [this] { W().Parts().display.ShowEditBox(); },
       [this] { EXPECT_TRUE(W().Parts().display.State().colorTextView); }},
      {Ctrl('Q'), [] {}, [this] { EXPECT_TRUE(W().Closed()); }},
  };
  std::set<std::pair<int, unsigned>> tried;
  for (const Row& row : rows) {
    tried.insert({row.chord.key, row.chord.modifiers});
    auto shortcut = std::ranges::find(keys::Shortcuts(), row.chord, &keys::Shortcut::chord);
    // Stops here if the chord is not in the table, because the iterator is used on the next line.
    ASSERT_NE(shortcut, keys::Shortcuts().end());
    SCOPED_TRACE(std::string(shortcut->shown));
    // Puts each row back on the first message, whatever the row before it showed. The colour view
    // follows, as Space needs it and Ctrl+E must be seen to leave it; the row for Ctrl+T goes back
    // to the edit box itself.
    LoadThree();
    W().Parts().display.ShowColorText();
    // The host keeps adding to this list from row to row, and the F1 row compares the whole of it.
    host.helpFilesOpened.clear();
    row.before();
    EXPECT_TRUE(Key(row.chord));
    row.check();
    // TearDown checks this too, but here a box that did not come is reported under the name of its
    // shortcut.
    EXPECT_TRUE(host.Unused().empty());
  }
  // The check the other way round: a shortcut added to the table without a row above fails here by
  // name.
  for (const keys::Shortcut& s : keys::Shortcuts())
    EXPECT_TRUE(tried.contains({s.chord.key, s.chord.modifiers})) << s.shown << " has no row";
}

TEST_F(KeyFlow, NothingRunsWhileADialogIsOpen) {
  LoadThree();
  // Kept for comparison, since a false result alone would not show that a command had not changed
  // something on the way.
  const std::string text = W().Shared().edit.Text();
  for (const keys::Shortcut& s : keys::Shortcuts()) {
    // Tried from the message area and from the edit box, because the focus decides for some keys
    // whether they run. An open dialog must outweigh both.
    EXPECT_FALSE(W().KeyPressed(s.chord, Focus::MessageArea, true)) << s.shown;
    EXPECT_FALSE(W().KeyPressed(s.chord, Focus::EditBox, true)) << s.shown;
  }
  EXPECT_EQ(SubjectShown(W()), "one");
  EXPECT_EQ(W().Shared().edit.Text(), text);
  EXPECT_FALSE(W().Closed());
}

// The manual opens at the section about what is shown.
TEST_F(KeyFlow, HelpOpensTheManualAtWhatIsShown) {
  W().Shared().programPaths.dataDir = Home("share");
  const std::string manual = Home("share/manual.html");
  // Pressed four times in a row, each in another situation: before any message is loaded, with one
  // shown, after the reply box was cleared, and through the menu. The sections are compared at the
  // end in the order they were opened.
  EXPECT_TRUE(Key(Plain(keys::FunctionKey(1))));
  LoadThree();
  EXPECT_TRUE(Key(Plain(keys::FunctionKey(1))));
  // Ctrl+N asks before it clears, and Yes lets it go through. From then on the manual opens at the
  // part about replying.
  host.ExpectMessage(std::string(kClearQuestion), ui::Answer::Yes);
  EXPECT_TRUE(Key(Ctrl('N')));
  EXPECT_TRUE(Key(Plain(keys::FunctionKey(1)), Focus::EditBox));
  // The menu command must open the same section as F1 did just before it.
  W().Command(menu::kManual);
  EXPECT_EQ(host.helpFilesOpened,
            (std::vector<std::string>{manual + "#starting", manual + "#reading",
                                      manual + "#replying", manual + "#replying"}));
}

// Space pages through a long message in the colour view; only on its last page does it go on.
TEST_F(KeyFlow, SpaceGoesOnOnlyAtTheEndOfTheMessage) {
  std::vector<TestMessage> messages(2);
  messages[0].subject = "long";
  // Eighty lines are more than the window set below can show at once, so the end of this message
  // is out of view at first.
  for (int i = 0; i < 80; ++i) messages[0].lines.push_back("Line " + std::to_string(i));
  messages[1].subject = "next";
  messages[1].lines = {"Short."};
  W().Shared().settings.noTaglineGrab = 1;
  W().Resized(712, 474, false);
  LoadInbox(MessageFile(messages));
  Show(1);
  W().Parts().display.ShowColorText();
  // False means that the shortcut left the key alone. Paging is the view's own work and does not
  // happen in this call, so the text has not moved, and the test scrolls to the end itself.
  EXPECT_FALSE(Key(Plain(keys::kSpace))) << "the view pages itself";
  EXPECT_EQ(SubjectShown(W()), "long");
  // At the last scroll position the end of the message is in view, and the same key now runs the
  // command for the next message.
  W().Parts().display.ScrollMessageArea(W().Parts().display.MessageScrollRange().last);
  EXPECT_TRUE(Key(Plain(keys::kSpace)));
  EXPECT_EQ(SubjectShown(W()), "next");
}

}  // namespace
}  // namespace wm::testing
