// The Boards dialog as the user plays it: boards added, refused, edited and removed, each
// kept in wr.brd and its password in the keyring (never in a file, never in a prompt), and
// the password asked at each connection where no keyring runs.
#include "packets/boards_dialog.h"
#include "resources/ids.h"
#include "support/fake_keyring.h"
#include "support/test_home.h"

namespace wm::testing {
namespace {

namespace bd = boards_dialog;
namespace one = board_dialog;
using headless::PressButton;
using headless::PressOk;

constexpr const char* kUrl = "ftp://127.0.0.1:1/";

class BoardsDialogFlow : public WindowTest {
 protected:
  BoardsDialogFlow() {
    window = std::make_unique<MainWindow>(host, home.Path(), ProgramPaths{}, &keyring);
    host.ConfirmLoads();
    StartUp();
  }

  // The BOARD dialog filled in as the user types, then OK.
  static headless::ScriptedHost::DialogAction Fill(const Board& board) {
    return [board](ui::Dialog& d) {
      d.Text(one::kName).SetText(board.name);
      d.Text(one::kBbsId).SetText(board.bbsId);
      d.Text(one::kUrl).SetText(board.url);
      d.Text(one::kUser).SetText(board.user);
      d.Command(ui::kDialogOk);
    };
  }
  // In BOARDS: the entry chosen, then the button pressed; the dialog stays open.
  static headless::ScriptedHost::DialogAction Choose(int entry, int button) {
    return [entry, button](ui::Dialog& d) {
      d.List(bd::kList).Select(entry);
      d.Command(button);
    };
  }
  // The BOARDS dialog runs `steps` in order, then OK closes it.
  void ExpectBoards(std::vector<headless::ScriptedHost::DialogAction> steps) {
    host.ExpectDialog("BOARDS", [steps](ui::Dialog& d) {
      for (const auto& step : steps) step(d);
      if (!d.Ended()) d.Command(ui::kDialogOk);
    });
  }
  std::vector<Board> Kept() { return LoadBoards(W().Shared().fs, Home()); }
  std::vector<std::string> Listed(ui::Dialog& d) {
    std::vector<std::string> out;
    for (int i = 0; i < d.List(bd::kList).Count(); ++i)
      out.push_back(d.List(bd::kList).TextCopy(i));
    return out;
  }

  FakeKeyring keyring;
};

TEST_F(BoardsDialogFlow, AddKeepsTheBoardInItsFileAndThePasswordInTheKeyring) {
  const Board vert{"Vertrauen", "VERT", kUrl, "sysop"};
  ExpectBoards({PressButton(bd::kAdd), [&](ui::Dialog& d) {
                  EXPECT_EQ(Listed(d),
                            std::vector<std::string>{"Vertrauen - VERT - " + std::string(kUrl)});
                }});
  host.ExpectDialog("BOARD", Fill(vert));
  host.ExpectPassword(std::string("Zq7 secret"));
  W().Command(menu::kBoards);

  EXPECT_EQ(Kept(), std::vector<Board>{vert});
  EXPECT_EQ(keyring.Kept(kUrl, "sysop"), "Zq7 secret");
  EXPECT_EQ(keyring.items.begin()->second.first, "Wrenmail: Vertrauen");
  ASSERT_EQ(host.passwordsAsked.size(), 1u);
  EXPECT_EQ(host.passwordsAsked[0].second,
            "The password of sysop at Vertrauen, kept in the desktop's keyring\r\n(none: it is "
            "asked at each connection):");
  EXPECT_EQ(ReadFile(Home("wr.brd")).find("Zq7"), std::string::npos);
  for (const headless::ShownMessage& m : host.messages) {
    EXPECT_EQ(m.text.find("Zq7"), std::string::npos);
  }
}

// What BoardProblem refuses keeps the dialog open with its message; the user mends the
// field and OK takes it.
TEST_F(BoardsDialogFlow, WhatCannotBeKeptIsRefusedWithItsMessage) {
  WriteFile(Home("wr.brd"), "Vertrauen\tVERT\tftp://vert.example.org/\tsysop\r\n");
  ExpectBoards({PressButton(bd::kAdd)});
  host.ExpectDialog("BOARD", [](ui::Dialog& d) {
    d.Text(one::kName).SetText("  vertrauen ");
    d.Text(one::kBbsId).SetText("DOVE");
    d.Text(one::kUrl).SetText("http://dove.example.org/");
    d.Text(one::kUser).SetText("me");
    d.Command(ui::kDialogOk);
    EXPECT_FALSE(d.Ended());
    d.Text(one::kName).SetText("Dove");
    d.Command(ui::kDialogOk);
    EXPECT_FALSE(d.Ended());
    d.Text(one::kUrl).SetText(" sftp://dove.example.org:2222/~/qwk ");
    d.Command(ui::kDialogOk);
    EXPECT_TRUE(d.Ended());
  });
  host.ExpectMessage("A board named \"Vertrauen\" is kept already.");
  host.ExpectMessageContaining("The URL must begin with ftp://");
  host.ExpectPassword(std::nullopt);  // none kept: asked at each connection
  W().Command(menu::kBoards);

  ASSERT_EQ(Kept().size(), 2u);
  EXPECT_EQ(Kept()[1], (Board{"Dove", "DOVE", "sftp://dove.example.org:2222/~/qwk", "me"}));
  EXPECT_TRUE(keyring.items.empty());
}

TEST_F(BoardsDialogFlow, EditTakesThePasswordAlongAndRemoveForgetsIt) {
  WriteFile(Home("wr.brd"),
            "Vertrauen\tVERT\tftp://vert.example.org/\tsysop\r\n"
            "Dove\tDOVE\tftp://dove.example.org/\tme\r\n");
  keyring.items[{"ftp://vert.example.org/", "sysop"}] = {"Wrenmail: Vertrauen", "old secret"};
  ExpectBoards({Choose(0, bd::kEdit),
                [&](ui::Dialog& d) {
                  EXPECT_EQ(Listed(d)[0], "Vertrauen - VERT - ftps://vert.example.org/");
                  EXPECT_EQ(d.List(bd::kList).Selection(), 0);
                },
                Choose(1, bd::kRemove), Choose(0, bd::kRemove),
                [&](ui::Dialog& d) { EXPECT_EQ(Listed(d).size(), 1u); }});
  host.ExpectDialog("BOARD", [](ui::Dialog& d) {
    EXPECT_EQ(d.Text(one::kName).Text(), "Vertrauen");
    EXPECT_EQ(d.Text(one::kUrl).Text(), "ftp://vert.example.org/");
    EXPECT_EQ(d.Text(one::kUser).Text(), "sysop");
    d.Text(one::kUrl).SetText("ftps://vert.example.org/");
    d.Command(ui::kDialogOk);
  });
  host.ExpectMessage("Remove the board Dove?\r\nIts password goes from the keyring too.",
                     ui::Answer::No);
  host.ExpectMessage("Remove the board Vertrauen?\r\nIts password goes from the keyring too.",
                     ui::Answer::Yes);
  W().Command(menu::kBoards);

  EXPECT_EQ(Kept(), (std::vector<Board>{{"Dove", "DOVE", "ftp://dove.example.org/", "me"}}));
  EXPECT_TRUE(keyring.items.empty()) << "moved to the new URL with the edit, then forgotten";
}

TEST_F(BoardsDialogFlow, PasswordReplacesOrForgetsTheOneKept) {
  WriteFile(Home("wr.brd"), "Vertrauen\tVERT\tftp://vert.example.org/\tsysop\r\n");
  ExpectBoards({Choose(0, bd::kPassword),
                [&](ui::Dialog&) {
                  EXPECT_EQ(keyring.Kept("ftp://vert.example.org/", "sysop"), "new secret");
                },
                Choose(0, bd::kPassword), Choose(0, bd::kPassword)});
  host.ExpectPassword(std::string("new secret"));
  host.ExpectPassword(std::nullopt);  // Cancel keeps it
  host.ExpectPassword(std::string());
  W().Command(menu::kBoards);
  EXPECT_TRUE(keyring.items.empty()) << "an empty password forgets the one kept";
}

TEST_F(BoardsDialogFlow, WithoutAKeyringTheBoardIsKeptAndTheUserTold) {
  keyring.running = false;
  ExpectBoards({PressButton(bd::kAdd)});
  host.ExpectDialog("BOARD", Fill({"Vertrauen", "VERT", kUrl, "sysop"}));
  host.ExpectPassword(std::string("secret"));
  host.ExpectMessage("No keyring runs here: asked at each connection.");
  W().Command(menu::kBoards);
  EXPECT_EQ(Kept().size(), 1u);
}

TEST_F(BoardsDialogFlow, ButtonsWithoutABoardChosenSaySo) {
  ExpectBoards({PressButton(bd::kEdit), PressButton(bd::kFetch)});
  host.ExpectMessage("No board is kept yet: Add makes one.");
  host.ExpectMessage("No board is kept yet: Add makes one.");
  W().Command(menu::kBoards);
}

// File|Fetch and File|Send with no board kept offer the dialog; with several, the board of
// the packet read is taken, else the user chooses in the dialog.
TEST_F(BoardsDialogFlow, TheFileMenusCommandsFindTheirBoard) {
  host.ExpectMessage("No board is kept yet to fetch from and send to.\r\nAdd one now?",
                     ui::Answer::No);
  W().Command(menu::kFetch);

  WriteFile(Home("wr.brd"),
            "Vertrauen\tVERT\tftp://127.0.0.1:1/\tsysop\r\n"
            "Dove\tDOVE\tftp://127.0.0.1:1/\tme\r\n");
  host.ExpectDialog("BOARDS", PressOk());
  W().Command(menu::kSendReplies);

  W().Shared().settings.controlInfo.bbsName.set("The Dove");
  W().Shared().settings.controlInfo.packetId.set("1,DOVE");
  WriteFile(Home("REP/DOVE.REP"), "reply packet");
  host.ExpectPassword(std::nullopt);
  W().Command(menu::kSendReplies);
  ASSERT_EQ(host.passwordsAsked.size(), 1u);
  EXPECT_EQ(host.passwordsAsked[0].second, "The password of me at Dove:");
  EXPECT_TRUE(FileExists(Home("REP/DOVE.REP")));
}

TEST_F(BoardsDialogFlow, SendWithoutAReplyPacketSaysSo) {
  WriteFile(Home("wr.brd"), "Vertrauen\tVERT\tftp://127.0.0.1:1/\tsysop\r\n");
  host.ExpectMessage("There is no reply packet VERT.REP for Vertrauen in the REP directory.");
  W().Command(menu::kSendReplies);
  EXPECT_TRUE(host.passwordsAsked.empty());
}

}  // namespace
}  // namespace wm::testing
