// Reply packets made through the main window, as the user makes them, read back by a board:
// a reader written from the formats (support/board_import.h) unpacks each with Debian's unzip
// and says what the board would post. Every message posted to its addressee with its whole
// subject, its HEADERS.DAT section at its header's offset with Utf8, QWKE lines only when the
// packet came with TOREADER.EXT and then first, no header lines in the posted text, one
// character set a reply, and a quoted paragraph whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "compose/send_dialog.h"
#include "packets/qwk.h"
#include "store_test_fixture.h"
#include "support/board_import.h"
#include "support/processes.h"

namespace wm::testing {
namespace {

const std::string kLongFrom = "Marianne Longfellow-Smythe of Somewhere";
const std::string kLongSubject = "A subject line much longer than twenty-five characters";
const std::string kTypedSubject = "A new long subject for conference two thousand one";

// A paragraph of one long line, as today's boards send them: 330 characters and more.
std::string Paragraph() {
  std::string p;
  for (int i = 0; p.size() < 330; ++i) p += "word" + std::to_string(i) + " ";
  p.pop_back();
  return p;
}

enum class Board { Neither, HeadersDat, HeadersAndQwke };

// What the board is to post for one reply.
struct Expected {
  long conference = 0;
  std::string to, subject;
  bool isPrivate = false;
  std::string replyTo;
  bool quotesParagraph = false;
  bool answersUtf8 = false;  // its text quotes the UTF-8 message
};

struct Case {
  const char* name;
  Board board;
  bool utf8Replies;  // the user asked for UTF-8 replies
  // The steps, by name: "new" (a new message to ALL with a short subject), "long" (a new
  // message with a long typed subject), "reply" (a quoted reply to the message with an id
  // and the paragraph), "private" (a reply to a private message), "utf8" (a quoted reply to
  // the UTF-8 message), "sort" (the OUTBOX sorted by subject), "trash" (its first reply
  // deleted).
  std::vector<std::string> steps;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class BoardReadsTheReplyPacket : public StoreTest, public ::testing::WithParamInterface<Case> {
 protected:
  BoardReadsTheReplyPacket() {
    W().Resized(1200, 474, false);
    W().Parts().packets.NameBoardFiles("MYBBS.MSG", "MYBBS.REP");
    W().Shared().settings.controlInfo.packetId.set("1,MYBBS");
    W().Shared().settings.currentTagline.set("Wrenmail: tested");
    W().Shared().settings.pathTable.repDir.set(Home("REP"));
    W().Shared().settings.pathTable.archiver.set("PKZIP");
    W().Parts().packets.ConferencesListed(2);
    MakeDirs(Home("REP"));
    Conferences({{"0", "Main"}, {"1", "General"}, {"2", "Cafe"}});
  }

  bool Reads() const { return GetParam().board != Board::Neither; }

  // The packet answered: 1 the long fields, an id and the paragraph; 2 private; 3 UTF-8.
  void LoadPacket() {
    TestMessage first, secret, utf8;
    first.from = kLongFrom.substr(0, 25);
    first.to = "JOHN DOE";
    first.subject = kLongSubject.substr(0, 25);
    first.conference = 1;
    first.lines = {"@MSGID: <101.general@mybbs>", "Hello John,", "", Paragraph(), "", "Marianne"};
    secret.status = '*';
    secret.from = "MARY SMITH";
    secret.to = "JOHN DOE";
    secret.subject = "Just us";
    secret.conference = 1;
    secret.lines = {"@MSGID: <102.general@mybbs>", "Just between us."};
    utf8.from = "\xC3\x89lise Dupont";
    utf8.to = "JOHN DOE";
    utf8.subject = "Caf\xC3\xA9";
    utf8.conference = 2;
    utf8.lines = {"@MSGID: <103.cafe@mybbs>",
                  "Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                  "e"};
    const std::vector<TestMessage> messages = {first, secret, utf8};
    if (Reads())
      WriteFile(Work("HEADERS.DAT"),
                HeadersDat(messages,
                           {{0,
                             {"Utf8: false", "Message-ID: <101.general@mybbs>",
                              "Sender: " + kLongFrom, "To: JOHN DOE", "Subject: " + kLongSubject},
                             {}},
                            {1, {"Utf8: false", "Sender: MARY SMITH"}, {}},
                            {2, {"Utf8: true", "Sender: \xC3\x89lise Dupont"}, {}}}));
    else
      utf8.lines.insert(utf8.lines.begin(),
                        "\x01"
                        "CHRS: UTF-8 4");
    if (GetParam().board == Board::HeadersAndQwke)
      WriteFile(Work("TOREADER.EXT"), "ALIAS JOHN DOE\r\nAREA 1 a\r\nAREA 2 a\r\n");
    if (GetParam().utf8Replies) {
      WriteFile(Home("wrview.cfg"), "Utf8Replies=on\r\n");
      W().Parts().display.LoadViewSwitches();
    }
    LoadInbox(MessageFile(messages));
  }

  // Send, with what the user does in its dialog and the question its OK asks, if any.
  void Send(const std::function<void(ui::Dialog&)>& inDialog, const std::string& question = {}) {
    host.ExpectDialog("MESSAGE", [inDialog](ui::Dialog& d) {
      inDialog(d);
      d.Command(ui::kDialogOk);
    });
    if (!question.empty()) host.ExpectMessage(question, ui::Answer::Yes);
    W().ButtonClicked(ids::kSendButton);
  }

  void NewMessage(const std::string& subject, long conference) {
    host.ExpectMessage("Clear edit box?", ui::Answer::Yes);
    W().ButtonClicked(ids::kClearButton);
    W().Shared().edit.ReplaceSelection("A brand new message.", true);
    // A board that reads no long field: the cut it will see is shown, and sent so.
    const std::string question =
        subject.size() > 25 && !Reads()
            ? "This board reads the first 25 characters of the subject:\r\n\"" +
                  subject.substr(0, 25) + "\"\r\nSend it so?"
            : std::string();
    const std::string conf = conference == 1 ? "General - 1" : "Cafe - 2";
    Send(
        [subject, conf](ui::Dialog& d) {
          d.List(send_dialog::kSubject).SetEditText(subject);
          d.List(send_dialog::kConference)
              .Select(d.List(send_dialog::kConference).FindPrefix(conf));
        },
        question);
    expected.push_back(
        {conference, "ALL", Reads() ? subject : subject.substr(0, 25), false, "", false, false});
  }

  void Reply(long n) {
    Show(n);
    W().Shared().edit.SetSelection(0, W().Shared().edit.Length());
    W().ButtonClicked(ids::kQuoteButton);
    W().Shared().edit.ReplaceSelection("My answer.", true);
    Send([](ui::Dialog&) {});
    Expected e;
    e.conference = n == 3 ? 2 : 1;
    e.isPrivate = n == 2;
    e.replyTo = n == 1   ? "<101.general@mybbs>"
                : n == 2 ? "<102.general@mybbs>"
                         : "<103.cafe@mybbs>";
    e.quotesParagraph = n == 1;
    e.answersUtf8 = n == 3;
    if (n == 1) {
      e.to = Reads() ? kLongFrom : kLongFrom.substr(0, 25);
      e.subject = Reads() ? kLongSubject : kLongSubject.substr(0, 25);
    } else if (n == 2) {
      e.to = "MARY SMITH";
      e.subject = "Just us";
    } else {
      // In the DOS set, unless the reply is UTF-8: then its section's values are too.
      const bool utf8 = GetParam().utf8Replies && Reads();
      e.to = Reads() ? (utf8 ? "\xC3\x89lise Dupont" : "\x90lise Dupont") : "\xC3\x89lise Dupont";
      e.subject = Reads() ? (utf8 ? "Caf\xC3\xA9" : "Caf\x82") : "Caf\xC3\xA9";
    }
    expected.push_back(e);
  }

  void SortOutbox() {
    host.ExpectMessageContaining("Database packed");
    PackOptions bySubject;
    bySubject.sortBy = SortField::Subject;
    ASSERT_EQ(W().Parts().store.PackNamedDatabase("OUTBOX", bySubject), PackResult::Packed);
    std::stable_sort(expected.begin(), expected.end(), [](const Expected& a, const Expected& b) {
      return ui::CompareNoCase(a.subject.substr(0, 25), b.subject.substr(0, 25)) < 0;
    });
  }

  void TrashFirstReply() {
    Load(DatabaseKind::Outbox, "MYBBS.MSG");
    Show(1);
    host.ExpectMessage("Delete this message from database?", ui::Answer::Yes);
    W().ButtonClicked(ids::kDeleteButton);
    expected.erase(expected.begin());
    LoadInbox(ReadFile(Work("MESSAGES.DAT")));
  }

  // Exit's export with the build's own pkzip; the reply packet made.
  std::string Export() {
#ifdef WRENMAIL_PKZIP
    host.onProgramEnd = [](const ui::ProgramLaunch& launch) {
      std::vector<std::string> argv = {WRENMAIL_PKZIP};
      argv.insert(argv.end(), launch.extraArguments.begin(), launch.extraArguments.end());
      ProgramRun run = RunProgram(argv);
      return ui::ProgramEnd{true, run.exitCode, run.output};
    };
#endif
    W().Parts().packets.ReplyWritten();
    host.ExpectMessage("The OUTBOX contains messages.\r\nExport them to a reply packet?",
                       ui::Answer::Yes);
    W().Parts().packets.ExportOutbox();
    return Home("REP/MYBBS.REP");
  }

  std::vector<Expected> expected;
};

bool ValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b < 0x80         ? 1
                          : (b >> 5) == 6  ? 2
                          : (b >> 4) == 14 ? 3
                          : (b >> 3) == 30 ? 4
                                           : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

TEST_P(BoardReadsTheReplyPacket, EveryReplyIsPostedAsTheUserWroteIt) {
#ifndef WRENMAIL_PKZIP
  GTEST_SKIP() << "the pkzip command is not built";
#endif
  if (RunProgram({"unzip", "-v"}).exitCode != 0) GTEST_SKIP() << "unzip is not installed";
  const Case& c = GetParam();
  LoadPacket();
  for (const std::string& step : c.steps) {
    if (step == "new") NewMessage("Hello all", 1);
    if (step == "long") NewMessage(kTypedSubject, 2);
    if (step == "reply") Reply(1);
    if (step == "private") Reply(2);
    if (step == "utf8") Reply(3);
    if (step == "sort") SortOutbox();
    if (step == "trash") TrashFirstReply();
  }
  const std::string rep = Export();
  ProgramRun test = RunProgram({"unzip", "-t", rep});
  ASSERT_EQ(test.exitCode, 0) << test.output;

  const bool qwkeUser = c.board == Board::HeadersAndQwke;
  BoardImport board = ImportReplyPacket(rep, Home("board"), "MYBBS", qwkeUser);
  ASSERT_EQ(board.error, "");
  EXPECT_EQ(board.refused, std::vector<std::string>{});
  EXPECT_EQ(board.entries, Reads() ? (std::vector<std::string>{"HEADERS.DAT", "MYBBS.MSG"})
                                   : std::vector<std::string>{"MYBBS.MSG"});
  ASSERT_EQ(board.posted.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("reply " + std::to_string(i + 1));
    const PostedMessage& m = board.posted[i];
    const Expected& e = expected[i];
    EXPECT_EQ(m.conference, e.conference);
    EXPECT_EQ(m.to, e.to);
    EXPECT_EQ(m.subject, e.subject);
    EXPECT_EQ(m.isPrivate, e.isPrivate);
    EXPECT_EQ(m.replyTo, e.replyTo);
    const bool utf8 = e.answersUtf8 && c.utf8Replies && Reads();
    if (Reads()) {
      // Its section, at its offset, says its character set.
      ASSERT_TRUE(m.utf8.has_value());
      EXPECT_EQ(*m.utf8, utf8);
      EXPECT_EQ(m.section.at("conference"), std::to_string(e.conference));
    } else {
      EXPECT_FALSE(m.utf8.has_value());
    }
    // QWKE lines only for a board that reads them, and then first; never posted as text.
    const bool qwkeLines = qwkeUser && (m.to.size() > 25 || m.subject.size() > 25);
    ASSERT_FALSE(m.body.empty());
    if (qwkeLines) {
      ASSERT_FALSE(m.topLines.empty());
      EXPECT_TRUE(m.topLines.front().starts_with("To:") ||
                  m.topLines.front().starts_with("Subject:"))
          << m.topLines.front();
    }
    if (!qwkeUser) {
      for (const std::string& line : m.topLines) EXPECT_TRUE(line.starts_with("@")) << line;
    }
    for (const char* stray : {"To:", "From:", "Subject:", "@"})
      EXPECT_FALSE(m.body.front().starts_with(stray)) << m.body.front();
    // One character set: the DOS set with 0xE3, or UTF-8 with LF throughout.
    std::string text;
    for (const std::string& line : m.body) text += line + "\n";
    if (utf8) {
      EXPECT_TRUE(ValidUtf8(text));
      EXPECT_NE(text.find("Caf\xC3\xA9 cr\xC3\xA8me"), std::string::npos) << text;
    } else if (e.answersUtf8) {
      EXPECT_NE(text.find("Caf\x82 cr\x8Ame"), std::string::npos) << text;
      EXPECT_EQ(text.find("\xC3\xA9"), std::string::npos) << text;
    }
    // The quoted paragraph whole, its words in order under the prefix.
    if (e.quotesParagraph) {
      std::string words;
      for (const std::string& line : m.body)
        if (line.starts_with("ML> word")) words += (words.empty() ? "" : " ") + line.substr(4);
      EXPECT_EQ(words, Paragraph());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Packets, BoardReadsTheReplyPacket,
    ::testing::Values(
        Case{"new_message", Board::HeadersDat, false, {"new"}},
        Case{"reply_with_id", Board::HeadersDat, false, {"reply"}},
        Case{"reply_with_id_qwke", Board::HeadersAndQwke, false, {"reply"}},
        Case{"reply_with_id_old_board", Board::Neither, false, {"reply"}},
        Case{"long_typed_subject", Board::HeadersDat, false, {"long"}},
        Case{"long_typed_subject_qwke", Board::HeadersAndQwke, false, {"long"}},
        Case{"long_typed_subject_old_board", Board::Neither, false, {"long"}},
        Case{"private_reply", Board::HeadersDat, false, {"private"}},
        Case{"utf8_reply_in_the_dos_set", Board::HeadersDat, false, {"utf8"}},
        Case{"utf8_reply_in_utf8", Board::HeadersDat, true, {"utf8"}},
        Case{"mixed_packet", Board::HeadersDat, true, {"new", "reply", "private", "utf8", "long"}},
        Case{"mixed_packet_qwke", Board::HeadersAndQwke, false, {"reply", "new", "utf8", "long"}},
        Case{"after_a_pack_and_a_trash",
             Board::HeadersDat,
             false,
             {"reply", "new", "private", "long", "sort", "trash"}},
        Case{"after_a_pack_and_a_trash_old_board",
             Board::Neither,
             false,
             {"reply", "new", "private", "sort", "trash"}}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace wm::testing
