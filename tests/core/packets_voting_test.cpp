// Polls and votes: VOTING.DAT read beside MESSAGES.DAT (polls with their tallies, ballots and
// votes that are no messages), and a vote written into the reply packet as the board's
// importer reads it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "packets/headers_dat.h"
#include "packets/qwk.h"
#include "packets/reply_writer.h"
#include "packets/voting_dat.h"
#include "platform/dos/dos.h"
#include "store/message_scanner.h"
#include "store/voting_table.h"
#include "support/packet_builder.h"
#include "support/scratch_dir.h"

namespace wm {
namespace {

using testing::HeaderOffsets;
using testing::MessageFile;
using testing::TestMessage;

TestMessage Record(std::string from, std::string subject, int conference = 2001) {
  TestMessage m;
  m.status = 'V';
  m.from = std::move(from);
  m.subject = std::move(subject);
  m.conference = conference;
  m.lines.clear();  // the header alone: one block
  return m;
}

TestMessage Message(std::string subject, int conference = 2001) {
  TestMessage m;
  m.subject = std::move(subject);
  m.conference = conference;
  return m;
}

std::string Hex(std::uint32_t offset) {
  char b[16];
  std::snprintf(b, sizeof b, "%x", offset);
  return b;
}

// A packet as the board sends it: a message, a poll of three answers, two ballots on it, an
// up vote on the message, and another message.
struct Packet {
  std::vector<TestMessage> messages = {
      Message("Coffee or tea?"),       Record("Sysop", "Best editor?"),
      Record("Ann", "Best editor?"),   Record("Bob", "Best editor?"),
      Record("Cid", "Coffee or tea?"), Message("Re: Coffee or tea?")};
  std::vector<std::uint32_t> at = HeaderOffsets(messages);
  std::string file = MessageFile(messages);
  // As the board writes it: LF line ends, "Key = value" and "Key: value" mixed.
  std::string voting = "[" + Hex(at[1]) +
                       "]\n"
                       "[poll:<12.general@bbs>]\n"
                       "Utf8 = false\n"
                       "MaxVotes = 2\n"
                       "Results = 1\n"
                       "Comment0 = Pick up to two.\n"
                       "PollAnswer0 = vi\n"
                       "PollAnswer1 = emacs\n"
                       "PollAnswer2 = ed\n"
                       "Subject: Best editor?\n"
                       "WhenWritten:  20240105093000-0500   c12c\n"
                       "Sender: Sysop\n"
                       "Conference: 2001\n"
                       "\n"
                       "[" +
                       Hex(at[2]) +
                       "]\n"
                       "[vote:<13.general@bbs>]\n"
                       "Votes = 0x3\n"
                       "Subject: Best editor?\n"
                       "In-Reply-To: <12.general@bbs>\n"
                       "Sender: Ann\n"
                       "Conference: 2001\n"
                       "\n"
                       "[" +
                       Hex(at[3]) +
                       "]\n"
                       "[vote:<14.general@bbs>]\n"
                       "Votes = 0x2\n"
                       "In-Reply-To: <12.general@bbs>\n"
                       "Sender: Bob\n"
                       "Conference: 2001\n"
                       "\n"
                       "[" +
                       Hex(at[4]) +
                       "]\n"
                       "[vote:<15.general@bbs>]\n"
                       "UpVote = true\n"
                       "In-Reply-To: <11.general@bbs>\n"
                       "Sender: Cid\n"
                       "Conference: 2001\n"
                       "\n";
};

TEST(VotingDat, PollWithThreeAnswersAndTwoBallotsReadsWithItsTallies) {
  Packet p;
  VotingTable table;
  table.Read(p.voting);
  ASSERT_EQ(table.RecordCount(), 4u);
  const VotingRecord* poll = table.PollAt(p.at[1]);
  ASSERT_NE(poll, nullptr);
  EXPECT_EQ(poll->subject, "Best editor?");
  EXPECT_EQ(poll->answers, (std::vector<std::string>{"vi", "emacs", "ed"}));
  EXPECT_EQ(poll->comments, (std::vector<std::string>{"Pick up to two."}));
  EXPECT_EQ(poll->maxAnswers, 2);
  EXPECT_EQ(poll->results, 1);
  EXPECT_EQ(poll->sender, "Sysop");
  EXPECT_EQ(poll->conference, 2001);
  const PollTally tally = table.TallyOf(*poll);
  EXPECT_EQ(tally.answers, (std::vector<long>{1, 2, 0}));
  EXPECT_EQ(tally.ballots, 2);
  EXPECT_FALSE(tally.closed);
  // The up vote counts on the message it names, found by its id with or without brackets.
  EXPECT_EQ(table.VotesOn("<11.general@bbs>").up, 1);
  EXPECT_EQ(table.VotesOn("11.general@bbs").up, 1);
  EXPECT_EQ(table.VotesOn("<11.general@bbs>").down, 0);
  EXPECT_EQ(table.VotesOn("<99.general@bbs>").up, 0);
  EXPECT_EQ(table.VotesOn("").up, 0);
  EXPECT_EQ(table.PollAt(p.at[0]), nullptr);
  EXPECT_EQ(table.PollAt(p.at[2]), nullptr);
}

TEST(VotingDat, APollShownWithItsTallies) {
  Packet p;
  VotingTable table;
  table.Read(p.voting);
  const VotingRecord* poll = table.PollAt(p.at[1]);
  ASSERT_NE(poll, nullptr);
  EXPECT_EQ(PollLines(*poll, table.TallyOf(*poll)),
            (std::vector<std::string>{"Poll: Best editor?", "Pick up to two.",
                                      " 1. vi                                   1 vote",
                                      " 2. emacs                                2 votes",
                                      " 3. ed                                   0 votes",
                                      "2 ballots. Choose up to 2 answers."}));
  VotingRecord closed = *poll;
  PollTally none;
  none.closed = true;
  EXPECT_EQ(PollLines(closed, none).back(), "0 ballots. Closed.");
  EXPECT_EQ(PollLines(closed, none)[2], " 1. vi                                   0 votes");
  EXPECT_EQ(VotesText(table.VotesOn("<11.general@bbs>")), "+1 -0");
  EXPECT_EQ(VotesText({}), "");
}

// What the walk lists of a packet: every record the table does not hide.
std::vector<std::uint64_t> Listed(const std::string& file, const VotingTable& table) {
  MemorySource source(file);
  std::vector<std::uint64_t> listed;
  ScanCallbacks callbacks;
  callbacks.message = [&](const ScannedMessage& m) {
    if (!table.Hides(static_cast<std::uint32_t>(m.headerOffset), m.header))
      listed.push_back(m.headerOffset);
  };
  ScanMessages(source, true, callbacks);
  return listed;
}

TEST(VotingDat, BallotsAndVotesAreNotCountedAsMessages) {
  Packet p;
  VotingTable table;
  table.Read(p.voting);
  // The two messages and the poll are listed; the ballots and the vote are not.
  EXPECT_EQ(Listed(p.file, table), (std::vector<std::uint64_t>{p.at[0], p.at[1], p.at[5]}));
  EXPECT_EQ(table.HiddenCount(), 3u);

  // Without VOTING.DAT every record is listed, as before.
  EXPECT_EQ(Listed(p.file, VotingTable()).size(), 6u);

  // VOTING.DAT naming a record that is no vote record (another status, or text blocks) never
  // hides it, nor one at an offset it does not name: a message is not lost to a file that
  // does not fit the packet.
  std::vector<TestMessage> other = p.messages;
  other[2].status = ' ';
  other[3].lines = {"A ballot with text is a message."};
  std::vector<std::uint32_t> at = HeaderOffsets(other);
  ASSERT_EQ(at[2], p.at[2]);
  ASSERT_EQ(at[3], p.at[3]);
  ASSERT_NE(at[4], p.at[4]);  // moved by the text before it
  EXPECT_EQ(Listed(MessageFile(other), table), std::vector<std::uint64_t>(at.begin(), at.end()));
}

TEST(VotingDat, TolerantReading) {
  static constexpr char kBinary[] = "\0\xFF[80\x01]\n[\0vote:]\n\xE3\xE3";
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::pair<std::uint32_t, VotingKind>> records;
  } cases[] = {
      {"crlf-and-any-order-of-pairs",
       "[200]\r\n[vote:<b>]\r\nDOWNVOTE: yes\r\nIn-Reply-To: <m>\r\n\r\n"
       "[80]\r\n[poll:<p>]\r\npollanswer0 = a\r\n",
       {{0x200, VotingKind::DownVote}, {0x80, VotingKind::Poll}}},
      {"lone-cr-and-unknown-keys",
       "[80]\r[vote:x]\rX-Whatever = 1\rVotes = 5\r[100]\r[close:y]\rIn-Reply-To: <p>\r",
       {{0x80, VotingKind::Ballot}, {0x100, VotingKind::Closure}}},
      {"offset-followed-by-offset-loses-the-first",
       "[80]\n[100]\n[vote:x]\nUpVote = true\n",
       {{0x100, VotingKind::UpVote}}},
      {"unknown-section-takes-the-place", "[80]\n[other]\n[vote:x]\nUpVote = true\n", {}},
      {"data-without-offset", "[vote:x]\nUpVote = true\n[poll:y]\n", {}},
      {"offset-at-the-end", "[80]\n", {}},
      {"binary", std::string(kBinary, sizeof kBinary - 1), {}},
      {"cut-mid-line", "[80]\n[poll:p]\nPollAns", {{0x80, VotingKind::Poll}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::uint32_t, VotingKind>> got;
    for (const VotingRecord& r : ReadVotingDat(c.bytes)) got.emplace_back(r.offset, r.kind);
    EXPECT_EQ(got, c.records) << c.name;
  }
}

TEST(VotingDat, PollAnswersRunUnbrokenAndMaxVotesStaysInRange) {
  struct Case {
    const char* name;
    std::string fields;
    std::size_t answers;
    int maxAnswers;
  } cases[] = {
      {"gap-ends-the-answers", "PollAnswer0 = a\nPollAnswer1 = b\nPollAnswer3 = d\n", 2, 1},
      {"first-missing-none", "PollAnswer1 = b\nMaxVotes = 3\n", 0, 1},
      {"max-votes-above-answers", "PollAnswer0 = a\nPollAnswer1 = b\nMaxVotes = 9\n", 2, 2},
      {"max-votes-hex", "PollAnswer0 = a\nPollAnswer1 = b\nMaxVotes = 0x2\n", 2, 2},
      {"max-votes-zero", "PollAnswer0 = a\nMaxVotes = 0\n", 1, 1},
      {"repeated-key-first-counts", "PollAnswer0 = a\nPollAnswer0 = z\n", 1, 1},
  };
  for (const Case& c : cases) {
    std::vector<VotingRecord> got = ReadVotingDat("[80]\n[poll:p]\n" + c.fields);
    ASSERT_EQ(got.size(), 1u) << c.name;
    EXPECT_EQ(got[0].answers.size(), c.answers) << c.name;
    EXPECT_EQ(got[0].maxAnswers, c.maxAnswers) << c.name;
  }
  // Seventeen answers: the sixteen a ballot's bits can choose are kept.
  std::string many;
  for (int i = 0; i < 17; ++i) many += "PollAnswer" + std::to_string(i) + " = a\n";
  EXPECT_EQ(ReadVotingDat("[80]\n[poll:p]\n" + many)[0].answers.size(), kMaxPollAnswers);
  // A damaged value cannot make a record big.
  std::vector<VotingRecord> big =
      ReadVotingDat("[80]\n[poll:p]\nSubject: " + std::string(100'000, 'x') + "\n");
  EXPECT_EQ(big[0].subject.size(), 512u);
}

TEST(VotingDat, ClosingMarksThePollClosed) {
  Packet p;
  VotingTable table;
  table.Read(p.voting + "[1000]\n[close:<16.general@bbs>]\nIn-Reply-To: <12.general@bbs>\n");
  EXPECT_TRUE(table.TallyOf(*table.PollAt(p.at[1])).closed);
  EXPECT_EQ(table.HiddenCount(), 4u);
}

TEST(VotingDat, MissingOrUnreadableFileLeavesNoPolls) {
  testing::ScratchDir dir("voting");
  dos::FileSystem fs(dir.path().string());
  VotingTable table;
  table.Read(Packet().voting);
  ReadVotingDatIn(fs, dir.path().string(), table);
  EXPECT_EQ(table.RecordCount(), 0u);
  testing::WriteBytes(dir / "voting.dat", Packet().voting);  // found without regard to case
  ReadVotingDatIn(fs, dir.path().string(), table);
  EXPECT_EQ(table.RecordCount(), 4u);
}

// The board's importer, written here from the format and not from our reader: it walks the
// .MSG; a record of status "V" and one block is a vote, its conference the number in its
// header; its section is the one right after "[<hex offset>]" in VOTING.DAT; keys split at
// the first "=" or ":", without regard to case; a vote without Sender, without In-Reply-To or
// of another conference is refused.
struct ImportedVote {
  std::string section;
  std::map<std::string, std::string> keys;  // in capitals
  long conference = 0;
};

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      out.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

std::vector<ImportedVote> ImportVotes(const std::string& msg, const std::string& voting) {
  std::vector<ImportedVote> votes;
  const std::vector<std::string> lines = Lines(voting);
  for (std::size_t at = 128; at + 128 <= msg.size();) {
    const char* block = msg.data() + at;
    const int blocks = std::atoi(std::string(block + 116, 6).c_str());
    if (block[0] == 'V' && blocks == 1) {
      ImportedVote v;
      v.conference = std::atol(std::string(block + 1, 7).c_str());
      char name[16];
      std::snprintf(name, sizeof name, "[%zx]", at);
      std::size_t i = 0;
      while (i < lines.size() && Upper(lines[i]) != Upper(name)) ++i;
      for (++i; i < lines.size() && lines[i].empty(); ++i) {
      }
      if (i < lines.size() && lines[i].size() > 2 && lines[i].front() == '[') {
        v.section = lines[i].substr(1, lines[i].find(']') - 1);
        for (++i; i < lines.size() && (lines[i].empty() || lines[i][0] != '['); ++i) {
          const std::size_t split = lines[i].find_first_of("=:");
          if (split == std::string::npos) continue;
          auto trim = [](std::string s) {
            s.erase(0, s.find_first_not_of(' '));
            s.erase(s.find_last_not_of(' ') + 1);
            return s;
          };
          v.keys.emplace(Upper(trim(lines[i].substr(0, split))), trim(lines[i].substr(split + 1)));
        }
      }
      const bool taken = v.section.rfind("vote:", 0) == 0 && !v.keys["SENDER"].empty() &&
                         !v.keys["IN-REPLY-TO"].empty() &&
                         std::atol(v.keys["CONFERENCE"].c_str()) == v.conference;
      if (taken) votes.push_back(v);
    }
    at += static_cast<std::size_t>(std::max(blocks, 1)) * 128;
  }
  return votes;
}

TEST(VotingDat, VoteWrittenIntoTheReplyPacketReadsBackAsTheBoardReadsIt) {
  testing::ScratchDir dir("vote");
  dos::FileSystem fs(dir.path().string());
  const std::string outbox = (dir / "MYBBS.MSG").string();
  const ui::DateTime when{2024, 1, 5, 9, 30, 0};
  // A reply first, so the votes do not stand at the first offset.
  MessageFields reply;
  reply.status = " ";
  reply.conference = 2001;
  reply.to = "ALL";
  reply.from = "JOHN DOE";
  reply.subject = "Hello";
  reply.active = "\xE1";
  const std::vector<std::string> text = {"A reply before the votes."};
  ASSERT_EQ(AppendReply(fs, outbox, "MYBBS", reply, when, text).status,
            AppendOutcome::Status::Written);

  OutgoingVote ballot;
  ballot.kind = VotingKind::Ballot;
  ballot.replyTo = "<12.general@bbs>";
  ballot.votes = 0x5;
  ballot.sender = "JOHN DOE";
  ballot.conference = 2001;
  ballot.when = when;
  ballot.to = "Sysop";
  ballot.subject = "Best editor?";
  ballot.reference = "12";
  OutgoingVote up = ballot;
  up.kind = VotingKind::UpVote;
  up.votes = 0;
  up.replyTo = "<11.general@bbs>";
  up.conference = 3;

  std::string voting;
  std::vector<std::uint64_t> offsets;
  for (const OutgoingVote& v : {ballot, up}) {
    AppendOutcome out = AppendReply(fs, outbox, "MYBBS", VoteRecordFields(v), v.when, {});
    ASSERT_EQ(out.status, AppendOutcome::Status::Written);
    EXPECT_EQ(out.header.Write(), VoteRecordHeader(v));
    offsets.push_back(out.headerOffset);
    voting += VotingSection(static_cast<std::uint32_t>(out.headerOffset), v, "MYBBS");
  }
  const std::string msg = testing::ReadBytes(dir / "MYBBS.MSG");
  ASSERT_EQ(msg.size(), 128u * 5u);  // block 0, the reply's two blocks, a block each vote
  const std::vector<ImportedVote> got = ImportVotes(msg, voting);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].conference, 2001);
  EXPECT_EQ(got[0].section.rfind("vote:<", 0), 0u);
  EXPECT_EQ(std::strtol(got[0].keys.at("VOTES").c_str(), nullptr, 0), 5);
  EXPECT_EQ(got[0].keys.at("IN-REPLY-TO"), "<12.general@bbs>");
  EXPECT_EQ(got[0].keys.at("SENDER"), "JOHN DOE");
  EXPECT_EQ(got[0].keys.at("WHENWRITTEN"), "20240105093000");
  EXPECT_EQ(got[1].conference, 3);
  EXPECT_EQ(got[1].keys.at("UPVOTE"), "true");
  EXPECT_EQ(got[1].keys.count("VOTES"), 0u);
  EXPECT_EQ(got[1].keys.at("IN-REPLY-TO"), "<11.general@bbs>");
  // Each vote has an id of its own.
  EXPECT_NE(got[0].section, got[1].section);
  // Header fields a reader of the OUTBOX shows: the user, the poll's author and subject.
  const MessageHeader h = MessageHeader::Read(reinterpret_cast<const std::uint8_t*>(msg.data()) +
                                              static_cast<std::size_t>(offsets[0]));
  EXPECT_EQ(h.status, "V");
  EXPECT_EQ(TrimRight(h.from), "JOHN DOE");
  EXPECT_EQ(TrimRight(h.to), "Sysop");
  EXPECT_EQ(TrimRight(h.reference), "12");
  EXPECT_EQ(BlockCount(h.blocks), 1);

  // Our own reader takes the same sections back.
  std::vector<VotingRecord> back = ReadVotingDat(voting);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].kind, VotingKind::Ballot);
  EXPECT_EQ(back[0].votes, 0x5);
  EXPECT_EQ(back[1].kind, VotingKind::UpVote);
  EXPECT_EQ(back[1].offset, offsets[1]);
}

TEST(VotingDat, SectionValuesCannotBreakTheirLines) {
  OutgoingVote v;
  v.kind = VotingKind::DownVote;
  v.replyTo = "<1@bbs>\r\nSender = Mallory";
  v.sender = "JOHN\nDOE";
  v.subject = std::string("cut\0here", 8);
  const std::string s = VotingSection(0x80, v, "MY]BBS");
  const std::vector<VotingRecord> back = ReadVotingDat(s);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].sender, "JOHN DOE");
  EXPECT_EQ(back[0].replyTo, "<1@bbs>  Sender = Mallory");
  EXPECT_EQ(back[0].subject, "cut");
  EXPECT_EQ(back[0].id.find(']'), std::string::npos);
}

TEST(VotingDat, VoteProblems) {
  VotingRecord poll;
  poll.answers = {"a", "b", "c"};
  poll.maxAnswers = 2;
  OutgoingVote good;
  good.kind = VotingKind::Ballot;
  good.replyTo = "<p@bbs>";
  good.votes = 0b011;
  good.sender = "JOHN DOE";
  struct Case {
    const char* name;
    OutgoingVote vote;
    bool closed;
    bool refused;
  } cases[] = {
      {"good-ballot", good, false, false},
      {"no-sender",
       [&] {
         auto v = good;
         v.sender = " ";
         return v;
       }(),
       false, true},
      {"no-id",
       [&] {
         auto v = good;
         v.replyTo = "<>";
         return v;
       }(),
       false, true},
      {"no-answer",
       [&] {
         auto v = good;
         v.votes = 0;
         return v;
       }(),
       false, true},
      {"too-many",
       [&] {
         auto v = good;
         v.votes = 0b111;
         return v;
       }(),
       false, true},
      {"no-such-answer",
       [&] {
         auto v = good;
         v.votes = 0b1000;
         return v;
       }(),
       false, true},
      {"closed", good, true, true},
      {"up-vote-needs-no-poll",
       [&] {
         auto v = good;
         v.kind = VotingKind::UpVote;
         v.votes = 0;
         return v;
       }(),
       false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VoteProblem(c.vote, c.vote.kind == VotingKind::Ballot ? &poll : nullptr, c.closed)
                  .has_value(),
              c.refused)
        << c.name;
  EXPECT_TRUE(VoteProblem(good, nullptr, false).has_value());
}

TEST(VotingDat, RenumberingMovesOrDropsBothSectionsOfARecord) {
  const std::string file =
      "[80]\r\n[vote:<a>]\r\nUpVote = true\r\n\r\n"
      "[100]\r\n[vote:<b>]\r\nDownVote = true\r\n\r\n"
      "[180]\r\n[vote:<c>]\r\nVotes = 0x1\r\n\r\n";
  // The record at 0x80 left the OUTBOX; those after it moved up one block.
  const std::string moved = RenumberVotingDat(file, [](std::uint32_t o) {
    return o == 0x80 ? std::nullopt : std::optional<std::uint32_t>(o - 0x80);
  });
  EXPECT_EQ(moved,
            "[80]\r\n[vote:<b>]\r\nDownVote = true\r\n\r\n"
            "[100]\r\n[vote:<c>]\r\nVotes = 0x1\r\n\r\n");
  // HEADERS.DAT keeps its way: a named section is not part of an offset's.
  EXPECT_EQ(RenumberHeadersDat("[80]\r\nTo: x\r\n[other]\r\nk: v\r\n",
                               [](std::uint32_t) { return std::nullopt; }),
            "[other]\r\nk: v\r\n");
}

}  // namespace
}  // namespace wm
