// The files whose records follow the messages of a database (HEADERS.DAT, the packet's
// indexes, the replies' HEADERS.DAT): rewritten with every sort, repair and deletion, all or
// none, and put right after a crash between the renames.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "packets/ndx.h"
#include "packets/packet_state.h"
#include "packets/qwk.h"
#include "platform/dos/dos.h"
#include "store/folders.h"
#include "store/long_fields.h"
#include "store/message_scanner.h"
#include "support/packet_builder.h"
#include "support/test_home.h"

namespace wm::testing {
namespace {

namespace fsys = std::filesystem;

constexpr int kCount = 12;

// Message k (1 to kCount) of the INBOX: its number is k, its date and subject run in another
// order than the file's, and all but every fourth have a HEADERS.DAT section of their own.
TestMessage Message(int k) {
  TestMessage m;
  m.number = std::to_string(k);
  const int day = 1 + (k * 7) % 28;
  m.date = "03-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "-95";
  m.subject = std::string(1, static_cast<char>('A' + (k * 5) % 26)) + " subject";
  m.from = "SENDER " + std::to_string(k);
  m.conference = k % 3;
  m.to = k % 2 ? "JOHN DOE" : "ALL";
  // Texts of 1 to 3 blocks, so the messages move by different amounts.
  m.lines = {std::string(static_cast<std::size_t>(60 + 100 * (k % 3)), 'x')};
  return m;
}
bool HasSection(int k) {
  return k % 4 != 0;
}
std::string LongSubject(int k) {
  return "The long subject of message " + std::to_string(k) + ", past 25 characters";
}
std::string Id(int k) {
  return "<" + std::to_string(k) + "@board.example>";
}

std::vector<TestMessage> Messages() {
  std::vector<TestMessage> messages;
  for (int k = 1; k <= kCount; ++k) messages.push_back(Message(k));
  return messages;
}

std::vector<TestHeadersSection> Sections() {
  std::vector<TestHeadersSection> sections;
  for (int k = 1; k <= kCount; ++k)
    if (HasSection(k))
      sections.push_back(
          {k - 1,
           {"Subject: " + LongSubject(k), "Sender: A long sender name number " + std::to_string(k),
            "To: Somebody far away " + std::to_string(k), "Message-ID: " + Id(k),
            "In-Reply-To: " + Id(k + 100)},
           std::nullopt});
  return sections;
}

// An index record: the header's block number (block 0 is 1) and the conference.
std::string IndexRecord(std::uint32_t offset, int conference) {
  auto number = IndexFloat(offset / 128 + 1);
  std::string record(reinterpret_cast<const char*>(number->data()), 4);
  record += static_cast<char>(conference);
  return record;
}

// Each conference's index and PERSONAL.NDX, as boards write them.
std::map<std::string, std::string> Indexes(const std::vector<TestMessage>& messages) {
  std::map<std::string, std::string> files;
  std::vector<std::uint32_t> offsets = HeaderOffsets(messages);
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const int c = messages[i].conference;
    files["00" + std::to_string(c) + ".NDX"] += IndexRecord(offsets[i], c);
    if (messages[i].to == "JOHN DOE") files["PERSONAL.NDX"] += IndexRecord(offsets[i], c);
  }
  return files;
}

// What a load makes of the INBOX in `dir`, read as the program reads it: each message's
// number (from its header) with the long fields HEADERS.DAT and its text give it.
struct Loaded {
  int number;
  std::string subject, from, to, id, replyTo;
  std::uint64_t offset;
  int conference;
};
std::vector<Loaded> Load(const dos::FileSystem& fs, const std::string& dir,
                         const std::string& file = "MESSAGES.DAT", bool inbox = true) {
  LongFieldsTable table;
  if (inbox) ReadHeadersDatIn(fs, dir, table);
  std::vector<Loaded> out;
  dos::File f = fs.Open(dos::FileSystem::Join(dir, file));
  FileSource source(f);
  ScanCallbacks callbacks;
  callbacks.readText = true;
  callbacks.message = [&](const ScannedMessage& m) {
    WalkedFields w = TakeWalkedFields(table, m);
    out.push_back({std::stoi(TrimRight(HeaderFieldText(m.header, header::Number))),
                   std::string(w.fields.subject), std::string(w.fields.from),
                   std::string(w.fields.to), std::string(w.fields.id),
                   std::string(w.fields.replyTo), m.headerOffset, HeaderConference(m.header)});
  };
  ScanMessages(source, inbox, callbacks);
  return out;
}

// Every message loaded has its own long fields, and those without a section none.
void ExpectOwnFields(const std::vector<Loaded>& loaded, const std::string& what) {
  for (const Loaded& m : loaded) {
    const int k = m.number;
    if (HasSection(k)) {
      EXPECT_EQ(m.subject, LongSubject(k)) << what << ", message " << k;
      EXPECT_EQ(m.from, "A long sender name number " + std::to_string(k)) << what << ", " << k;
      EXPECT_EQ(m.to, "Somebody far away " + std::to_string(k)) << what << ", message " << k;
      EXPECT_EQ(m.id, Id(k)) << what << ", message " << k;
      EXPECT_EQ(m.replyTo, Id(k + 100)) << what << ", message " << k;
    } else {
      EXPECT_EQ(m.subject + m.from + m.to + m.id + m.replyTo, "") << what << ", message " << k;
    }
  }
}

// The message numbers each index names, by the messages loaded (at their offsets), with the
// conference byte checked against the message's own.
std::map<std::string, std::vector<int>> IndexedNumbers(const std::string& dir,
                                                       const std::vector<Loaded>& loaded) {
  std::map<std::uint64_t, const Loaded*> at;
  for (const Loaded& m : loaded) at[m.offset] = &m;
  std::map<std::string, std::vector<int>> out;
  for (const auto& entry : fsys::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".NDX")) continue;
    const std::string bytes = ReadFile(entry.path().string());
    for (std::size_t r = 0; r + 5 <= bytes.size(); r += 5) {
      auto block = IndexBlock(reinterpret_cast<const unsigned char*>(bytes.data() + r));
      auto it = block ? at.find((std::uint64_t{*block} - 1) * 128) : at.end();
      if (it == at.end()) {
        out[name].push_back(-1);  // names no message
        continue;
      }
      EXPECT_EQ(static_cast<unsigned char>(bytes[r + 4]), it->second->conference) << name;
      out[name].push_back(it->second->number);
    }
  }
  return out;
}

class KeptInStepTest : public ::testing::Test {
 protected:
  KeptInStepTest() : fs(home.Path()) {
    MakeDirs(Work());
    WriteFile(Work("MESSAGES.DAT"), MessageFile(Messages()));
    WriteFile(Work("HEADERS.DAT"), HeadersDat(Messages(), Sections()));
    for (const auto& [name, bytes] : Indexes(Messages())) WriteFile(Work(name), bytes);
  }
  std::string Work(std::string_view name = {}) const {
    return name.empty() ? home / "WORK" : home / "WORK" + "/" + std::string(name);
  }
  PackResult Pack(const PackOptions& options, std::vector<std::uint64_t>* badRuns = nullptr) {
    return PackDatabase(fs, Work(), "MESSAGES.DAT", true, options, [&](std::uint64_t o) {
      if (badRuns) badRuns->push_back(o);
    });
  }
  static PackOptions SortBy(SortField field) {
    PackOptions o;
    o.sortBy = field;
    return o;
  }
  // Every file of WORK (and of REPLY under it) by name, with its bytes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fsys::recursive_directory_iterator(Work()))
      if (entry.is_regular_file())
        files[fsys::relative(entry.path(), Work()).string()] = ReadFile(entry.path().string());
    return files;
  }

  TempDir home;
  dos::FileSystem fs;
};

TEST_F(KeptInStepTest, EachMessageKeepsItsOwnLongFieldsAndIndexEntriesWhateverThePackDoes) {
  const std::vector<Loaded> before = Load(fs, Work());
  ASSERT_EQ(before.size(), static_cast<std::size_t>(kCount));
  ExpectOwnFields(before, "as unpacked");
  const auto indexedBefore = IndexedNumbers(Work(), before);
  ASSERT_EQ(indexedBefore.size(), 4u);  // three conferences and PERSONAL.NDX

  struct Case {
    const char* name = "";
    PackOptions options;
  } cases[] = {
      {"sort-by-date", SortBy(SortField::Date)},
      {"sort-by-subject", SortBy(SortField::Subject)},
      {"sort-by-number-back-to-file-order", SortBy(SortField::Number)},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Pack(c.options), PackResult::Packed) << c.name;
    const std::vector<Loaded> after = Load(fs, Work());
    ASSERT_EQ(after.size(), before.size()) << c.name;
    ExpectOwnFields(after, c.name);
    // The indexes name the same messages in their own order, each at its new place.
    EXPECT_EQ(IndexedNumbers(Work(), after), indexedBefore) << c.name;
    // The old records are kept beside the old messages.
    EXPECT_FALSE(ReadFile(Work("HEADERS.bak")).empty()) << c.name;
    EXPECT_FALSE(FileExists(Work("HEADERS.DAT.next"))) << c.name;
  }
  // Sorted by date, the messages did move: the first is not message 1.
  ASSERT_EQ(Pack(SortBy(SortField::Date)), PackResult::Packed);
  EXPECT_NE(Load(fs, Work()).front().number, 1);
}

TEST_F(KeptInStepTest, ARepairThatDropsBadBlocksMovesTheRecordsOfTheMessagesAfterThem) {
  // Bad blocks after message 3 and after message 8, and a section naming a place in the
  // first run, where no message will ever be.
  std::vector<TestMessage> messages = Messages();
  std::string file = MessageFile({});
  const std::string bad(256, '\xFF');
  std::vector<std::uint32_t> shifted;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    shifted.push_back(static_cast<std::uint32_t>(file.size()));
    file += MessageBytes(messages[i]);
    if (i == 2 || i == 7) file += bad;
  }
  // The sections and indexes name the messages where they stand in the damaged file.
  std::string damagedHeaders;
  for (TestHeadersSection s : Sections()) {
    s.offset = shifted[static_cast<std::size_t>(s.message)];
    damagedHeaders += HeadersDat(messages, {s});
  }
  const std::uint32_t inBadRun = shifted[3] - 128;
  damagedHeaders += HeadersDat(messages, {{0, {"Subject: In no message at all"}, inBadRun}});
  WriteFile(Work("MESSAGES.DAT"), file);
  WriteFile(Work("HEADERS.DAT"), damagedHeaders);
  for (const auto& entry : fsys::directory_iterator(Work()))
    if (entry.path().extension() == ".NDX") fsys::remove(entry.path());
  std::string index;
  for (std::size_t i = 0; i < messages.size(); ++i)
    index += IndexRecord(shifted[i], messages[i].conference);
  index += IndexRecord(inBadRun, 0);
  WriteFile(Work("000.NDX"), index);

  std::vector<std::uint64_t> badRuns;
  ASSERT_EQ(Pack({}, &badRuns), PackResult::Packed);
  EXPECT_EQ(badRuns.size(), 2u);
  EXPECT_EQ(ReadFile(Work("MESSAGES.DAT")), MessageFile(messages));
  const std::vector<Loaded> after = Load(fs, Work());
  ASSERT_EQ(after.size(), static_cast<std::size_t>(kCount));
  ExpectOwnFields(after, "repaired");
  EXPECT_EQ(ReadFile(Work("HEADERS.DAT")).find("In no message"), std::string::npos);
  std::vector<int> all;
  for (int k = 1; k <= kCount; ++k) all.push_back(k);
  EXPECT_EQ(IndexedNumbers(Work(), after)["000.NDX"], all);
  EXPECT_EQ(ReadFile(Work("HEADERS.bak")), damagedHeaders);
  EXPECT_EQ(ReadFile(Work("000.bak")), index);
}

TEST_F(KeptInStepTest, ACleanRepairLeavesTheRecordsAsTheyAre) {
  const auto files = Files();
  ASSERT_EQ(Pack({}), PackResult::Packed);
  auto now = Files();
  EXPECT_EQ(now.erase("MESSAGES.bak"), 1u);
  EXPECT_EQ(now, files);
}

TEST_F(KeptInStepTest, ADeletionTakesTheRemovedMessagesRecordsAndMovesTheOthers) {
  const std::vector<std::uint32_t> offsets = HeaderOffsets(Messages());
  ASSERT_EQ(
      RemoveMessage(fs, Work(), "MESSAGES.DAT", true, offsets[2], {}, InboxRecords(fs, Work())),
      RemoveResult::Removed);
  const std::vector<Loaded> after = Load(fs, Work());
  ASSERT_EQ(after.size(), static_cast<std::size_t>(kCount - 1));
  ExpectOwnFields(after, "message 3 removed");
  EXPECT_EQ(ReadFile(Work("HEADERS.DAT")).find(Id(3)), std::string::npos);
  for (const auto& [name, numbers] : IndexedNumbers(Work(), after))
    for (int n : numbers) {
      EXPECT_NE(n, 3) << name;
      EXPECT_NE(n, -1) << name;
    }
}

TEST_F(KeptInStepTest, TheOutboxRepliesHeadersFollowTheirReplies) {
  // Three replies, the second and third with a section in REPLY/HEADERS.DAT.
  std::vector<TestMessage> replies = {Message(3), Message(1), Message(2)};
  WriteFile(Work("MYBBS.MSG"), MessageFile(replies, "MYBBS"));
  MakeDirs(Work(kReplyHeadersDir));
  const std::string headers = HeadersDat(replies, {{1, {"Message-ID: " + Id(1)}, std::nullopt},
                                                   {2, {"Message-ID: " + Id(2)}, std::nullopt}});
  WriteFile(Work("REPLY/HEADERS.DAT"), headers);
  PackOptions options = SortBy(SortField::Number);
  options.kept = OutboxRecords(fs, Work());
  ASSERT_EQ(options.kept.size(), 1u);
  ASSERT_EQ(PackDatabase(fs, Work(), "MYBBS.MSG", false, options), PackResult::Packed);
  std::vector<TestMessage> sorted = {Message(1), Message(2), Message(3)};
  EXPECT_EQ(ReadFile(Work("MYBBS.MSG")), MessageFile(sorted, "MYBBS"));
  EXPECT_EQ(ReadFile(Work("REPLY/HEADERS.DAT")),
            HeadersDat(sorted, {{0, {"Message-ID: " + Id(1)}, std::nullopt},
                                {1, {"Message-ID: " + Id(2)}, std::nullopt}}));
  EXPECT_EQ(ReadFile(Work("REPLY/HEADERS.bak")), headers);
  // The INBOX's own records are not the OUTBOX's.
  EXPECT_EQ(ReadFile(Work("HEADERS.DAT")), HeadersDat(Messages(), Sections()));
}

TEST_F(KeptInStepTest, AFailureAtAnyStepLeavesEveryFileAsItWas) {
  const auto files = Files();
  auto reset = [&] {
    fsys::remove_all(Work());
    MakeDirs(Work());
    for (const auto& [name, bytes] : files) WriteFile(Work(name), bytes);
  };
  // What may be left beside them: the database's backup, made before the first rename.
  auto expectAsBefore = [&](const std::string& what) {
    auto now = Files();
    now.erase("MESSAGES.bak");
    EXPECT_EQ(now, files) << what;
  };
  // A full disk while the new records are written: the copy of the messages fits, they not.
  const std::size_t messagesBytes = files.at("MESSAGES.DAT").size();
  for (std::size_t fits : {messagesBytes + 10, messagesBytes + 600}) {
    fs.SetWriteFault(DiskFullAfter(fits));
    EXPECT_THROW(Pack(SortBy(SortField::Date)), dos::IoError) << fits;
    fs.SetWriteFault(nullptr);
    expectAsBefore("disk full after " + std::to_string(fits));
    reset();
  }
  // Each rename of the commit failing in turn: five files of records step aside, the
  // database takes its copy, and the five new ones take their names.
  int renames = 0;
  fs.SetRenameFault([&](std::string_view, std::string_view) { return ++renames, 0; });
  ASSERT_EQ(Pack(SortBy(SortField::Date)), PackResult::Packed);
  fs.SetRenameFault(nullptr);
  ASSERT_EQ(renames, 11);
  const auto sorted = Files();
  for (int failing = 1; failing <= renames; ++failing) {
    reset();
    int step = 0;
    fs.SetRenameFault(
        [&](std::string_view, std::string_view) { return ++step == failing ? EACCES : 0; });
    EXPECT_THROW(Pack(SortBy(SortField::Date)), dos::IoError) << failing;
    fs.SetRenameFault(nullptr);
    expectAsBefore("rename " + std::to_string(failing) + " failing");
  }
  // With nothing failing, the pack is what it was.
  reset();
  ASSERT_EQ(Pack(SortBy(SortField::Date)), PackResult::Packed);
  EXPECT_EQ(Files(), sorted);
}

TEST_F(KeptInStepTest, ACrashBetweenAnyTwoStepsIsPutRightOnTheNextStart) {
  const auto old = Files();
  // Before each rename of the commit, a copy of WORK as a crash there would leave it.
  std::vector<std::string> crashes;
  fs.SetRenameFault([&](std::string_view, std::string_view) {
    const std::string copy = home / ("crash" + std::to_string(crashes.size()));
    fsys::copy(Work(), copy, fsys::copy_options::recursive);
    crashes.push_back(copy);
    return 0;
  });
  ASSERT_EQ(Pack(SortBy(SortField::Subject)), PackResult::Packed);
  fs.SetRenameFault(nullptr);
  auto packed = Files();
  packed.erase("MESSAGES.bak");
  std::set<std::string> backups = {"HEADERS.bak", "000.bak", "001.bak", "002.bak", "PERSONAL.bak"};
  for (const std::string& b : backups) packed.erase(b);
  ASSERT_EQ(crashes.size(), 11u);
  for (std::size_t c = 0; c < crashes.size(); ++c) {
    FinishInterruptedRewrite(fs, crashes[c]);
    std::map<std::string, std::string> files;
    for (const auto& entry : fsys::recursive_directory_iterator(crashes[c]))
      if (entry.is_regular_file()) {
        const std::string name = fsys::relative(entry.path(), crashes[c]).string();
        if (name != "MESSAGES.bak" && !backups.contains(name))
          files[name] = ReadFile(entry.path().string());
      }
    // Up to the database's rename the old files, from it on the new ones: never a mix.
    EXPECT_EQ(files, c < 6 ? old : packed) << "crash before rename " << c + 1;
  }
}

TEST_F(KeptInStepTest, ASortOfManyMessagesCopiedInPartsIsOneFileInTheNewOrder) {
  // Enough messages for the copy to be parted among threads, of one to three blocks, their
  // numbers running in a shuffled order.
  constexpr int kMany = 9000;
  std::vector<int> numbers(kMany);
  for (int i = 0; i < kMany; ++i) numbers[static_cast<std::size_t>(i)] = (i * 7919) % kMany + 1;
  std::vector<TestMessage> messages;
  std::map<int, std::string> byNumber;
  for (int n : numbers) {
    TestMessage m;
    m.number = std::to_string(n);
    m.lines = {std::string(static_cast<std::size_t>(n % 3) * 128, static_cast<char>('a' + n % 26))};
    byNumber[n] = MessageBytes(m);
    messages.push_back(m);
  }
  std::string sorted = MessageFile({});
  for (const auto& [n, bytes] : byNumber) sorted += bytes;
  const std::string file = MessageFile(messages);
  WriteFile(Work("MESSAGES.DAT"), file);
  WriteFile(Work("HEADERS.DAT"),
            HeadersDat(messages, {{0, {"Subject: " + LongSubject(0)}, std::nullopt}}));
  // A disk that fills in the middle of the copy leaves the files as they were.
  const auto before = Files();
  fs.SetWriteFault(DiskFullAfter(file.size() / 2));
  EXPECT_THROW(Pack(SortBy(SortField::Number)), dos::IoError);
  fs.SetWriteFault(nullptr);
  auto now = Files();
  now.erase("MESSAGES.bak");
  EXPECT_EQ(now, before);
  ASSERT_EQ(Pack(SortBy(SortField::Number)), PackResult::Packed);
  EXPECT_EQ(ReadFile(Work("MESSAGES.DAT")), sorted);
  // The one section follows its message to its place among the sorted ones.
  const std::uint32_t at = static_cast<std::uint32_t>(sorted.find(byNumber[numbers[0]]));
  EXPECT_EQ(ReadFile(Work("HEADERS.DAT")),
            HeadersDat(messages, {{0, {"Subject: " + LongSubject(0)}, at}}));
}

TEST(IndexRecords, BlockNumbersAsMicrosoftBinaryFloats) {
  struct Case {
    const char* name = "";
    std::array<unsigned char, 4> bytes = {};
    std::optional<std::uint32_t> block;
  } cases[] = {
      {"first-message", {0x00, 0x00, 0x00, 0x82}, 2},
      {"third-block-of-the-file", {0x00, 0x00, 0x00, 0x83}, 4},
      {"five", {0x00, 0x00, 0x20, 0x83}, 5},
      {"ten-thousand", {0x00, 0x40, 0x1C, 0x8E}, 10000},
      {"two-to-the-24", {0x00, 0x00, 0x00, 0x99}, 1u << 24},
      {"zero", {0x00, 0x00, 0x00, 0x00}, std::nullopt},
      {"negative", {0x00, 0x00, 0x80, 0x82}, std::nullopt},
      {"one-and-a-half", {0x00, 0x00, 0x40, 0x81}, std::nullopt},
      {"half", {0x00, 0x00, 0x00, 0x80}, std::nullopt},
      {"past-32-bits", {0x00, 0x00, 0x00, 0xA1}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IndexBlock(c.bytes.data()), c.block) << c.name;
    if (c.block) {
      EXPECT_EQ(IndexFloat(*c.block), c.bytes) << c.name;
    }
  }
  EXPECT_EQ(IndexFloat(0), std::nullopt);
  EXPECT_EQ(IndexFloat((1u << 24) + 1), std::nullopt);
  for (std::uint32_t block = 1; block < 70000; ++block)
    ASSERT_EQ(IndexBlock(IndexFloat(block)->data()), block);
}

TEST(IndexRecords, RenumberedInTheirOrderTheUnknownLeftOutTheCutTailKept) {
  auto record = [](std::uint32_t block, char conference) {
    std::string r(reinterpret_cast<const char*>(IndexFloat(block)->data()), 4);
    return r + conference;
  };
  const std::string bytes = record(2, 'a') + record(4, 'b') + record(9, 'c') + "xyz";
  const std::string out = RenumberIndex(bytes, [](std::uint32_t b) -> std::optional<std::uint32_t> {
    if (b == 9) return std::nullopt;
    return b * 10;
  });
  EXPECT_EQ(out, record(20, 'a') + record(40, 'b') + "xyz");
}

TEST(IndexRecords, ABoardsIndexReadsAsItsMessages) {
  std::string fixtures = FixturesDir();
  if (fixtures.empty()) GTEST_SKIP() << "the shared fixtures folder is absent";
  const std::string path = fixtures + "/icyboard-jamjam/000.ndx";
  if (!FileExists(path)) GTEST_SKIP() << path << " is absent";
  const std::string index = ReadFile(path);
  ASSERT_EQ(index.size(), 5u);
  // Its one message lies after block 0.
  EXPECT_EQ(IndexBlock(reinterpret_cast<const unsigned char*>(index.data())), 2u);
}

}  // namespace
}  // namespace wm::testing
