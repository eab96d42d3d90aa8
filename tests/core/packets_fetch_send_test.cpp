// Fetch and Send through the window, against real servers on this machine: a board on a
// local FTP server and one on a private sshd with SFTP, the password read from the desktop's
// keyring (GNOME Keyring in a D-Bus session of the test's own), the packet opened with the
// real unarchiver and the reply packet made by the real archiver. After every fault the QWK
// directory holds no partial packet and REP still holds the reply packet.
#include <filesystem>

#include "packets/boards.h"
#include "platform/keyring/secret_service_keyring.h"
#include "resources/ids.h"
#include "support/archives.h"
#include "support/local_servers.h"
#include "support/packet_builder.h"
#include "support/real_archivers.h"
#include "support/test_home.h"

namespace wm::testing {
namespace {

namespace fs = std::filesystem;
using headless::PressOk;

const char* const kUnpackWait = "When PKUnzip finishes click on OK";
const char* const kExportFirst =
    "The OUTBOX holds replies that are not in a reply packet yet.\r\nExport them to the reply "
    "packet first?";
const char* const kSent =
    "The reply packet VERT.REP went to Vertrauen and was moved to the backup dir.";
const char* const kOutboxSent =
    "The replies of the OUTBOX are on the board now.\r\nMove them to the backup dir, so they "
    "are not sent again?";

// "1,234 bytes"
std::string OpenNow(const std::string& name, std::size_t bytes) {
  // Commas go in from the right, so the positions still to come on the left do not shift: 1234567
  // becomes 1234,567 and then 1,234,567. Up to three digits stay as they are.
  std::string digits = std::to_string(bytes);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return "The packet " + name + " from Vertrauen is in the QWK directory (" + digits +
         " bytes).\r\nOpen it now?";
}

class FetchAndSend : public WindowTest {
 protected:
  FetchAndSend() : scratch_("boards"), servers_(scratch_.path()) {
    // The directory has to exist before a server is started on it or a packet is written there.
    fs::create_directories(Served());
    noArchivers_ = UseBuiltArchivers(host);
    host.ConfirmLoads();
  }
  // A machine without the archivers or a keyring session skips these tests and does not fail them.
  // The window is made anew here because it takes the keyring when it is constructed; the fixture
  // keeps ownership.
  void SetUp() override {
    if (!noArchivers_.empty()) GTEST_SKIP() << noArchivers_;
    if (!KeyringSession::Shared().Why().empty()) GTEST_SKIP() << KeyringSession::Shared().Why();
    keyring_ = keyring::MakeSecretServiceKeyring();
    window = std::make_unique<MainWindow>(host, home.Path(), ProgramPaths{}, keyring_.get());
    StartUp();
  }
  void TearDown() override {
    // The keyring session is shared between tests, so the password is taken out again. After a
    // skip there is no keyring, hence the check. Only the pair last put in board_ is forgotten
    // here; a test that changes the address must forget the earlier one itself.
    if (keyring_) keyring_->Forget(board_.url, board_.user);
    WindowTest::TearDown();
  }

  fs::path Served() const { return scratch_ / "served"; }
  // The board kept in wr.brd, its password in the keyring.
  void KeepBoard(const std::string& url, const std::string& user) {
    // The address and user in board_ are also the key of the stored password, so TearDown can find
    // the entry again.
    board_ = Board{"Vertrauen", "VERT", url, user};
    SaveBoards(W().Shared().fs, Home(), {board_});
    keyring::Answer kept =
        keyring_->Store("Wrenmail: Vertrauen", board_.url, board_.user, kServerPassword);
    ASSERT_EQ(kept.status, keyring::Status::Ok) << kept.message;
  }
  // The board's packet, as the board makes it at login: CONTROL.DAT and three messages.
  std::string ServePacket() {
    TestControl control;
    // The name and identifier match the board of KeepBoard. Once the packet is opened, "1,VERT"
    // makes VERT.MSG the outbox and VERT.REP the reply packet that the Send tests look for.
    control.bbsName = "Vertrauen";
    control.packetId = "1,VERT";
    std::vector<TestMessage> messages(3);
    messages[0].to = "JOHN DOE";
    messages[1].subject = "Meeting";
    messages[2].from = "MARY";
    WriteZip((Served() / "VERT.QWK").string(),
             {{"CONTROL.DAT", ControlDat(control)}, {"MESSAGES.DAT", MessageFile(messages)}});
    return ReadFile((Served() / "VERT.QWK").string());
  }
  // A reply in the OUTBOX, as Send Message leaves it.
  std::string WriteReply() {
    // The bytes are returned so that a test can compare them with the member the board receives
    // inside the archive and with the copy in BACKUPS.
    TestMessage reply;
    reply.to = "MARY";
    reply.subject = "Re: Meeting";
    reply.lines = {"See you there."};
    std::string bytes = MessageFile({reply}, "VERT");
    WriteFile(Home("WORK/VERT.MSG"), bytes);
    return bytes;
  }
  std::vector<std::string> Qwk() const { return ListDir(Home("QWK")); }

  // The order of these two matters: servers_ is built from the path of scratch_, and since members
  // are destroyed in reverse order the servers go before the directory they serve.
  ScratchDir scratch_;
  LocalServers servers_;
  std::unique_ptr<keyring::Keyring> keyring_;
  Board board_;
  std::string noArchivers_;
};

TEST_F(FetchAndSend, AnFtpBoardGivesItsPacketAndTakesTheReplyPacket) {
  const int port = FreePort();
  if (std::string why = servers_.StartFtp(port, Served()); !why.empty()) GTEST_SKIP() << why;
  // The server is given the served directory as its root, so the path in the address is just "/".
  KeepBoard("ftp://127.0.0.1:" + std::to_string(port) + "/", kFtpUser);
  const std::string packet = ServePacket();

  // What the window will show is queued in order before the command is given: the transfer, the
  // question, the wait for the unarchiver, then the board's INFO dialog.
  host.ExpectProgress("Fetch");
  host.ExpectMessage(OpenNow("VERT.QWK", packet.size()), ui::Answer::Yes);
  host.ExpectMessage(kUnpackWait);
  host.ExpectDialog("INFO", [](ui::Dialog& d) {
    EXPECT_EQ(d.Text(701).Text(), "Vertrauen");
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kFetch);

  EXPECT_TRUE(host.passwordsAsked.empty()) << "the password comes from the keyring";
  ASSERT_FALSE(host.progressReports.empty());
  EXPECT_NE(host.progressReports.back().find(" bytes"), std::string::npos);
  EXPECT_EQ(host.progressShown[0].second, "Fetching VERT.QWK from Vertrauen...");
  EXPECT_EQ(ReadFile(Home("QWK/VERT.QWK")), packet);
  EXPECT_EQ(W().Parts().store.State().messageCount, 3);
  EXPECT_EQ(W().Parts().packets.State().repName, "VERT.REP");

  const std::string reply = WriteReply();
  // The reply is only in the OUTBOX so far, so Send first offers to export it. The move of the
  // OUTBOX is asked after the upload has succeeded, because until then those replies are the only
  // ones there are.
  host.ExpectMessage(kExportFirst, ui::Answer::Yes);
  host.ExpectProgress("Send");
  host.ExpectMessage(kSent);
  host.ExpectMessage(kOutboxSent, ui::Answer::Yes);
  W().Command(menu::kSendReplies);

  const std::string served = ReadFile((Served() / "VERT.REP").string());
  ASSERT_FALSE(served.empty()) << "the board has the reply packet";
  // The archive on the board is opened again and its VERT.MSG compared byte for byte, which shows
  // that both the packing and the upload kept the reply whole.
  EXPECT_EQ(ReadZipMember((Served() / "VERT.REP").string(),
                          [](std::string_view name) { return name == "VERT.MSG"; }),
            reply);
  EXPECT_EQ(ReadFile(Home("BACKUPS/VERT.REP")), served);
  EXPECT_TRUE(ListDir(Home("REP")).empty());
  EXPECT_EQ(ReadFile(Home("BACKUPS/VERT.MSG")), reply) << "sent replies are not sent again";
  EXPECT_FALSE(FileExists(Home("WORK/VERT.MSG")));
}

TEST_F(FetchAndSend, AnSftpBoardShowsItsHostKeyOnceThenGivesAndTakes) {
  if (std::string why = servers_.MakeSshKeys(); !why.empty()) GTEST_SKIP() << why;
  const int port = FreePort();
  if (std::string why = servers_.StartSshd(port, "host_a", true); !why.empty()) GTEST_SKIP() << why;
  // Unlike the FTP root, the address here carries the full path of the served directory, because
  // the SFTP server shows the machine's own file system.
  KeepBoard("sftp://127.0.0.1:" + std::to_string(port) + Served().string() + "/", TestUser());
  const std::string packet = ServePacket();
  const std::string fingerprint = servers_.Fingerprint("host_a");
  ASSERT_FALSE(fingerprint.empty());

  // Two transfers are expected for one command. The first stops at the unknown host key, the
  // question is put with the key's fingerprint, and after Yes the fetch starts again under a
  // progress dialog of its own.
  host.ExpectProgress("Fetch");
  host.ExpectMessageContaining(fingerprint, ui::Answer::Yes);
  host.ExpectProgress("Fetch");
  host.ExpectMessage(OpenNow("VERT.QWK", packet.size()), ui::Answer::No);
  W().Command(menu::kFetch);
  EXPECT_EQ(ReadFile(Home("QWK/VERT.QWK")), packet);
  EXPECT_NE(ReadFile(Home("wr.hst")).find("ssh-ed25519"), std::string::npos) << "the key is kept";
  // Just the host key question and the offer to open the packet. The count is asserted before
  // messages[0] is read.
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_NE(host.messages[0].text.find("Accept this host key and go on?"), std::string::npos);

  // The key is known now; the reply packet waiting in REP goes up and into BACKUPS.
  WriteFile(Home("REP/VERT.REP"), "a reply packet");
  // A single progress dialog and no question about the key, since it was kept in wr.hst. With no
  // reply in the OUTBOX, neither the export nor the move of the OUTBOX is asked.
  host.ExpectProgress("Send");
  host.ExpectMessage(kSent);
  W().Command(menu::kSendReplies);
  EXPECT_EQ(ReadFile((Served() / "VERT.REP").string()), "a reply packet");
  EXPECT_EQ(ReadFile(Home("BACKUPS/VERT.REP")), "a reply packet");
  EXPECT_TRUE(host.passwordsAsked.empty());
}

TEST_F(FetchAndSend, AHostKeyRefusedFetchesNothing) {
  if (std::string why = servers_.MakeSshKeys(); !why.empty()) GTEST_SKIP() << why;
  const int port = FreePort();
  if (std::string why = servers_.StartSshd(port, "host_a", true); !why.empty()) GTEST_SKIP() << why;
  KeepBoard("sftp://127.0.0.1:" + std::to_string(port) + Served().string() + "/", TestUser());
  ServePacket();
  // One progress dialog only: after No there is no second connection.
  host.ExpectProgress("Fetch");
  host.ExpectMessageContaining("is not known yet", ui::Answer::No);
  W().Command(menu::kFetch);
  EXPECT_TRUE(Qwk().empty());
  // A refused key is not written down, so it cannot count as known at the next fetch.
  EXPECT_EQ(ReadFile(Home("wr.hst")).find("ssh-ed25519"), std::string::npos);
}

// A wrong password kept, a server that dies in the middle, a Cancel: each said, QWK as it
// was, the reply packet still in REP.
TEST_F(FetchAndSend, FailuresAreSaidAndLoseNothing) {
  const int port = FreePort();
  // The server is slowed down so that two million bytes take long enough for a Cancel or a kill to
  // fall in the middle of the transfer.
  if (std::string why = servers_.StartFtp(port, Served(), {"--rate", "300000"}); !why.empty())
    GTEST_SKIP() << why;
  KeepBoard("ftp://127.0.0.1:" + std::to_string(port) + "/", kFtpUser);
  WriteFile((Served() / "VERT.QWK").string(), std::string(2'000'000, 'Q'));
  WriteFile(Home("REP/VERT.REP"), std::string(2'000'000, 'R'));

  // With true the progress dialog is cancelled.
  host.ExpectProgress("Fetch", true);
  host.ExpectMessage("Cancelled: no packet was kept.");
  W().Command(menu::kFetch);
  EXPECT_TRUE(Qwk().empty());

  host.ExpectProgress("Send", true);
  host.ExpectMessage("Cancelled: the reply packet stays in REP.");
  W().Command(menu::kSendReplies);
  EXPECT_EQ(ReadFile(Home("REP/VERT.REP")).size(), 2'000'000u);

  // The server dies once the first bytes have moved.
  auto killAtFirstBytes = [&](BackgroundProgram& server) {
    // A report starts with the bytes moved so far, so a line beginning with 0 means that nothing
    // has come through yet. The first line with another digit in front kills the server, which
    // leaves a transfer that is begun but not complete.
    host.onProgressReport = [&server](const std::string& line) {
      if (line.front() != '0') server.Kill();
    };
  };
  killAtFirstBytes(servers_.Last());
  host.ExpectProgress("Fetch");
  host.ExpectMessageContaining("The connection to 127.0.0.1 broke off.");
  W().Command(menu::kFetch);
  EXPECT_TRUE(Qwk().empty()) << "no half packet";

  const int again = FreePort();
  if (std::string why = servers_.StartFtp(again, Served(), {"--rate", "300000"}); !why.empty())
    GTEST_SKIP() << why;
  // The new server has another port and so another address, which is another entry in the keyring.
  // The old one is removed while board_ still names it.
  keyring_->Forget(board_.url, board_.user);
  KeepBoard("ftp://127.0.0.1:" + std::to_string(again) + "/", kFtpUser);
  // The hook holds a reference to one server, so it is set again for the one just started.
  killAtFirstBytes(servers_.Last());
  host.ExpectProgress("Send");
  host.ExpectMessageContaining("127.0.0.1");
  W().Command(menu::kSendReplies);
  // The reply packet is moved to BACKUPS only after a complete upload, so a broken one leaves it
  // in REP and BACKUPS empty.
  EXPECT_EQ(ReadFile(Home("REP/VERT.REP")).size(), 2'000'000u);
  EXPECT_TRUE(ListDir(Home("BACKUPS")).empty());
  // Left in place, the hook would call Kill once more when the next server's first bytes are
  // reported.
  host.onProgressReport = nullptr;

  const int second = FreePort();
  if (std::string why = servers_.StartFtp(second, Served()); !why.empty()) GTEST_SKIP() << why;
  keyring_->Forget(board_.url, board_.user);
  KeepBoard("ftp://127.0.0.1:" + std::to_string(second) + "/", kFtpUser);
  // This takes the place of the right password that KeepBoard has just stored under the same
  // address and user.
  keyring_->Store("Wrenmail: Vertrauen", board_.url, board_.user, "not the password");
  host.ExpectProgress("Fetch");
  host.ExpectMessageContaining("refused the user name or password");
  W().Command(menu::kFetch);
  // The message has to tell the user where the password can be changed, and must not show the
  // password that was tried.
  EXPECT_NE(host.messages.back().text.find("File|Boards, Password changes"), std::string::npos);
  EXPECT_EQ(host.messages.back().text.find("not the password"), std::string::npos);
  EXPECT_TRUE(Qwk().empty());
}

// Where no keyring runs, each connection asks; a second packet waits beside the first.
TEST_F(FetchAndSend, WithoutAKeyringThePasswordIsAskedAtEachConnection) {
  const int port = FreePort();
  if (std::string why = servers_.StartFtp(port, Served()); !why.empty()) GTEST_SKIP() << why;
  // The window from SetUp has the keyring, so another is made without one and started again.
  window = std::make_unique<MainWindow>(host, home.Path());
  StartUp();
  // The board is saved here without KeepBoard, which would also put its password in the keyring.
  board_ = Board{"Vertrauen", "VERT", "ftp://127.0.0.1:" + std::to_string(port) + "/", kFtpUser};
  SaveBoards(W().Shared().fs, Home(), {board_});
  const std::string packet = ServePacket();
  // The first packet is left unopened in QWK, so the second fetch finds VERT.QWK taken and its
  // packet becomes VERT.QW1.
  for (const char* name : {"VERT.QWK", "VERT.QW1"}) {
    host.ExpectPassword(std::string(kServerPassword));
    host.ExpectProgress("Fetch");
    host.ExpectMessage(OpenNow(name, packet.size()), ui::Answer::No);
    W().Command(menu::kFetch);
  }
  EXPECT_EQ(host.passwordsAsked.size(), 2u);
  EXPECT_EQ(Qwk(), (std::vector<std::string>{"VERT.QW1", "VERT.QWK"}));
  // No password stands for Cancel. No progress dialog is expected after it, because no connection
  // is tried.
  host.ExpectPassword(std::nullopt);
  W().Command(menu::kFetch);
  EXPECT_EQ(Qwk().size(), 2u) << "Cancel at the password fetches nothing";
}

}  // namespace
}  // namespace wm::testing
