// The Boards dialog on the real Qt host: built from its template, a board typed into the
// fields of BOARD, its password typed masked, and the list showing what wr.brd keeps.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "packets/boards.h"
#include "qt_window_fixture.h"
#include "support/fake_keyring.h"

namespace wm::testing {
namespace {

// Replaces the base fixture's window with one that is given a fake keyring, so a test can look up
// which password was kept for which address and user.
class BoardsView : public QtWindowTest {
 protected:
  BoardsView() {
    // The view is built on a reference to the window, so it must go before the assignment below
    // destroys that window.
    view.reset();
    window = std::make_unique<MainWindow>(host, home.Path(),
                                          ProgramPaths{commands.Path(), std::string()}, &keyring);
    view = std::make_unique<qt::MainView>(*window, host);
    // Set on the new window, whose settings are its own; the test reads the boards back from this
    // same directory.
    window->Shared().settings.homeDir.set(home.Path());
  }
  FakeKeyring keyring;
};

TEST_F(BoardsView, ABoardTypedInIsListedAndItsPasswordKept) {
  std::vector<std::string> prompts;
  host.answerPassword = [&](std::string_view, std::string_view prompt) {
    prompts.emplace_back(prompt);
    return std::optional<std::string>("typed secret");
  };
  // Both dialogs are announced before the command, since BOARD opens from inside this handler,
  // during the click on Add.
  ExpectDialog("BOARDS", [](ui::Dialog&, QDialog& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Boards"));
    for (const char* text :
         {"&Add...", "&Edit...", "&Remove", "&Password...", "&Fetch", "&Send", "OK", "Help"})
      EXPECT_NE(WithText<QPushButton>(w, QString::fromLatin1(text)), nullptr) << text;
    // The click returns only after BOARD has been filled in and closed, so the list can be checked
    // straight afterwards.
    QTest::mouseClick(WithText<QPushButton>(w, QStringLiteral("&Add...")), Qt::LeftButton);
    auto* list = w.findChild<QListView*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(),
              QStringLiteral("Vertrauen - VERT - ftp://vert.example.org/"));
    QTest::mouseClick(WithText<QPushButton>(w, QStringLiteral("OK")), Qt::LeftButton);
  });
  ExpectDialog("BOARD", [](ui::Dialog&, QDialog& w) {
    QList<QLineEdit*> fields = w.findChildren<QLineEdit*>();
    // The count guards the indexing below, which relies on the fields coming in the order name,
    // packet id, address, user.
    ASSERT_EQ(fields.size(), 4);
    const char* typed[] = {"Vertrauen", "VERT", "ftp://vert.example.org/", "sysop"};
    for (int i = 0; i < 4; ++i) QTest::keyClicks(fields[i], QString::fromLatin1(typed[i]));
    QTest::mouseClick(WithText<QPushButton>(w, QStringLiteral("OK")), Qt::LeftButton);
  });
  window->Command(menu::kBoards);
  EXPECT_EQ(LoadBoards(window->Shared().fs, home.Path()),
            (std::vector<Board>{{"Vertrauen", "VERT", "ftp://vert.example.org/", "sysop"}}));
  // The password is looked up by address and user together, and the single prompt below shows it
  // was asked for just once.
  EXPECT_EQ(keyring.Kept("ftp://vert.example.org/", "sysop"), "typed secret");
  EXPECT_EQ(prompts.size(), 1u);
}

}  // namespace
}  // namespace wm::testing
