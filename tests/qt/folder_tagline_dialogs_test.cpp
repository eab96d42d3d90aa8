// The database manager, twits and taglines dialogs on the real Qt host: built from their
// templates, their lists shown, and the user's clicks reaching them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "compose/taglines_dialog.h"
#include "qt_window_fixture.h"
#include "store/database_dialogs.h"
#include "support/packet_builder.h"

namespace wm::testing {
namespace {

// Opens the folder, twit, tagline, pack and router dialogs the way the program does, through
// window commands, a button or the store, and plays the user in them. A test first writes files
// and settings, then names the dialog it expects together with a callback, then triggers it. The
// callback checks the widgets and clicks a closing button; once the trigger returns, the test
// checks the files, settings or returned choice. Rows reads a list or combo box through its model,
// trimmed, in the order shown. The last test instead runs a plain input dialog on a host of its
// own.
QStringList Rows(const QAbstractItemModel& model) {
  QStringList rows;
  for (int i = 0; i < model.rowCount(); ++i) rows << model.index(i, 0).data().toString().trimmed();
  return rows;
}

class FolderTaglineDialogs : public QtWindowTest {
 protected:
  // Points the program at the test's temporary home, where the tests put the folder files and
  // wr.tag and read them back.
  FolderTaglineDialogs() { window->Shared().settings.homeDir.set(home.Path()); }
};

TEST_F(FolderTaglineDialogs, DatabaseManagerIsBuiltFromItsTemplateAndNewReachesTheDisk) {
  // Written with Beta first, so the order expected in the list comes from sorting and not from
  // creation. The list shows the titles stored in the files, not the file names.
  WriteFile(home / "BETA.DB", MessageFile({}, "Beta"));
  WriteFile(home / "ALPHA.DB", MessageFile({}, "Alpha"));
  // Answers the request for a folder name in place of a real input dialog, so the click on New
  // below can finish without a second window to play.
  host.answerInput = [](std::string_view caption, std::string_view prompt) {
    EXPECT_EQ(caption, "Wrenmail");
    EXPECT_EQ(prompt, "Enter new folder name:");
    return std::optional<std::string>("Gamma ray");
  };
  ExpectDialog("DATABASE", [](ui::Dialog&, QDialog& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Setup Database"));
    EXPECT_EQ(w.size(), QSize(334, 288));
    // The ampersands are part of a Qt button's text and have to be given.
    for (const char* text : {"&New", "&Open", "&Rename", "D&elete", "&Help!", "&Mess+", "OK"})
      EXPECT_NE(WithText<QPushButton>(w, QString::fromLatin1(text)), nullptr) << text;
    QListView* list = w.findChild<QListView*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->geometry(), QRect(13, 31, 222, 178));
    EXPECT_EQ(Rows(*list->model()), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    QTest::mouseClick(WithText<QPushButton>(w, QStringLiteral("&New")), Qt::LeftButton);
    EXPECT_EQ(Rows(*list->model()), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"),
                                                 QStringLiteral("Gamma ray")}));
    // The new folder becomes the current row, and after OK the same 2 is found in the store's
    // databaseListPosition.
    EXPECT_EQ(list->currentIndex().row(), 2);
    QTest::mouseClick(WithText<QPushButton>(w, QStringLiteral("OK")), Qt::LeftButton);
  });
  window->Command(menu::kDatabaseManager);
  // The file name comes from the title: its first eight characters, "Gamma ra", in capitals with
  // the blank as an underscore. The content is the nine characters of the title padded with 119
  // blanks to 128 bytes, with no message after it.
  EXPECT_EQ(ReadFile(home / "GAMMA_RA.DB"), std::string("Gamma ray") + std::string(119, ' '));
  EXPECT_EQ(window->Parts().store.State().databaseListPosition, 2);
}

TEST_F(FolderTaglineDialogs, TwitsListsTheNamesWithFromUserOn) {
  // Added out of order; the dialog lists ALL first.
  window->Shared().lists.nameList.Add("MARY SMITH");
  window->Shared().lists.nameList.Add("ALL");
  ExpectDialog("TWITS", [](ui::Dialog&, QDialog& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Setup Twits"));
    QListView* list = w.findChild<QListView*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->geometry(), QRect(140, 16, 224, 182));
    EXPECT_EQ(Rows(*list->model()),
              (QStringList{QStringLiteral("ALL"), QStringLiteral("MARY SMITH")}));
    EXPECT_TRUE(WithText<QRadioButton>(w, QStringLiteral("From User"))->isChecked());
    EXPECT_FALSE(WithText<QRadioButton>(w, QStringLiteral("Subject"))->isChecked());
    QTest::mouseClick(WithText<QPushButton>(w, QStringLiteral("Continue")), Qt::LeftButton);
  });
  window->Command(menu::kTwits);
}

TEST_F(FolderTaglineDialogs, TaglinesShowsTheFileAndAClickOnItsSurfacePicksATagline) {
  // Neither sorted nor of one case: the dialog's order ignores case, since by byte value "apple
  // pie" would come last.
  WriteFile(home / "wr.tag", "Zebra stripes\r\napple pie\r\nMango time\r\n");
  // This value is what makes "Pick in Sequence" the checked radio button below.
  window->Shared().settings.taglineSequence = 1;
  window->Shared().settings.currentTagline.set("apple pie");
  ExpectDialog("TAGLINES", [](ui::Dialog& d, QDialog& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Setup Taglines"));
    QComboBox* combo = w.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->geometry().topLeft(), QPoint(10, 12));
    EXPECT_EQ(combo->width(), 472);
    EXPECT_EQ(Rows(*combo->model()),
              (QStringList{QStringLiteral("apple pie"), QStringLiteral("Mango time"),
                           QStringLiteral("Zebra stripes")}));
    EXPECT_EQ(combo->currentText(), QStringLiteral("apple pie"));
    EXPECT_NE(WithText<QLabel>(w, QStringLiteral("3")), nullptr);
    EXPECT_TRUE(WithText<QRadioButton>(w, QStringLiteral("Pick in Sequence"))->isChecked());
    EXPECT_FALSE(WithText<QRadioButton>(w, QStringLiteral("Guess Best Match"))->isEnabled());

    // A click between the list and the frames, on the dialog itself.
    QWidget* at = w.childAt(300, 50);
    // mouseClick delivers straight to the widget it is given, whatever lies on top. This check
    // shows that a real click at the point would reach the dialog too.
    EXPECT_TRUE(at == nullptr || at->testAttribute(Qt::WA_TransparentForMouseEvents));
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(300, 50));
    // The click moves on from "apple pie", row 0, to the next tagline, row 1.
    EXPECT_EQ(combo->currentText(), QStringLiteral("Mango time"));
    EXPECT_EQ(dynamic_cast<TaglinesDialog&>(d).Current(), 1);

    // Typing a new tagline and Add.
    combo->lineEdit()->selectAll();
    // The old text is selected, so the keys replace it; otherwise "Kiwi" would be joined to "Mango
    // time".
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("Kiwi"));
    QTest::mouseClick(WithText<QPushButton>(w, QStringLiteral("Add")), Qt::LeftButton);
    EXPECT_EQ(combo->count(), 4);
    EXPECT_NE(WithText<QLabel>(w, QStringLiteral("4")), nullptr);
    QTest::mouseClick(WithText<QPushButton>(w, QStringLiteral("OK")), Qt::LeftButton);
  });
  window->Command(menu::kTaglines);
  // The file is written back in the dialog's order, with Kiwi in its sorted place and not at the
  // end. The added tagline also becomes the current one.
  EXPECT_EQ(ReadFile(home / "wr.tag"), "apple pie\r\nKiwi\r\nMango time\r\nZebra stripes\r\n");
  EXPECT_EQ(window->Shared().settings.currentTagline.view(), "Kiwi");
}

TEST_F(FolderTaglineDialogs, StealingShowsTheMarkedTextToEdit) {
  WriteFile(home / "wr.tag", "one\r\n");
  window->Shared().edit.SetText("Take this\r\nline\r\n");
  // Characters 0 to 15 are "Take this" (9), the line break (2) and "line" (4), so the final line
  // break stays outside. The break inside the selection shows up as one blank in the field.
  window->Shared().edit.SetSelection(0, 15);
  ExpectDialog("STEALTAG", [](ui::Dialog&, QDialog& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Stealing Tagline..."));
    QLineEdit* field = w.findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("Take this line"));
    // Typed without touching the caret, so it must stand at the end for the saved line to read
    // "Take this line!".
    QTest::keyClicks(field, QStringLiteral("!"));
    QTest::mouseClick(WithText<QPushButton>(w, QStringLiteral("OK")), Qt::LeftButton);
  });
  window->ButtonClicked(ids::kStealButton);
  EXPECT_EQ(ReadFile(home / "wr.tag"), "one\r\nTake this line!\r\n");
}

TEST_F(FolderTaglineDialogs, PackAndRouterShowTheirChoices) {
  WriteFile(home / "ALPHA.DB", MessageFile({}, "Alpha"));
  ExpectDialog("PACK", [](ui::Dialog&, QDialog& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Pack/Repair Database"));
    QListView* folders = nullptr;
    // findChildren also returns hidden lists, so the visible one is picked out; the combo box
    // below is found the same way.
    for (QListView* v : w.findChildren<QListView*>())
      if (v->isVisible()) folders = v;
    ASSERT_NE(folders, nullptr);
    EXPECT_EQ(folders->geometry(), QRect(12, 30, 176, 168));
    // The folders and the INBOX, which is packed as they are.
    EXPECT_EQ(Rows(*folders->model()),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("INBOX")}));
    QComboBox* sortBy = nullptr;
    for (QComboBox* c : w.findChildren<QComboBox*>())
      if (c->isVisible()) sortBy = c;
    ASSERT_NE(sortBy, nullptr);
    EXPECT_EQ(sortBy->currentText(), QStringLiteral("Date"));
    EXPECT_TRUE(WithText<QCheckBox>(w, QStringLiteral("Repair Defects"))->isChecked());
    QTest::mouseClick(WithText<QPushButton>(w, QStringLiteral("OK")), Qt::LeftButton);
  });
  std::optional<PackChoice> pack = window->Parts().store.PackDatabase();
  ASSERT_TRUE(pack);
  // Nothing was clicked in the list, so this is the preselected first row, given back as a file
  // name and not as the title "Alpha".
  EXPECT_EQ(pack->fileName, "ALPHA.DB");
  ExpectDialog("ROUTER", [](ui::Dialog&, QDialog& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Mail Router"));
    EXPECT_NE(WithText<QPushButton>(w, QStringLiteral("New DB")), nullptr);
    // The click is aimed at the box at the left end, as the middle of a wide check box may lie
    // outside its clickable part.
    QTest::mouseClick(WithText<QCheckBox>(w, QStringLiteral("Route to generic inbox")),
                      Qt::LeftButton, {}, QPoint(6, 8));
    QTest::mouseClick(WithText<QPushButton>(w, QStringLiteral("OK")), Qt::LeftButton);
  });
  std::optional<RouteChoice> route = window->Parts().store.RouteMail();
  ASSERT_TRUE(route);
  EXPECT_TRUE(route->genericInbox);
}

// The one-line input dialog takes no more characters than asked for.
TEST_F(FolderTaglineDialogs, TheInputDialogKeepsItsLengthLimit) {
  // A second host with its own lock file and no answerInput set, so that the real input dialog
  // opens.
  qt::QtHost plain(commands.Path(), QString::fromStdString(runtime / "plain.lock"));
  int limit = -1;
  // InputDialog blocks until it is closed, so the player is queued beforehand and runs from the
  // dialog's own event loop. Capturing limit by reference is fine because the call below outlasts
  // it.
  QTimer::singleShot(0, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) {
        if (auto* field = dialog->findChild<QLineEdit*>()) {
          limit = field->maxLength();
          // Twelve characters against a limit of eight: the field drops the last four.
          QTest::keyClicks(field, QString(12, u'x'));
        }
        // Outside the test for a field, so the dialog closes even if none is found; limit then
        // stays -1 and the check below fails instead of the test hanging.
        dialog->accept();
      }
  });
  std::optional<std::string> got = plain.InputDialog("Wrenmail", "Enter new folder name:", "", 8);
  EXPECT_EQ(limit, 8);
  EXPECT_EQ(got, std::optional<std::string>(std::string(8, 'x')));
}

}  // namespace
}  // namespace wm::testing
