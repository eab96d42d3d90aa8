// The setup, search and conference dialogs in the real window: built from their templates,
// their fields and lists where the dialogs make them, typed into and chosen from by the user.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "qt_window_fixture.h"
#include "setup/search_dialogs.h"
#include "support/packet_builder.h"

namespace wm::testing {
namespace {

// Drives the program's menu commands and checks each dialog from inside while it is open. A test
// queues a scripted step, then calls window->Command; the step's lambda finds widgets by position
// or text, works them and ends the dialog, so checks placed after Command see the outcome in the
// store, the settings or the edit box. The shared set-up loads a database of two messages and adds
// two conference names. Steps are played in the order they were queued, so each one must be queued
// before the command that opens its dialog.
class SetupDialogsTest : public QtWindowTest {
 protected:
  void SetUp() override {
    ExpectDialog("PARUSE", PressOk());
    StartUp();
    TestMessage a;
    a.from = "ANN";
    a.to = "BOB";
    a.subject = "Gears";
    a.lines = {"Which chain", "do you ride?"};
    TestMessage b = a;
    b.lines = {"None at all."};
    // The order matters: b is written first, so the message with the chain text is number 2, the
    // number the search test expects.
    WriteFile(home / "TEST.DB", MessageFile({b, a}));
    window->Parts().store.ResetLists();
    window->Shared().settings.SetKind(DatabaseKind::Folder);
    window->Shared().settings.databaseFile.set("TEST.DB");
    // Loading the database shows this dialog again after the one at start-up; without a second
    // step it would count as unexpected and fail the test.
    ExpectDialog("PARUSE", PressOk());
    window->Parts().store.LoadDatabase();
    window->Shared().lists.conferenceNames.Append("Main - 0");
    window->Shared().lists.conferenceNames.Append("Chat - 1");
  }

  // Compares the corner and the width but not the height, so a combo box can be looked up with a
  // height of 0. Positions are relative to each widget's own parent. With no match it returns
  // nullptr, which qobject_cast passes on for the tests to check.
  static QWidget* At(QDialog& d, QRect where) {
    for (QWidget* w : d.findChildren<QWidget*>())
      if (w->geometry().topLeft() == where.topLeft() && w->width() == where.width()) return w;
    return nullptr;
  }
  // Takes hidden and disabled buttons too. The tests call click() on the result directly, so the
  // text must be that of a button in the dialog.
  static QPushButton* Button(QDialog& d, const char* text) {
    for (QPushButton* b : d.findChildren<QPushButton*>())
      if (b->text() == QString::fromLatin1(text)) return b;
    return nullptr;
  }
};

TEST_F(SetupDialogsTest, SearchWithABodyTextFindsTheMessageAndResultsOpensIt) {
  ExpectDialog("SEARCH", [](ui::Dialog&, QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Search Query"));
    // The four fields stand where the dialog makes them, each an editable combo box.
    for (int top : {34, 78, 126, 174}) {
      auto* box = qobject_cast<QComboBox*>(At(d, {64, top, 238, 0}));
      // A failed ASSERT leaves only this lambda; PlayDialog then reports the dialog as left open
      // and cancels it.
      ASSERT_NE(box, nullptr) << top;
      EXPECT_TRUE(box->isEditable());
    }
    auto* body = qobject_cast<QComboBox*>(At(d, {64, 174, 238, 0}));
    QCheckBox* useBody = nullptr;
    // The body field's check box is known by its row: y is 176, two pixels below the field's top
    // at 174.
    for (QCheckBox* c : d.findChildren<QCheckBox*>())
      if (c->geometry().y() == 88 * 2) useBody = c;
    ASSERT_NE(useBody, nullptr);
    for (QCheckBox* c : d.findChildren<QCheckBox*>())
      if (c != useBody && c->isChecked()) c->click();  // the three fields off
    // click() toggles, so this turns the body search on only because the box starts unchecked.
    useBody->click();
    body->lineEdit()->setFocus();
    // The message has "chain" in small letters and "do" at the start of its next line, so a hit
    // needs a search that ignores case and takes the line end as a blank.
    QTest::keyClicks(body->lineEdit(), QStringLiteral("CHAIN do"));  // across the line end
    for (QAbstractButton* r : d.findChildren<QAbstractButton*>())
      if (r->text() == QStringLiteral("And")) r->click();
    Button(d, "OK")->click();
  });
  ExpectDialog("RESULTS", [](ui::Dialog&, QDialog& d) {
    auto* list = qobject_cast<QListView*>(At(d, {32, 24, 334, 164}));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->geometry(), QRect(32, 24, 334, 164));
    // Both messages are from ANN, so the row's text cannot tell them apart. The count of 1 shows
    // that "None at all." was left out.
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_TRUE(list->model()->index(0, 0).data().toString().startsWith(QStringLiteral("ANN")));
    Button(d, "OK")->click();
  });
  window->Command(menu::kSearchQuery);
  EXPECT_EQ(window->Parts().store.State().currentNumber, 2);
  EXPECT_EQ(window->Parts().store.State().viewMode, ViewMode::AllMessages);
  EXPECT_EQ(window->Shared().edit.Text().substr(0, 11), "Which chain");
}

TEST_F(SetupDialogsTest, MarginFieldsTakeTwoCharactersAsTyped) {
  ExpectDialog("SYSTEM", [](ui::Dialog&, QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Setup System"));
    QLineEdit* left = nullptr;
    // The field is found by the value it holds, 8, so no other field in this dialog may show the
    // same text.
    for (QLineEdit* e : d.findChildren<QLineEdit*>())
      if (e->text() == QStringLiteral("8")) left = e;
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->maxLength(), 2);
    // With the old 8 selected, the typing replaces it: 1 and 2 fill the two places and the 3 is
    // dropped.
    left->selectAll();
    QTest::keyClicks(left, QStringLiteral("123"));
    EXPECT_EQ(left->text(), QStringLiteral("12"));
    Button(d, "OK")->click();
  });
  window->Command(menu::kSystem);
  EXPECT_EQ(window->Shared().settings.leftMargin, 12);
}

TEST_F(SetupDialogsTest, PathsSoundsAndConferencesAreBuiltFromTheirTemplates) {
  ExpectDialog("SETUP", [this](ui::Dialog&, QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Setup Wrenmail"));
    EXPECT_EQ(d.findChildren<QLineEdit*>().size(), 10);
    bool qwk = false;
    for (QLineEdit* e : d.findChildren<QLineEdit*>())
      qwk = qwk || e->text() == QString::fromStdString(home / "QWK");
    EXPECT_TRUE(qwk);
    Button(d, "Cancel")->click();
  });
  window->Command(menu::kPaths);
  ExpectDialog("SOUNDS", [](ui::Dialog&, QDialog& d) {
    auto* events = qobject_cast<QComboBox*>(At(d, {16, 46, 358, 0}));
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->count(), 31);
    EXPECT_EQ(events->currentText(), QStringLiteral("* App Error"));
    Button(d, "OK")->click();
  });
  window->Command(menu::kSounds);
  ExpectDialog("NETWORKS", [](ui::Dialog&, QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Setup Conferences"));
    auto* unselected = qobject_cast<QListView*>(At(d, {142, 32, 110, 176}));
    auto* selected = qobject_cast<QListView*>(At(d, {346, 32, 110, 176}));
    ASSERT_NE(unselected, nullptr);
    ASSERT_NE(selected, nullptr);
    ASSERT_NE(qobject_cast<QListView*>(At(d, {12, 32, 110, 126})), nullptr);
    EXPECT_EQ(unselected->model()->rowCount(), 2);
    Button(d, ">")->click();
    EXPECT_EQ(unselected->model()->rowCount(), 1);
    // "Chat - 1" is the entry that moves, although "Main - 0" was appended first. Had nothing
    // moved, the index would be invalid and its text empty.
    EXPECT_EQ(selected->model()->index(0, 0).data().toString(), QStringLiteral("Chat - 1"));
    Button(d, "OK")->click();
  });
  window->Command(menu::kSelectConferences);
}

}  // namespace
}  // namespace wm::testing
