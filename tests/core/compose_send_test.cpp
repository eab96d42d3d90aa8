// Send: the Send Message dialog, the reply written to the OUTBOX, and the reply packet made
// at exit.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "compose/quoting.h"
#include "compose/send_dialog.h"
#include "packets/qwk.h"
#include "store/message_scanner.h"
#include "store_test_fixture.h"

namespace wm::testing {
namespace {

namespace sd = send_dialog;

// Plays a user who reads a message, answers it and exports the replies, with a scripted host in
// place of a screen. The fixture loads one message, queues the answers to the dialogs and
// questions to come, clicks the window's buttons and then reads the OUTBOX back from disk. An
// answer has to be queued before the click that needs it. The Export tests start from an OUTBOX
// written this way and look at the program launched and the packet it leaves.
constexpr const char* kSelfQuestion = "Send a message to yourself??";
constexpr const char* kExportQuestion =
    "The OUTBOX contains messages.\r\nExport them to a reply packet?";

// Owns its text, since the source that the walk reads from is gone when Messages returns.
struct Written {
  MessageHeader header;
  std::string text;
};

// The messages of a message file, as the walk reads them.
std::vector<Written> Messages(const std::string& bytes) {
  std::vector<Written> out;
  MemorySource source(bytes);
  ScanCallbacks callbacks;
  callbacks.readText = true;
  callbacks.message = [&](const ScannedMessage& m) {
    out.push_back({MessageHeader::Read(m.header), std::string(m.text)});
  };
  ScanMessages(source, false, callbacks);
  return out;
}

class Send : public StoreTest {
 protected:
  Send() {
    // NameBoardFiles sets both names at once, so each call changes one and hands back the current
    // value of the other. The second call reads the OUTBOX name that the first has just set.
    W().Parts().packets.NameBoardFiles("MYBBS.MSG", W().Parts().packets.State().repName);
    W().Parts().packets.NameBoardFiles(W().Parts().packets.State().outboxName, "MYBBS.REP");
    W().Parts().packets.ConferencesListed(1);
    W().Shared().settings.controlInfo.packetId.set("1,MYBBS");
    W().Shared().settings.currentTagline.set("Wrenmail: tested");  // no tagline mode: it stays
    W().Shared().settings.pathTable.repDir.set(Home("REP"));
    // The command the host is expected to see launched; the Export tests decide what running it
    // does.
    W().Shared().settings.pathTable.archiver.set("PKZIP");
    MakeDirs(Home("REP"));
    Conferences({{"0", "Main"}, {"1", "Chat"}});
  }

  // Shows message 42 of MARY SMITH to the user, in conference 1.
  void ShowMessage(char status = ' ', std::vector<std::string> lines = {"Do you ride?"}) {
    TestMessage m;
    m.status = status;
    m.from = "MARY SMITH";
    m.to = "JOHN DOE";
    m.number = "42";
    m.subject = "Bikes";
    m.conference = 1;
    m.lines = std::move(lines);
    LoadInbox(MessageFile({m}));
    // This 1 is the message's place in the file, not its number, which is 42.
    Show(1);
  }

  // The Send Message dialog, played: the To text, Private or not, then OK.
  void ExpectSendDialog(std::string to = "MARY SMITH", bool isPrivate = false) {
    // The lambda runs later, when Send opens the dialog, so it holds copies of the arguments:
    // references to them would dangle by then.
    host.ExpectDialog("MESSAGE", [to, isPrivate](ui::Dialog& d) {
      d.List(sd::kTo).SetEditText(to);
      if (isPrivate) {
        // Both buttons are set, one off and one on, to leave the pair as a user's choice would.
        d.Button(sd::kPublic).SetChecked(false);
        d.Button(sd::kPrivate).SetChecked(true);
      }
      d.Command(ui::kDialogOk);
    });
  }

  // Reads the disk anew at each call, so a copy taken before a step can be compared with the file
  // after it.
  std::string Outbox() { return ReadFile(Work("MYBBS.MSG")); }
};

TEST_F(Send, QuotedReplyGoesToTheOutboxWithItsClosingBlock) {
  ShowMessage();
  W().Shared().edit.SetSelection(0, W().Shared().edit.Length());
  W().ButtonClicked(ids::kQuoteButton);
  host.ExpectDialog("MESSAGE", [](ui::Dialog& d) {
    EXPECT_EQ(d.List(sd::kTo).EditText(), "MARY SMITH");
    EXPECT_EQ(d.List(sd::kSubject).EditText(), "Bikes");
    EXPECT_TRUE(d.Button(sd::kPublic).Checked());
    auto& conf = d.List(sd::kConference);
    // A failed ASSERT in here leaves the lambda, not the test, and OK is then not pressed.
    ASSERT_EQ(conf.Count(), 2);
    ASSERT_GE(conf.Selection(), 0);
    EXPECT_EQ(conf.Text(conf.Selection()), "Chat - 1");  // the message's own
    EXPECT_EQ(d.Text(sd::kTagline).Text(), "Wrenmail: tested");
    d.Command(ui::kDialogOk);
  });
  W().ButtonClicked(ids::kSendButton);

  std::string outbox = Outbox();
  // A QWK message file consists of whole 128-byte blocks, and block 0 holds the board's id padded
  // with blanks: 5 characters and 123 blanks.
  ASSERT_EQ(outbox.size() % 128, 0u);
  EXPECT_EQ(outbox.substr(0, 128), "MYBBS" + std::string(123, ' '));
  auto messages = Messages(outbox);
  ASSERT_EQ(messages.size(), 1u);
  const MessageHeader& h = messages[0].header;
  EXPECT_EQ(h.status, " ");
  // Header fields are padded with blanks to their fixed width: 10 + 15, 8 + 17 and 5 + 20 all make
  // 25.
  EXPECT_EQ(h.to, "MARY SMITH" + std::string(15, ' '));
  EXPECT_EQ(h.from, "JOHN DOE" + std::string(17, ' '));
  EXPECT_EQ(h.subject, "Bikes" + std::string(20, ' '));
  EXPECT_EQ(h.reference, "42      ");  // it answers message 42
  EXPECT_EQ(h.conference, 1);
  // In a QWK reply this field carries the conference number, not a number of the message's own.
  EXPECT_EQ(h.number, "1      ");
  EXPECT_EQ(h.date, "06-05-94");  // the host's clock
  EXPECT_EQ(h.time, "09:07");
  // The box ended with a line break, so the quote has a second line with the prefix alone. The
  // first empty line follows the quote; the second is the caret's line, where nothing was typed
  // and which the closing block's leading break ends.
  std::string expected = std::string("MS> Do you ride?\xE3") + "MS> \xE3" + "\xE3" + "\xE3" +
                         "---\xE3" + TaglineLine("Wrenmail: tested") + "\xE3";
  EXPECT_EQ(messages[0].text.substr(0, expected.size()), expected);
  // Whatever follows the text up to the end of its last block must be blanks.
  EXPECT_EQ(messages[0].text.find_first_not_of(' ', expected.size()), std::string::npos);
  EXPECT_TRUE(W().Parts().display.State().colorTextView);
  EXPECT_FALSE(W().Shared().edit.Visible());
}

TEST_F(Send, PrivateGivesPlusAndTheSelfAddressedQuestionDecides) {
  ShowMessage();
  host.ExpectMessage(std::string(kClearQuestion), ui::Answer::Yes);
  W().ButtonClicked(ids::kClearButton);
  W().Shared().edit.ReplaceSelection("To myself.", true);

  ExpectSendDialog("JOHN DOE", true);
  // The question comes up after OK because the To name is the user's own.
  host.ExpectMessage(kSelfQuestion, ui::Answer::No);
  W().ButtonClicked(ids::kSendButton);
  EXPECT_FALSE(FileExists(Work("MYBBS.MSG"))) << "No writes nothing";

  // No left the text in the edit box, so the same reply can be sent again without being typed
  // anew.
  ExpectSendDialog("JOHN DOE", true);
  host.ExpectMessage(kSelfQuestion, ui::Answer::Yes);
  W().ButtonClicked(ids::kSendButton);
  auto messages = Messages(Outbox());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].header.status, "+");
  EXPECT_EQ(messages[0].header.reference, std::string(8, ' '));  // Clear answers nothing
}

TEST_F(Send, WithoutAPacketNothingIsWrittenAndTheEditBoxStays) {
  ShowMessage();
  // Takes the names away after the message is shown, so the box has text that could be lost.
  W().Parts().packets.NameBoardFiles("", "");
  std::string before = W().Shared().edit.Text();
  host.ExpectMessageContaining("There is no OUTBOX yet");
  W().ButtonClicked(ids::kSendButton);
  EXPECT_EQ(W().Shared().edit.Text(), before);
  // Looks at the whole directory, so a stray or half-written file would show as well as an OUTBOX.
  EXPECT_TRUE(ListDir(Work()) == std::vector<std::string>{"MESSAGES.DAT"});
}

TEST_F(Send, NoConferenceChosenSendsToTheConferenceOfTheMessageRead) {
  ShowMessage();
  host.ExpectDialog("MESSAGE", [](ui::Dialog& d) {
    d.List(sd::kTo).SetEditText("MARY SMITH");
    // Selecting -1 clears the choice, as if the user had picked no conference.
    d.List(sd::kConference).Select(-1);
    d.Command(ui::kDialogOk);
  });
  W().ButtonClicked(ids::kSendButton);
  auto messages = Messages(Outbox());
  ASSERT_EQ(messages.size(), 1u);
  // Conference 1 differs from the first one in the list, 0, so falling back to the first entry
  // would show.
  EXPECT_EQ(messages[0].header.conference, 1);
}

// A full disk leaves the OUTBOX as it was and the reply in the edit box, to be sent again.
TEST_F(Send, AFullDiskLeavesTheOutboxAndTheReply) {
  // A first reply is sent while the disk still has room, so there are earlier bytes that the
  // failed write could damage.
  ShowMessage();
  ExpectSendDialog();
  W().ButtonClicked(ids::kSendButton);
  const std::string outbox = Outbox();
  W().Shared().edit.SetText("Second reply.");
  // 100 bytes are less than one 128-byte block, so the disk fills before even the reply's header
  // is whole.
  W().Shared().fs.SetWriteFault(DiskFullAfter(100));
  ExpectSendDialog();
  host.ExpectMessageContaining("The reply could not be written to the OUTBOX MYBBS.MSG");
  W().ButtonClicked(ids::kSendButton);
  W().Shared().fs.SetWriteFault(nullptr);
  // Byte for byte the same: no part of the failed reply may stay behind, or the next walk would
  // stumble on it.
  EXPECT_EQ(Outbox(), outbox);
  EXPECT_EQ(W().Shared().edit.Text(), "Second reply.");
  EXPECT_TRUE(W().Shared().edit.Visible());
  EXPECT_FALSE(W().Closed());
}

TEST_F(Send, CancelSendsNothing) {
  ShowMessage();
  host.ExpectDialog("MESSAGE", headless::PressCancel());
  W().ButtonClicked(ids::kSendButton);
  EXPECT_FALSE(FileExists(Work("MYBBS.MSG")));
}

// Replies of two runs stand in one OUTBOX, which the walk reads back as a database.
TEST_F(Send, RepliesOfTwoRunsAreReadBackAsTheOutbox) {
  ShowMessage();
  ExpectSendDialog();
  W().ButtonClicked(ids::kSendButton);

  // The host is declared before the window that uses it, so it is destroyed after it.
  headless::ScriptedHost secondHost;
  secondHost.ConfirmLoads();
  MainWindow second(secondHost, Home());
  // The fixture prepared the first window alone; the second needs the same folders, user and board
  // id to reach the same OUTBOX.
  auto& s = second.Shared().settings;
  s.homeDir.set(Home());
  s.pathTable.workDir.set(Work());
  s.controlInfo.userName.set("JOHN DOE");
  s.controlInfo.packetId.set("1,MYBBS");
  second.Parts().packets.NameBoardFiles("MYBBS.MSG", "MYBBS.REP");
  second.Shared().edit.SetText("A second reply.");
  secondHost.ExpectDialog("MESSAGE", [](ui::Dialog& d) {
    d.List(sd::kTo).SetEditText("SYSOP");
    d.List(sd::kSubject).SetEditText("Another");
    d.Command(ui::kDialogOk);
  });
  second.ButtonClicked(ids::kSendButton);
  // This host belongs to the test, so its script has to be checked here for answers that were not
  // used.
  EXPECT_TRUE(secondHost.Unused().empty());

  Load(DatabaseKind::Outbox, "MYBBS.MSG");
  EXPECT_EQ(W().Parts().store.State().messageCount, 2);
  // The subjects come back at the full field width: 5 + 20 and 7 + 18 characters make 25.
  EXPECT_EQ(Entries(W().Shared().lists.summaryList),
            (std::vector<std::string>{"JOHN DOE > MARY SMITH : Bikes" + std::string(20, ' '),
                                      "JOHN DOE > SYSOP  : Another" + std::string(18, ' ')}));
}

// A long subject typed for a new message: whole where the board reads long fields, and where
// it reads neither the cut it will see is shown before anything is sent.
TEST_F(Send, ALongTypedSubjectIsKeptWhereTheBoardReadsItAndItsCutShownWhereNot) {
  const std::string typed = "A new long subject for conference two thousand one";
  // Clear asks before it empties the box, so each call queues its own Yes. The text typed
  // afterwards belongs to a new message, not to an answer.
  auto newMessage = [&] {
    ShowMessage();
    host.ExpectMessage(std::string(kClearQuestion), ui::Answer::Yes);
    W().ButtonClicked(ids::kClearButton);
    W().Shared().edit.ReplaceSelection("Hello.", true);
  };
  // Reads neither: No goes back to the dialog, whose text the user then shortens; a second
  // try sends the cut with Yes.
  newMessage();
  const std::string question = FieldCutQuestion("subject", 25, typed.substr(0, 25));
  EXPECT_EQ(question,
            "This board reads the first 25 characters of the subject:\r\n\"A new long subject "
            "for co\"\r\nSend it so?");
  // The dialog is queued before the question because the question comes up from the OK pressed
  // inside it.
  host.ExpectDialog("MESSAGE", [&](ui::Dialog& d) {
    d.List(sd::kSubject).SetEditText(typed);
    d.Command(ui::kDialogOk);
    EXPECT_FALSE(d.Ended()) << "No keeps the dialog open";
    // Nine characters fit the field, so the second OK ends the dialog with no further question.
    d.List(sd::kSubject).SetEditText("Short one");
    d.Command(ui::kDialogOk);
  });
  host.ExpectMessage(question, ui::Answer::No);
  W().ButtonClicked(ids::kSendButton);
  newMessage();
  host.ExpectDialog("MESSAGE", [&](ui::Dialog& d) {
    d.List(sd::kSubject).SetEditText(typed);
    d.Command(ui::kDialogOk);
  });
  host.ExpectMessage(question, ui::Answer::Yes);
  W().ButtonClicked(ids::kSendButton);
  auto messages = Messages(Outbox());
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].header.subject, "Short one" + std::string(16, ' '));
  EXPECT_EQ(messages[1].header.subject, typed.substr(0, 25));
  // A board that reads no QWKE lines would show one as part of the message, so the rest of the
  // subject must not be put into the text.
  EXPECT_EQ(messages[1].text.find("Subject:"), std::string::npos);
  EXPECT_FALSE(FileExists(Work("REPLY/HEADERS.DAT")));

  // The packet came with HEADERS.DAT: its board reads the subject whole there, no question.
  WriteFile(Work("HEADERS.DAT"), "[80]\r\nUtf8: false\r\n");
  newMessage();
  // No question is queued this time: the section can carry the whole subject, so nothing is cut
  // for this board.
  host.ExpectDialog("MESSAGE", [&](ui::Dialog& d) {
    d.List(sd::kSubject).SetEditText(typed);
    d.Command(ui::kDialogOk);
  });
  W().ButtonClicked(ids::kSendButton);
  messages = Messages(Outbox());
  ASSERT_EQ(messages.size(), 3u);
  // The fixed field is still cut to 25 characters; the whole subject stands in the section checked
  // next.
  EXPECT_EQ(messages[2].header.subject, typed.substr(0, 25));
  const std::string headers = ReadFile(Work("REPLY/HEADERS.DAT"));
  EXPECT_NE(headers.find("\r\nSubject: " + typed + "\r\n"), std::string::npos) << headers;
  EXPECT_NE(headers.find("\r\nSubject: Short one\r\n"), std::string::npos)
      << "the replies sent before get their sections too";
}

TEST_F(Send, APrivateMessageIsAnsweredPrivatelyANewMessagePublicly) {
  // The status '*' marks the message shown as private; the reply's own mark for private is '+'.
  ShowMessage('*', {"Just between us."});
  W().ButtonClicked(ids::kQuoteButton);
  host.ExpectDialog("MESSAGE", [](ui::Dialog& d) {
    EXPECT_TRUE(d.Button(sd::kPrivate).Checked());
    EXPECT_FALSE(d.Button(sd::kPublic).Checked());
    d.Command(ui::kDialogOk);
  });
  W().ButtonClicked(ids::kSendButton);
  // Sent without Quote, the reply answers the message shown: private too.
  Show(1);
  host.ExpectDialog("MESSAGE", [](ui::Dialog& d) {
    EXPECT_TRUE(d.Button(sd::kPrivate).Checked());
    // Without Quote the addressee is entered by hand, yet Private is already chosen from the
    // message shown.
    d.List(sd::kTo).SetEditText("MARY SMITH");
    d.Command(ui::kDialogOk);
  });
  W().ButtonClicked(ids::kSendButton);
  // Clear ends the answer to the private message, so the choice goes back to Public.
  host.ExpectMessage(std::string(kClearQuestion), ui::Answer::Yes);
  W().ButtonClicked(ids::kClearButton);
  W().Shared().edit.ReplaceSelection("To all.", true);
  host.ExpectDialog("MESSAGE", [](ui::Dialog& d) {
    EXPECT_TRUE(d.Button(sd::kPublic).Checked());
    d.Command(ui::kDialogOk);
  });
  W().ButtonClicked(ids::kSendButton);
  auto messages = Messages(Outbox());
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].header.status, "+");
  EXPECT_EQ(messages[1].header.status, "+");
  EXPECT_EQ(messages[2].header.status, " ");
}

// Mess+ right after Send keeps the reply as the OUTBOX holds it, its time and kludge lines
// included; once the user changes the edit box, the box's lines go as before.
TEST_F(Send, MessPlusAfterSendKeepsTheReplyAsSent) {
  // The message's @MSGID line gives the reply its @REPLY line, which is not part of the edit box
  // and would be lost if the box alone were saved.
  ShowMessage(' ', {"@MSGID: <42@mybbs>", "Do you ride?"});
  W().ButtonClicked(ids::kQuoteButton);
  ExpectSendDialog();
  W().ButtonClicked(ids::kSendButton);
  // Block 0 is left out of the comparison because it belongs to the file and not to the reply.
  const std::string sent = Outbox().substr(kBlockSize);
  ASSERT_NE(sent.find("@REPLY: <42@mybbs>"), std::string::npos);
  host.now.minute += 1;  // a minute later
  ASSERT_TRUE(W().Parts().store.SaveShownMessage("KEPT.DB", "Kept"));
  // Equal bytes mean equal times too: a message made anew from the box would carry the later
  // minute.
  EXPECT_EQ(ReadFile(Home("KEPT.DB")).substr(kBlockSize), sent);

  // One character is enough to make the box differ from what was sent.
  W().Shared().edit.ReplaceSelection("!", true);
  ASSERT_TRUE(W().Parts().store.SaveShownMessage("KEPT.DB", "Kept"));
  auto kept = Messages(ReadFile(Home("KEPT.DB")));
  // The second save is added to the same file, so the changed text is message 1, counting from 0.
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[1].text.find("@REPLY:"), std::string::npos) << "the box's lines, as before";
}

// ---- the reply packet ----

class Export : public Send {
 protected:
  void WriteOutbox() {
    ShowMessage();
    ExpectSendDialog();
    W().ButtonClicked(ids::kSendButton);
    W().Parts().packets.ReplyWritten();
  }
  // Runs the build's own pkzip for the archiver and waits for it.
  bool UseRealArchiver() {
#ifdef WRENMAIL_PKZIP
    // The host calls this where a launched program would end, so the archiver really runs at that
    // moment and its packet exists when the export goes on.
    host.onProgramEnd = [](const ui::ProgramLaunch& launch) {
      pid_t pid = ::fork();
      if (pid == 0) {
        std::vector<std::string> args = {WRENMAIL_PKZIP};
        args.insert(args.end(), launch.extraArguments.begin(), launch.extraArguments.end());
        // The pointers are taken after args is complete, since adding to it could move the
        // strings. The null at the end is what execv needs to find the end of the list.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The child changes to the launch's directory first, so relative names mean the same
        // there. If either call fails it leaves by _exit, which keeps the forked copy of the test
        // from running on or cleaning up.
        if (::chdir(launch.workingDirectory.c_str()) == 0) ::execv(argv[0], argv.data());
        ::_exit(127);
      }
      int status = 0;
      ::waitpid(pid, &status, 0);
      // A child ended by a signal has no exit status and is reported as -1, so it cannot pass for
      // success.
      return ui::ProgramEnd{true, WIFEXITED(status) ? WEXITSTATUS(status) : -1, ""};
    };
    return true;
#else
    // Without a built pkzip nothing is put in the archiver's place; the tests that need one skip
    // themselves.
    return false;
#endif
  }
};

// The reply packet is a standard ZIP: Debian's unzip gives back the OUTBOX byte for byte.
TEST_F(Export, ReplyPacketHoldsTheOutboxForAnyUnzip) {
  if (!UseRealArchiver()) GTEST_SKIP() << "the pkzip command is not built";
  if (std::system("unzip -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "unzip is not installed";
  WriteOutbox();
  host.ExpectMessage(kExportQuestion, ui::Answer::Yes);
  W().Parts().packets.ExportOutbox();
  ASSERT_EQ(host.programs.size(), 1u);
  EXPECT_EQ(host.programs[0].commandText, "PKZIP");
  // The packet to make comes first, then the file to put in it, both with their full paths.
  EXPECT_EQ(host.programs[0].extraArguments,
            (std::vector<std::string>{Home("REP/MYBBS.REP"), Work("MYBBS.MSG")}));
  ASSERT_TRUE(FileExists(Home("REP/MYBBS.REP")));
  std::string out = Home("unzipped.msg");
  // With -p unzip writes the member's bytes to standard output, so the redirection catches exactly
  // what was packed.
  std::string command = "unzip -p '" + Home("REP/MYBBS.REP") + "' MYBBS.MSG > '" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(out), Outbox());
  EXPECT_TRUE(FileExists(Work("MYBBS.MSG"))) << "the OUTBOX stays for the next start";
}

TEST_F(Export, AnArchiverThatFailsIsReportedAndNoIsQuiet) {
  WriteOutbox();
  // The program is reported as started but ending with status 6, and its own words are to stand on
  // the second line of the message.
  host.onProgramEnd = [](const ui::ProgramLaunch&) {
    return ui::ProgramEnd{true, 6, "cannot write to REP"};
  };
  host.ExpectMessage(kExportQuestion, ui::Answer::Yes);
  host.ExpectMessage("PKZip failed!\r\ncannot write to REP");
  W().Parts().packets.ExportOutbox();
  // An archiver that says it succeeded but left no packet is no success either.
  host.onProgramEnd = nullptr;
  host.ExpectMessage(kExportQuestion, ui::Answer::Yes);
  // The program has no words to add this time, so the message is one line; what gives the failure
  // away is that no packet exists.
  host.ExpectMessage("PKZip failed!");
  W().Parts().packets.ExportOutbox();
  host.ExpectMessage(kExportQuestion, ui::Answer::No);
  W().Parts().packets.ExportOutbox();
  // Three exports but two launches: the one answered No did not start the archiver.
  EXPECT_EQ(host.programs.size(), 2u);
  EXPECT_TRUE(FileExists(Work("MYBBS.MSG")));
}

// Replies to a board read before this one are offered too, after the board's own, each to
// its own board's reply packet; an OUTBOX of block 0 alone holds none.
TEST_F(Export, EveryOutboxWithRepliesIsOfferedWhicheverPacketItCameWith) {
  if (!UseRealArchiver()) GTEST_SKIP() << "the pkzip command is not built";
  if (std::system("unzip -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "unzip is not installed";
  WriteOutbox();
  // The same bytes under another file name: block 0 still says MYBBS, so the name OTHERBBS in the
  // question has to come from the file's name.
  const std::string other = Outbox();
  WriteFile(Work("OTHERBBS.MSG"), other);
  // Exactly one block, so there is no room for a reply, and no question is queued for this file.
  WriteFile(Work("EMPTY.MSG"), std::string(kBlockSize, ' '));
  host.ExpectMessage(kExportQuestion, ui::Answer::No);
  host.ExpectMessage(
      "The OUTBOX of OTHERBBS (OTHERBBS.MSG) contains messages.\r\nExport them to a reply "
      "packet?",
      ui::Answer::Yes);
  W().Parts().packets.ExportOutbox();
  // One launch for the two boards offered: No to the first does not stop the second from being
  // asked about.
  ASSERT_EQ(host.programs.size(), 1u);
  EXPECT_EQ(host.programs[0].extraArguments,
            (std::vector<std::string>{Home("REP/OTHERBBS.REP"), Work("OTHERBBS.MSG")}));
  const std::string out = Home("unzipped.msg");
  const std::string command =
      "unzip -p '" + Home("REP/OTHERBBS.REP") + "' OTHERBBS.MSG > '" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The packet must hold the other board's file under its own name, with its bytes unchanged.
  EXPECT_EQ(ReadFile(out), other);
  EXPECT_FALSE(FileExists(Home("REP/MYBBS.REP")));
  // Both questions were asked, so the board's own OUTBOX was offered and declined, not passed
  // over.
  EXPECT_TRUE(host.Unused().empty());
}

}  // namespace
}  // namespace wm::testing
