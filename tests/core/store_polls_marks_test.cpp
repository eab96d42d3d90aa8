// Polls, votes and read marks in the main window: a packet with VOTING.DAT lists its messages
// and polls (never its ballots), shows a poll with its tallies and a message's votes; a
// ballot and a vote go into the reply packet as the board reads them; what was read stays
// read across a restart and a sort, with Next Unread, Mark Unread and Mark Conference Read.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "packets/qwk.h"
#include "platform/headless/recording_canvas.h"
#include "resources/ids.h"
#include "store/folders.h"
#include "store/vote_dialog.h"
#include "store_test_fixture.h"
#include "support/archives.h"
#include "support/processes.h"

namespace wm::testing {
namespace {

std::string Hex(std::uint32_t offset) {
  char b[16];
  std::snprintf(b, sizeof b, "%x", offset);
  return b;
}

TestMessage VoteRecord(std::string from, std::string subject, int conference) {
  TestMessage m;
  m.status = 'V';
  m.from = std::move(from);
  m.subject = std::move(subject);
  m.conference = conference;
  m.lines.clear();  // one block
  return m;
}

TestMessage Posted(std::string from, std::string subject, int conference, std::string text) {
  TestMessage m;
  m.from = std::move(from);
  m.subject = std::move(subject);
  m.conference = conference;
  m.lines = {std::move(text)};
  return m;
}

// A board's VOTING.DAT, read independently of the program: each record's offset section and
// the section after it, the second's name and keys (keys in capitals, values trimmed).
struct VotingSection {
  std::uint32_t offset = 0;
  std::string name;
  std::map<std::string, std::string> keys;
};
std::vector<VotingSection> ReadVotingSections(const std::string& bytes) {
  std::vector<VotingSection> out;
  std::size_t at = 0;
  bool named = false;
  while (at < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(at, end - at);
    at = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      const std::string name = line.substr(1, line.size() - 2);
      if (name.find(':') == std::string::npos) {
        out.push_back({static_cast<std::uint32_t>(std::stoul(name, nullptr, 16)), "", {}});
        named = false;
      } else if (!out.empty() && !named) {
        out.back().name = name;
        named = true;
      }
      continue;
    }
    const std::size_t split = line.find_first_of("=:");
    if (out.empty() || !named || split == std::string::npos) continue;
    auto trim = [](std::string s) {
      s.erase(0, s.find_first_not_of(' '));
      s.erase(s.find_last_not_of(' ') + 1);
      return s;
    };
    std::string key = trim(line.substr(0, split));
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    out.back().keys[key] = trim(line.substr(split + 1));
  }
  return out;
}

class PollsAndMarks : public StoreTest {
 protected:
  PollsAndMarks() {
    W().Resized(712, 474, false);
    W().Shared().settings.controlInfo.packetId.set("1,MYBBS");
    W().Parts().packets.NameBoardFiles("MYBBS.MSG", "MYBBS.REP");
    Conferences({{"1", "General"}, {"2", "Chat"}});
  }

  // A message, a poll of three answers, two ballots on it, an up vote and a down vote on the
  // message, a message in Chat, and one in General without an id.
  void WritePacket() {
    messages = {Posted("ANN", "Coffee or tea?", 1, "Tea, of course."),
                VoteRecord("SYSOP", "Best editor?", 1),
                VoteRecord("BOB", "Best editor?", 1),
                VoteRecord("CID", "Best editor?", 1),
                VoteRecord("DAN", "Coffee or tea?", 1),
                VoteRecord("EVE", "Coffee or tea?", 1),
                Posted("FAY", "Chat here", 2, "Hello chat."),
                Posted("GUS", "No id", 1, "Old board.")};
    at = HeaderOffsets(messages);
    WriteFile(Work("HEADERS.DAT"), HeadersDat(messages, {{0, {"Message-ID: <11.general@bbs>"}, {}},
                                                         {1, {"Message-ID: <12.general@bbs>"}, {}},
                                                         {6, {"Message-ID: <30.chat@bbs>"}, {}}}));
    std::string voting = "[" + Hex(at[1]) +
                         "]\r\n[poll:<12.general@bbs>]\r\nMaxVotes = 2\r\n"
                         "PollAnswer0 = vi\r\nPollAnswer1 = emacs\r\nPollAnswer2 = ed\r\n"
                         "Subject: Best editor?\r\nSender: SYSOP\r\nConference: 1\r\n\r\n";
    auto vote = [&](int k, const std::string& what, const std::string& replyTo) {
      voting += "[" + Hex(at[static_cast<std::size_t>(k)]) + "]\r\n[vote:<" +
                std::to_string(k + 40) + ".general@bbs>]\r\n" + what +
                "\r\nIn-Reply-To: " + replyTo + "\r\nSender: " + messages[k].from +
                "\r\nConference: 1\r\n\r\n";
    };
    vote(2, "Votes = 0x3", "<12.general@bbs>");
    vote(3, "Votes = 0x2", "<12.general@bbs>");
    vote(4, "UpVote = true", "<11.general@bbs>");
    vote(5, "DownVote = true", "<11.general@bbs>");
    WriteFile(Work("VOTING.DAT"), voting);
    WriteFile(Work("MESSAGES.DAT"), MessageFile(messages));
  }
  void LoadPacket() { Load(DatabaseKind::Inbox, "MESSAGES.DAT"); }

  headless::RecordingCanvas Painted() {
    headless::RecordingCanvas canvas;
    W().Paint(canvas);
    return canvas;
  }
  static bool Drew(const headless::RecordingCanvas& canvas, std::string_view text) {
    return std::any_of(canvas.ops.begin(), canvas.ops.end(), [&](const headless::DrawOp& op) {
      return op.kind == headless::DrawOp::Text && op.text.find(text) != std::string::npos;
    });
  }
  // What the summary list shows of entry i: its read mark, then its text.
  std::string SummaryShown(int i) {
    const ui::ListControl& l = W().Shared().lists.summaryList;
    return (l.entryPrefix ? l.entryPrefix(i) : "") + l.TextCopy(i);
  }
  std::vector<std::string> ConferencesShown() {
    const ui::ListControl& l = W().Shared().lists.dbConferenceList;
    std::vector<std::string> out;
    for (int i = 0; i < l.Count(); ++i)
      out.push_back(l.TextCopy(i) + (l.entrySuffix ? l.entrySuffix(i) : ""));
    return out;
  }
  // A new run of the program in the same home directory.
  void Restart() {
    window = std::make_unique<MainWindow>(host, Home());
    W().Shared().settings.homeDir.set(Home());
    W().Shared().settings.pathTable.workDir.set(Work());
    W().Shared().settings.controlInfo.userName.set("JOHN DOE");
    W().Shared().settings.controlInfo.packetId.set("1,MYBBS");
    W().Parts().packets.NameBoardFiles("MYBBS.MSG", "MYBBS.REP");
    W().Resized(712, 474, false);
    Conferences({{"1", "General"}, {"2", "Chat"}});
  }

  std::vector<TestMessage> messages;
  std::vector<std::uint32_t> at;
};

TEST_F(PollsAndMarks, APollWithThreeAnswersAndTwoBallotsShowsAsAPollWithItsTallies) {
  WritePacket();
  LoadPacket();
  // The ballots and votes are no messages: four are listed, and counted for Packet Info.
  ASSERT_EQ(W().Parts().store.State().messageCount, 4);
  EXPECT_EQ(W().Shared().settings.controlInfo.messages.str(), "4");
  EXPECT_EQ(W().Shared().lists.summaryList.Count(), 4);
  EXPECT_EQ(W().Shared().lists.offsetList.TextCopy(1), std::to_string(at[1]));
  EXPECT_EQ(W().Shared().lists.offsetList.TextCopy(2), std::to_string(at[6]));

  Show(2);
  EXPECT_EQ(W().Shared().edit.Text(),
            "Poll: Best editor?\r\n"
            " 1. vi                                   1 vote\r\n"
            " 2. emacs                                2 votes\r\n"
            " 3. ed                                   0 votes\r\n"
            "2 ballots. Choose up to 2 answers.\r\n");
  headless::RecordingCanvas canvas = Painted();
  EXPECT_TRUE(Drew(canvas, "Poll: Best editor?"));
  EXPECT_TRUE(Drew(canvas, " 2. emacs                                2 votes"));

  // The message voted on carries its votes in the header panel, after its status.
  Show(1);
  canvas = Painted();
  const headless::DrawOp* status = canvas.TextAt(365, 49);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text, "Public, Read");
  const headless::DrawOp* votes = canvas.TextAt(365 + 8 * 14, 49);
  ASSERT_NE(votes, nullptr);
  EXPECT_EQ(votes->text, "+1 -1");
  EXPECT_NE(W().Parts().display.HeaderPanelTooltip().find("\r\nVotes: +1 -1"), std::string::npos);
}

// A ballot and a vote in the reply packet: the OUTBOX gets a record of one block for each,
// REPLY/VOTING.DAT their sections, and the reply packet both; read back here from the bytes.
TEST_F(PollsAndMarks, AVoteGoesIntoTheReplyPacketAsTheBoardReadsIt) {
  WritePacket();
  LoadPacket();
  host.now = {2024, 1, 5, 9, 30, 0};
  Show(2);
  // More answers than the poll allows: said, and the dialog stays for another choice.
  host.ExpectDialog("VOTE", [&](ui::Dialog& d) {
    EXPECT_EQ(d.Text(vote_dialog::kQuestion).Text(), "Best editor?");
    EXPECT_EQ(d.Button(vote_dialog::kFirstAnswer + 1).Text(), "2. emacs");
    EXPECT_FALSE(d.Button(vote_dialog::kFirstAnswer + 3).Visible());
    for (int i = 0; i < 3; ++i) d.Button(vote_dialog::kFirstAnswer + i).SetChecked(true);
    host.ExpectMessage("The poll allows 2 answers.");
    d.Command(ui::kDialogOk);
    EXPECT_FALSE(d.Ended());
    d.Button(vote_dialog::kFirstAnswer + 1).SetChecked(false);
    host.ExpectMessageContaining("Your ballot is in the OUTBOX");
    d.Command(ui::kDialogOk);
  });
  W().Command(menu::kVote);
  Show(1);
  host.ExpectMessageContaining("Your vote is in the OUTBOX");
  W().Command(menu::kUpVote);

  // Without an id the board could not find the message.
  Show(4);
  host.ExpectMessage("This message has no id the board could find it by: it cannot be voted on.");
  W().Command(menu::kDownVote);
  host.ExpectMessage("The message shown is no poll: Up-vote or Down-vote votes on a message.");
  W().Command(menu::kVote);

  // The reply packet, made by the build's own PKZIP and read by libarchive.
#ifndef WRENMAIL_PKZIP
  GTEST_SKIP() << "the pkzip command is not built";
#else
  host.onProgramEnd = [](const ui::ProgramLaunch& launch) {
    std::vector<std::string> argv = {WRENMAIL_PKZIP};
    argv.insert(argv.end(), launch.extraArguments.begin(), launch.extraArguments.end());
    const ProgramRun run = RunProgram(argv);
    return ui::ProgramEnd{true, run.exitCode, run.output};
  };
  W().Shared().settings.pathTable.repDir.set(Home("REP"));
  MakeDirs(Home("REP"));
  W().Shared().settings.pathTable.archiver.set("PKZIP");
  host.ExpectMessage("The OUTBOX contains messages.\r\nExport them to a reply packet?",
                     ui::Answer::Yes);
  W().Parts().packets.ExportOutbox();
  auto member = [&](std::string_view wanted) {
    return ReadZipMember(Home("REP/MYBBS.REP"),
                         [&](std::string_view name) { return name == wanted; });
  };
  const std::string outbox = member("MYBBS.MSG");
  const std::vector<VotingSection> sections = ReadVotingSections(member("VOTING.DAT"));
  ASSERT_EQ(outbox, ReadFile(Work("MYBBS.MSG")));
  ASSERT_EQ(outbox.size(), 3u * 128) << "block 0 and a block a vote";
  ASSERT_EQ(sections.size(), 2u);

  // Each section names a record of one block, status V, in the conference voted in, from the
  // user to the author of what he voted on.
  for (const VotingSection& s : sections) {
    ASSERT_LT(s.offset + 128, outbox.size() + 1);
    const std::string header = outbox.substr(s.offset, 128);
    EXPECT_EQ(header[0], 'V');
    EXPECT_EQ(header.substr(116, 6), "1     ") << "one block";
    EXPECT_EQ(
        static_cast<unsigned char>(header[123]) | static_cast<unsigned char>(header[124]) << 8, 1);
    EXPECT_EQ(header.substr(46, 8), "JOHN DOE");
    EXPECT_EQ(s.name.rfind("vote:<", 0), 0u) << s.name;
    EXPECT_EQ(s.keys.at("SENDER"), "JOHN DOE") << "a board ignores a vote without Sender";
    EXPECT_EQ(s.keys.at("CONFERENCE"), "1");
    EXPECT_EQ(s.keys.at("WHENWRITTEN").substr(0, 14), "20240105093000");
  }
  EXPECT_EQ(sections[0].offset, 128u);
  EXPECT_EQ(outbox.substr(128 + 21, 8), "SYSOP   ") << "to the pollster";
  EXPECT_EQ(sections[0].keys.at("IN-REPLY-TO"), "<12.general@bbs>");
  EXPECT_EQ(sections[0].keys.at("VOTES"), "0x5") << "answers 1 and 3";
  EXPECT_EQ(sections[1].offset, 256u);
  EXPECT_EQ(sections[1].keys.at("IN-REPLY-TO"), "<11.general@bbs>");
  EXPECT_EQ(sections[1].keys.at("UPVOTE"), "true");
  EXPECT_EQ(sections[0].name == sections[1].name, false) << "each vote its own id";
#endif
}

// Trash in the OUTBOX takes a vote's sections with it, and moves those of the votes after it.
TEST_F(PollsAndMarks, TheOutboxsVotingDatFollowsItsRecords) {
  WritePacket();
  LoadPacket();
  for (int k : {1, 3}) {
    Show(k);
    host.ExpectMessageContaining("Your vote is in the OUTBOX");
    W().Command(menu::kUpVote);
  }
  ASSERT_EQ(ReadVotingSections(ReadFile(Work("REPLY/VOTING.DAT"))).size(), 2u);
  Load(DatabaseKind::Outbox, "MYBBS.MSG");
  ASSERT_EQ(W().Parts().store.State().messageCount, 2) << "the user's votes are his to see";
  Show(1);
  host.ExpectMessage("Delete this message from database?", ui::Answer::Yes);
  W().ButtonClicked(ids::kDeleteButton);
  const std::vector<VotingSection> left = ReadVotingSections(ReadFile(Work("REPLY/VOTING.DAT")));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].offset, 128u) << "moved up with its record";
  EXPECT_EQ(left[0].keys.at("IN-REPLY-TO"), "<30.chat@bbs>");
}

// A sort of the INBOX keeps VOTING.DAT with the records: the ballots stay hidden, the poll a
// poll.
TEST_F(PollsAndMarks, ASortOfTheInboxKeepsThePollsInPlace) {
  WritePacket();
  PackOptions sort;
  sort.sortBy = SortField::From;
  host.ExpectMessageContaining("Database packed: INBOX");
  ASSERT_EQ(W().Parts().store.PackNamedDatabase("INBOX", sort), PackResult::Packed);
  LoadPacket();
  ASSERT_EQ(W().Parts().store.State().messageCount, 4);
  // From order: ANN, FAY, GUS, SYSOP.
  EXPECT_EQ(W().Shared().lists.summaryList.TextCopy(3).substr(0, 6), "SYSOP ");
  Show(4);
  EXPECT_TRUE(W().Shared().edit.Text().starts_with("Poll: Best editor?\r\n"));
  EXPECT_NE(W().Shared().edit.Text().find("2 ballots."), std::string::npos);
}

TEST_F(PollsAndMarks, WhatWasReadStaysReadAcrossARestartAndASort) {
  WritePacket();
  LoadPacket();
  Show(1);  // General: the message voted on; the poll and GUS's stay unread
  Show(3);  // Chat's only message
  EXPECT_EQ(SummaryShown(0).substr(0, 2), "  ");
  EXPECT_EQ(SummaryShown(1).substr(0, 2), "\x07 ");
  EXPECT_EQ(SummaryShown(2).substr(0, 2), "  ");
  EXPECT_EQ(ConferencesShown(), (std::vector<std::string>{"Chat - 2", "General - 1 (2)"}));
  EXPECT_EQ(W().Parts().store.ShownIsRead(), true);

  // Exit writes wrread.dat; the next run, with the same packet, knows what was read.
  W().Command(menu::kExit);
  ASSERT_TRUE(FileExists(Home("wrread.dat")));
  Restart();
  LoadPacket();
  EXPECT_EQ(SummaryShown(0).substr(0, 2), "  ");
  EXPECT_EQ(SummaryShown(1).substr(0, 2), "\x07 ");
  EXPECT_EQ(SummaryShown(2).substr(0, 2), "  ");
  EXPECT_EQ(SummaryShown(3).substr(0, 2), "\x07 ");

  // Sorted by From the messages stand elsewhere; their marks go with them (ANN, FAY, GUS,
  // SYSOP's poll).
  PackOptions sort;
  sort.sortBy = SortField::From;
  host.ExpectMessageContaining("Database packed: INBOX");
  ASSERT_EQ(W().Parts().store.PackNamedDatabase("INBOX", sort), PackResult::Packed);
  ASSERT_EQ(W().Parts().store.State().messageCount, 4);
  std::vector<std::string> marks;
  for (int i = 0; i < 4; ++i) marks.push_back(SummaryShown(i).substr(0, 6));
  EXPECT_EQ(marks, (std::vector<std::string>{"  ANN ", "  FAY ", "\x07 GUS ", "\x07 SYSO"}));

  // Next Unread: GUS's message, then the poll, then none; from the first again.
  Show(1);
  W().Command(menu::kNextUnread);
  EXPECT_EQ(W().Parts().store.State().currentNumber, 3);
  W().Command(menu::kNextUnread);
  EXPECT_EQ(W().Parts().store.State().currentNumber, 4);
  EXPECT_TRUE(W().Shared().edit.Text().starts_with("Poll: "));
  host.ExpectMessage("Every message of the INBOX is read.");
  W().Command(menu::kNextUnread);
  EXPECT_EQ(ConferencesShown(), (std::vector<std::string>{"Chat - 2", "General - 1"}));

  // Mark Unread: the message shown, its status in the header panel, and the way back to it.
  Show(2);
  W().Command(menu::kMarkUnread);
  EXPECT_EQ(W().Parts().store.ShownIsRead(), false);
  const headless::RecordingCanvas canvas = Painted();
  ASSERT_NE(canvas.TextAt(365, 49), nullptr);
  EXPECT_EQ(canvas.TextAt(365, 49)->text, "Public, Unread");
  EXPECT_EQ(ConferencesShown(), (std::vector<std::string>{"Chat - 2 (1)", "General - 1"}));
  Show(1);
  W().Command(menu::kNextUnread);
  EXPECT_EQ(W().Parts().store.State().currentNumber, 2);
}

TEST_F(PollsAndMarks, MarkConferenceReadAndTheDatabasesWithoutMarks) {
  WritePacket();
  LoadPacket();
  Show(3);  // Chat
  EXPECT_EQ(ConferencesShown(), (std::vector<std::string>{"Chat - 2", "General - 1 (3)"}));
  Show(1);  // General's first: the rest of General read at once
  W().Command(menu::kMarkConferenceRead);
  EXPECT_EQ(ConferencesShown(), (std::vector<std::string>{"Chat - 2", "General - 1"}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(SummaryShown(i).substr(0, 2), "  ") << i;

  // A folder keeps no marks: the lists show none, the commands say where marks are kept.
  LoadFolder(MessageFile({Posted("ANN", "Kept", 1, "Saved.")}));
  Show(1);
  EXPECT_FALSE(W().Shared().lists.summaryList.entryPrefix);
  EXPECT_FALSE(W().Parts().store.ShownIsRead().has_value());
  host.ExpectMessageContaining("Read marks are kept for the messages of the INBOX");
  W().Command(menu::kNextUnread);
}

}  // namespace
}  // namespace wm::testing
