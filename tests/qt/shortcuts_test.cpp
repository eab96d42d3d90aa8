// The shortcuts in the real window: keys pressed where the user has the keyboard run their
// commands, none while a dialog is open, none that the edit box needs while the user types;
// the buttons' tooltips say them; a menu's letter that two items share moves between them.
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "platform/qt/cp437.h"
#include "platform/qt/key_chords.h"
#include "qt_window_fixture.h"
#include "resources/shortcuts.h"
#include "support/packet_builder.h"

namespace wm::testing {
namespace {

using qt::FromCp437;

// A QKeyEvent of a chord, as the keyboard sends it.
QKeyEvent EventOf(QEvent::Type type, keys::Chord chord) {
  int key = 0;
  if (chord.key == keys::kSpace)
    key = Qt::Key_Space;
  else if (chord.key == keys::kReturn)
    key = Qt::Key_Return;
  else if (chord.key == keys::kPageDown)
    key = Qt::Key_PageDown;
  else if (chord.key == keys::kPageUp)
    key = Qt::Key_PageUp;
  else if (chord.key == keys::kHome)
    key = Qt::Key_Home;
  else if (keys::IsFunctionKey(chord.key))
    key = Qt::Key_F1 + (chord.key - keys::kF1);
  else
    key = chord.key;  // a letter or a digit
  Qt::KeyboardModifiers m;
  if (chord.modifiers & keys::kCtrl) m |= Qt::ControlModifier;
  if (chord.modifiers & keys::kShift) m |= Qt::ShiftModifier;
  if (chord.modifiers & keys::kAlt) m |= Qt::AltModifier;
  QString text = chord.key == keys::kSpace ? QStringLiteral(" ")
                 : chord.key < 0x100 && !(chord.modifiers & keys::kCtrl)
                     ? QString(QChar(chord.key)).toLower()
                     : QString();
  return QKeyEvent(type, key, m, text);
}

// The Qt key events of every shortcut read back as its chord.
TEST(KeyChords, EveryShortcutsKeyEventIsItsChord) {
  for (const keys::Shortcut& s : keys::Shortcuts()) {
    QKeyEvent event = EventOf(QEvent::KeyPress, s.chord);
    EXPECT_EQ(qt::ChordOf(event), s.chord) << s.shown;
  }
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(qt::ChordOf(enter), (keys::Chord{keys::kReturn, keys::kCtrl})) << "the keypad's Enter";
  QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_EQ(qt::ChordOf(shift), std::nullopt);
}

// The core's judgement of what the edit box needs is Qt's own: a real edit box claims (by
// accepting the shortcut-override question) no chord of a shortcut the core lets through
// while the user types, and claims the chords the core keeps for it.
TEST(KeyChords, TheEditBoxClaimsNoShortcutTheTypingLetsThrough) {
  QPlainTextEdit edit;
  edit.setPlainText(QStringLiteral("text"));
  auto claims = [&](keys::Chord chord) {
    QKeyEvent event = EventOf(QEvent::ShortcutOverride, chord);
    event.ignore();
    QCoreApplication::sendEvent(&edit, &event);
    return event.isAccepted();
  };
  for (const keys::Shortcut& s : keys::Shortcuts()) {
    if (keys::ControlNeedsKey(keys::Focus::EditBox, s.chord)) continue;
    EXPECT_FALSE(claims(s.chord)) << s.shown << " is the edit box's own";
  }
  for (keys::Chord needed :
       {keys::Chord{keys::kSpace, 0}, keys::Chord{'A', keys::kCtrl}, keys::Chord{'C', keys::kCtrl},
        keys::Chord{keys::kHome, keys::kCtrl}}) {
    EXPECT_TRUE(keys::ControlNeedsKey(keys::Focus::EditBox, needed));
    EXPECT_TRUE(claims(needed)) << needed.key;
  }
}

class ShortcutsTest : public QtWindowTest {
 protected:
  // A packet of three messages read at start-up, the colour view showing the first.
  void StartWithPacket() {
    std::vector<TestMessage> messages;
    for (const char* subject : {"one", "two", "three"}) {
      TestMessage m;
      m.to = "JOHN DOE";
      m.from = "MARY JONES";
      m.subject = subject;
      m.lines = {std::string("Text of ") + subject + "."};
      messages.push_back(m);
    }
    TestControl control;
    control.conferences = {{"0", "Main"}};
    MakeDirs(home / "WORK");
    WriteFile(home / "WORK/CONTROL.DAT", ControlDat(control));
    WriteFile(home / "WORK/MESSAGES.DAT", MessageFile(messages));
    ExpectBox("No welcome file found!");
    ExpectDialog("PARUSE", PressOk());
    ExpectDialog("INFO", PressOk());
    StartUp();
    window->Shared().settings.noTaglineGrab = 1;
    ASSERT_TRUE(window->Parts().display.State().colorTextView);
    ASSERT_EQ(Shown(), 1);
  }
  long Shown() const { return window->Parts().store.State().currentNumber; }
  // A key pressed where the keyboard is in the main window.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = view->focusWidget() ? view->focusWidget() : view.get();
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
  }
};

TEST_F(ShortcutsTest, TheButtonsTooltipsSayTheirShortcuts) {
  for (const auto& [id, model] : window->Buttons())
    EXPECT_EQ(view->Button(id)->toolTip(), FromCp437(MainWindow::ButtonTooltip(id))) << id;
  EXPECT_EQ(view->Button(ids::kNextButton)->toolTip(),
            QStringLiteral("Next message (Ctrl+PgDown, Space at the end)"));
}

TEST_F(ShortcutsTest, CtrlPageDownAndUpMoveThroughTheMessages) {
  StartWithPacket();
  EXPECT_EQ(view->focusWidget(), view->Client()) << "the keyboard is on the message";
  Press(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(Shown(), 2);
  Press(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(Shown(), 3);
  Press(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(Shown(), 2);
  // The message fits the area: Space at its end goes on, as in other readers.
  Press(Qt::Key_Space);
  EXPECT_EQ(Shown(), 3);
  // A click on a button leaves the keyboard on the message.
  QTest::mouseClick(view->Button(ids::kPreviousButton), Qt::LeftButton);
  EXPECT_EQ(Shown(), 2);
  EXPECT_EQ(view->focusWidget(), view->Client());
}

TEST_F(ShortcutsTest, F1OpensTheHelpWindowAtWhatIsShown) {
  StartWithPacket();
  window->Shared().programPaths.dataDir =
      std::filesystem::path(WRENMAIL_MANUAL_FILE).parent_path().string();
  QString section;
  host.onHelpWindowShown = [&](QDialog& w) {
    auto* index = w.findChild<QListWidget*>();
    ASSERT_NE(index, nullptr);
    ASSERT_NE(index->currentItem(), nullptr);
    section = index->currentItem()->text();
  };
  Press(Qt::Key_F1);
  EXPECT_EQ(section, QStringLiteral("Reading mail"));
}

TEST_F(ShortcutsTest, NothingFiresWhileADialogIsOpen) {
  StartWithPacket();
  QWidget* keyboard = view->focusWidget();
  ExpectDialog("SPELL", [&](ui::Dialog& d, QDialog& w) {
    for (auto [key, modifiers] :
         {std::pair{Qt::Key_PageDown, Qt::ControlModifier}, std::pair{Qt::Key_F1, Qt::NoModifier},
          std::pair{Qt::Key_Q, Qt::ControlModifier}}) {
      QTest::keyClick(keyboard, key, modifiers);  // at the main window, behind the dialog
      QTest::keyClick(&w, key, modifiers);
    }
    PressOk()(d, w);
  });
  window->Command(menu::kSpelling);
  EXPECT_EQ(Shown(), 1);
  EXPECT_FALSE(window->Closed());
}

TEST_F(ShortcutsTest, TheEditBoxKeepsTheKeysTypingNeeds) {
  StartWithPacket();
  window->Command(menu::kEditBoxView);
  QPlainTextEdit* edit = view->EditBox();
  edit->setFocus();
  ASSERT_EQ(view->focusWidget(), edit);
  edit->moveCursor(QTextCursor::End);
  const std::string before = window->Shared().edit.Text();
  Press(Qt::Key_Space);
  EXPECT_EQ(window->Shared().edit.Text(), before + " ") << "a blank typed";
  EXPECT_EQ(Shown(), 1);
  Press(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(Shown(), 2) << "a chord the box has no use for";
  // The colour view again: the message area has the keyboard, not a control beside it.
  window->Command(menu::kColorText);
  EXPECT_EQ(view->focusWidget(), view->Client());
}

// A letter that two items of a menu share picks the first, then the next, and runs neither;
// so too where an item shows its shortcut after its text.
TEST_F(ShortcutsTest, ALetterTwoMenuItemsShareMovesBetweenThem) {
  StartWithPacket();
  struct Case {
    const char* menu;
    Qt::Key letter;
    int first, second;
  } cases[] = {
      {"&Setup", Qt::Key_S, menu::kSystem, menu::kSpelling},
      {"&Setup", Qt::Key_O, menu::kSounds, menu::kColors},
      {"&Messages", Qt::Key_S, menu::kSearchQuery, menu::kMessageListBox},
      {"&Run", Qt::Key_A, menu::kCalendar, menu::kTaskManager},
  };
  for (const Case& c : cases) {
    QMenu* menu = nullptr;
    for (QMenu* m : view->Menus())
      if (m->title() == QString::fromLatin1(c.menu)) menu = m;
    ASSERT_NE(menu, nullptr) << c.menu;
    menu->popup(view->mapToGlobal(QPoint(100, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    for (int id : {c.first, c.second, c.first}) {
      QTest::keyClick(menu, c.letter);
      ASSERT_NE(menu->activeAction(), nullptr) << c.menu;
      EXPECT_EQ(menu->activeAction()->data().toInt(), id) << c.menu;
    }
    EXPECT_TRUE(menu->isVisible()) << c.menu << ": nothing chosen yet";
    QTest::keyClick(menu, Qt::Key_Escape);
  }
  EXPECT_EQ(dialogs.size(), 3u) << "no dialog opened";
  EXPECT_TRUE(asked.size() == 1u) << "no question asked";
}

}  // namespace
}  // namespace wm::testing
