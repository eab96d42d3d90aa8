// The readers of today's additions to a packet: HEADERS.DAT, the QWKE and kludge lines at
// the top of a text, the long fields kept for a database, the thread tree, and the top lines
// of a reply.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "packets/headers_dat.h"
#include "packets/qwke.h"
#include "platform/dos/dos.h"
#include "store/long_fields.h"
#include "store/threads.h"
#include "viewer/painters.h"

namespace wm {
namespace {

using Sections = std::multimap<std::uint32_t, std::map<std::string, std::string>>;

// Every section as key -> first value (unfolded), in the order the reader gave them.
std::vector<std::pair<std::uint32_t, std::vector<std::pair<std::string, std::string>>>> Read(
    std::string_view bytes) {
  std::vector<std::pair<std::uint32_t, std::vector<std::pair<std::string, std::string>>>> out;
  ForEachHeadersSection(bytes, [&](std::uint32_t offset, std::span<const HeadersField> fields) {
    out.push_back({offset, {}});
    for (const HeadersField& f : fields)
      out.back().second.push_back({std::string(f.key), UnfoldValue(f)});
  });
  return out;
}

TEST(HeadersDat, SectionsKeysAndLineEnds) {
  // CR LF, LF and a lone CR; unknown keys and repeated keys handed on in order.
  auto got = Read(
      "[80]\r\nSubject: A long subject\r\nX-Unknown: kept\r\nTo: All\r\nTo: Again\r\n\r\n"
      "[1A0]\nUtf8 = true\nFrom: Ren\xC3\xA9\n"
      "[200]\rSender: Bob\r");
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].first, 0x80u);
  using KV = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(
      got[0].second,
      (KV{{"Subject", "A long subject"}, {"X-Unknown", "kept"}, {"To", "All"}, {"To", "Again"}}));
  EXPECT_EQ(got[1].first, 0x1A0u);
  EXPECT_EQ(got[1].second, (KV{{"Utf8", "true"}, {"From", "Ren\xC3\xA9"}}));
  EXPECT_EQ(got[2].first, 0x200u);
  EXPECT_EQ(got[2].second, (KV{{"Sender", "Bob"}}));
}

TEST(HeadersDat, DamagedInputIsSteppedOver) {
  static constexpr char kBinary[] = "\0\x01\xFF\xFE[zz]\r\n\0Subject: lost\r\n";
  const std::string binary(kBinary, sizeof kBinary - 1);
  auto got = Read(binary +
                  "[not hex]\r\nTo: lost\r\n[123456789]\r\nTo: too big\r\n"
                  "stray line without a key\r\n[  80 ]\r\n: no key\r\n"
                  "Subject: Re: a subject\r\n  that goes on\r\n\tand on\r\n");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, 0x80u);
  ASSERT_EQ(got[0].second.size(), 1u);
  EXPECT_EQ(got[0].second[0].second, "Re: a subject that goes on and on");
  // Nothing at all, and a file that ends inside a section.
  EXPECT_TRUE(Read("").empty());
  EXPECT_EQ(Read("[80]\r\nSubj").size(), 1u);
}

TEST(HeadersDat, RenumberedSectionsKeepEverythingElse) {
  const std::string file =
      "; made by a board\r\n[80]\r\nSubject: one\r\nX-Kept: yes\r\n\r\n[100]\nSubject: gone\n"
      "[zz]\r\nNot: ours\r\n[180]\r\nSubject: three\r\n";
  std::string out =
      RenumberHeadersDat(file, [](std::uint32_t offset) -> std::optional<std::uint32_t> {
        if (offset == 0x100) return std::nullopt;
        return offset == 0x180 ? 0x100 : offset;
      });
  EXPECT_EQ(out,
            "; made by a board\r\n[80]\r\nSubject: one\r\nX-Kept: yes\r\n\r\n"
            "[zz]\r\nNot: ours\r\n[100]\r\nSubject: three\r\n");
}

TEST(HeadersDat, YesOrNoValues) {
  struct {
    const char* value;
    bool yes;
  } cases[] = {{"true", true},   {"TRUE", true},   {" yes ", true}, {"1", true},
               {"false", false}, {"maybe", false}, {"", false},     {"truely", false}};
  for (const auto& c : cases) EXPECT_EQ(TrueValue(c.value), c.yes) << c.value;
}

// ---- the long fields of a database ----

TEST(LongFields, HeadersDatOutOfOrderDuplicatedAndPastTheEnd) {
  LongFieldsTable table;
  table.ReadHeadersDat(
      "[200]\r\nSubject: Second\r\nUtf8 = yes\r\n"
      "[80]\r\nSubject: First whole subject\r\nMessage-ID: <1@b>\r\nSender: Sen\r\nFrom: Frm\r\n"
      "[80]\r\nSubject: Duplicate, not taken\r\nTo: Taken from the duplicate\r\n"
      "[FFFF00]\r\nSubject: No message here\r\n");
  EXPECT_EQ(table.Take(0x80).subject, "First whole subject");
  LongFields first = table.Find(0x80);
  EXPECT_EQ(first.to, "Taken from the duplicate");
  EXPECT_EQ(first.from, "Frm");  // From wins over Sender
  EXPECT_EQ(first.id, "<1@b>");
  EXPECT_FALSE(first.utf8);
  EXPECT_TRUE(table.Take(0x200).utf8);
  // The walk supplies what the file lacked and files its own messages.
  LongFields own;
  own.replyTo = "<0@b>";
  own.subject = "Not over HEADERS.DAT";
  table.Supply(0x80, own);
  LongFields third;
  third.to = "Someone with a name longer than 25";
  table.Supply(0x300, third);
  table.Finish();
  EXPECT_EQ(table.Count(), 3u);  // the section past the end is gone
  EXPECT_EQ(table.Find(0xFFFF00).subject, "");
  EXPECT_EQ(table.Find(0x80).subject, "First whole subject");
  EXPECT_EQ(table.Find(0x80).replyTo, "<0@b>");
  EXPECT_EQ(table.Find(0x300).to, "Someone with a name longer than 25");
  EXPECT_EQ(table.Find(0x200).subject, "Second");
  EXPECT_EQ(table.Find(0x100).subject, "");  // no such message
}

TEST(LongFields, HugeValuesAreCutAndNeverInsideACharacter) {
  LongFieldsTable table;
  std::string subject(10000, 'x');
  // A two-byte character across the cut.
  subject[LongFieldsTable::kMaxValue - 1] = '\xC3';
  subject[LongFieldsTable::kMaxValue] = '\xA9';
  table.ReadHeadersDat("[80]\nSubject: " + subject + "\nTo: a\0b\n");
  table.Take(0x80);
  table.Finish();
  LongFields f = table.Find(0x80);
  EXPECT_EQ(f.subject, subject.substr(0, LongFieldsTable::kMaxValue - 1));
  EXPECT_EQ(f.to, "a");  // up to its zero byte
  EXPECT_LT(table.MemoryBytes(), 1024u);
}

TEST(LongFields, ReadInPiecesAsFromTheWhole) {
  // Sections across the 1 MB pieces, one section bigger than a piece, reads that return
  // little at a time, and LF, CR LF and lone CR line ends.
  std::string file;
  const char* ends[] = {"\r\n", "\n", "\r"};
  for (int i = 0; i < 30000; ++i) {
    const char* end = ends[i % 3];
    char name[16];
    std::snprintf(name, sizeof name, "[%x]", 128 * (i + 1));
    file += name + std::string(end) +
            "X-Filler: " + std::string(static_cast<std::size_t>(i % 50), 'f') + end +
            "Subject: Subject " + std::to_string(i) + end + "  continued" + end + "Message-ID: <" +
            std::to_string(i) + "@b>" + end;
    if (i == 15000) file += "X-Big: " + std::string(1500000, 'b') + end;
  }
  ASSERT_GT(file.size(), 3u << 20);
  LongFieldsTable whole, pieces;
  whole.ReadHeadersDat(file);
  std::size_t at = 0;
  pieces.ReadHeadersDat([&](char* out, std::size_t n) {
    std::size_t take = std::min({n, file.size() - at, std::size_t{70001}});
    std::copy_n(file.data() + at, take, out);
    at += take;
    return take;
  });
  ASSERT_EQ(whole.Count(), 30000u);
  ASSERT_EQ(pieces.Count(), 30000u);
  // Told the file's size, the table is made its size at once; a size far off (as of a file
  // that grew or shrank) changes what it holds in nothing, and leaves no reserve standing.
  LongFieldsTable sized[3];
  const std::uint64_t sizes[3] = {file.size(), file.size() * 40, file.size() / 3};
  for (int k = 0; k < 3; ++k) {
    at = 0;
    sized[k].ReadHeadersDat(
        [&](char* out, std::size_t n) {
          std::size_t take = std::min(n, file.size() - at);
          std::copy_n(file.data() + at, take, out);
          at += take;
          return take;
        },
        sizes[k]);
    ASSERT_EQ(sized[k].Count(), 30000u) << k;
    EXPECT_LE(sized[k].MemoryBytes(), pieces.MemoryBytes() + pieces.MemoryBytes() / 8) << k;
  }
  for (std::uint32_t i : {0u, 1u, 2u, 8191u, 14999u, 15000u, 15001u, 29999u}) {
    LongFields a = whole.Find(128 * (i + 1)), b = pieces.Find(128 * (i + 1));
    EXPECT_EQ(a.subject, "Subject " + std::to_string(i) + " continued") << i;
    EXPECT_EQ(b.subject, a.subject) << i;
    EXPECT_EQ(b.id, a.id) << i;
    for (const LongFieldsTable& t : sized) {
      EXPECT_EQ(t.Find(128 * (i + 1)).subject, a.subject) << i;
      EXPECT_EQ(t.Find(128 * (i + 1)).id, a.id) << i;
    }
  }
}

// A HEADERS.DAT of every form the reader steps through: line ends of each kind, sections
// out of order and twice, continuation lines, stray and binary lines, "[" lines that name no
// section, and now and then a section far bigger than the rest.
std::string RandomHeadersDat(std::mt19937& random, std::vector<std::uint32_t>& offsets) {
  const char* ends[] = {"\r\n", "\n", "\r"};
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  std::string file = pick(2) ? "stray line before any section\n" : "";
  const int sections = 300 + static_cast<int>(pick(300));
  for (int i = 0; i < sections; ++i) {
    const std::string end = ends[pick(3)];
    const auto offset =
        static_cast<std::uint32_t>(pick(4) == 0 ? 128 * pick(i + 1) : 128 * (i + 1));
    offsets.push_back(offset);
    char name[16];
    std::snprintf(name, sizeof name, "[%x]", offset);
    file += name + end;
    if (pick(3) == 0) file += "Utf8 = " + std::string(pick(2) ? "true" : "no") + end;
    file += "Subject: S" + std::to_string(i) + end;
    if (pick(3) == 0) file += "  runs on" + end;
    if (pick(2)) file += "X-Filler: " + std::string(pick(200), 'f') + end;
    if (pick(4) == 0) file += "To: T" + std::to_string(i) + end + "Sender: F" + end;
    if (pick(5) == 0) file += std::string("bin\x01\x02ary") + end;
    if (pick(10) == 0) file += "[not a section" + end + "Subject: lost" + end;
    if (pick(40) == 0) file += "X-Big: " + std::string(20000 + pick(20000), 'b') + end;
    file += "Message-ID: <" + std::to_string(i) + "@b>" + end;
  }
  return file;
}

TEST(LongFields, ReadInPartsAtOnceAsFromTheWhole) {
  // Part sizes that put the parts' edges inside sections, lines and line ends, several in one
  // big section, and none at all (a file smaller than a part).
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 random(seed);
    std::vector<std::uint32_t> offsets;
    const std::string file = RandomHeadersDat(random, offsets);
    LongFieldsTable whole;
    whole.ReadHeadersDat(file);
    for (std::uint64_t partBytes :
         {std::uint64_t{1}, std::uint64_t{700}, std::uint64_t{9000}, std::uint64_t{1} << 20}) {
      LongFieldsTable parts;
      parts.ReadHeadersDatAt(
          [&](std::uint64_t at, char* out, std::size_t n) {
            const std::size_t take = at < file.size() ? std::min(n, file.size() - at) : 0;
            std::copy_n(file.data() + at, take, out);
            return take;
          },
          file.size(), partBytes);
      ASSERT_EQ(parts.Count(), whole.Count()) << seed << " " << partBytes;
      for (std::uint32_t offset : offsets) {
        LongFields a = whole.Find(offset), b = parts.Find(offset);
        ASSERT_EQ(b.subject, a.subject) << seed << " " << partBytes << " " << offset;
        ASSERT_EQ(b.to, a.to) << seed << " " << partBytes << " " << offset;
        ASSERT_EQ(b.from, a.from) << seed << " " << partBytes << " " << offset;
        ASSERT_EQ(b.id, a.id) << seed << " " << partBytes << " " << offset;
        ASSERT_EQ(b.utf8, a.utf8) << seed << " " << partBytes << " " << offset;
      }
    }
  }
}

TEST(LongFields, AFailedReadOfAnyPartFailsTheRead) {
  std::mt19937 random(7);
  std::vector<std::uint32_t> offsets;
  const std::string file = RandomHeadersDat(random, offsets);
  for (std::uint64_t failAt : {std::uint64_t{0}, file.size() / 2, file.size() - 10}) {
    LongFieldsTable table;
    EXPECT_THROW(table.ReadHeadersDatAt(
                     [&](std::uint64_t at, char* out, std::size_t n) -> std::size_t {
                       const std::size_t take = std::min(n, file.size() - at);
                       if (at <= failAt && failAt < at + take) throw dos::IoError(5, "HEADERS.DAT");
                       std::copy_n(file.data() + at, take, out);
                       return take;
                     },
                     file.size(), 1000),
                 dos::IoError)
        << failAt;
  }
}

// ---- the top of a text ----

std::string Text(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\xE3";
  return out + "   ";
}

TEST(TextTop, QwkeAndKludgeLines) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    const char *to, *subject, *id;
    std::vector<std::size_t> qwke;
  } cases[] = {
      {"qwke-then-empty-line",
       {"To: Somebody With A Very Long Name", "Subject: Re: Conference may for - at name", "",
        "Body"},
       "Somebody With A Very Long Name",
       "Re: Conference may for - at name",
       "",
       {0, 1, 2}},
      {"no-empty-line-after",
       {"Subject: Re: Conference may for - at name", "Body right away"},
       "",
       "Re: Conference may for - at name",
       "",
       {0}},
      {"kludges-first",
       {"@MSGID: 2039.general@extbbs", "\x01PID: x", "Subject: Re: Conference may for - more", "",
        "Body"},
       "",
       "Re: Conference may for - more",
       "2039.general@extbbs",
       {2, 3}},
      {"value-not-the-header's", {"To: whom it may concern", "", "Body"}, "", "", "", {}},
      {"quoted-kludge-is-text", {"BJ> @MSGID: 1.x", "Body"}, "", "", "", {}},
      {"kludges-only", {"@VIA: a", "@TZ: c12c"}, "", "", "", {}},
  };
  for (const Case& c : cases) {
    const std::string text = Text(c.lines);  // the fields point into it
    TextTop top =
        ReadTextTop(text, "Somebody With A Very Long", "TEST USER", "Re: Conference may for - ");
    EXPECT_EQ(top.to, c.to) << c.name;
    EXPECT_EQ(top.subject, c.subject) << c.name;
    EXPECT_EQ(top.id, c.id) << c.name;
    EXPECT_EQ(top.qwkeLines, c.qwke) << c.name;
  }
  EXPECT_TRUE(ReadTextTop(Text({"\x01"
                                "CHRS: UTF-8 4",
                                "Hi"}),
                          "", "", "")
                  .utf8);
  EXPECT_FALSE(ReadTextTop(Text({"@CHRS: CP437 2", "Hi"}), "", "", "").utf8);
}

TEST(TextTop, KludgeLines) {
  struct {
    const char* line;
    bool kludge;
  } cases[] = {{"@MSGID: 1", true},
               {"@REPLY: 2", true},
               {"@VIA: x", true},
               {"\x01PATH: 1/2", true},
               {"SEEN-BY: 1/2", true},
               {"@X0Fcolour", false},
               {"@ home", false},
               {"@msgid: 1", false},
               {"", false},
               {"Hello @TZ: x", false},
               {"@TZ", false},
               // FidoNet's control lines, and Ctrl-A colour codes, which are text.
               {"\x01INTL 1:2/3 4:5/6", true},
               {"\x01Via 1:2/3 @20270101", true},
               {"\x01TZUTC: 0100", true},
               {"\x01hHello there", false},
               {"\x01HBright \x01nnormal", false},
               {"\x01", false}};
  for (const auto& c : cases) EXPECT_EQ(IsKludgeLine(c.line), c.kludge) << c.line;
}

TEST(ReplyTop, OnlyWhatTheReplyNeedsAndQwkeLinesFirstForBoardsThatReadThem) {
  using Lines = std::vector<std::string>;
  const std::string longName = "Somebody With A Very Long Name";
  const std::string longSubject = "Re: Git commit to main/sbbs/master";
  EXPECT_EQ(ReplyTopLines("", "MARY SMITH", "Bikes", true), Lines{});
  EXPECT_EQ(ReplyTopLines("<1@b>", "MARY SMITH", "Bikes", true), (Lines{"@REPLY: <1@b>"}));
  EXPECT_EQ(ReplyTopLines("", "MARY SMITH", longSubject, true),
            (Lines{"Subject: " + longSubject, ""}));
  // Readers take QWKE lines from the very first lines: before the kludges.
  EXPECT_EQ(ReplyTopLines("<1@b>", longName, longSubject, true),
            (Lines{"To: " + longName, "Subject: " + longSubject, "@REPLY: <1@b>", ""}));
  // A board that does not read them would post them as text.
  EXPECT_EQ(ReplyTopLines("<1@b>", longName, longSubject, false), (Lines{"@REPLY: <1@b>"}));
  EXPECT_EQ(ReplyTopLines("", longName, longSubject, false), Lines{});
}

TEST(ReplyTop, EveryReplysHeadersSectionSaysItsCharacterSetConferenceAndFields) {
  ReplySection s;
  s.offset = 0x280;
  s.conference = 1001;
  s.to = "ALL";
  s.subject = "A new long subject for conference one thousand and one";
  EXPECT_EQ(ReplyHeadersSection(s),
            "[280]\r\nUtf8: false\r\nConference: 1001\r\nTo: ALL\r\nSubject: A new long "
            "subject for conference one thousand and one\r\n\r\n");
  s.offset = 0x80;
  s.utf8 = true;
  s.to = "Ren\xC3\xA9";
  s.subject =
      "a\r\nb\x01"
      "c";  // no line break or control byte gets into the file
  s.inReplyTo = "<1@b>";
  EXPECT_EQ(ReplyHeadersSection(s),
            "[80]\r\nUtf8: true\r\nConference: 1001\r\nTo: Ren\xC3\xA9\r\nSubject: a  b c\r\n"
            "In-Reply-To: <1@b>\r\n\r\n");
  EXPECT_EQ(LongestFieldBoardReads({}), 25u);
  EXPECT_EQ(LongestFieldBoardReads({false, true}), 71u);
  EXPECT_GE(LongestFieldBoardReads({true, false}), 71u);
}

// ---- threads ----

TEST(Threads, RepliesUnderWhatTheyAnswer) {
  std::vector<ThreadMessage> m = {
      {"<1>", "", "Bikes"},           // 0
      {"<2>", "", "Cars"},            // 1
      {"<3>", "<1>", "Re: Bikes"},    // 2 answers 0 by id
      {"", "", "RE: re: cars"},       // 3 answers 1 by subject
      {"<5>", "<3>", "Re: Bikes"},    // 4 answers 2
      {"<6>", "<7>", "Loop a"},       // 5 and 6 answer each other: 5 goes under 6,
      {"<7>", "<6>", "Loop b"},       // 6 then stays a root
      {"<8>", "<404>", "Re: Bikes"},  // 7: its id is not loaded, so its subject counts
  };
  ThreadTree t = BuildThreads(m);
  EXPECT_EQ(t.order, (std::vector<std::uint32_t>{0, 2, 4, 7, 1, 3, 6, 5}));
  EXPECT_EQ(t.depth, (std::vector<std::uint16_t>{0, 1, 2, 1, 0, 1, 0, 1}));
  EXPECT_EQ(BaseSubject(" Re: RE:  Hello "), "Hello");
  EXPECT_EQ(SubjectOfSummary("A B > C : Re: x : y"), "Re: x : y");
  EXPECT_EQ(ThreadIndent(0), "");
  EXPECT_EQ(ThreadIndent(1), "  \xC0 ");
  EXPECT_EQ(ThreadIndent(2, true), "    \xE2\x94\x94 ");
}

// ---- cells of UTF-8 text in the painters ----

TEST(Cells, Utf8CharactersTakeOneCell) {
  const std::string cafe = "Caf\xC3\xA9 cr\xC3\xA8me";  // 10 characters, 12 bytes
  EXPECT_EQ(CellCount(cafe, true), 10u);
  EXPECT_EQ(CellCount(cafe, false), 12u);
  EXPECT_EQ(CellPrefix(cafe, 4, true), "Caf\xC3\xA9");
  EXPECT_EQ(CellPrefix(cafe, 4, false), "Caf\xC3");
  EXPECT_EQ(FitCells(cafe, 10, true), cafe);
  EXPECT_EQ(FitCells(cafe, 7, true), "Caf\xC3\xA9...");
  EXPECT_EQ(FitCells("abcdef", 2, false), "..");
}

}  // namespace
}  // namespace wm
