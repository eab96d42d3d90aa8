// The QWK header block, the board's identifier and the file names formed from it.
#include <gtest/gtest.h>

#include "packets/qwk.h"
#include "support/packet_builder.h"

namespace wm::testing {
namespace {

// The pointer aliases the string's own buffer, so the string must outlive its use. Read takes no
// length, so the string has to hold a whole 128-byte block.
const std::uint8_t* Bytes(const std::string& s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

// The fields lie end to end: status at 0, number 1, date 8, time 16, To 21, From 46, subject 71,
// password 96, reference 108, blocks 116, active 122, conference 123, logical number 125 and net
// tag 127. The values read back keep their filler.
TEST(MessageHeader, ReadsEveryFieldAndWritesTheSameBytes) {
  TestMessage m;
  m.status = '*';
  m.number = "4711";
  m.to = "JOHN DOE";
  m.from = "SYSOP";
  m.subject = "Re: your packet";
  m.password = "secret";
  m.reference = "4700";
  m.conference = 7;
  m.lines = {std::string(127, 'x')};  // L = 128: two blocks, no filler
  std::string block = MessageBytes(m).substr(0, kBlockSize);

  MessageHeader h = MessageHeader::Read(Bytes(block));
  EXPECT_EQ(h.status, "*");
  EXPECT_EQ(h.number, "4711   ");
  // The test sets no date or time; these two come from the packet builder.
  EXPECT_EQ(h.date, "06-05-94");
  EXPECT_EQ(h.time, "09:07");
  EXPECT_EQ(h.to, "JOHN DOE" + std::string(17, ' '));
  EXPECT_EQ(h.from, "SYSOP" + std::string(20, ' '));
  EXPECT_EQ(h.subject, "Re: your packet" + std::string(10, ' '));
  EXPECT_EQ(h.password, "secret      ");
  EXPECT_EQ(h.reference, "4700    ");
  EXPECT_EQ(h.blocks, "2     ");
  EXPECT_EQ(h.active, "\xE1");
  EXPECT_EQ(h.conference, 7);
  EXPECT_EQ(h.logicalNumber, std::string(2, '\0'));
  EXPECT_EQ(h.netTag, " ");
  // Since the fields cover all 128 bytes, comparing the whole block catches any field that Write
  // drops or shifts.
  EXPECT_EQ(h.Write(), block);
}

// The low byte goes to offset 123 and the high byte to 124: 513 is 2 * 256 + 1, so 0x01 comes
// first, then 0x02.
TEST(MessageHeader, ConferenceIsSixteenBitsLowByteFirst) {
  struct Case {
    const char* name;
    std::uint16_t number;
    unsigned char low, high;
  } cases[] = {
      {"conference-0", 0, 0x00, 0x00},
      {"conference-255", 255, 0xFF, 0x00},
      {"conference-513", 513, 0x01, 0x02},
      {"conference-65535", 65535, 0xFF, 0xFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MessageHeader h;
    h.conference = c.number;
    std::string block = h.Write();
    ASSERT_EQ(block.size(), kBlockSize);
    // Without the cast, a signed char would turn 0xFF into -1 and never equal 255.
    EXPECT_EQ(static_cast<unsigned char>(block[123]), c.low);
    EXPECT_EQ(static_cast<unsigned char>(block[124]), c.high);
    EXPECT_EQ(MessageHeader::Read(Bytes(block)).conference, c.number);
  }
}

TEST(MessageHeader, WriterFillsShortTextsAndCutsLongOnesToTheirWidth) {
  MessageHeader h;
  h.status = "+";
  h.number = "513";
  h.to = std::string(30, 'T');  // 5 too many: must not spill into From
  h.from = "ME";
  h.blocks = "2";
  std::string block = h.Write();
  EXPECT_EQ(block.substr(0, 8), "+513    ");
  // To covers offsets 21 to 45, so only 25 of the 30 letters fit and From still begins at 46.
  EXPECT_EQ(block.substr(21, 25), std::string(25, 'T'));
  EXPECT_EQ(block.substr(46, 25), "ME" + std::string(23, ' '));
  EXPECT_EQ(block.substr(116, 6), "2     ");
  EXPECT_EQ(block.substr(125, 3), "   ");  // logical number and net tag left blank
}

TEST(MessageHeader, ReaderKeepsTheBytesAsTheyStand) {
  std::string block(kBlockSize, '\0');
  block.replace(21, 4, "\x82t\xE3\x1A");  // CP437, a line end and Ctrl-Z inside To
  MessageHeader h = MessageHeader::Read(Bytes(block));
  // Nothing is trimmed: the 21 zero bytes after the four set here stay part of the field.
  EXPECT_EQ(h.to.size(), 25u);
  EXPECT_EQ(h.to.substr(0, 4), "\x82t\xE3\x1A");
  EXPECT_EQ(h.Write(), block);
}

TEST(Bbsid, IsWhatFollowsTheFirstComma) {
  struct Case {
    const char* name;
    const char* line5;
    const char* bbsid;
  } cases[] = {
      {"door-serial-and-id", "1,MYBBS", "MYBBS"},
      {"second-comma-stays", "1,MY,BBS", "MY,BBS"},
      {"blanks-kept", "00000, TEST ", " TEST "},
      {"comma-first", ",MYBBS", "MYBBS"},
      {"nothing-after-comma", "1,", ""},
      {"no-comma-whole-line", "MYBBS", "MYBBS"},
      {"empty-line", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(BBSID(c.line5), c.bbsid) << c.name;
}

// Each rejected character becomes one underscore, so the length stays the same: "../../etc" gives
// six underscores and "etc". A dot survives only between other characters, as in "A.B"; a doubled,
// lone or final one is replaced.
TEST(BoardFileName, KeepsRealIdsAndMakesUnsafeOnesStayInTheirFolder) {
  struct Case {
    const char* name;
    std::string bbsid;
    const char* msg;
  } cases[] = {
      {"letters-and-digits", "VISION3", "VISION3.MSG"},
      {"lower-case", "MyBbs", "MyBbs.MSG"},
      {"single-dot-inside", "A.B", "A.B.MSG"},
      {"blank-kept", "MY BBS", "MY BBS.MSG"},
      {"cp437-kept", "CAF\x82", "CAF\x82.MSG"},
      {"climbs-out", "../../etc", "______etc.MSG"},
      {"slash", "A/B", "A_B.MSG"},
      {"drive-and-backslash", "C:\\X", "C__X.MSG"},
      {"control-characters", std::string("A\x01\x1F\x7F\n\0B", 7), "A_____B.MSG"},
      {"wildcards-and-redirection", "*?\"<>|", "______.MSG"},
      {"just-a-dot", ".", "_.MSG"},
      {"two-dots", "..", "__.MSG"},
      {"dot-before-extension", "A.", "A_.MSG"},
      {"empty", "", ".MSG"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BoardFileName(c.bbsid, ".MSG"), c.msg) << c.name;
    // Both extensions must share one stem, so the expected .REP name is the .MSG one with its last
    // three letters exchanged.
    std::string rep = c.msg;
    rep.replace(rep.size() - 3, 3, "REP");
    EXPECT_EQ(BoardFileName(c.bbsid, ".REP"), rep) << c.name;
  }
}

}  // namespace
}  // namespace wm::testing
