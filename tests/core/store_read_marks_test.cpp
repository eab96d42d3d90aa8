// Read marks: kept in a file of our own across a restart, found again after a sort, keyed by
// board and message id or number, bounded in growth, and counted by conference for the
// loaded database with Next Unread across conferences.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "packets/qwk.h"
#include "platform/dos/dos.h"
#include "store/folders.h"
#include "store/long_fields.h"
#include "store/message_scanner.h"
#include "store/pack_order.h"
#include "store/read_marks.h"
#include "support/packet_builder.h"
#include "support/scratch_dir.h"

namespace wm {
namespace {

using testing::MessageFile;
using testing::TestMessage;

constexpr const char* kBoard = "MYBBS";

TestMessage Message(std::string number, std::string subject, int conference, std::string id = {}) {
  TestMessage m;
  m.number = std::move(number);
  m.subject = std::move(subject);
  m.conference = conference;
  m.lines = {"Text of " + m.subject + "."};
  if (!id.empty()) m.lines.insert(m.lines.begin(), "@MSGID: " + id);
  return m;
}

// A packet of three conferences; some messages carry an id, the others only a number (the
// same numbers in two conferences, as boards number each conference apart).
std::vector<TestMessage> Packet() {
  return {Message("1", "delta", 1, "<1.one@bbs>"),
          Message("2", "alpha", 1),
          Message("3", "echo", 1, "<3.one@bbs>"),
          Message("1", "charlie", 2),
          Message("2", "bravo", 2),
          Message("7", "foxtrot", 3, "<7.three@bbs>")};
}

// The walk as a load makes it: each message's id from HEADERS.DAT or its text, its key, and
// its place in the loaded database's marks. Gives the subject of each message by offset.
std::map<std::uint32_t, std::string> Walk(const std::string& file, ReadMarks& marks,
                                          LoadedMarks& loaded) {
  const ReadKeys keys(kBoard);
  marks.BeginLoad();
  loaded.Clear();
  LongFieldsTable fields;
  MemorySource source(file);
  std::map<std::uint32_t, std::string> subjects;
  ScanCallbacks callbacks;
  callbacks.readText = true;
  callbacks.message = [&](const ScannedMessage& m) {
    const auto offset = static_cast<std::uint32_t>(m.headerOffset);
    const WalkedFields walked = TakeWalkedFields(fields, m);
    loaded.Add(offset, keys.OfHeader(m.header, walked.fields.id), HeaderConference(m.header));
    subjects[offset] = TrimRight(HeaderFieldText(m.header, header::Subject));
  };
  ScanMessages(source, true, callbacks);
  loaded.Resolve(marks);
  return subjects;
}

std::set<std::string> ReadSubjects(const LoadedMarks& loaded,
                                   const std::map<std::uint32_t, std::string>& subjects) {
  std::set<std::string> out;
  for (const auto& [offset, subject] : subjects)
    if (loaded.IsRead(offset)) out.insert(subject);
  return out;
}

std::uint32_t OffsetOf(const std::map<std::uint32_t, std::string>& subjects,
                       const std::string& subject) {
  for (const auto& [offset, s] : subjects)
    if (s == subject) return offset;
  ADD_FAILURE() << "no message " << subject;
  return 0;
}

TEST(ReadMarks, KeptAcrossARestartAndASort) {
  testing::ScratchDir home("marks");
  dos::FileSystem fs(home.path().string());
  testing::WriteBytes(home / "MESSAGES.DAT", MessageFile(Packet()));

  // First run: three messages shown, one of them marked unread again.
  {
    ReadMarks marks;
    marks.Load(fs, home.path().string());
    LoadedMarks loaded;
    auto subjects = Walk(testing::ReadBytes(home / "MESSAGES.DAT"), marks, loaded);
    EXPECT_EQ(loaded.Unread(), 6);
    for (const char* s : {"delta", "alpha", "charlie", "foxtrot"})
      EXPECT_TRUE(loaded.MarkRead(marks, OffsetOf(subjects, s))) << s;
    EXPECT_TRUE(loaded.MarkUnread(marks, OffsetOf(subjects, "charlie")));
    marks.Save(fs, home.path().string());
  }
  const std::set<std::string> read = {"alpha", "delta", "foxtrot"};

  // Second run: the same messages are read.
  {
    ReadMarks marks;
    marks.Load(fs, home.path().string());
    EXPECT_EQ(marks.Count(), 3u);
    LoadedMarks loaded;
    auto subjects = Walk(testing::ReadBytes(home / "MESSAGES.DAT"), marks, loaded);
    EXPECT_EQ(ReadSubjects(loaded, subjects), read);
    EXPECT_EQ(loaded.Unread(), 3);
  }

  // The packet sorted by subject: every message stands elsewhere, the same ones are read.
  const std::string before = testing::ReadBytes(home / "MESSAGES.DAT");
  PackOptions sort;
  sort.sortBy = SortField::Subject;
  ASSERT_EQ(PackDatabase(fs, home.path().string(), "MESSAGES.DAT", true, sort), PackResult::Packed);
  const std::string after = testing::ReadBytes(home / "MESSAGES.DAT");
  ASSERT_NE(after, before);
  {
    ReadMarks marks;
    marks.Load(fs, home.path().string());
    LoadedMarks loaded;
    LoadedMarks unsorted;
    ReadMarks scratch;
    auto oldSubjects = Walk(before, scratch, unsorted);
    auto subjects = Walk(after, marks, loaded);
    ASSERT_NE(OffsetOf(subjects, "delta"), OffsetOf(oldSubjects, "delta"));
    EXPECT_EQ(ReadSubjects(loaded, subjects), read);
    EXPECT_EQ(loaded.Unread(1), 1);  // echo
    EXPECT_EQ(loaded.Unread(2), 2);  // bravo, charlie
    EXPECT_EQ(loaded.Unread(3), 0);
  }
}

TEST(ReadMarks, KeysByBoardAndIdOrConferenceAndNumber) {
  const ReadKey byNumber = MakeReadKey("MYBBS", "", 2, "17");
  struct Case {
    const char* name;
    ReadKey key;
    bool same;
  } cases[] = {
      {"blanks-around-the-number", MakeReadKey("MYBBS", "", 2, " 17    "), true},
      {"other-conference", MakeReadKey("MYBBS", "", 3, "17"), false},
      {"other-number", MakeReadKey("MYBBS", "", 2, "18"), false},
      {"other-board", MakeReadKey("OTHER", "", 2, "17"), false},
      {"an-id-wins-over-the-number", MakeReadKey("MYBBS", "<17@bbs>", 2, "17"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key == byNumber, c.same) << c.name;
  // By id, the number and conference do not count, nor the brackets around the id.
  EXPECT_EQ(MakeReadKey("MYBBS", "<17@bbs>", 2, "17"), MakeReadKey("MYBBS", "17@bbs", 9, "1"));
  EXPECT_NE(MakeReadKey("MYBBS", "<17@bbs>", 2, "17"), MakeReadKey("OTHER", "<17@bbs>", 2, "17"));
  // An id cannot pass for a number, nor a number of one conference for another's.
  EXPECT_NE(MakeReadKey("MYBBS", "17", 0, ""), MakeReadKey("MYBBS", "", 0, "17"));
  EXPECT_NE(MakeReadKey("MYBBS", "", 1, "17"), MakeReadKey("MYBBS", "", 0, "17"));
}

TEST(ReadMarks, BadFileContentIsIgnored) {
  ReadMarks good;
  good.BeginLoad();
  good.MarkRead(0x1234);
  const std::string valid = good.Format();
  ASSERT_EQ(valid, "WRREAD 1\r\nLOAD 1\r\n0000000000001234 1\r\n");
  struct Case {
    const char* name;
    std::string bytes;
    bool parsed;
    std::size_t marks;
  } cases[] = {
      {"valid", valid, true, 1},
      {"lf-line-ends", "WRREAD 1\nLOAD 1\n0000000000001234 1\n", true, 1},
      {"empty", "", false, 0},
      {"foreign-file", "[80]\r\nSubject: x\r\n", false, 0},
      {"later-version", "WRREAD 2\r\nLOAD 1\r\n0000000000001234 1\r\n", false, 0},
      {"no-load-line", "WRREAD 1\r\n0000000000001234 1\r\n", false, 0},
      {"load-out-of-range", "WRREAD 1\r\nLOAD 99999999999\r\n", false, 0},
      {"bad-lines-stepped-over",
       "WRREAD 1\r\nLOAD 5\r\n00000000000012zz 5\r\n0000000000001234 x\r\n12 5\r\n"
       "\x01\xFF\xFE\r\n00000000000000ff  5\r\n0000000000005678 5\r\n",
       true, 1},
      {"load-after-the-file-counts-as-now", "WRREAD 1\r\nLOAD 5\r\n0000000000001234 4000000000\r\n",
       true, 1},
      {"too-old-dropped", "WRREAD 1\r\nLOAD 40\r\n0000000000001234 24\r\n0000000000005678 25\r\n",
       true, 1},
      {"repeated-key-once", "WRREAD 1\r\nLOAD 2\r\n0000000000001234 1\r\n0000000000001234 2\r\n",
       true, 1},
      {"binary", std::string("WRREAD 1\r\nLOAD 1\r\n\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0 1\r\n", 38),
       true, 0},
  };
  for (const Case& c : cases) {
    ReadMarks m;
    EXPECT_EQ(m.Parse(c.bytes), c.parsed) << c.name;
    EXPECT_EQ(m.Count(), c.marks) << c.name;
  }

  // Through the file: one that is not ours, or too big to be, gives no marks and no error.
  testing::ScratchDir home("bad");
  dos::FileSystem fs(home.path().string());
  ReadMarks m;
  m.Load(fs, home.path().string());  // none there
  EXPECT_EQ(m.Count(), 0u);
  testing::WriteBytes(home / "wrread.dat", "\xFF\xFE garbage");
  m.Load(fs, home.path().string());
  EXPECT_EQ(m.Count(), 0u);
  std::filesystem::remove(home / "wrread.dat");
  testing::WriteBytes(home / "WRREAD.DAT", valid);  // found without regard to case
  m.Load(fs, home.path().string());
  EXPECT_EQ(m.Count(), 1u);
}

TEST(ReadMarks, AFailedSaveLeavesTheOldFile) {
  testing::ScratchDir home("save");
  dos::FileSystem fs(home.path().string());
  ReadMarks m;
  m.BeginLoad();
  m.MarkRead(1);
  m.Save(fs, home.path().string());
  const std::string old = testing::ReadBytes(home / "wrread.dat");
  m.MarkRead(2);
  fs.SetWriteFault([](std::size_t n) { return n / 2; });  // a full disk half way
  EXPECT_THROW(m.Save(fs, home.path().string()), dos::IoError);
  EXPECT_EQ(testing::ReadBytes(home / "wrread.dat"), old);
  fs.SetWriteFault({});
  m.Save(fs, home.path().string());
  ReadMarks back;
  back.Load(fs, home.path().string());
  EXPECT_TRUE(back.IsRead(1));
  EXPECT_TRUE(back.IsRead(2));
}

TEST(ReadMarks, MarksOfMessagesNoLoadMeetsAreDroppedAfterKeptLoads) {
  ReadMarks m;
  m.BeginLoad();
  m.MarkRead(1);  // in an old packet only
  m.MarkRead(2);  // in every packet
  for (std::uint32_t i = 1; i < ReadMarks::kKeptLoads; ++i) {
    m.BeginLoad();
    EXPECT_TRUE(m.Renew(2));
    EXPECT_FALSE(m.Renew(3));
  }
  ReadMarks kept;
  ASSERT_TRUE(kept.Parse(m.Format()));
  EXPECT_TRUE(kept.IsRead(1)) << "met in the last kKeptLoads loads";
  m.BeginLoad();
  m.Renew(2);
  ASSERT_TRUE(kept.Parse(m.Format()));
  EXPECT_FALSE(kept.IsRead(1));
  EXPECT_TRUE(kept.IsRead(2));
  EXPECT_EQ(kept.Count(), 1u);

  // The load number starts again far below its limit, each mark as old as it was.
  ReadMarks high;
  ASSERT_TRUE(
      high.Parse("WRREAD 1\r\nLOAD 2147483647\r\n0000000000000001 2147483647\r\n"
                 "0000000000000002 2147483641\r\n"));
  high.BeginLoad();
  EXPECT_LT(high.LoadNumber(), 100u);
  ReadMarks again;
  ASSERT_TRUE(again.Parse(high.Format()));
  EXPECT_EQ(again.Count(), 2u);
  for (std::uint32_t i = 0; i < 10; ++i) high.BeginLoad();
  ASSERT_TRUE(again.Parse(high.Format()));
  EXPECT_TRUE(again.IsRead(1));
  EXPECT_FALSE(again.IsRead(2));
}

TEST(ReadMarks, ManyMarksAreFoundHoweverTheyCame) {
  // Keys one at a time, many at once, from a file in order and from one out of order: every
  // mark is found and no other key is, as the buckets grow with the marks.
  std::mt19937_64 random(5);
  std::vector<ReadKey> keys(20'000);
  for (ReadKey& k : keys) k = random();
  ReadMarks one;
  one.BeginLoad();
  for (std::size_t i = 0; i < 5'000; ++i) EXPECT_TRUE(one.MarkRead(keys[i]));
  EXPECT_FALSE(one.MarkRead(keys[0]));
  std::vector<ReadKey> rest(keys.begin() + 4'000, keys.end());
  rest.push_back(keys[7'000]);  // twice
  EXPECT_EQ(one.MarkAllRead(rest), 15'000u);
  EXPECT_EQ(one.Count(), 20'000u);
  for (std::size_t i = 0; i < keys.size(); i += 2) EXPECT_TRUE(one.MarkUnread(keys[i]));
  EXPECT_EQ(one.Count(), 10'000u);
  for (std::size_t i = 0; i < keys.size(); ++i) ASSERT_EQ(one.IsRead(keys[i]), i % 2 == 1) << i;
  for (int i = 0; i < 1'000; ++i) EXPECT_FALSE(one.IsRead(random()));

  // The file again, its mark lines reversed: read all the same.
  const std::string file = one.Format();
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < file.size();) {
    const std::size_t end = file.find("\r\n", at);
    lines.push_back(file.substr(at, end - at));
    at = end + 2;
  }
  std::string reversed = lines[0] + "\r\n" + lines[1] + "\r\n";
  for (std::size_t i = lines.size(); i-- > 2;) reversed += lines[i] + "\r\n";
  ReadMarks back;
  ASSERT_TRUE(back.Parse(reversed));
  EXPECT_EQ(back.Format(), file);
  for (std::size_t i = 0; i < keys.size(); ++i) ASSERT_EQ(back.IsRead(keys[i]), i % 2 == 1) << i;
}

TEST(ReadMarks, UnreadByConferenceAndNextUnreadAcrossConferences) {
  ReadMarks marks;
  LoadedMarks loaded;
  auto subjects = Walk(MessageFile(Packet()), marks, loaded);
  auto at = [&](const char* s) { return OffsetOf(subjects, s); };
  EXPECT_EQ(loaded.Size(), 6u);
  EXPECT_EQ(loaded.Unread(1), 3);
  EXPECT_EQ(loaded.Unread(2), 2);
  EXPECT_EQ(loaded.Unread(3), 1);
  EXPECT_EQ(loaded.Unread(4), 0);  // no such conference

  // From the start, then on from each; across the end of conference 1 into conference 2.
  EXPECT_EQ(loaded.NextUnread(std::nullopt)->offset, at("delta"));
  loaded.MarkRead(marks, at("alpha"));
  EXPECT_EQ(loaded.NextUnread(at("delta"))->offset, at("echo"));
  EXPECT_EQ(loaded.NextUnread(at("echo"))->offset, at("charlie"));
  EXPECT_FALSE(loaded.NextUnread(at("echo"))->wrapped);

  // Mark Conference Read: its count says how many were unread.
  EXPECT_EQ(loaded.MarkConferenceRead(marks, 1), 2);
  EXPECT_EQ(loaded.Unread(1), 0);
  EXPECT_EQ(loaded.Unread(), 3);
  EXPECT_EQ(loaded.MarkConferenceRead(marks, 1), 0);

  // Past the last unread, from the start again.
  loaded.MarkRead(marks, at("foxtrot"));
  const auto wrapped = loaded.NextUnread(at("foxtrot"));
  ASSERT_TRUE(wrapped);
  EXPECT_EQ(wrapped->offset, at("charlie"));
  EXPECT_TRUE(wrapped->wrapped);
  // Within a view (here: conference 2 but charlie), only its messages count.
  const auto inView = loaded.NextUnread(
      std::nullopt, [&](std::uint32_t o) { return o == at("bravo") || o == at("foxtrot"); });
  EXPECT_EQ(inView->offset, at("bravo"));
  loaded.MarkConferenceRead(marks, 2);
  EXPECT_FALSE(loaded.NextUnread(std::nullopt));
  EXPECT_EQ(loaded.Unread(), 0);

  // Unread again: counted again, and the ReadMarks forget it too.
  EXPECT_TRUE(loaded.MarkUnread(marks, at("echo")));
  EXPECT_FALSE(loaded.MarkUnread(marks, at("echo")));
  EXPECT_EQ(loaded.Unread(1), 1);
  EXPECT_FALSE(loaded.IsRead(at("echo")));
  EXPECT_FALSE(loaded.MarkRead(marks, 5));  // no message there
  EXPECT_FALSE(loaded.IsRead(5));
}

TEST(ReadMarks, MessagesOfOneKeyStayInStep) {
  // The same message twice in a packet (a board sent it again): marking one marks both, and
  // the counts stay right.
  std::vector<TestMessage> twice = {Message("1", "one", 1, "<1@bbs>"),
                                    Message("9", "one again", 2, "<1@bbs>"),
                                    Message("2", "two", 2)};
  ReadMarks marks;
  LoadedMarks loaded;
  auto subjects = Walk(MessageFile(twice), marks, loaded);
  loaded.MarkRead(marks, OffsetOf(subjects, "one"));
  EXPECT_TRUE(loaded.IsRead(OffsetOf(subjects, "one again")));
  EXPECT_EQ(loaded.Unread(2), 1);
  EXPECT_EQ(loaded.Unread(), 1);
  loaded.MarkUnread(marks, OffsetOf(subjects, "one again"));
  EXPECT_EQ(loaded.Unread(), 3);
  EXPECT_EQ(loaded.MarkConferenceRead(marks, 1), 1);
  EXPECT_EQ(loaded.Unread(2), 1);  // "one again" followed
  EXPECT_EQ(loaded.Unread(), 1);
}

}  // namespace
}  // namespace wm
