// The real main window shows what the core's models hold, and the user's clicks, typing and
// choices reach MainWindow's handlers.
#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolTip>

#include "platform/qt/control_views.h"
#include "platform/qt/cp437.h"
#include "qt_window_fixture.h"
#include "resources/menu.h"
#include "resources/shortcuts.h"
#include "support/packet_builder.h"

namespace wm::testing {
namespace {

using qt::FromCp437;

ui::Rect GeometryOf(const QWidget* w) {
  QRect g = w->geometry();
  return {g.x(), g.y(), g.width(), g.height()};
}

QAction* FindAction(const qt::MainView& view, int id) {
  for (QMenu* menu : view.Menus())
    for (QAction* a : menu->actions())
      if (!a->isSeparator() && a->data().toInt() == id) return a;
  return nullptr;
}

class MainViewTest : public QtWindowTest {
 protected:
  // Gives the window this outer rectangle and waits until the client area has its size.
  void Place(ui::Rect outer) {
    host.MoveMainWindow(outer);
    QSize client(outer.w - 8, outer.h - 46);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->Client()->size() == client; }))
        << view->Client()->width() << " x " << view->Client()->height();
  }
};

TEST_F(MainViewTest, MenuBarShowsEveryItemOfMenu1) {
  const ui::MenuTemplate& menu = resources::MainMenu();
  const std::vector<QMenu*>& menus = view->Menus();
  ASSERT_EQ(menus.size(), menu.popups.size());
  for (std::size_t m = 0; m < menus.size(); ++m) {
    const ui::MenuItem& popup = menu.popups[m];
    EXPECT_EQ(menus[m]->title(), FromCp437(popup.text));
    QList<QAction*> actions = menus[m]->actions();
    ASSERT_EQ(static_cast<std::size_t>(actions.size()), popup.items.size()) << popup.text;
    for (std::size_t i = 0; i < popup.items.size(); ++i) {
      const ui::MenuItem& item = popup.items[i];
      QAction* action = actions[static_cast<qsizetype>(i)];
      EXPECT_EQ(action->isSeparator(), item.separator) << popup.text << " item " << i;
      if (item.separator) continue;
      EXPECT_EQ(action->data().toInt(), item.id) << item.text;
      // A shortcut stands after a tab, as a menu shows it.
      QString text = FromCp437(item.text);
      std::string_view shortcut = keys::ShortcutText(keys::MenuCommand(item.id));
      if (!shortcut.empty()) text += u'\t' + FromCp437(shortcut);
      EXPECT_EQ(action->text(), text) << item.id;
      EXPECT_EQ(action->isEnabled(), !item.greyed) << item.id;
    }
  }
  // The bar holds the pop-ups in order; Help stands apart at its right end.
  QList<QAction*> bar = view->menuBar()->actions();
  auto* corner = qobject_cast<QMenuBar*>(view->menuBar()->cornerWidget(Qt::TopRightCorner));
  ASSERT_NE(corner, nullptr);
  std::size_t next = 0;
  for (std::size_t m = 0; m < menus.size(); ++m) {
    QAction* a = menus[m]->menuAction();
    if (menu.popups[m].rightAligned) {
      EXPECT_TRUE(corner->actions().contains(a)) << menu.popups[m].text;
      EXPECT_FALSE(bar.contains(a));
    } else {
      ASSERT_LT(next, static_cast<std::size_t>(bar.size()));
      EXPECT_EQ(bar[static_cast<qsizetype>(next++)], a) << menu.popups[m].text;
    }
  }
  EXPECT_EQ(next, static_cast<std::size_t>(bar.size()));
}

TEST_F(MainViewTest, ChoosingAMenuItemRunsItsCommand) {
  ExpectDialog("PARUSE", PressOk());  // the INBOX loads
  StartUp();
  QAction* saveRep = FindAction(*view, 106);
  ASSERT_NE(saveRep, nullptr);
  ExpectBox("Not working yet. Just exit program, it will ask.");
  saveRep->trigger();
  EXPECT_EQ(asked, std::vector<std::string>{"Not working yet. Just exit program, it will ask."});
  ASSERT_TRUE(window->Parts().display.State().colorTextView);
  FindAction(*view, 259)->trigger();
  EXPECT_FALSE(window->Parts().display.State().colorTextView);
}

// The View menu's switches carry check marks: set by a click, and as the menu opens from
// the core's state (which a switch read from wrview.cfg at start-up set).
TEST_F(MainViewTest, SwitchesShowTheirStateAsCheckMarks) {
  WriteFile(home / "wrview.cfg", "ThreadView=on\r\n");
  ExpectDialog("PARUSE", PressOk());  // the INBOX loads
  StartUp();
  QAction* kludges = FindAction(*view, menu::kKludgeLines);
  QAction* threads = FindAction(*view, menu::kThreadView);
  ASSERT_NE(kludges, nullptr);
  ASSERT_NE(threads, nullptr);
  EXPECT_TRUE(kludges->isCheckable());
  EXPECT_FALSE(FindAction(*view, menu::kColorText)->isCheckable());
  QMenu* viewMenu = qobject_cast<QMenu*>(kludges->parent());
  ASSERT_NE(viewMenu, nullptr);
  emit viewMenu->aboutToShow();
  EXPECT_FALSE(kludges->isChecked());
  EXPECT_TRUE(threads->isChecked());
  kludges->trigger();
  EXPECT_TRUE(window->Parts().display.Switches().kludgeLines);
  EXPECT_TRUE(kludges->isChecked());
  // Changed behind the menu's back, the mark follows when the menu opens.
  window->Command(menu::kKludgeLines);
  emit viewMenu->aboutToShow();
  EXPECT_FALSE(kludges->isChecked());
}

TEST_F(MainViewTest, ControlsStandWhereTheLayoutStepPutsThem) {
  ExpectDialog("PARUSE", PressOk());  // the INBOX loads
  StartUp();
  ASSERT_TRUE(view->isVisible());
  ASSERT_NO_FATAL_FAILURE(Place({30, 40, 808, 546}));
  const int cx = 800, cy = 500;
  EXPECT_EQ(host.MainWindowRect(), (ui::Rect{30, 40, 808, 546}));
  EXPECT_EQ(window->Shared().settings.windowWidth.get(), 808);
  EXPECT_EQ(window->Shared().settings.windowHeight.get(), 546);

  int y = -1;
  for (int id : ids::kButtonBar) {
    QPushButton* b = view->Button(id);
    ASSERT_NE(b, nullptr) << id;
    EXPECT_EQ(GeometryOf(b), (ui::Rect{cx - 64, y, 64, 30})) << id;
    EXPECT_TRUE(b->isVisible()) << id;
    EXPECT_TRUE(b->text().isEmpty()) << id;
    y += 30;
  }
  struct Place {
    int id;
    ui::Rect rect;
  } const places[] = {
      {580, {cx - 64, 389, 16, 16}},
      {581, {cx - 43, 389, 22, 22}},
      {582, {cx - 22, 389, 22, 22}},
  };
  for (const Place& p : places) {
    ASSERT_NE(view->Button(p.id), nullptr) << p.id;
    EXPECT_EQ(GeometryOf(view->Button(p.id)), p.rect) << p.id;
  }
  // A combo box's model height includes its list; the box itself is the bottom strip.
  const Place combos[] = {{539, {0, cy - 24, 175, 24}},
                          {532, {175, cy - 24, 175, 24}},
                          {534, {350, cy - 24, cx - 350, 24}}};
  for (const Place& p : combos) {
    ASSERT_NE(view->Combo(p.id), nullptr) << p.id;
    EXPECT_EQ(GeometryOf(view->Combo(p.id)), p.rect) << p.id;
    EXPECT_TRUE(view->Combo(p.id)->isVisible()) << p.id;
  }
  EXPECT_EQ(GeometryOf(view->EditBox()), (ui::Rect{0, 67, cx - 64, cy - 90}));
  EXPECT_FALSE(view->EditBox()->isVisible()) << "the colour view paints the message area";
  window->Command(259);
  EXPECT_TRUE(view->EditBox()->isVisible());

  // A widget follows its model's every move.
  window->Button(501).Move({5, 6, 7, 8});
  EXPECT_EQ(GeometryOf(view->Button(501)), (ui::Rect{5, 6, 7, 8}));
  window->Button(506).Enable(false);
  EXPECT_FALSE(view->Button(506)->isEnabled());
  window->Shared().edit.Show(false);
  EXPECT_FALSE(view->EditBox()->isVisible());
  window->Shared().lists.summaryList.Show(false);
  EXPECT_FALSE(view->Combo(534)->isVisible());
}

// The window is never made smaller than the size at which every button and the header panel
// show whole; there the buttons are all inside it and above the combo boxes, which show
// whole at the bottom edge, and the conference's number is never cut.
TEST_F(MainViewTest, AtTheMinimumSizeEveryButtonShows) {
  ExpectDialog("PARUSE", PressOk());  // the INBOX loads
  StartUp();
  window->Shared().lists.dbConferenceList.Add("DOVE-Net General Discussion - 400");
  window->Shared().lists.dbConferenceList.Select(
      window->Shared().lists.dbConferenceList.FindPrefix("DOVE"));
  const ui::Size least = MainWindow::MinimumClientSize();
  host.MoveMainWindow({0, 0, 300, 200});  // far below it
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->Client()->size() == QSize(least.w, least.h); }))
      << view->Client()->width() << " x " << view->Client()->height();
  const QRect client = view->Client()->rect();
  const int combosTop = least.h - 24;
  for (const auto& [id, model] : window->Buttons()) {
    QPushButton* b = view->Button(id);
    EXPECT_TRUE(b->isVisible()) << id;
    QRect shown = b->geometry().intersected(client);
    EXPECT_GE(shown.height(), b->height() - 1) << id << ": whole but the pixel above";
    EXPECT_LE(b->geometry().bottom(), combosTop - 1) << id << ": above the combo boxes";
    EXPECT_GE(b->x(), least.w - 64) << id;
  }
  int x = 0;
  for (int id : {ids::kDatabaseList, ids::kDbConferenceList, ids::kSummaryList}) {
    QComboBox* combo = view->Combo(id);
    EXPECT_EQ(combo->x(), x) << id << ": no ground between the boxes";
    EXPECT_EQ(combo->geometry().bottom(), client.bottom()) << id << ": none under them";
    EXPECT_GE(combo->height(), combo->sizeHint().height()) << id << ": not cut";
    x = combo->geometry().right() + 1;
  }
  EXPECT_EQ(x, least.w);
  auto* conference = static_cast<qt::ListComboBox*>(view->Combo(ids::kDbConferenceList));
  const QString shown = conference->FieldText(conference->width() - 40);
  EXPECT_TRUE(shown.endsWith(QStringLiteral(" - 400"))) << shown.toStdString();
  EXPECT_LT(shown.size(), QStringLiteral("DOVE-Net General Discussion - 400").size());
  EXPECT_EQ(conference->FieldText(2000), QStringLiteral("DOVE-Net General Discussion - 400"));
}

TEST_F(MainViewTest, ExitButtonAsksAndOnlyOkEndsTheProgram) {
  ExpectDialog("PARUSE", PressOk());  // the INBOX loads
  StartUp();
  ExpectBox("Send the Wrenmail on his way?", ui::Answer::Cancel);
  QTest::mouseClick(view->Button(ids::kExitButton), Qt::LeftButton);
  EXPECT_EQ(asked, std::vector<std::string>{"Send the Wrenmail on his way?"});
  EXPECT_FALSE(window->Closed());
  EXPECT_FALSE(FileExists(home / "wr.cfg"));
  EXPECT_TRUE(view->isVisible());

  ExpectBox("Send the Wrenmail on his way?", ui::Answer::Ok);
  QTest::mouseClick(view->Button(ids::kExitButton), Qt::LeftButton);
  EXPECT_TRUE(window->Closed());
  EXPECT_TRUE(FileExists(home / "wr.cfg"));
  EXPECT_FALSE(view->isVisible());
}

TEST_F(MainViewTest, ClosingTheWindowRunsTheClosingSequence) {
  ExpectDialog("PARUSE", PressOk());  // the INBOX loads
  StartUp();
  ASSERT_NO_FATAL_FAILURE(Place({12, 34, 700, 500}));
  EXPECT_TRUE(view->close());
  EXPECT_TRUE(window->Closed());
  EXPECT_TRUE(FileExists(home / "wr.cfg"));
  EXPECT_TRUE(FileExists(home / "wr.pth"));
  EXPECT_FALSE(view->isVisible());
  EXPECT_EQ(window->Shared().settings.windowX.get(), 12);
  EXPECT_EQ(window->Shared().settings.windowY.get(), 34);
  EXPECT_EQ(window->Shared().settings.windowWidth.get(), 700);
  EXPECT_EQ(window->Shared().settings.windowHeight.get(), 500);
}

TEST_F(MainViewTest, TypingReachesTheEditControlAndItsChangeNotice) {
  ExpectDialog("PARUSE", PressOk());  // the INBOX loads
  StartUp();
  ASSERT_EQ(window->Shared().edit.Text(), "No .QWK mail packet was loaded.\r\n");
  // Without the left margin's indent every key is one change (word wrap is tested below).
  window->Shared().settings.leftMargin = 0;
  int changes = 0;
  auto notice = window->Shared().edit.onChange;
  window->Shared().edit.onChange = [&] {
    ++changes;
    if (notice) notice();
  };
  QPlainTextEdit* edit = view->EditBox();
  QTest::keyClicks(edit, QStringLiteral("Hi"));
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClicks(edit, QStringLiteral("caf"));
  // A key outside ASCII, as a keyboard layout sends it.
  QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString::fromUtf16(u"\u00E9"),
                      Qt::NoModifier);
  EXPECT_EQ(window->Shared().edit.Text(), "No .QWK mail packet was loaded.\r\nHi\r\ncaf\x82");
  EXPECT_EQ(changes, 7);
  EXPECT_TRUE(window->Shared().edit.Modified());
  EXPECT_EQ(window->Shared().edit.SelectionEnd(), window->Shared().edit.Length());

  // A selection made in the widget is the model's; deleting it removes those bytes.
  QTextCursor cursor = edit->textCursor();
  cursor.setPosition(0);
  cursor.setPosition(3, QTextCursor::KeepAnchor);
  edit->setTextCursor(cursor);
  EXPECT_EQ(window->Shared().edit.SelectedText(), "No ");
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_EQ(window->Shared().edit.Text(), ".QWK mail packet was loaded.\r\nHi\r\ncaf\x82");

  // A backspace at the start of a line takes both bytes of its line break.
  cursor.setPosition(static_cast<int>(edit->document()->findBlockByNumber(2).position()));
  edit->setTextCursor(cursor);
  EXPECT_EQ(window->Shared().edit.SelectionStart(), window->Shared().edit.LineIndex(2));
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(window->Shared().edit.Text(), ".QWK mail packet was loaded.\r\nHicaf\x82");
  EXPECT_EQ(qt::ToCp437(edit->toPlainText()), window->Shared().edit.Text());
}

TEST_F(MainViewTest, TypingALongLineBreaksAtTheMarginWithTheIndent) {
  ExpectDialog("PARUSE", PressOk());  // the INBOX loads
  StartUp();
  ASSERT_EQ(window->Shared().settings.leftMargin, 8);
  ASSERT_EQ(window->Shared().settings.rightMargin, 70);
  QPlainTextEdit* edit = view->EditBox();
  QTextCursor cursor = edit->textCursor();
  cursor.movePosition(QTextCursor::End);
  edit->setTextCursor(cursor);
  // Key by key, with the event loop turning between keys as it does for a typing user: the
  // widget shows the model's wrapped text before the next key comes.
  const QString words = QStringLiteral(
      "Lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor");
  for (QChar c : words) {
    QTest::keyClicks(edit, QString(c));
    QCoreApplication::processEvents();
  }
  const auto& box = window->Shared().edit;
  ASSERT_EQ(box.LineCount(), 3) << box.Text();
  // The 71st character broke the line at its last blank; the word carried over starts the
  // next line after the left margin's 8 blanks, and the caret stands at the end.
  EXPECT_EQ(box.Line(1), "        Lorem ipsum dolor sit amet consectetur adipiscing elit sed do");
  EXPECT_EQ(box.Line(2), "        eiusmod tempor");
  EXPECT_EQ(box.SelectionEnd(), box.Length());
  EXPECT_EQ(qt::ToCp437(edit->toPlainText()), box.Text());
  EXPECT_EQ(edit->textCursor().position(), edit->document()->characterCount() - 1);
}

// A quick typist: the keys across the wrap point all come before the event loop turns, so
// they reach the widget while it still shows the line unwrapped. None is lost.
TEST_F(MainViewTest, KeysTypedBeforeTheWrapShowsAreKept) {
  ExpectDialog("PARUSE", PressOk());  // the INBOX loads
  StartUp();
  QPlainTextEdit* edit = view->EditBox();
  QTextCursor cursor = edit->textCursor();
  cursor.movePosition(QTextCursor::End);
  edit->setTextCursor(cursor);
  const QString words = QStringLiteral(
      "Lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor");
  const qsizetype posted = 14;  // from "do e": the key that wraps is the ninth of them
  for (QChar c : words.first(words.size() - posted)) {
    QTest::keyClicks(edit, QString(c));
    QCoreApplication::processEvents();
  }
  auto post = [&](int key, const QString& text) {
    QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
  };
  for (QChar c : words.last(posted)) post(c == u' ' ? Qt::Key_Space : Qt::Key_A, QString(c));
  // And a correction before the loop turns: the last two keys rubbed out and typed again.
  post(Qt::Key_Backspace, QString());
  post(Qt::Key_Backspace, QString());
  post(Qt::Key_O, QStringLiteral("o"));
  post(Qt::Key_R, QStringLiteral("r"));
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();

  const auto& box = window->Shared().edit;
  ASSERT_EQ(box.LineCount(), 3) << box.Text();
  EXPECT_EQ(box.Line(1), "        Lorem ipsum dolor sit amet consectetur adipiscing elit sed do");
  EXPECT_EQ(box.Line(2), "        eiusmod tempor");
  EXPECT_EQ(box.SelectionEnd(), box.Length());
  EXPECT_EQ(qt::ToCp437(edit->toPlainText()), box.Text());
  EXPECT_EQ(edit->textCursor().position(), edit->document()->characterCount() - 1);

  // Keys typed in the widget while the model's wrap waits land where they were typed: one on
  // the carried line, then the caret to the start of the line the widget shows and a key
  // typed there.
  window->Shared().edit.SetText("");
  window->Shared().edit.SetModified(true);
  for (QChar c : words.first(62)) {  // with the indent, 70 characters
    QTest::keyClicks(edit, QString(c));
    QCoreApplication::processEvents();
  }
  ASSERT_EQ(box.Text(), "        " + words.first(62).toStdString());
  post(Qt::Key_A, QStringLiteral("e"));  // the 71st: the line wraps
  post(Qt::Key_A, QStringLiteral("i"));
  post(Qt::Key_Home, QString());
  post(Qt::Key_A, QStringLiteral("X"));
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(box.Text(), "X        " + words.first(61).toStdString() + "\r\n        ei");
  EXPECT_EQ(qt::ToCp437(edit->toPlainText()), box.Text());
  EXPECT_EQ(box.SelectionEnd(), 1);
  EXPECT_EQ(edit->textCursor().position(), 1);
}

TEST_F(MainViewTest, ModelChangesShowInTheEditBox) {
  ExpectDialog("PARUSE", PressOk());  // the INBOX loads
  StartUp();
  QPlainTextEdit* edit = view->EditBox();
  window->Shared().edit.SetText("line one\r\nline two\r\n\xC9\xCD\xBB");
  EXPECT_EQ(edit->toPlainText(), QString::fromUtf16(u"line one\nline two\n\u2554\u2550\u2557"));
  window->Shared().edit.AppendText("more\r\n");
  EXPECT_EQ(edit->toPlainText(),
            QString::fromUtf16(u"line one\nline two\n\u2554\u2550\u2557more\n"));

  // The model's selection is the widget's, line breaks counted as one character there.
  window->Shared().edit.SetSelection(10, 14);
  EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("line"));
  EXPECT_EQ(edit->textCursor().anchor(), 9);
  QTest::keyClicks(edit, QStringLiteral("LINE"));
  EXPECT_EQ(window->Shared().edit.Text(), "line one\r\nLINE two\r\n\xC9\xCD\xBBmore\r\n");
}

// The widget is given only the bytes that changed; a CR LF made or split at either end of
// them is still one line break there, a lone CR or LF its glyph.
TEST_F(MainViewTest, AChangeOfAFewBytesShowsAsTheModelsText) {
  ExpectDialog("PARUSE", PressOk());  // the INBOX loads
  StartUp();
  QPlainTextEdit* edit = view->EditBox();
  const std::string lines = [] {
    std::string t;
    for (int i = 0; i < 40; ++i) t += "line " + std::to_string(i) + " of the reply\r\n";
    return t;
  }();
  struct Case {
    std::string before, after;
  };
  const Case cases[] = {
      {lines + "sed do eiusmod", lines + "sed do\r\n        eiusmod"},  // a wrap at the end
      {"a b" + lines, "a\r\n        b" + lines},                        // at the start
      {lines + "x\ry" + lines, lines + "x\r\ny" + lines},               // a lone CR completed
      {lines + "x\r\ny" + lines, lines + "x\ry" + lines},               // and split again
      {lines + "x\r\ny" + lines, lines + "x\ny" + lines},               // a lone LF left
      {lines + "xy" + lines, lines + "x\ry" + lines},
      {lines + "xy" + lines, lines + "x\ny" + lines},
      {lines + "ab\r\n" + lines, lines + "ab\r\n\r\n" + lines},  // a line break doubled
      {lines + "ab\r\n\r\n" + lines, lines + "ab\r\n" + lines},
      {lines + "\xC9\xCD" + lines, lines + "\xC9\xCD\xBB" + lines},
  };
  for (const Case& c : cases) {
    window->Shared().edit.SetText(c.before);
    window->Shared().edit.SetText(c.after);
    EXPECT_EQ(edit->toPlainText(), qt::FromCp437(c.after)) << c.after;
    EXPECT_EQ(qt::ToCp437(edit->toPlainText()), c.after);
  }
  // Shown as UTF-8, neither end of the bytes put in splits a character.
  window->Shared().edit.SetEncoding(ui::TextEncoding::Utf8);
  const Case utf8Cases[] = {
      {lines + "caf\xC3\xA9" + lines, lines + "caf\xC3\xA8" + lines},  // the last byte differs
      {lines + "\xC3\xA9" + lines, lines + "\xC2\xA9" + lines},        // the first
      {lines + "\xE2\x96\x88" + lines, lines + "\xE2\x94\x88" + lines},
      {lines + "\xE2\x96" + lines, lines + "\xE2\x96\x88" + lines},  // a broken one mended
      {lines + "a\xF0\x9F\x98\x80" + lines, lines + "a\xF0\x9F\x98\x81" + lines},
  };
  for (const Case& c : utf8Cases) {
    window->Shared().edit.SetText(c.before);
    window->Shared().edit.SetText(c.after);
    EXPECT_EQ(edit->toPlainText(), qt::FromUtf8EditText(c.after)) << c.after;
    EXPECT_EQ(qt::ToUtf8EditText(edit->toPlainText()), c.after);
  }
}

TEST_F(MainViewTest, TheModelHasTheLastWordOverTyping) {
  ExpectDialog("PARUSE", PressOk());  // the INBOX loads
  StartUp();
  QPlainTextEdit* edit = view->EditBox();
  // As word wrap does: the change notice changes the text once more.
  bool busy = false;
  window->Shared().edit.onChange = [&] {
    ui::EditControl& e = window->Shared().edit;
    if (busy || e.Text().empty() || e.Text().back() != '!') return;
    busy = true;
    e.SetSelection(e.Length() - 1, e.Length());
    e.ReplaceSelection("\r\n");
    busy = false;
  };
  window->Shared().edit.SetText("");
  QTest::keyClicks(edit, QStringLiteral("ab!"));
  EXPECT_EQ(window->Shared().edit.Text(), "ab\r\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->toPlainText() == QStringLiteral("ab\n"); }));
  QTest::keyClicks(edit, QStringLiteral("c"));
  EXPECT_EQ(window->Shared().edit.Text(), "ab\r\nc");

  // Typing stops at the limit; the box then shows what the model kept.
  window->Shared().edit.onChange = nullptr;
  window->Shared().edit.SetText(std::string(ui::EditControl::kUserLimit - 2, 'x'));
  window->Shared().edit.SetSelection(window->Shared().edit.Length(),
                                     window->Shared().edit.Length());
  QTest::keyClicks(edit, QStringLiteral("abc"));
  EXPECT_EQ(window->Shared().edit.Length(), ui::EditControl::kUserLimit);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return edit->toPlainText().size() == ui::EditControl::kUserLimit; }));
  EXPECT_EQ(qt::ToCp437(edit->toPlainText()), window->Shared().edit.Text());
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(window->Shared().edit.Text(), std::string(ui::EditControl::kUserLimit - 2, 'x') + "a");
}

TEST_F(MainViewTest, ComboBoxShowsItsListAndPassesTheUsersChoice) {
  ExpectDialog("PARUSE", PressOk());  // the INBOX loads
  StartUp();
  ui::ListControl& databases = window->Shared().lists.databaseList;
  QComboBox* combo = view->Combo(539);
  ASSERT_GE(databases.Count(), 2);
  ASSERT_EQ(combo->count(), databases.Count());
  for (int i = 0; i < databases.Count(); ++i)
    EXPECT_EQ(combo->itemText(i), FromCp437(databases.Text(i)));
  int outbox = databases.FindPrefix("OUTBOX");
  ASSERT_GE(outbox, 0);

  // The user picks the last entry, OUTBOX, from the keyboard (named, as after a packet).
  window->Parts().packets.NameBoardFiles("MYBBS.MSG", window->Parts().packets.State().repName);
  ASSERT_EQ(outbox, databases.Count() - 1);
  combo->setFocus();
  ExpectDialog("PARUSE", PressOk());
  ExpectBox("That database has no messages yet!!");
  QTest::keyClick(combo, Qt::Key_End);
  EXPECT_EQ(databases.Selection(), outbox);
  EXPECT_EQ(window->Shared().settings.Kind(), DatabaseKind::Outbox);
  EXPECT_EQ(asked, std::vector<std::string>{"That database has no messages yet!!"});
  EXPECT_EQ(combo->currentIndex(), outbox);

  // The model's own selection moves the box, and no choice is reported.
  asked.clear();
  databases.Select(outbox == 0 ? 1 : 0);
  EXPECT_EQ(combo->currentIndex(), outbox == 0 ? 1 : 0);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(window->Shared().settings.Kind(), DatabaseKind::Outbox);
}

TEST_F(MainViewTest, AComboKeepsTheUsersChoiceWhenTheListChangesAroundIt) {
  ExpectDialog("PARUSE", PressOk());  // the INBOX loads
  StartUp();
  ui::ListControl& databases = window->Shared().lists.databaseList;
  window->Parts().packets.NameBoardFiles(
      "MYBBS.MSG", window->Parts().packets.State().repName);  // as after a packet was read
  QComboBox* combo = view->Combo(539);
  combo->setFocus();
  ExpectDialog("PARUSE", PressOk());
  ExpectBox("That database has no messages yet!!");
  QTest::keyClick(combo, Qt::Key_End);
  ASSERT_EQ(combo->currentText(), QStringLiteral("OUTBOX"));
  CheckScriptDone();

  // A folder sorted in above, one taken out above: no choice is reported (no load, no
  // question), and the box still shows what the list has selected.
  int outbox = databases.Selection();
  databases.InsertSorted("AAA FOLDER");
  EXPECT_EQ(databases.Selection(), outbox + 1);
  EXPECT_EQ(combo->currentIndex(), outbox + 1);
  EXPECT_EQ(combo->currentText(), QStringLiteral("OUTBOX"));
  databases.Delete(0);
  EXPECT_EQ(databases.Selection(), outbox);
  EXPECT_EQ(combo->currentIndex(), outbox);
  EXPECT_EQ(combo->currentText(), QStringLiteral("OUTBOX"));
}

// Long entries that differ only at their end can be told apart: the list drops down as wide
// as its longest entry, and what does not fit is cut on the right.
TEST_F(MainViewTest, DropDownListIsAsWideAsItsLongestEntry) {
  ExpectDialog("PARUSE", PressOk());
  StartUp();
  std::string longest = "DOVE-Net Advertisements and Announcements of the week - 4002";
  window->Shared().lists.summaryList.Append("short");
  window->Shared().lists.summaryList.Append(longest);
  QComboBox* combo = view->Combo(534);
  combo->resize(120, combo->height());
  combo->showPopup();
  int needed = combo->view()->fontMetrics().horizontalAdvance(QString::fromLatin1(longest));
  EXPECT_GE(combo->view()->minimumWidth(), needed);
  EXPECT_EQ(combo->view()->textElideMode(), Qt::ElideRight);
  combo->hidePopup();
}

TEST_F(MainViewTest, ThePacketsListsShowAndChoosingASummaryLineShowsItsMessage) {
  TestMessage first, second;
  first.to = "JOHN DOE";
  first.subject = "First one";
  first.lines = {"Text of the first."};
  second.from = "MARY";
  second.subject = "Second one";
  second.conference = 1;
  second.lines = {"Text of the second."};
  TestControl control;
  control.conferences = {{"0", "Main"}, {"1", "Chat"}};
  MakeDirs(home / "WORK");
  WriteFile(home / "WORK/CONTROL.DAT", ControlDat(control));
  WriteFile(home / "WORK/MESSAGES.DAT", MessageFile({first, second}));
  ExpectBox("No welcome file found!");  // the packet has no welcome screen
  ExpectDialog("PARUSE", PressOk());    // the INBOX loads
  ExpectDialog("INFO", PressOk());
  StartUp();
  EXPECT_EQ(dialogs, (std::vector<std::string>{"PARUSE", "INFO", "ABOUT"}));

  struct Shown {
    int id;
    ui::ListControl& list;
  } shown[] = {{539, window->Shared().lists.databaseList},
               {532, window->Shared().lists.dbConferenceList},
               {534, window->Shared().lists.summaryList}};
  for (const auto& s : shown) {
    QComboBox* combo = view->Combo(s.id);
    ASSERT_EQ(combo->count(), s.list.Count()) << s.id;
    // The INBOX's summary lines and conferences show their read marks beside the text.
    for (int i = 0; i < s.list.Count(); ++i)
      EXPECT_EQ(combo->itemText(i), FromCp437((s.list.entryPrefix ? s.list.entryPrefix(i) : "") +
                                              std::string(s.list.Text(i)) +
                                              (s.list.entrySuffix ? s.list.entrySuffix(i) : "")))
          << s.id;
    EXPECT_EQ(combo->currentIndex(), s.list.Selection()) << s.id;
  }
  // The first message shows at start-up: Main is read, Chat's message is not yet.
  EXPECT_EQ(view->Combo(532)->itemText(1), QStringLiteral("Main - 0"));
  EXPECT_EQ(view->Combo(532)->itemText(0), QStringLiteral("Chat - 1 (1)"));
  EXPECT_EQ(view->Combo(534)->itemText(1).left(2), QStringLiteral("\u2022 "));
  EXPECT_EQ(view->Combo(539)->currentText(), QStringLiteral("INBOX"));

  // The personal message shows first; the user picks the second summary line.
  auto* edit = view->findChild<QPlainTextEdit*>();
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->toPlainText().startsWith(QStringLiteral("Text of the first.")));
  QComboBox* summary = view->Combo(534);
  summary->setFocus();
  QTest::keyClick(summary, Qt::Key_Down);
  EXPECT_EQ(window->Parts().store.State().viewMode, ViewMode::AllMessages);
  EXPECT_EQ(window->Parts().store.State().currentNumber, 2);
  EXPECT_TRUE(edit->toPlainText().startsWith(QStringLiteral("Text of the second.")));
  EXPECT_EQ(view->Combo(532)->currentText(), QStringLiteral("Chat - 1"));
  EXPECT_EQ(view->Combo(534)->itemText(1).left(2), QStringLiteral("  ")) << "read now";
}

// Today's packets: a UTF-8 message's summary line shows as UTF-8 beside a CP437 one, and the
// header panel's tooltip holds the long subject whole.
TEST_F(MainViewTest, Utf8SummaryLinesAndTheHeaderPanelsTooltip) {
  TestMessage utf8, dos;
  utf8.from = "Ren\xC3\xA9";
  utf8.to = "JOHN DOE";
  utf8.subject =
      "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
      "e and a subject that goes on";
  dos.from = "SYSOP";
  dos.subject = "Caf\x82";  // CP437
  MakeDirs(home / "WORK");
  WriteFile(home / "WORK/CONTROL.DAT", ControlDat(TestControl{}));
  WriteFile(home / "WORK/MESSAGES.DAT", MessageFile({utf8, dos}));
  WriteFile(home / "WORK/HEADERS.DAT",
            HeadersDat({utf8, dos}, {{0, {"Utf8 = true", "Subject: " + utf8.subject}, {}}}));
  ExpectBox("No welcome file found!");  // the packet has no welcome screen
  ExpectDialog("PARUSE", PressOk());
  ExpectDialog("INFO", PressOk());
  StartUp();
  QComboBox* summary = view->Combo(534);
  ASSERT_EQ(summary->count(), 2);
  EXPECT_TRUE(summary->itemText(0).startsWith(QStringLiteral("  Ren\u00E9 ")));
  EXPECT_TRUE(summary->itemText(0).endsWith(
      QStringLiteral("Cr\u00E8me br\u00FBl\u00E9e and a subject that goes on")));
  EXPECT_TRUE(summary->itemText(1).contains(QStringLiteral(" : Caf\u00E9 ")));

  window->Parts().store.GoTo(ViewMode::AllMessages, window->Parts().store.State().currentNumber);
  window->Parts().store.RestorePosition(1);
  window->Parts().store.ShowCurrentMessage();
  QHelpEvent help(QEvent::ToolTip, QPoint(100, 50), view->Client()->mapToGlobal(QPoint(100, 50)));
  QCoreApplication::sendEvent(view->Client(), &help);
  EXPECT_TRUE(QToolTip::text().contains(
      QStringLiteral("Subj: Cr\u00E8me br\u00FBl\u00E9e and a subject that goes on")))
      << QToolTip::text().toStdString();
  QToolTip::hideText();
}

// The edit box shows a message marked UTF-8 in UTF-8, as the colour view does: a broken byte
// as U+FFFD, kludge lines kept. The bytes stay the board's; selections, the caret and typing
// land on whole characters. A CP437 message and a reply begun are the DOS character set.
TEST_F(MainViewTest, TheEditBoxShowsAUtf8MessageInUtf8) {
  TestMessage utf8, dos;
  utf8.from = "Ren\xC3\xA9";
  utf8.to = "JOHN DOE";
  utf8.lines = {"\x01MSGID: 1:2/3 4",
                "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                "e \xFF ok",
                "line two"};
  dos.lines = {"\xC9\xCD\xBB Caf\x82"};
  MakeDirs(home / "WORK");
  WriteFile(home / "WORK/CONTROL.DAT", ControlDat(TestControl{}));
  WriteFile(home / "WORK/MESSAGES.DAT", MessageFile({utf8, dos}));
  WriteFile(home / "WORK/HEADERS.DAT", HeadersDat({utf8, dos}, {{0, {"Utf8 = true"}, {}}}));
  ExpectBox("No welcome file found!");  // the packet has no welcome screen
  ExpectDialog("PARUSE", PressOk());
  ExpectDialog("INFO", PressOk());
  StartUp();
  window->Shared().settings.leftMargin = 0;
  window->Parts().store.GoTo(ViewMode::AllMessages, window->Parts().store.State().currentNumber);
  window->Parts().store.RestorePosition(1);
  window->Parts().store.ShowCurrentMessage();
  window->Command(menu::kEditBoxView);
  QPlainTextEdit* edit = view->EditBox();
  const std::string bytes = window->Shared().edit.Text();
  const std::string accented =
      "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
      "e \xFF ok\r\nline two";
  ASSERT_NE(bytes.find(accented), std::string::npos);
  EXPECT_EQ(window->Shared().edit.Encoding(), ui::TextEncoding::Utf8);
  EXPECT_TRUE(edit->toPlainText().startsWith(
      QString::fromUtf16(u"\u263AMSGID: 1:2/3 4\nCr\u00E8me br\u00FBl\u00E9e \uFFFD ok\nline two")))
      << edit->toPlainText().toStdString();
  EXPECT_EQ(edit->toPlainText(), qt::FromUtf8EditText(bytes));

  // The model's selection of "br\xC3\xBBl\xC3\xA9e" (8 bytes) is six characters in the widget.
  const int word = static_cast<int>(bytes.find("br\xC3\xBB"));
  window->Shared().edit.SetSelection(word, word + 8);
  EXPECT_EQ(edit->textCursor().selectedText(), QString::fromUtf16(u"br\u00FBl\u00E9e"));
  // Edit|Copy hands the same characters to the clipboard; Edit|Paste puts them back as UTF-8.
  window->Command(menu::kCopy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf16(u"br\u00FBl\u00E9e"));
  window->Command(menu::kPaste);
  EXPECT_EQ(window->Shared().edit.Text(), bytes);
  // A selection made in the widget past the accents and the broken byte is the model's.
  const QString shown = edit->toPlainText();
  QTextCursor cursor = edit->textCursor();
  cursor.setPosition(static_cast<int>(shown.indexOf(QStringLiteral("ok"))));
  cursor.setPosition(static_cast<int>(shown.indexOf(QStringLiteral("ok"))) + 2,
                     QTextCursor::KeepAnchor);
  edit->setTextCursor(cursor);
  EXPECT_EQ(window->Shared().edit.SelectedText(), "ok");

  // Typed into the message, a character goes in as UTF-8; a backspace takes all its bytes.
  // The broken byte before it stays as the board sent it.
  cursor.setPosition(static_cast<int>(shown.indexOf(QStringLiteral("line two"))) + 8);
  edit->setTextCursor(cursor);
  QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString::fromUtf16(u"\u00E8"),
                      Qt::NoModifier);
  EXPECT_NE(window->Shared().edit.Text().find("line two\xC3\xA8"), std::string::npos);
  EXPECT_NE(window->Shared().edit.Text().find("\xFF ok"), std::string::npos);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(window->Shared().edit.Text(), bytes);
  EXPECT_EQ(qt::ToUtf8EditText(edit->toPlainText()).size(), bytes.size() + 2);  // U+FFFD: 3

  // The CP437 message: box characters and the DOS e-acute, and typing stays CP437.
  window->Parts().store.RestorePosition(2);
  window->Parts().store.ShowCurrentMessage();
  EXPECT_EQ(window->Shared().edit.Encoding(), ui::TextEncoding::Cp437);
  EXPECT_TRUE(edit->toPlainText().startsWith(QString::fromUtf16(u"\u2554\u2550\u2557 Caf\u00E9")));
  EXPECT_EQ(edit->toPlainText(), FromCp437(window->Shared().edit.Text()));
  cursor = edit->textCursor();
  cursor.setPosition(0);
  edit->setTextCursor(cursor);
  QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString::fromUtf16(u"\u00E9"),
                      Qt::NoModifier);
  EXPECT_TRUE(window->Shared().edit.Text().starts_with("\x82\xC9\xCD\xBB"));

  // A reply quoted from the UTF-8 message is written in the DOS character set: its
  // characters become DOS bytes, and read the same in the box.
  window->Parts().store.RestorePosition(1);
  window->Parts().store.ShowCurrentMessage();
  window->Shared().edit.SetSelection(word, word + 8);
  window->Parts().compose.QuoteMessage();
  EXPECT_EQ(window->Shared().edit.Encoding(), ui::TextEncoding::Cp437);
  EXPECT_EQ(edit->toPlainText(), FromCp437(window->Shared().edit.Text()));
  EXPECT_EQ(window->Shared().edit.Text(),
            "R > br\x96l\x82"
            "e\r\n\r\n");
  EXPECT_EQ(edit->toPlainText(), QString::fromUtf16(u"R > br\u00FBl\u00E9e\n\n"));
}

TEST_F(MainViewTest, SummaryComboTakesAHundredThousandLines) {
  ExpectDialog("PARUSE", PressOk());  // the INBOX loads
  StartUp();
  ui::ListControl& summary = window->Shared().lists.summaryList;
  {
    BatchUpdate batch{&summary};
    for (int i = 0; i < 100000; ++i) summary.Append("FROM " + std::to_string(i) + " > ALL : hi");
  }
  QComboBox* combo = view->Combo(534);
  EXPECT_EQ(combo->count(), 100000);
  EXPECT_EQ(combo->currentIndex(), -1);
  summary.Select(99999);
  EXPECT_EQ(combo->currentIndex(), 99999);
  EXPECT_EQ(combo->currentText(), QStringLiteral("FROM 99999 > ALL : hi"));
  summary.Delete(0);
  EXPECT_EQ(combo->count(), 99999);
  EXPECT_EQ(combo->currentIndex(), 99998);
  summary.InsertAt(0, "first");
  EXPECT_EQ(combo->itemText(0), QStringLiteral("first"));
  EXPECT_EQ(combo->currentIndex(), 99999);
  summary.Clear();
  EXPECT_EQ(combo->count(), 0);
  EXPECT_EQ(combo->currentIndex(), -1);
}

TEST_F(MainViewTest, PressesOnTheHeaderPanelSwitchTheView) {
  ExpectDialog("PARUSE", PressOk());  // the INBOX loads
  StartUp();
  QTest::mouseClick(view->Client(), Qt::LeftButton, {}, QPoint(100, 30));
  EXPECT_FALSE(window->Parts().display.State().colorTextView);
  QTest::mouseClick(view->Client(), Qt::RightButton, {}, QPoint(100, 30));
  EXPECT_TRUE(window->Parts().display.State().colorTextView);
  window->Parts().display.ShowEditBox();
  QTest::mouseClick(view->Client(), Qt::RightButton, {}, QPoint(100, 66));  // below the panel
  EXPECT_FALSE(window->Parts().display.State().colorTextView);
}

TEST_F(MainViewTest, ClientAreaPaintsTheHeaderPanelOnTheGreenGround) {
  ExpectDialog("PARUSE", PressOk());  // the INBOX loads
  StartUp();
  ASSERT_NO_FATAL_FAILURE(Place({0, 0, 808, 546}));
  QImage image = view->Client()->grab().toImage();
  const int cx = 800;
  EXPECT_EQ(QColor(image.pixel(200, 30)), QColor(0, 0, 128));         // the panel
  EXPECT_EQ(QColor(image.pixel(cx - 30, 450)), QColor(64, 128, 64));  // the window's ground
  int white = 0, yellow = 0;
  for (int x = 10; x < 10 + 4 * 8; ++x)
    for (int y = 7; y < 7 + 12; ++y) {
      QColor c(image.pixel(x, y));
      if (c == Qt::white) ++white;
      if (c == Qt::yellow) ++yellow;
    }
  EXPECT_GT(white, 10) << "the label Date";
  EXPECT_EQ(yellow, 0) << "no message, no values";
}

TEST_F(MainViewTest, ClockTimerAndDropDownReachTheirTargets) {
  ExpectDialog("PARUSE", PressOk());  // the INBOX loads
  StartUp();
  host.StartTimer(ids::kTimerClock, 1);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return view->windowTitle().startsWith(QStringLiteral("The date is ")); }));

  window->Command(604);  // the database list drops down
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->Combo(539)->view()->isVisible(); }));
  view->Combo(539)->hidePopup();
}

}  // namespace
}  // namespace wm::testing
