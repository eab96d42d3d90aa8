// The message writer: header and text blocks byte for byte, block 0 of the OUTBOX and of a
// folder, appending to a message file (read back by the walk), a full disk, and the reply
// packets of other software.
#include <gtest/gtest.h>

#include <cerrno>

#include "packets/reply_writer.h"
#include "store/message_scanner.h"
#include "support/archives.h"
#include "support/packet_builder.h"
#include "support/test_home.h"

namespace wm::testing {
namespace {

// A fixed moment keeps the expected bytes constant. Its one-digit month, day, hour and minute also
// show the zero filling: "01-03-05" and "09:05".
const ui::DateTime kWhen{2005, 1, 3, 9, 5, 0};

std::string Blanks(std::size_t n) {
  return std::string(n, ' ');
}

// To, From and subject arrive already filled to their 25 columns, for example 5 letters and 20
// blanks, while the reference is left short for the writer to fill. Tests change single fields of
// the copy they get.
MessageFields Reply() {
  MessageFields f;
  f.status = " ";
  f.conference = 1;
  f.to = "SYSOP" + Blanks(20);
  f.from = "JOHN DOE" + Blanks(17);
  f.subject = "Re: Hello" + Blanks(16);
  f.reference = "4711";
  f.active = "\xE1";
  return f;
}

// The three vectors run in parallel, one entry per message in walk order. The count is the
// scanner's own return value, kept apart from them.
struct Walked {
  long count = 0;
  std::vector<std::uint64_t> offsets;
  std::vector<MessageHeader> headers;
  std::vector<std::string> texts;
};

// The callback decodes each header and copies each text while the scan runs, so the result stays
// usable after the source is gone. That lets the two helpers below use a local source.
Walked Walk(ByteSource& source) {
  Walked w;
  ScanCallbacks callbacks;
  callbacks.readText = true;
  callbacks.message = [&](const ScannedMessage& m) {
    w.offsets.push_back(m.headerOffset);
    w.headers.push_back(MessageHeader::Read(m.header));
    w.texts.emplace_back(m.text);
  };
  w.count = ScanMessages(source, false, callbacks);
  return w;
}

Walked WalkBytes(const std::string& bytes) {
  MemorySource source(bytes);
  return Walk(source);
}

// Opens the file through a FileSystem of its own, so the read does not depend on the fixture's fs
// that wrote it or on a write fault set there.
Walked WalkFile(const std::string& path) {
  dos::FileSystem fs("/");
  dos::File file = fs.Open(path);
  FileSource source(file);
  return Walk(source);
}

// ---- the bytes of one message ----

TEST(ReplyWriter, TextBlocksAndBlockCountForEachTextLength) {
  // The text length L counts each line plus one 0xE3 end byte. The block count is 1 for the header
  // plus L / 128 rounded up: 128 characters give L = 129, so two text blocks and a count of 3.
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string blocksField;
    std::string text;  // the text blocks, filler included
  } cases[] = {
      {"one-line-of-127: L=128, no filler",
       {std::string(127, 'x')},
       "2     ",
       std::string(127, 'x') + "\xE3"},
      {"one-empty-line: L=1, 127 blanks of filler", {""}, "2     ", "\xE3" + Blanks(127)},
      {"two-lines-of-128-bytes: the block is full",
       {std::string(63, 'a'), std::string(63, 'b')},
       "2     ",
       std::string(63, 'a') + "\xE3" + std::string(63, 'b') + "\xE3"},
      {"129-bytes: a third block, 127 blanks",
       {std::string(128, 'y')},
       "3     ",
       std::string(128, 'y') + "\xE3" + Blanks(127)},
      {"no-lines: the header alone", {}, "1     ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The header is made from the length alone, before any text exists, so MessageTextLength and
    // WriteMessageText must agree on the size.
    std::string header = WriteMessageHeader(Reply(), kWhen, MessageTextLength(c.lines));
    std::string text = WriteMessageText(c.lines);
    ASSERT_EQ(header.size(), kBlockSize);
    EXPECT_EQ(header.substr(116, 6), c.blocksField);
    EXPECT_EQ(text, c.text);
    // The count in the header must match the bytes really written, because it covers the header
    // block too: "3     " stands for 384 bytes. stoi stops at the trailing blanks.
    EXPECT_EQ((header + text).size(),
              kBlockSize * static_cast<std::size_t>(std::stoi(c.blocksField)));
  }
  // One line of 127 characters: 256 bytes in all.
  std::vector<std::string> one = {std::string(127, 'x')};
  EXPECT_EQ(WriteMessageHeader(Reply(), kWhen, MessageTextLength(one)).size() +
                WriteMessageText(one).size(),
            256u);
}

TEST(ReplyWriter, HeaderBytesFieldByField) {
  MessageFields privateReply = Reply();
  // ReplyStatus(true) has to yield "+", and ReplyStatus(false) below a blank, as the first byte of
  // each expected block shows.
  privateReply.status = std::string(ReplyStatus(true));
  privateReply.conference = 513;
  privateReply.to = "ALICE ORTEGA" + Blanks(13);
  privateReply.from = "JOHN DOE" + Blanks(17);
  privateReply.subject = "Re: Door only" + Blanks(12);
  privateReply.password = "secret";
  privateReply.reference = "2013";
  privateReply.logicalNumber = "12";

  // The fields not set here show the defaults: conference 0 is written as the digit "0" and two
  // zero bytes, while password, reference, active byte and logical number become blanks.
  MessageFields newMessage;  // begun with Clear: no reference, nothing else given either
  newMessage.status = std::string(ReplyStatus(false));
  newMessage.to = "ALL";
  newMessage.from = "JOHN DOE";
  newMessage.subject = "Hello";

  struct Case {
    const char* name;
    MessageFields fields;
    ui::DateTime when;
    std::size_t textLength;
    // The pieces follow the header's field order and add up to 128 bytes. Conference 513 appears
    // twice, as the text "513    " and as the bytes 01 02. The zero conference bytes need the
    // counted constructor, as a literal would end at the first zero.
    std::string expected;
  } cases[] = {
      {"private-reply-conference-513", privateReply, kWhen, 129,
       std::string("+") + "513    " + "01-03-05" + "09:05" + "ALICE ORTEGA" + Blanks(13) +
           "JOHN DOE" + Blanks(17) + "Re: Door only" + Blanks(12) + "secret      " + "2013    " +
           "3     " + "\xE1" + "\x01\x02" + "12" + " "},
      {"new-message-every-field-blank-filled",
       newMessage,
       {1994, 12, 31, 23, 59, 0},
       1,
       std::string(" ") + "0      " + "12-31-94" + "23:59" + "ALL" + Blanks(22) + "JOHN DOE" +
           Blanks(17) + "Hello" + Blanks(20) + Blanks(12) + Blanks(8) + "2     " + " " +
           std::string(2, '\0') + "  " + " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string header = WriteMessageHeader(c.fields, c.when, c.textLength);
    EXPECT_EQ(header, c.expected);
    // It reads back through the one header reader.
    MessageHeader back = MessageHeader::Read(reinterpret_cast<const std::uint8_t*>(header.data()));
    EXPECT_EQ(back.conference, c.fields.conference);
  }
}

// The date is month-day-year with a two-digit year, so 2000 gives "00". Seconds are dropped, not
// rounded: 09:07:30 stays "09:07", and 23:59:59 does not run into the next day.
TEST(ReplyWriter, DateAndTimeFromTheClockGiven) {
  struct Case {
    ui::DateTime when;
    const char* date;
    const char* time;
  } cases[] = {
      {{2005, 1, 3, 9, 5, 0}, "01-03-05", "09:05"},
      {{1994, 6, 5, 9, 7, 30}, "06-05-94", "09:07"},
      {{1999, 12, 31, 23, 59, 59}, "12-31-99", "23:59"},
      {{2000, 1, 1, 0, 0, 0}, "01-01-00", "00:00"},
      {{2026, 10, 10, 12, 30, 0}, "10-10-26", "12:30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    MessageHeader h = MakeMessageHeader(Reply(), c.when, 1);
    EXPECT_EQ(h.date, c.date);
    EXPECT_EQ(h.time, c.time);
  }
}

TEST(ReplyWriter, NoZeroByteOrStaleByteOfAnEarlierTextReachesTheHeader) {
  // The record's 32-byte areas keep what an earlier, longer text left after the terminator.
  CurrentHeaderRecord record{};
  // After the second set the area holds "BOB", a zero byte and then "RY LONG NAME OF SOMEONE". The
  // writer therefore has to stop at the first zero; merely turning zeros into blanks would let the
  // old name through.
  record.to.set("A VERY LONG NAME OF SOMEONE");
  record.to.set("BOB");
  record.subject.set("An old subject that was long");
  record.subject.set("Hi");
  MessageFields f = Reply();
  // The explicit size carries the zero and the stale bytes into the field. Building the string
  // from the bare pointer would stop at the terminator and leave nothing to test.
  f.to = std::string(record.to.bytes, sizeof record.to.bytes);  // the whole area
  f.subject = std::string(record.subject.bytes, sizeof record.subject.bytes);
  f.password = std::string("pw\0xyz", 6);
  // A logical number of two zero bytes also counts as empty and comes out as two blanks.
  f.logicalNumber = std::string("\0\0", 2);
  std::string header = WriteMessageHeader(f, kWhen, 1);
  EXPECT_EQ(header.substr(21, 25), "BOB" + Blanks(22));
  EXPECT_EQ(header.substr(71, 25), "Hi" + Blanks(23));
  EXPECT_EQ(header.substr(96, 12), "pw" + Blanks(10));
  EXPECT_EQ(header.substr(125, 2), "  ");
  // Apart from the two conference bytes (here 1 and 0) no zero byte is in the block.
  std::string rest = header;
  rest.erase(123, 2);
  EXPECT_EQ(rest.find('\0'), std::string::npos);
}

// The number stands in the header as decimal text and as two bytes, and both must be unsigned.
// 40000 is 0x9C40, so the bytes are 0x40 and 0x9C; as a signed 16-bit value the text would read
// -25536.
TEST(ReplyWriter, ConferenceNumbersAsTextAndBytes) {
  struct Case {
    std::uint16_t conference;
    const char* number;
    unsigned char low, high;
  } cases[] = {
      {0, "0      ", 0x00, 0x00},
      {513, "513    ", 0x01, 0x02},
      {40000, "40000  ", 0x40, 0x9C},  // above 32767: no minus sign
      {65535, "65535  ", 0xFF, 0xFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    MessageFields f = Reply();
    f.conference = c.conference;
    std::string header = WriteMessageHeader(f, kWhen, 1);
    EXPECT_EQ(header.substr(1, 7), c.number);
    EXPECT_EQ(static_cast<unsigned char>(header[123]), c.low);
    EXPECT_EQ(static_cast<unsigned char>(header[124]), c.high);
  }
}

// Block 0 is exactly 128 bytes whatever the name: shorter names are filled with blanks, a
// 200-character one is cut, and a zero byte ends the name, so "MY\0BBS" leaves only "MY".
TEST(ReplyWriter, BlockZeroOfOutboxAndFolder) {
  EXPECT_EQ(BlockZero("MYBBS"), "MYBBS" + Blanks(123));
  EXPECT_EQ(BlockZero("ABCDEFGHIJKLMNOPQRS"), "ABCDEFGHIJKLMNOPQRS" + Blanks(109));
  EXPECT_EQ(BlockZero(std::string(200, 'n')), std::string(128, 'n'));
  EXPECT_EQ(BlockZero(std::string("MY\0BBS", 6)), "MY" + Blanks(126));
  EXPECT_EQ(BlockZero(""), Blanks(128));
}

// ---- appending to files ----

class AppendTest : public ::testing::Test {
 protected:
  std::string Path(std::string_view name) const { return dir / name; }
  // Must stay declared before fs, which is built from its path: members are initialised in
  // declaration order.
  TempDir dir;
  dos::FileSystem fs{dir.Path()};
  // With their end bytes these lines take 23 + 1 + 4 + 35 = 63 bytes, which fit one text block.
  // Each reply appended with them is thus 256 bytes, header included.
  std::vector<std::string> lines = {"Thanks for the packet.", "", "---",
                                    " \xFE WR 1.10  \xFE Bicycle not included"};
};

TEST_F(AppendTest, FirstReplyMakesTheOutboxWithItsBlockZero) {
  // CreateOutbox writes block 0 and nothing else. The file is deleted again so that AppendReply
  // has to create it itself.
  CreateOutbox(fs, Path("MYBBS.MSG"), "MYBBS");
  EXPECT_EQ(ReadFile(Path("MYBBS.MSG")), "MYBBS" + Blanks(123));
  ASSERT_TRUE(fs.Delete(Path("MYBBS.MSG")));

  AppendOutcome out = AppendReply(fs, Path("MYBBS.MSG"), "MYBBS", Reply(), kWhen, lines);
  ASSERT_EQ(out.status, AppendOutcome::Status::Written);
  EXPECT_TRUE(out.created);
  EXPECT_TRUE(out.validSize);
  // Block 0 takes the first 128 bytes, so the first header starts right behind it.
  EXPECT_EQ(out.headerOffset, 128u);
  EXPECT_EQ(out.header.blocks, "2     ");
  // The number field of a reply holds its conference, here 1, not a running message number.
  EXPECT_EQ(out.header.number, "1      ");
  EXPECT_EQ(ReadFile(Path("MYBBS.MSG")),
            "MYBBS" + Blanks(123) + WriteMessageHeader(Reply(), kWhen, MessageTextLength(lines)) +
                WriteMessageText(lines));
  EXPECT_EQ(ListDir(dir.Path()), std::vector<std::string>{"MYBBS.MSG"});  // no temporary left
}

TEST_F(AppendTest, ReplyAppendedToAnOutboxOfTwoReadsBackAsThree) {
  TestMessage first, second;
  first.subject = "Re: one";
  second.subject = "Re: two";
  second.lines = {std::string(300, 'z')};
  const std::string before = MessageFile({first, second}, "MYBBS");
  WriteFile(Path("MYBBS.MSG"), before);

  MessageFields f = Reply();
  // A conference unlike the default of Reply() shows that the third header read back is the one
  // just written.
  f.conference = 513;
  AppendOutcome out = AppendReply(fs, Path("MYBBS.MSG"), "MYBBS", f, kWhen, lines);
  ASSERT_EQ(out.status, AppendOutcome::Status::Written);
  EXPECT_FALSE(out.created);
  // The existing file is a whole number of blocks, so the new header starts exactly at its old
  // end, with no filling between.
  EXPECT_EQ(out.headerOffset, before.size());

  const std::string after = ReadFile(Path("MYBBS.MSG"));
  EXPECT_EQ(after.substr(0, before.size()), before);  // nothing earlier rewritten
  // The same bytes are walked once from disk and once from memory, so both kinds of source must
  // give the same three messages.
  for (Walked w : {WalkFile(Path("MYBBS.MSG")), WalkBytes(after)}) {
    ASSERT_EQ(w.count, 3);
    EXPECT_EQ(w.offsets.back(), before.size());
    EXPECT_EQ(w.headers[0].subject.substr(0, 7), "Re: one");
    EXPECT_EQ(w.headers[1].subject.substr(0, 7), "Re: two");
    EXPECT_EQ(w.headers[2].subject, "Re: Hello" + Blanks(16));
    EXPECT_EQ(w.headers[2].conference, 513);
    // The 23rd byte is the end mark of the first line: 22 characters, then 0xE3.
    EXPECT_EQ(w.texts[2].substr(0, 23), "Thanks for the packet.\xE3");
  }
}

// A message that only partly fits must be taken off again, so the file ends as it was before the
// call. The caller learns of it through the status and the error code.
TEST_F(AppendTest, FullDiskLeavesTheOutboxByteForByte) {
  TestMessage earlier;
  const std::string before = MessageFile({earlier, earlier}, "MYBBS");
  const std::size_t message = kBlockSize + WriteMessageText(lines).size();
  // The limits stop the write at each stage of the 256-byte message: before the first byte, inside
  // the header (1 and 127), right after it (128), inside the text (200) and one byte short of the
  // end (255).
  for (std::size_t fits : {std::size_t{0}, std::size_t{1}, std::size_t{127}, std::size_t{128},
                           std::size_t{200}, message - 1}) {
    SCOPED_TRACE(fits);
    WriteFile(Path("MYBBS.MSG"), before);
    fs.SetWriteFault(DiskFullAfter(fits));
    AppendOutcome out = AppendReply(fs, Path("MYBBS.MSG"), "MYBBS", Reply(), kWhen, lines);
    // An empty fault lets writes through again, so the limit of one round does not reach into the
    // next.
    fs.SetWriteFault({});
    EXPECT_EQ(out.status, AppendOutcome::Status::Failed);
    ASSERT_TRUE(out.error.has_value());
    EXPECT_EQ(out.error->code, ENOSPC);
    EXPECT_EQ(ReadFile(Path("MYBBS.MSG")), before);
  }
  // With room for it, the same reply goes in.
  WriteFile(Path("MYBBS.MSG"), before);
  // Exactly the size of the message is allowed, so the append must not need a single byte more
  // than it adds.
  fs.SetWriteFault(DiskFullAfter(message));
  EXPECT_EQ(AppendReply(fs, Path("MYBBS.MSG"), "MYBBS", Reply(), kWhen, lines).status,
            AppendOutcome::Status::Written);
  EXPECT_EQ(ReadFile(Path("MYBBS.MSG")).size(), before.size() + message);
}

TEST_F(AppendTest, FullDiskOnTheFirstReplyLeavesNoOutbox) {
  // Block 0 fails, or block 0 fits and the message does not: either way no OUTBOX of block 0
  // alone is left to be offered for export.
  for (std::size_t fits : {std::size_t{0}, std::size_t{100}, std::size_t{128}, std::size_t{300}}) {
    SCOPED_TRACE(fits);
    fs.SetWriteFault(DiskFullAfter(fits));
    AppendOutcome out = AppendReply(fs, Path("MYBBS.MSG"), "MYBBS", Reply(), kWhen, lines);
    fs.SetWriteFault({});
    EXPECT_EQ(out.status, AppendOutcome::Status::Failed);
    // Stays false even when block 0 was written, since the file is removed again and the caller
    // must not count on it.
    EXPECT_FALSE(out.created);
    EXPECT_TRUE(ListDir(dir.Path()).empty());
  }
}

// An empty path has a status of its own and is no disk error. A missing directory is reported as
// Failed with ENOENT, and it is not created on the way.
TEST_F(AppendTest, NoFileNameOrNoDirectoryWritesNothingAndThrowsNothing) {
  AppendOutcome none = AppendReply(fs, "", "MYBBS", Reply(), kWhen, lines);
  EXPECT_EQ(none.status, AppendOutcome::Status::NoFileName);
  AppendOutcome missing = AppendReply(fs, Path("WORK/MYBBS.MSG"), "MYBBS", Reply(), kWhen, lines);
  EXPECT_EQ(missing.status, AppendOutcome::Status::Failed);
  ASSERT_TRUE(missing.error.has_value());
  EXPECT_EQ(missing.error->code, ENOENT);
  EXPECT_TRUE(ListDir(dir.Path()).empty());
}

TEST_F(AppendTest, OutboxCutInsideABlockStillReadsBackEveryReply) {
  // A file that lost the end of a block (another program's crash, a copy cut short): the new
  // reply starts at the next block boundary, where the walk looks for it, and the caller is
  // told the file was not a valid size.
  TestMessage earlier;
  struct Case {
    const char* name;
    std::string before;
    long messages;  // read back afterwards
    bool validSize;
  } cases[] = {
      {"block-0-of-5-bytes", "VISIO", 1, false},
      {"message-then-half-a-block", MessageFile({earlier}, "MYBBS") + Blanks(64), 2, false},
      {"empty-file: block 0 is written first", "", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Path("MYBBS.MSG"), c.before);
    AppendOutcome out = AppendReply(fs, Path("MYBBS.MSG"), "MYBBS", Reply(), kWhen, lines);
    ASSERT_EQ(out.status, AppendOutcome::Status::Written);
    EXPECT_EQ(out.validSize, c.validSize);
    const std::string after = ReadFile(Path("MYBBS.MSG"));
    if (c.before.empty()) {
      EXPECT_EQ(after.substr(0, 128), "MYBBS" + Blanks(123));
    }
    // Filling up only adds bytes; those already in the file remain, even the broken ones.
    EXPECT_EQ(after.substr(0, c.before.size()), c.before);
    EXPECT_EQ(after.size() % kBlockSize, 0u);
    Walked w = WalkBytes(after);
    EXPECT_EQ(w.count, c.messages);
    // The offset reported to the caller must be where the walk finds the last message, or later
    // use of it would read the wrong block.
    EXPECT_EQ(w.offsets.back(), out.headerOffset);
  }
}

TEST_F(AppendTest, MessageSavedToAFolder) {
  // A new folder file: block 0 is the display name it was made under.
  AppendOutcome out = AppendToFolder(fs, Path("KEEP.DB"), "KEEP.DB", Reply(), kWhen, lines);
  ASSERT_EQ(out.status, AppendOutcome::Status::Written);
  EXPECT_TRUE(out.created);
  std::string file = ReadFile(Path("KEEP.DB"));
  EXPECT_EQ(file.substr(0, 128), "KEEP.DB" + Blanks(121));
  // An existing folder keeps its block 0 and grows by the message.
  WriteFile(Path("MY_STUFF.DB"), MessageFile({TestMessage{}}, "My Stuff"));
  // The name passed in is used only for a new file. Here block 0 keeps "My Stuff", although the
  // call says "MY_STUFF.DB".
  out = AppendToFolder(fs, Path("MY_STUFF.DB"), "MY_STUFF.DB", Reply(), kWhen, lines);
  ASSERT_EQ(out.status, AppendOutcome::Status::Written);
  EXPECT_FALSE(out.created);
  file = ReadFile(Path("MY_STUFF.DB"));
  EXPECT_EQ(file.substr(0, 128), "My Stuff" + Blanks(120));
  EXPECT_EQ(WalkBytes(file).count, 2);
}

// ---- reply packets written by other software ----

// The member of a reply packet whose name ends in `extension`, in any letter case.
std::string Unzipped(const std::string& archivePath, std::string_view extension) {
  return ReadZipMember(archivePath, [extension](std::string_view name) {
    // The length is checked first because the subtraction is unsigned: for a name shorter than the
    // extension it would wrap, and substr would throw.
    return name.size() >= extension.size() &&
           dos::EqualNoCase(name.substr(name.size() - extension.size()), extension);
  });
}

TEST_F(AppendTest, ReplyPacketsOfOtherReadersReadBackAndTakeOneMore) {
  std::string fixtures = FixturesDir();
  if (fixtures.empty()) GTEST_SKIP() << "the shared fixtures folder is absent";
  struct Case {
    const char* packet;
    std::size_t bytes;  // of the .MSG inside
    long messages;
  } cases[] = {
      {"vision3/VISION3.REP", 384, 1},  // block 0 a producer string, block count right-aligned
      {"vision3/TRUNCATED.REP", 5, 0},  // a .MSG of 5 bytes
      {"multimail/mm052-TESTBBS.rep", 4736, 3},
      {"multimail/mm052-EXTBBS.rep", 2816, 2},  // QWKE: "To:" lines at the top of a text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.packet);
    std::string packet = fixtures + "/" + c.packet;
    if (!FileExists(packet)) GTEST_SKIP() << packet << " is absent";
    std::string msg = Unzipped(packet, ".MSG");
    // Checked before the walk, so that a different fixture or a wrongly unpacked member stops the
    // test here instead of showing up as a wrong message count.
    ASSERT_EQ(msg.size(), c.bytes);
    EXPECT_EQ(WalkBytes(msg).count, c.messages);

    // Taken as our OUTBOX: our reply goes after theirs and every one reads back.
    WriteFile(Path("BOARD.MSG"), msg);
    // The packet's own block 0 stays, whatever it holds; "BOARD" is not written over it, as the
    // prefix comparison below shows. For the 5-byte member the append also fills up block 0, after
    // which our reply is the only message.
    AppendOutcome out = AppendReply(fs, Path("BOARD.MSG"), "BOARD", Reply(), kWhen, lines);
    ASSERT_EQ(out.status, AppendOutcome::Status::Written);
    Walked w = WalkFile(Path("BOARD.MSG"));
    EXPECT_EQ(w.count, c.messages + 1);
    EXPECT_EQ(w.headers.back().subject, "Re: Hello" + Blanks(16));
    EXPECT_EQ(ReadFile(Path("BOARD.MSG")).substr(0, msg.size()), msg);
  }
}

}  // namespace
}  // namespace wm::testing
