// Today's packets through the main window: a packet with HEADERS.DAT and QWKE lines shows its
// long names and subjects in the lists and the header panel, its UTF-8 and CP437 texts in
// their character sets, no kludge lines in the colour view; a reply carries the id and the
// long fields; the thread view lists who answered whom.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "compose/send_dialog.h"
#include "packets/qwk.h"
#include "platform/headless/recording_canvas.h"
#include "store/long_fields.h"
#include "store/message_scanner.h"
#include "store_test_fixture.h"
#include "support/archives.h"

namespace wm::testing {
namespace {

using headless::DrawOp;
using headless::RecordingCanvas;

const std::string kLongFrom = "Somebody With A Very Long Name";
const std::string kLongSubject = "Git commit to main/sbbs/master: fix the long subjects";
const std::string kUtf8Text =
    "Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
    "e";
const std::string kBoxes = "\xC9\xCD\xCD\xBB \xBA box \xBA";

class Today : public StoreTest {
 protected:
  Today() {
    W().Resized(1200, 474, false);
    W().Parts().packets.NameBoardFiles("MYBBS.MSG", W().Parts().packets.State().repName);
    W().Shared().settings.controlInfo.packetId.set("1,MYBBS");
    W().Shared().settings.currentTagline.set("tested");
    Conferences({{"0", "Main"}});
  }

  // 1: long From and Subject, an id, kludge lines in its text; 2: UTF-8, answering 1 by id;
  // 3: CP437 frames; 4: no section, its long subject in QWKE lines ("Re:" of 1's).
  void LoadPacket(const std::string& lineEnd = "\r\n") {
    TestMessage first, utf8, boxes, qwke;
    first.from = kLongFrom;
    first.to = "ALL";
    first.subject = kLongSubject;
    first.lines = {"@MSGID: 1.general@testbbs", "Hello all.", "@VIA: testbbs 1/2", "\x01PID: x"};
    utf8.from = "Ren\xC3\xA9";
    utf8.to = "ALL";
    utf8.subject = "Cr\xC3\xA8me";
    utf8.lines = {kUtf8Text};
    boxes.subject = "Frames";
    boxes.lines = {kBoxes};
    qwke.from = "JOHN DOE";
    qwke.to = kLongFrom;
    qwke.subject = "Re: " + kLongSubject;
    qwke.lines = {"To: " + kLongFrom, "Subject: Re: " + kLongSubject, "", "A reply."};
    messages = {first, utf8, boxes, qwke};
    WriteFile(
        Work("HEADERS.DAT"),
        HeadersDat(messages,
                   {{0,
                     {"Message-ID: <1@testbbs>", "Subject: " + kLongSubject, "Sender: " + kLongFrom,
                      "To: All", "WhenWritten: 20260701024415+0000", "Utf8 = false"},
                     {}},
                    {1, {"In-Reply-To: <1@testbbs>", "Message-ID: <2@testbbs>", "Utf8 = true"}, {}},
                    {2, {"Utf8 = maybe"}, {}}},
                   lineEnd));
    LoadInbox(MessageFile(messages));
  }

  RecordingCanvas Painted() {
    RecordingCanvas canvas;
    W().Paint(canvas);
    return canvas;
  }
  static std::vector<const DrawOp*> AreaTexts(const RecordingCanvas& canvas) {
    std::vector<const DrawOp*> out;
    for (const DrawOp& op : canvas.ops)
      if (op.kind == DrawOp::Text && op.y >= 67) out.push_back(&op);
    return out;
  }
  static bool Drew(const RecordingCanvas& canvas, std::string_view text) {
    return std::any_of(canvas.ops.begin(), canvas.ops.end(), [&](const DrawOp& op) {
      return op.kind == DrawOp::Text && op.text.find(text) != std::string::npos;
    });
  }

  std::vector<TestMessage> messages;
};

TEST_F(Today, LongFieldsInTheListsAndTheHeaderPanel) {
  for (const char* lineEnd : {"\r\n", "\n"}) {
    SCOPED_TRACE(lineEnd[0] == '\r' ? "CR LF" : "LF");
    W().Parts().store.CollectNamesAgain();
    W().Shared().lists.nameList.Clear();
    W().Shared().lists.subjectList.Clear();
    LoadPacket(lineEnd);
    ASSERT_EQ(W().Parts().store.State().messageCount, 4);
    EXPECT_EQ(Entries(W().Shared().lists.summaryList),
              (std::vector<std::string>{"Somebody With > All : " + kLongSubject,
                                        "Ren\xC3\xA9  > ALL  : Cr\xC3\xA8me                   ",
                                        "SYSOP  > ALL  : Frames                   ",
                                        "JOHN DOE > Somebody With : Re: " + kLongSubject}));
    EXPECT_GE(FindExact(W().Shared().lists.nameList, kLongFrom), 0);
    EXPECT_GE(FindExact(W().Shared().lists.subjectList, kLongSubject), 0);
  }
  // The platform shows the UTF-8 message's line as UTF-8, the others in the DOS set.
  ASSERT_TRUE(W().Shared().lists.summaryList.utf8Entry);
  EXPECT_FALSE(W().Shared().lists.summaryList.utf8Entry(0));
  EXPECT_TRUE(W().Shared().lists.summaryList.utf8Entry(1));
  EXPECT_FALSE(W().Shared().lists.summaryList.utf8Entry(2));
  // The header blocks are as the board sent them.
  EXPECT_EQ(ReadFile(Work("MESSAGES.DAT")), MessageFile(messages));

  Show(1);
  RecordingCanvas wide = Painted();
  ASSERT_NE(wide.TextAt(75, 49), nullptr);
  EXPECT_EQ(wide.TextAt(75, 49)->text, kLongSubject);
  EXPECT_EQ(wide.TextAt(75, 35)->text, kLongFrom);
  // The right-hand column made room; its values keep their place beside it.
  const int right = 75 + 8 * (static_cast<int>(kLongSubject.size()) + 1);
  ASSERT_NE(wide.TextAt(right, 49), nullptr);
  EXPECT_EQ(wide.TextAt(right, 49)->text, "Status");
  EXPECT_NE(wide.TextAt(right + 65, 21), nullptr);
  // Narrow: cut with "...", the right column as far right as its values allow.
  W().Resized(712, 474, false);
  RecordingCanvas narrow = Painted();
  const int rightNarrow = 712 - 64 - 65 - 8 * 26;
  ASSERT_NE(narrow.TextAt(rightNarrow, 7), nullptr);
  EXPECT_EQ(narrow.TextAt(rightNarrow, 7)->text, "Num");
  const std::string cut = narrow.TextAt(75, 49)->text;
  EXPECT_TRUE(cut.ends_with("...")) << cut;
  EXPECT_EQ(cut.substr(0, cut.size() - 3), kLongSubject.substr(0, cut.size() - 3));
  EXPECT_LE(75 + 8 * static_cast<int>(cut.size()), rightNarrow);
  // The tooltip holds every value whole.
  std::string tip = W().Parts().display.HeaderPanelTooltip();
  EXPECT_NE(tip.find("Subj: " + kLongSubject), std::string::npos);
  EXPECT_NE(tip.find("From: " + kLongFrom), std::string::npos);
  EXPECT_NE(tip.find("Id: <1@testbbs>"), std::string::npos);

  // QWKE lines: the long subject, and the lines are no part of the message.
  W().Resized(1200, 474, false);
  Show(4);
  EXPECT_EQ(W().Shared().edit.Text(), "A reply.\r\n");
  EXPECT_EQ(Painted().TextAt(75, 49)->text, "Re: " + kLongSubject);
  EXPECT_EQ(Painted().TextAt(75, 21)->text, kLongFrom);
}

TEST_F(Today, KludgeLinesOutOfSightUnlessAsked) {
  LoadPacket();
  Show(1);
  // The edit box keeps them; the colour view leaves them out.
  EXPECT_EQ(W().Shared().edit.Text(),
            "@MSGID: 1.general@testbbs\r\nHello all.\r\n@VIA: testbbs 1/2\r\n\x01PID: x\r\n");
  RecordingCanvas hidden = Painted();  // the texts point into it
  auto texts = AreaTexts(hidden);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, "Hello all.");
  W().Command(menu::kKludgeLines);
  EXPECT_EQ(AreaTexts(Painted()).size(), 4u);
  W().Command(menu::kKludgeLines);
  EXPECT_EQ(AreaTexts(Painted()).size(), 1u);

  // A message of kludge lines only shows as empty.
  TestMessage only;
  only.lines = {"@MSGID: 9", "@TZ: c12c"};
  LoadFolder(MessageFile({only}));
  Show(1);
  EXPECT_TRUE(AreaTexts(Painted()).empty());
  EXPECT_EQ(W().Parts().display.MessageScrollRange().last, 0);
}

TEST_F(Today, EachTextInItsCharacterSet) {
  LoadPacket();
  Show(2);
  RecordingCanvas utf8 = Painted();
  auto texts = AreaTexts(utf8);
  ASSERT_EQ(texts.size(), 1u);
  // The bytes as the board sent them, drawn as UTF-8.
  EXPECT_EQ(texts[0]->text, kUtf8Text);
  EXPECT_EQ(texts[0]->encoding, ui::TextEncoding::Utf8);
  EXPECT_EQ(utf8.TextAt(75, 35)->encoding, ui::TextEncoding::Utf8);
  EXPECT_EQ(utf8.TextAt(10, 7)->encoding, ui::TextEncoding::Cp437);  // labels
  EXPECT_EQ(W().Shared().edit.Text(), kUtf8Text + "\r\n");

  Show(3);  // "Utf8 = maybe" is no yes
  RecordingCanvas dos = Painted();
  texts = AreaTexts(dos);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, kBoxes);
  EXPECT_EQ(texts[0]->encoding, ui::TextEncoding::Cp437);
}

// A board's coloured UTF-8 message: each character whole in its cell and its colour, on the
// window's own colour view; the same bytes marked as nothing are a cell a byte as ever.
TEST_F(Today, ColourCodesOfAUtf8MessageDrawWholeCharacters) {
  const std::string e = "\xC3\xA9", box = "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97";  // é, ╔═╗
  TestMessage at, ansi, dos;
  at.lines = {"@X0ECaf" + e + " @X1B" + box};
  ansi.lines = {"\x1b[1;32m" + box + "\x1b[0m " + e + "t" + e};
  dos.lines = at.lines;
  messages = {at, ansi, dos};
  WriteFile(Work("HEADERS.DAT"),
            HeadersDat(messages, {{0, {"Utf8 = true"}, {}}, {1, {"Utf8 = true"}, {}}}));
  LoadInbox(MessageFile(messages));
  struct Run {
    int x;
    std::string text;
    ui::Color color;
    bool operator==(const Run&) const = default;
  };
  auto runs = [&](long n) {
    Show(n);
    RecordingCanvas canvas = Painted();
    std::vector<Run> out;
    for (const DrawOp* op : AreaTexts(canvas)) {
      EXPECT_EQ(op->y, 71);
      EXPECT_EQ(op->encoding, n == 3 ? ui::TextEncoding::Cp437 : ui::TextEncoding::Utf8);
      out.push_back({op->x, op->text, op->color});
    }
    return out;
  };
  const ColorScheme& palette = W().Parts().display.State().colorScheme;
  EXPECT_EQ(runs(1), (std::vector<Run>{{3, "Caf" + e + " ", palette[14]}, {43, box, palette[11]}}));
  EXPECT_EQ(runs(2),
            (std::vector<Run>{{6, box, palette[10]}, {30, " " + e + "t" + e, palette[15]}}));
  EXPECT_EQ(runs(3), (std::vector<Run>{{3, "Caf" + e + " ", palette[14]}, {51, box, palette[11]}}));
}

// A board's text file is in the DOS set whatever the message shown before it.
TEST_F(Today, TextFileAfterAUtf8MessageIsInTheDosSet) {
  LoadPacket();
  Show(2);
  WriteFile(Work("BULLETIN.TXT"), kBoxes + "\r\n");
  W().Parts().display.ShowTextFile("bulletin.txt");
  RecordingCanvas canvas = Painted();
  auto texts = AreaTexts(canvas);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, kBoxes);
  EXPECT_EQ(texts[0]->encoding, ui::TextEncoding::Cp437);
  EXPECT_EQ(W().Shared().edit.Encoding(), ui::TextEncoding::Cp437);
  Show(2);  // and the message is UTF-8 again
  EXPECT_EQ(AreaTexts(Painted())[0]->encoding, ui::TextEncoding::Utf8);
  EXPECT_EQ(W().Shared().edit.Encoding(), ui::TextEncoding::Utf8);
}

TEST_F(Today, ThreadViewListsWhoAnsweredWhomAndNextFollowsIt) {
  LoadPacket();
  W().Command(menu::kThreadView);
  EXPECT_EQ(Entries(W().Shared().lists.summaryList),
            (std::vector<std::string>{
                "Somebody With > All : " + kLongSubject,
                "  \xE2\x94\x94 Ren\xC3\xA9  > ALL  : Cr\xC3\xA8me                   ",
                "  \xC0 JOHN DOE > Somebody With : Re: " + kLongSubject,
                "SYSOP  > ALL  : Frames                   "}));
  auto offsets = HeaderOffsets(messages);
  EXPECT_EQ(Entries(W().Shared().lists.offsetList),
            (std::vector<std::string>{std::to_string(offsets[0]), std::to_string(offsets[1]),
                                      std::to_string(offsets[3]), std::to_string(offsets[2])}));
  Show(2);
  EXPECT_EQ(W().Shared().edit.Text(), kUtf8Text + "\r\n");
  W().ButtonClicked(ids::kNextButton);
  EXPECT_EQ(W().Shared().edit.Text(), "A reply.\r\n");
  EXPECT_EQ(W().Shared().lists.summaryList.Selection(), 2);
  // Back to file order, on the same message.
  W().Command(menu::kThreadView);
  EXPECT_EQ(W().Shared().lists.summaryList.TextCopy(1),
            "Ren\xC3\xA9  > ALL  : Cr\xC3\xA8me                   ");
  EXPECT_EQ(W().Parts().store.State().currentNumber, 4);
  EXPECT_EQ(Entries(W().Shared().lists.offsetList)[3], std::to_string(offsets[3]));
}

// A packet with HEADERS.DAT: its board reads the reply's long fields there, and QWKE lines
// only when the packet came with TOREADER.EXT (they then stand first).
TEST_F(Today, ReplyCarriesTheIdAndTheLongFieldsWhereTheBoardReadsThemAndReadsBack) {
  for (bool qwke : {false, true}) {
    SCOPED_TRACE(qwke ? "with TOREADER.EXT" : "HEADERS.DAT alone");
    std::filesystem::remove(Work("MYBBS.MSG"));
    if (qwke) WriteFile(Work("TOREADER.EXT"), "ALIAS JOHN DOE\r\n");
    LoadPacket();
    Show(1);
    W().Shared().edit.SetSelection(0, W().Shared().edit.Length());
    W().ButtonClicked(ids::kQuoteButton);
    host.ExpectDialog("MESSAGE", [](ui::Dialog& d) {
      // The dialog holds the long forms the board reads; the header gets their cut.
      EXPECT_EQ(d.List(send_dialog::kTo).EditText(), kLongFrom);
      EXPECT_EQ(d.List(send_dialog::kSubject).EditText(), kLongSubject);
      d.Command(ui::kDialogOk);
    });
    W().ButtonClicked(ids::kSendButton);

    std::string outbox = ReadFile(Work("MYBBS.MSG"));
    ASSERT_EQ(outbox.size() % 128, 0u);
    const std::string header = outbox.substr(128, 128);
    EXPECT_EQ(header.substr(21, 25), "Somebody With A Very Long");
    EXPECT_EQ(header.substr(71, 25), "Git commit to main/sbbs/m");
    const std::string qwkeLines =
        qwke ? "To: " + kLongFrom + "\xE3Subject: " + kLongSubject + "\xE3" : std::string();
    const std::string top = qwkeLines + "@REPLY: <1@testbbs>\xE3" + (qwke ? "\xE3" : "") +
                            "SW> Hello all.\xE3";  // its @MSGID line not quoted
    EXPECT_EQ(outbox.substr(256, top.size()), top);
    EXPECT_EQ(ReadFile(Work("REPLY/HEADERS.DAT")),
              "[80]\r\nUtf8: false\r\nConference: 0\r\nTo: " + kLongFrom +
                  "\r\nSubject: " + kLongSubject + "\r\nIn-Reply-To: <1@testbbs>\r\n\r\n");

    // The project's own reader: the OUTBOX as a database shows the long fields.
    Load(DatabaseKind::Outbox, "MYBBS.MSG");
    ASSERT_EQ(W().Parts().store.State().messageCount, 1);
    EXPECT_EQ(W().Shared().lists.summaryList.TextCopy(0),
              "JOHN DOE > Somebody With : " + kLongSubject);
    Show(1);
    EXPECT_EQ(W().Shared().currentMessage.longFields.replyTo, "<1@testbbs>");
    EXPECT_EQ(W().Shared().currentMessage.longFields.to, kLongFrom);
    // Its QWKE lines are not shown.
    EXPECT_TRUE(W().Shared().edit.Text().starts_with("@REPLY: <1@testbbs>\r\nSW> Hello all."))
        << W().Shared().edit.Text();
  }
}

TEST_F(Today, ReplyPacketGetsAHeadersDatByDefaultForAPacketThatCameWithOne) {
  LoadPacket();
  EXPECT_TRUE(W().Parts().display.MenuItemChecked(menu::kReplyHeaders));
  auto reply = [&] {
    Show(1);
    W().Shared().edit.SetSelection(0, W().Shared().edit.Length());
    W().ButtonClicked(ids::kQuoteButton);
    host.ExpectDialog("MESSAGE", [](ui::Dialog& d) { d.Command(ui::kDialogOk); });
    W().ButtonClicked(ids::kSendButton);
  };
  reply();
  reply();
  const std::string section = "Utf8: false\r\nConference: 0\r\nTo: " + kLongFrom +
                              "\r\nSubject: " + kLongSubject +
                              "\r\nIn-Reply-To: <1@testbbs>\r\n\r\n";
  const std::string outbox = ReadFile(Work("MYBBS.MSG"));
  const std::size_t second =
      128 + 128 * static_cast<std::size_t>(BlockCount(outbox.substr(128 + 116, 6)));
  char name[32];
  std::snprintf(name, sizeof name, "[%zx]\r\n", second);
  EXPECT_EQ(ReadFile(Work("REPLY/HEADERS.DAT")), "[80]\r\n" + section + name + section);
  // The project's own reader finds both replies in it.
  LongFieldsTable table;
  table.ReadHeadersDat(ReadFile(Work("REPLY/HEADERS.DAT")));
  EXPECT_EQ(table.Find(128).subject, kLongSubject);
  EXPECT_EQ(table.Find(static_cast<std::uint32_t>(second)).replyTo, "<1@testbbs>");

  // The archiver gets it beside the OUTBOX.
  W().Parts().packets.NameBoardFiles(W().Parts().packets.State().outboxName, "MYBBS.REP");
  W().Shared().settings.pathTable.repDir.set(Home("REP"));
  W().Shared().settings.pathTable.archiver.set("PKZIP");
  host.ExpectMessage("The OUTBOX contains messages.\r\nExport them to a reply packet?",
                     ui::Answer::Yes);
  host.ExpectMessage("PKZip failed!");  // the scripted archiver makes no packet
  W().Parts().packets.ExportOutbox();
  ASSERT_EQ(host.programs.size(), 1u);
  EXPECT_EQ(host.programs[0].extraArguments,
            (std::vector<std::string>{Home("REP") + "/MYBBS.REP", Work("MYBBS.MSG"),
                                      Work("REPLY/HEADERS.DAT")}));

  // A new OUTBOX starts a new HEADERS.DAT: the old offsets were the old OUTBOX's.
  std::filesystem::remove(Work("MYBBS.MSG"));
  reply();
  EXPECT_EQ(ReadFile(Work("REPLY/HEADERS.DAT")), "[80]\r\n" + section);

  // The user's choice wins and lasts: off, a new OUTBOX's replies get none.
  host.ExpectMessageContaining("no HEADERS.DAT");
  W().Command(menu::kReplyHeaders);
  EXPECT_FALSE(W().Parts().display.MenuItemChecked(menu::kReplyHeaders));
  EXPECT_NE(ReadFile(Home("wrview.cfg")).find("ReplyHeaders=off\r\n"), std::string::npos);
  std::filesystem::remove(Work("MYBBS.MSG"));
  reply();
  EXPECT_FALSE(FileExists(Work("REPLY/HEADERS.DAT")));
}

TEST_F(Today, DeletingFromTheInboxMovesTheHeadersDatSectionsWithTheMessages) {
  LoadPacket();
  Show(2);
  host.ExpectMessage("Delete this message from database?", ui::Answer::Yes);
  W().ButtonClicked(ids::kDeleteButton);
  ASSERT_EQ(W().Parts().store.State().messageCount, 3);
  // The message after the one deleted moved up, and so did its section: not UTF-8.
  Show(2);
  EXPECT_EQ(W().Shared().edit.Text(), kBoxes + "\r\n");
  EXPECT_FALSE(W().Shared().currentMessage.longFields.utf8);
  Show(1);
  EXPECT_EQ(W().Shared().currentMessage.longFields.subject, kLongSubject);
  EXPECT_EQ(W().Shared().currentMessage.longFields.id, "<1@testbbs>");
  // The keys the program does not use are still there, and the deleted one's section is gone.
  std::string headers = ReadFile(Work("HEADERS.DAT"));
  EXPECT_NE(headers.find("WhenWritten: 20260701024415+0000"), std::string::npos);
  EXPECT_EQ(headers.find("<2@testbbs>"), std::string::npos);
  std::vector<TestMessage> left = {messages[0], messages[2], messages[3]};
  char name[32];
  std::snprintf(name, sizeof name, "[%x]", HeaderOffsets(left)[1]);
  EXPECT_NE(headers.find(std::string(name) + "\r\nUtf8 = maybe"), std::string::npos) << headers;
}

// Real packets: the long subject of a board's HEADERS.DAT, and another reader's QWKE replies
// opened as the OUTBOX.
TEST_F(Today, RealPacketsShowTheirLongFields) {
  const std::string fixtures = FixturesDir();
  if (fixtures.empty()) GTEST_SKIP() << "the shared fixtures folder is absent";
  const std::string board = fixtures + "/vision3/TESTBBS.QWK";
  const std::string replies = fixtures + "/multimail/mm052-EXTBBS.rep";
  if (!std::filesystem::exists(board) || !std::filesystem::exists(replies))
    GTEST_SKIP() << "the shared fixtures folder is absent";
  auto member = [](const std::string& zip, std::string_view wanted) {
    return ReadZipMember(zip, [wanted](std::string_view name) { return name == wanted; });
  };
  WriteFile(Work("HEADERS.DAT"), member(board, "HEADERS.DAT"));
  LoadInbox(member(board, "MESSAGES.DAT"));
  ASSERT_EQ(W().Parts().store.State().messageCount, 1);
  EXPECT_EQ(W().Shared().lists.summaryList.TextCopy(0),
            "Felonius > All : This is a very long subject!!!");
  Show(1);
  EXPECT_EQ(W().Shared().currentMessage.longFields.id, "<4.1@testbbs>");

  WriteFile(Work("MYBBS.MSG"), member(replies, "EXTBBS.MSG"));
  Load(DatabaseKind::Outbox, "MYBBS.MSG");
  ASSERT_EQ(W().Parts().store.State().messageCount, 2);
  const std::string first = W().Shared().lists.summaryList.TextCopy(0);
  EXPECT_TRUE(
      first.ends_with(" : Re: Conference may for - at name compress what little first can has"))
      << first;
  Show(1);
  EXPECT_FALSE(W().Shared().edit.Text().starts_with("Subject:"))
      << W().Shared().edit.Text().substr(0, 80);
  // Its quoted kludge lines ("BJ> @MSGID: ...") are quotes, shown as they are.
  EXPECT_NE(W().Shared().edit.Text().find("BJ> @MSGID: 2039.general@extbbs"), std::string::npos);
}

TEST_F(Today, WithoutAnyOfThisARepliesIsAsBefore) {
  TestMessage plain;
  plain.from = "MARY SMITH";
  plain.to = "JOHN DOE";
  plain.subject = "Bikes";
  plain.lines = {"Do you ride?"};
  LoadInbox(MessageFile({plain}));
  Show(1);
  W().Shared().edit.SetSelection(0, W().Shared().edit.Length());
  W().ButtonClicked(ids::kQuoteButton);
  host.ExpectDialog("MESSAGE", [](ui::Dialog& d) { d.Command(ui::kDialogOk); });
  W().ButtonClicked(ids::kSendButton);
  std::string outbox = ReadFile(Work("MYBBS.MSG"));
  EXPECT_EQ(outbox.substr(256, 17), "MS> Do you ride?\xE3");
}

}  // namespace
}  // namespace wm::testing
