// `wrenmail FILE`: the packet named is copied into the QWK directory (the download left as
// it is, never over a packet waiting there) and opened in the packet manager's place, with
// the same questions; a second start hands the file to the one running.
#include <filesystem>

#include "support/archives.h"
#include "support/packet_builder.h"
#include "support/real_archivers.h"
#include "support/test_home.h"

namespace wm::testing {
namespace {

const char* const kUnpackWait = "When PKUnzip finishes click on OK";

class CommandLine : public WindowTest {
 protected:
  CommandLine() {
    noArchivers_ = UseBuiltArchivers(host);
    host.ConfirmLoads();
  }
  void SetUp() override {
    if (!noArchivers_.empty()) GTEST_SKIP() << noArchivers_;
  }
  // A packet of `count` messages from the board named, as a download somewhere else.
  std::string Download(const std::string& path, const std::string& bbsName, int count) {
    TestControl control;
    control.bbsName = bbsName;
    control.packetId = "1,VISION3";
    WriteZip(path, {{"CONTROL.DAT", ControlDat(control)},
                    {"MESSAGES.DAT",
                     MessageFile(std::vector<TestMessage>(static_cast<std::size_t>(count)))}});
    return ReadFile(path);
  }
  // At start-up, an INBOX without its welcome screen is said as always.
  void ExpectOpened(const std::string& bbsName, bool atStartUp = true) {
    host.ExpectMessage(kUnpackWait);
    if (atStartUp) host.ExpectMessage("No welcome file found!");
    host.ExpectDialog("INFO", [bbsName](ui::Dialog& d) {
      EXPECT_EQ(d.Text(701).Text(), bbsName);
      d.Command(ui::kDialogOk);
    });
  }
  void StartWith(const std::string& packet) {
    WriteFile(home / "wr.tag", std::string(kTestTagline) + "\r\n");
    WriteFile(home / "wr.spl", kTestWords);
    W().SetUp(packet);
  }
  std::string Unpacked() const { return host.programs.at(0).extraArguments.at(0); }

  TempDir elsewhere;
  std::string noArchivers_;
};

TEST_F(CommandLine, ThePacketNamedIsCopiedIntoQwkAndOpened) {
  const std::string download = Download(elsewhere / "VISION3.QWK", "Vision/3", 3);
  ExpectOpened("Vision/3");
  StartWith(elsewhere / "VISION3.QWK");

  EXPECT_EQ(ReadFile(Home("QWK/VISION3.QWK")), download);
  EXPECT_EQ(ReadFile(elsewhere / "VISION3.QWK"), download) << "the download is left as it is";
  EXPECT_EQ(Unpacked(), "VISION3.QWK");
  EXPECT_EQ(W().Parts().store.State().messageCount, 3);
  EXPECT_EQ(std::count(host.dialogs.begin(), host.dialogs.end(), "PACKET"), 0);
}

// Another packet of that name waits in QWK: the one named becomes .QW1 and is the one
// opened; the one waiting stays as it was.
TEST_F(CommandLine, NeverOverAPacketWaitingAndTheInboxQuestionComesFirst) {
  MakeDirs(Home("WORK"));
  MakeDirs(Home("QWK"));
  WriteFile(Home("WORK/control.dat"), "Old Board\r\n");
  WriteFile(Home("QWK/VISION3.QWK"), "the packet that waits");
  Download(elsewhere / "VISION3.QWK", "Vision/3", 2);
  host.ExpectMessage(
      "Both the INBOX and the QWK dir\r\ncontain files.\r\nMove INBOX messages to backup dir?",
      ui::Answer::Yes);
  ExpectOpened("Vision/3");
  StartWith(elsewhere / "VISION3.QWK");

  EXPECT_EQ(Unpacked(), "VISION3.QW1");
  EXPECT_EQ(ReadFile(Home("QWK/VISION3.QWK")), "the packet that waits");
  EXPECT_EQ(ReadFile(Home("BACKUPS/control.dat")), "Old Board\r\n");
  EXPECT_EQ(W().Parts().store.State().messageCount, 2);
}

TEST_F(CommandLine, APacketAlreadyInQwkIsOpenedWhereItLies) {
  MakeDirs(Home("QWK"));
  const std::string download = Download(Home("QWK/VISION3.QWK"), "Vision/3", 1);
  ExpectOpened("Vision/3");
  StartWith(Home("QWK/VISION3.QWK"));
  EXPECT_EQ(ListDir(Home("QWK")), std::vector<std::string>{"VISION3.QWK"});
  EXPECT_EQ(Unpacked(), "VISION3.QWK");
}

TEST_F(CommandLine, AMissingFileIsSaidAndTheStartGoesOn) {
  host.ExpectMessage("The packet " + (elsewhere / "NOPE.QWK") +
                     " cannot be opened: No such file or directory.");
  StartWith(elsewhere / "NOPE.QWK");
  EXPECT_TRUE(host.programs.empty());
  EXPECT_EQ(W().Shared().edit.Text(), "No .QWK mail packet was loaded.\r\n");
}

TEST_F(CommandLine, AReplyPacketWaitsInRepForSend) {
  WriteFile(elsewhere / "VERT.REP", "replies");
  host.ExpectMessage(
      "The reply packet VERT.REP is in the REP directory now: File|Send uploads it to its board.");
  // The start-up's own question about a reply packet in REP follows, as for any.
  host.ExpectMessage("The REP dir contains a reply packet.\r\nMove it to the backup dir?",
                     ui::Answer::No);
  StartWith(elsewhere / "VERT.REP");
  EXPECT_EQ(ReadFile(Home("REP/VERT.REP")), "replies");
  EXPECT_TRUE(host.programs.empty());

  WriteFile(elsewhere / "VERT.REP", "other replies");
  host.ExpectMessage(
      "The REP directory holds a reply packet VERT.REP already, so the one named was not put "
      "there.");
  W().OpenPacketFile(elsewhere / "VERT.REP");
  EXPECT_EQ(ReadFile(Home("REP/VERT.REP")), "replies");
}

// The file a second start hands over, opened by the one running.
TEST_F(CommandLine, AFileHandedToTheRunningProgramIsOpenedAsWell) {
  StartWith("");
  Download(elsewhere / "VISION3.QWK", "Vision/3", 2);
  ExpectOpened("Vision/3", false);
  W().OpenPacketFile(elsewhere / "VISION3.QWK");
  EXPECT_EQ(ReadFile(Home("QWK/VISION3.QWK")), ReadFile(elsewhere / "VISION3.QWK"));
  EXPECT_EQ(W().Parts().store.State().messageCount, 2);
}

TEST_F(CommandLine, ASecondStartHandsTheFileOverOrSaysOneIsRunning) {
  host.anotherInstance = true;
  window = std::make_unique<MainWindow>(host, home.Path());
  StartWith(elsewhere / "VISION3.QWK");
  EXPECT_EQ(host.handedOver, std::vector<std::string>{elsewhere / "VISION3.QWK"});
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(W().Closed());
  EXPECT_FALSE(std::filesystem::exists(Home("QWK"))) << "the second start does nothing more";

  host.runningInstanceTakes = false;
  window = std::make_unique<MainWindow>(host, home.Path());
  host.ExpectMessage("Wrenmail is already running!");
  StartWith(elsewhere / "VISION3.QWK");
  EXPECT_TRUE(W().Closed());

  window = std::make_unique<MainWindow>(host, home.Path());
  host.ExpectMessage("Wrenmail is already running!");
  StartWith("");
  EXPECT_EQ(host.handedOver.size(), 2u) << "without a file nothing is handed over";
}

}  // namespace
}  // namespace wm::testing
