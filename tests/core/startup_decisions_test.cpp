// The start-up decisions: what the first scan found decides the questions, in their order,
// and what is opened and moved.
#include "support/packet_builder.h"
#include "support/test_home.h"

namespace wm::testing {
namespace {

// The question texts are constants because they must match what the program shows to the letter,
// and one test also uses them to find the questions again among the messages shown.
constexpr const char* kBothQuestion =
    "Both the INBOX and the QWK dir\r\ncontain files.\r\nMove INBOX messages to backup dir?";
constexpr const char* kRepQuestion =
    "The REP dir contains a reply packet.\r\nMove it to the backup dir?";
constexpr const char* kOutboxQuestion =
    "The OUTBOX contains messages.\r\nMove them to the backup dir?";

// The work directories are made in the constructor, before any StartUp(), so that a test can put
// files in them for the first scan to find.
class StartUpDecisions : public WindowTest {
 protected:
  StartUpDecisions() {
    for (const char* d : {"QWK", "REP", "WORK", "BACKUPS"}) MakeDirs(Home(d));
    host.ConfirmLoads();
  }

  // Writes the pair of files that make up an INBOX. The default subject differs from the one given
  // to UnpackOnStart(), so a test can tell which of the two was loaded.
  void PutInbox(const std::string& subject = "Old inbox message") {
    TestMessage m;
    m.to = "JOHN DOE";
    m.subject = subject;
    WriteFile(Home("WORK/CONTROL.DAT"), ControlDat({}));
    WriteFile(Home("WORK/MESSAGES.DAT"), MessageFile({m}));
  }

  // The packet as the unarchiver would leave it in WORK.
  void UnpackOnStart(const std::string& subject) {
    // Stands in for the unarchiver: nothing is written until the program launches it, so the old
    // INBOX must have been moved by then or it would be overwritten. The subject is captured by
    // value, since the handler runs after this method has returned.
    host.onStartProgram = [this, subject](const ui::ProgramLaunch&) {
      PutInbox(subject);
      return true;
    };
  }

  static headless::ScriptedHost::DialogAction PickFirstPacket() {
    return [](ui::Dialog& d) {
      d.List(101).Select(0);
      d.Command(1);
    };
  }
};

// The list of dialogs is compared whole and in order, so a packet dialog that opened with nothing
// to choose from would fail here too.
TEST_F(StartUpDecisions, NeitherInboxNorPacketOpensTheTutorial) {
  StartUp();
  EXPECT_EQ(W().Shared().edit.Text(), "No .QWK mail packet was loaded.\r\n");
  EXPECT_EQ(W().Shared().settings.Kind(), DatabaseKind::Folder);
  EXPECT_EQ(W().Shared().settings.databaseFile.view(), "TUTORIAL.DB");
  EXPECT_TRUE(host.programs.empty());
  EXPECT_EQ(host.dialogs, (std::vector<std::string>{"PARUSE", "ABOUT"}));
}

// The packet is only the two letters "PK". That is enough, as the scan goes by the file's name and
// this answer never unpacks it.
TEST_F(StartUpDecisions, InboxAndPacketAnsweredNoKeepsTheInbox) {
  PutInbox();
  WriteFile(Home("QWK/MYBBS.QWK"), "PK");
  host.ExpectMessage(kBothQuestion, ui::Answer::No);
  host.ExpectMessage("No welcome file found!");  // an INBOX without its welcome screen
  host.ExpectDialog("INFO", headless::PressOk());
  StartUp();
  EXPECT_TRUE(FileExists(Home("WORK/MESSAGES.DAT")));
  EXPECT_TRUE(FileExists(Home("QWK/MYBBS.QWK"))) << "the packet waits";
  EXPECT_TRUE(host.programs.empty());
  EXPECT_EQ(W().Parts().store.State().messageCount, 1);
  EXPECT_NE(W().Shared().edit.Text().find("Hello there."), std::string::npos);
}

// The expectations follow the order of the start-up: the question, the choice of packet, the
// unarchiver, the welcome screen of the fresh INBOX, and last the OUTBOX. WORK/REPLY holds a
// HEADERS.DAT of its own, which must stay although a file of that name in WORK is moved.
TEST_F(StartUpDecisions, InboxAndPacketAnsweredYesMovesTheInboxAndOpensThePacket) {
  PutInbox();
  // The whole packet goes to BACKUPS, not its two files; the OUTBOX and its records stay.
  WriteFile(Home("WORK/HEADERS.DAT"), "[80]\r\nSubject: the old board's\r\n");
  WriteFile(Home("WORK/DOOR.ID"), "DOOR = OLDDOOR\r\n");
  WriteFile(Home("WORK/MYBBS.MSG"), std::string(128, ' '));
  MakeDirs(Home("WORK/REPLY"));
  WriteFile(Home("WORK/REPLY/HEADERS.DAT"), "[80]\r\n");
  WriteFile(Home("QWK/MYBBS.QWK"), "PK");
  UnpackOnStart("Fresh packet message");
  host.ExpectMessage(kBothQuestion, ui::Answer::Yes);
  host.ExpectDialog("PACKET", PickFirstPacket());
  host.ExpectMessage("When PKUnzip finishes click on OK");
  host.ExpectMessage("No welcome file found!");  // an INBOX without its welcome screen
  host.ExpectDialog("INFO", headless::PressOk());
  host.ExpectMessage(kOutboxQuestion, ui::Answer::No);
  StartUp();
  // 384 bytes are three blocks of 128: the file's first block, the message header and one block of
  // text.
  EXPECT_EQ(ReadFile(Home("BACKUPS/MESSAGES.DAT")).size(), 384u);
  EXPECT_TRUE(FileExists(Home("BACKUPS/CONTROL.DAT")));
  EXPECT_TRUE(FileExists(Home("BACKUPS/HEADERS.DAT")));
  EXPECT_TRUE(FileExists(Home("BACKUPS/DOOR.ID")));
  EXPECT_TRUE(FileExists(Home("WORK/MYBBS.MSG")));
  EXPECT_TRUE(FileExists(Home("WORK/REPLY/HEADERS.DAT")));
  ASSERT_EQ(host.programs.size(), 1u);
  EXPECT_EQ(host.programs[0].commandText, "PKUNZIP");
  // The unarchiver runs in the QWK directory, so the packet goes by its bare name while WORK needs
  // its full path.
  EXPECT_EQ(host.programs[0].extraArguments, (std::vector<std::string>{"MYBBS.QWK", Home("WORK")}));
  EXPECT_EQ(host.programs[0].workingDirectory, Home("QWK"));
  EXPECT_EQ(W().Shared().settings.Kind(), DatabaseKind::Inbox);
  EXPECT_EQ(W().Shared().settings.currentHeader.subject.view().substr(0, 20),
            "Fresh packet message");
}

// An INBOX of CONTROL.DAT alone goes to the backups without the last backup's MESSAGES.DAT
// staying beside it.
TEST_F(StartUpDecisions, InboxReplacesTheLastInboxBackupWhole) {
  // The older backup is in small letters, so it has to be found in any case. The dialog is
  // cancelled so that no packet is unpacked and only the move itself shows in BACKUPS.
  WriteFile(Home("WORK/CONTROL.DAT"), ControlDat({}));
  WriteFile(Home("BACKUPS/control.dat"), "older board");
  WriteFile(Home("BACKUPS/messages.dat"), "older board's messages");
  WriteFile(Home("QWK/MYBBS.QWK"), "PK");
  host.ExpectMessage(kBothQuestion, ui::Answer::Yes);
  host.ExpectDialog("PACKET", headless::PressCancel());
  StartUp();
  EXPECT_EQ(ListDir(Home("BACKUPS")), std::vector<std::string>{"CONTROL.DAT"});
  EXPECT_EQ(ReadFile(Home("BACKUPS/CONTROL.DAT")), ControlDat({}));
}

// Without an INBOX there is nothing to move, so no question comes before the packet dialog.
// Cancelling it ends in the same place as having no packet at all.
TEST_F(StartUpDecisions, PacketWithoutInboxCancelledOpensTheTutorial) {
  WriteFile(Home("QWK/MYBBS.QWK"), "PK");
  host.ExpectDialog("PACKET", headless::PressCancel());
  StartUp();
  EXPECT_TRUE(host.programs.empty());
  EXPECT_EQ(W().Shared().settings.databaseFile.view(), "TUTORIAL.DB");
}

TEST_F(StartUpDecisions, InboxWithoutPacketOpensTheFolderOpenAtLastExit) {
  PutInbox();
  TestMessage a, b;
  a.subject = "Folder first";
  b.subject = "Folder second";
  WriteFile(Home("SAVED.DB"), MessageFile({a, b}, "Saved"));
  W().Shared().settings.homeDir.set(Home());
  host.ConfirmLoads();
  // wr.cfg says the folder SAVED.DB was open at message 2.
  {
    // A second window over the same home writes the settings file, in place of bytes made up by
    // hand. The kind, the file and the position must be set before SaveSettings(), and the block
    // ends before StartUp() so that this window is gone when the file is read.
    headless::ScriptedHost h;
    MainWindow w(h, Home());
    w.Shared().settings.homeDir.set(Home());
    w.Parts().packets.SetDefaultPaths();
    w.Shared().settings.SetKind(DatabaseKind::Folder);
    w.Shared().settings.databaseFile.set("SAVED.DB");
    w.Parts().store.RestorePosition(2);
    w.Parts().packets.SaveSettings();
  }
  host.ExpectMessage("No welcome file found!");  // an INBOX without its welcome screen
  host.ExpectDialog("INFO", headless::PressOk());
  StartUp();
  EXPECT_EQ(W().Shared().settings.Kind(), DatabaseKind::Folder);
  // Messages count from 1, so position 2 is the second one written, b, and not the third.
  EXPECT_EQ(W().Parts().store.State().currentNumber, 2);
  EXPECT_EQ(W().Shared().settings.currentHeader.subject.view().substr(0, 13), "Folder second");
}

// Two reply packets wait, but only MYBBS.REP belongs to the board whose INBOX is in WORK. The
// other may hold unsent mail for another board, so it must stay. The OUTBOX is asked about
// separately: Yes to the first question must not move MYBBS.MSG.
TEST_F(StartUpDecisions, ReplyPacketQuestionMovesOnlyTheBoardsOwnPacket) {
  PutInbox();
  WriteFile(Home("REP/OTHER.REP"), "PK");
  WriteFile(Home("REP/MYBBS.REP"), "PK");
  WriteFile(Home("WORK/MYBBS.MSG"), std::string(128, ' '));
  host.ExpectMessage("No welcome file found!");  // an INBOX without its welcome screen
  host.ExpectDialog("INFO", headless::PressOk());
  host.ExpectMessage(kRepQuestion, ui::Answer::Yes);
  // What moved out of sight is named.
  host.ExpectMessage("The reply packet MYBBS.REP is now in the backup dir:\r\n" +
                     Home("BACKUPS/MYBBS.REP"));
  host.ExpectMessage(kOutboxQuestion, ui::Answer::No);
  StartUp();
  EXPECT_TRUE(FileExists(Home("BACKUPS/MYBBS.REP")));
  EXPECT_TRUE(FileExists(Home("REP/OTHER.REP")));
  EXPECT_TRUE(FileExists(Home("WORK/MYBBS.MSG")));
  // Both questions that move unsent mail have No for their default: a Return pressed through
  // the start-up leaves the mail where it is.
  for (const auto& m : host.messages) {
    if (m.text == kRepQuestion || m.text == kOutboxQuestion) {
      EXPECT_EQ(m.buttons, ui::Buttons::YesNoDefaultNo) << m.text;
    }
  }
}

}  // namespace
}  // namespace wm::testing
