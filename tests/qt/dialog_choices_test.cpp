// The dialogs whose choices are kept, on the real Qt host: the twit filter's check box, the
// router's From line and folders, the switch of all sounds and the Internet fields, each
// clicked and typed into as the user does, and each reaching its file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "qt_window_fixture.h"
#include "support/packet_builder.h"

namespace wm::testing {
namespace {

class DialogChoices : public QtWindowTest {
 protected:
  // Points the program at the temporary directory, where the tests put files beforehand and read
  // back what the dialogs wrote.
  DialogChoices() { window->Shared().settings.homeDir.set(home.Path()); }
};

TEST_F(DialogChoices, TheTwitsCheckBoxSwitchesTheFilterOff) {
  ExpectDialog("TWITS", [](ui::Dialog&, QDialog& w) {
    QCheckBox* on = WithText<QCheckBox>(w, QStringLiteral("Filter on"));
    ASSERT_NE(on, nullptr);
    EXPECT_TRUE(on->isChecked());
    // Clicks near the left edge, on the box itself. QTest's default is the widget's centre, which
    // can lie beyond the label of a wide check box, where a click does not toggle it.
    QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_FALSE(on->isChecked());
    QTest::mouseClick(WithText<QPushButton>(w, QStringLiteral("Continue")), Qt::LeftButton);
  });
  window->Command(menu::kTwits);
  EXPECT_EQ(ReadFile(home / "wr.twt"), "Filter\tOff\r\n");
  // The choice must reach the running store as well as the file.
  EXPECT_FALSE(window->Parts().store.Twits().on);
}

TEST_F(DialogChoices, TheRouterNamesTheBoardAndListsTheFolders) {
  // Written before the dialog opens, so that it is found as a folder. The list shows the title
  // held in the file, Old stuff, and not the name OLD.DB.
  WriteFile(home / "OLD.DB", MessageFile({}, "Old stuff"));
  // The From line takes the part after the comma: 1,MYBBS and the conference Main - 0 give MYBBS -
  // Main - 0.
  window->Shared().settings.controlInfo.packetId.set("1,MYBBS");
  // Numbers and names are parallel lists, filled together so that the current conference number 0
  // leads to the name Main - 0.
  window->Shared().lists.conferenceNumbers.Append("0");
  window->Shared().lists.conferenceNames.Append("Main - 0");
  window->Shared().currentMessage.currentConferenceNumber = 0;
  ExpectDialog("ROUTER", [](ui::Dialog&, QDialog& w) {
    EXPECT_NE(WithText<QLabel>(w, QStringLiteral("MYBBS - Main - 0")), nullptr);
    QComboBox* database = w.findChild<QComboBox*>();
    ASSERT_NE(database, nullptr);
    ASSERT_EQ(database->count(), 1);
    // Trimmed, so that blanks around the title in the list don't matter.
    EXPECT_EQ(database->model()->index(0, 0).data().toString().trimmed(),
              QStringLiteral("Old stuff"));
    QTest::keyClicks(database->lineEdit(), QStringLiteral("Old stuff"));
    QTest::mouseClick(WithText<QPushButton>(w, QStringLiteral("OK")), Qt::LeftButton);
  });
  ExpectBox("Main - 0 of MYBBS goes to the folder Old stuff\r\nwhen the next packet is opened.");
  window->Command(menu::kRoute);
  // One tab-separated line a route: the board's id, the conference's number and the folder's
  // title.
  EXPECT_EQ(ReadFile(home / "wr.rte"), "MYBBS\t0\tOld stuff\r\n");
}

TEST_F(DialogChoices, SoundsShowTheChosenEventAndOneSwitchSilencesAll) {
  ExpectDialog("SOUNDS", [](ui::Dialog&, QDialog& w) {
    QComboBox* events = w.findChild<QComboBox*>();
    ASSERT_NE(events, nullptr);
    QLineEdit* file = w.findChild<QLineEdit*>();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->text(), QStringLiteral("ohgodamn.wav"));
    const int twits = events->count() - 1;  // sorted: "Twits" comes last
    events->setCurrentIndex(twits);
    // setCurrentIndex changes the row without emitting activated, which Qt keeps for a choice by
    // the user, so the test emits it itself. The file field must then follow the new event.
    emit events->activated(twits);
    EXPECT_EQ(file->text(), QStringLiteral("homes.wav"));
    QCheckBox* all = WithText<QCheckBox>(w, QStringLiteral("All sounds on"));
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(all->isChecked());
    QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(6, 8));
    QTest::mouseClick(WithText<QPushButton>(w, QStringLiteral("OK")), Qt::LeftButton);
  });
  window->Command(menu::kSounds);
  EXPECT_FALSE(window->Parts().sounds.Switches().allOn);
  // Only the switch's line is compared: All, a tab, Off and the line end make nine characters.
  // What follows it in the file is left open.
  EXPECT_EQ(ReadFile(home / "wr.snd").substr(0, 9), "All\tOff\r\n");
}

TEST_F(DialogChoices, TheInternetFieldsAreThereWhenTheDialogOpensAgain) {
  ExpectDialog("INTERNET", [](ui::Dialog&, QDialog& w) {
    QCheckBox* to = WithText<QCheckBox>(w, QStringLiteral("TO:"));
    ASSERT_NE(to, nullptr);
    QTest::mouseClick(to, Qt::LeftButton, {}, QPoint(6, 8));
    QList<QLineEdit*> fields = w.findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 8);
    // Picks the topmost field by its position, so the test does not depend on the order in which
    // the fields were created. It is the one that goes with TO: and with entry 0 below.
    QLineEdit* first = fields.front();
    for (QLineEdit* f : fields)
      if (f->y() < first->y()) first = f;
    QTest::keyClicks(first, QStringLiteral("jane@example.org"));
    QTest::mouseClick(WithText<QPushButton>(w, QStringLiteral("OK")), Qt::LeftButton);
  });
  window->Command(menu::kInternet);
  EXPECT_TRUE(window->Parts().compose.Internet()[0].used);
  EXPECT_EQ(window->Parts().compose.Internet()[0].value, "jane@example.org");
  // The second opening has to show what the first one kept: the tick and the address, in whichever
  // field it stands.
  ExpectDialog("INTERNET", [](ui::Dialog&, QDialog& w) {
    EXPECT_TRUE(WithText<QCheckBox>(w, QStringLiteral("TO:"))->isChecked());
    bool shown = false;
    for (QLineEdit* f : w.findChildren<QLineEdit*>())
      shown = shown || f->text() == QStringLiteral("jane@example.org");
    EXPECT_TRUE(shown);
    QTest::mouseClick(WithText<QPushButton>(w, QStringLiteral("Cancel")), Qt::LeftButton);
  });
  window->Command(menu::kInternet);
}

TEST_F(DialogChoices, TheConferencesDialogOpensWithTheGroupOfItsFile) {
  window->Shared().lists.conferenceNames.Append("Main - 0");
  window->Shared().lists.conferenceNames.Append("Chat - 1");
  WriteFile(home / "Fidonet.grp", "Fidonet\r\n1\r\nChat - 1\r\n");
  ExpectDialog("NETWORKS", [](ui::Dialog&, QDialog& w) {
    // The two lists carry no text to tell them apart, so each is recognised by its top left corner
    // in the dialog.
    QListView* groups = nullptr;
    QListView* selected = nullptr;
    for (QListView* v : w.findChildren<QListView*>()) {
      if (v->geometry().topLeft() == QPoint(12, 32)) groups = v;
      if (v->geometry().topLeft() == QPoint(346, 32)) selected = v;
    }
    ASSERT_NE(groups, nullptr);
    ASSERT_NE(selected, nullptr);
    ASSERT_EQ(groups->model()->rowCount(), 2);
    EXPECT_EQ(groups->model()->index(1, 0).data().toString(), QStringLiteral("Fidonet"));
    // The file's group must be the current row as well as listed, since the second list shows that
    // group's conferences.
    EXPECT_EQ(groups->currentIndex().row(), 1);
    ASSERT_EQ(selected->model()->rowCount(), 1);
    EXPECT_EQ(selected->model()->index(0, 0).data().toString(), QStringLiteral("Chat - 1"));
    QTest::mouseClick(WithText<QPushButton>(w, QStringLiteral("OK")), Qt::LeftButton);
  });
  window->Command(menu::kSelectConferences);
  // OK with nothing changed must leave the group file as it was, byte for byte.
  EXPECT_EQ(ReadFile(home / "Fidonet.grp"), "Fidonet\r\n1\r\nChat - 1\r\n");
}

}  // namespace
}  // namespace wm::testing
