// The reply Send writes, made without a window, and the OUTBOX that keeps the replies' records
// in step with their messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>

#include "compose/reply.h"
#include "packets/headers_dat.h"
#include "packets/qwk.h"
#include "store/outbox.h"
#include "support/test_home.h"

namespace wm::testing {
namespace {

// Checks how a reply is turned into text lines and header fields, and how the file of replies
// stays matched with its side file of sections. The ComposeReply tests fill a ReplyInput and
// compare the lines and fields that come out. The Outbox tests work in a temporary directory: they
// append replies, then sort, remove or complete them, and read both files back from disk. A
// section is found by the byte offset of its message, so the offsets must be listed again after a
// step that moves messages.
CurrentHeaderRecord Header(std::string_view to, std::string_view subject) {
  CurrentHeaderRecord h{};
  h.status.set(" ");
  h.from.set("JOHN DOE");
  h.to.set(to);
  h.subject.set(subject);
  return h;
}

TEST(ComposeReply, LongFieldsGoWhereTheBoardReadsThem) {
  const std::string longFrom = "Marianne Longfellow-Smythe of Somewhere";
  const std::string longSubject = "A subject line much longer than twenty-five characters";
  // The first flag is for a board that reads HEADERS.DAT, the second for one that reads QWKE
  // lines; the four values cover the combinations.
  const BoardReads neither{}, headers{true, false}, qwke{false, true}, both{true, true};
  struct Case {
    const char* name;
    BoardReads reads;
    std::string id;
    std::vector<std::string> top;  // the QWKE and kludge lines the text starts with
    std::string to, subject;       // what the section says
  } cases[] = {
      {"neither: the header's fields, no QWKE lines",
       neither,
       "<1@bbs>",
       {"@REPLY: <1@bbs>"},
       longFrom.substr(0, 25),
       longSubject.substr(0, 25)},
      {"headers-only: whole in the section, no QWKE lines",
       headers,
       "<1@bbs>",
       {"@REPLY: <1@bbs>"},
       longFrom,
       longSubject},
      {"qwke: QWKE lines first, then the kludge, then an empty line",
       qwke,
       "<1@bbs>",
       {"To: " + longFrom, "Subject: " + longSubject, "@REPLY: <1@bbs>", ""},
       longFrom,
       longSubject},
      {"both-new-message",
       both,
       "",
       {"To: " + longFrom, "Subject: " + longSubject, ""},
       longFrom,
       longSubject},
  };
  for (const Case& c : cases) {
    ReplyInput input;
    // The header record holds 25 characters of each field ("Marianne Longfellow-Smyth"), while
    // input.to and input.subject below carry the whole text. ComposeReply has to choose between
    // the two by what the board reads.
    input.header = Header(longFrom.substr(0, 25), longSubject.substr(0, 25));
    // 513 is 0x0201: cut to one byte it would come back as 1, and with its bytes swapped as 258,
    // so either slip would show.
    input.conference = 513;
    input.answersId = c.id;
    input.to = longFrom;
    input.subject = longSubject;
    input.reads = c.reads;
    input.textLines = {"Hi.", "---"};
    const OutgoingReply reply = ComposeReply(input);
    std::vector<std::string> expected = c.top;
    expected.insert(expected.end(), {"Hi.", "---"});
    EXPECT_EQ(reply.lines, expected) << c.name;
    EXPECT_EQ(reply.to, c.to) << c.name;
    EXPECT_EQ(reply.subject, c.subject) << c.name;
    EXPECT_EQ(reply.answersId, c.id) << c.name;
    EXPECT_EQ(reply.fields.conference, 513) << c.name;
    // The fixed field keeps its 25 characters for each kind of board; what changes is the
    // section's value and the lines on top.
    EXPECT_EQ(reply.fields.to, longFrom.substr(0, 25)) << c.name;
    EXPECT_EQ(reply.LineEnd(), '\xE3') << c.name;
  }
  // Short fields need no QWKE line, even for a board that reads them.
  ReplyInput shortOnes;
  shortOnes.header = Header("SYSOP", "Hello");
  shortOnes.to = "SYSOP";
  shortOnes.subject = "Hello";
  shortOnes.reads = both;
  shortOnes.textLines = {"Hi."};
  // With neither QWKE nor kludge lines on top there is no separating empty line either, so the
  // text starts at once.
  EXPECT_EQ(ComposeReply(shortOnes).lines, std::vector<std::string>{"Hi."});
}

TEST(ComposeReply, TheDialogsTextOrTheLongFormItShowed) {
  struct Case {
    const char* name;
    std::string typed, shown, longForm;
    bool utf8;
    std::string whole;
  } cases[] = {
      {"left-as-shown: the long form", "Ren\x82 Dupont", "Ren\x82 Dupont", "Ren\xC3\xA9 Dupont",
       true, "Ren\xC3\xA9 Dupont"},
      {"typed-anew: the user's words", "SYSOP", "Ren\x82 Dupont", "Ren\xC3\xA9 Dupont", false,
       "SYSOP"},
      {"typed-long: whole", "A new long subject for conference two thousand one", "Hello", "",
       false, "A new long subject for conference two thousand one"},
      {"typed-in-a-utf8-reply: made UTF-8", "Caf\x82", "Hello", "", true, "Caf\xC3\xA9"},
      {"no-long-form: the text", "Hello", "Hello", "", false, "Hello"},
  };
  // Text equal to what the dialog showed means the user left the field alone, and the long form
  // wins if there is one. Any difference makes the typed words win, even when they are shorter. In
  // a UTF-8 reply the typed DOS byte 82 becomes C3 A9.
  for (const Case& c : cases)
    EXPECT_EQ(WholeField(c.typed, c.shown, c.longForm, c.utf8), c.whole) << c.name;
  // Control bytes, the tab and the line break pass through unchanged, and the high bytes become
  // their DOS characters. E3 is not treated as a line end here: it turns into the letter pi, CF
  // 80.
  EXPECT_EQ(DosTextAsUtf8(" \xFE WR \x01PID\tx\r\n\xE3"),
            " \xE2\x96\xA0 WR \x01PID\tx\r\n\xCF\x80");
}

TEST(ComposeReply, AUtf8ReplyEndsItsLinesInLfAndItsInternetFieldsAreUtf8) {
  ReplyInput input;
  input.header = Header("SYSOP", "Hi");
  input.reads = {true, false};
  input.utf8 = true;
  // Slot 0 comes out as a "To:" line. Its text is in DOS bytes and needs converting, while
  // textLines is UTF-8 already and must pass unchanged.
  input.internet[0] = {true, "caf\x82@example.org"};
  input.textLines = {"Caf\xC3\xA9"};
  const OutgoingReply reply = ComposeReply(input);
  EXPECT_TRUE(reply.utf8);
  EXPECT_EQ(reply.LineEnd(), '\n');
  EXPECT_EQ(reply.lines,
            (std::vector<std::string>{"To: caf\xC3\xA9@example.org", "", "Caf\xC3\xA9"}));
}

TEST(ComposeReply, InternetFieldsStandAfterTheQwkeLinesAndBeforeTheText) {
  ReplyInput input;
  input.header = Header("SYSOP", "Hi");
  input.answersId = "<9@x>";
  input.internet[0] = {true, "jane@example.org"};
  input.textLines = {"Text."};
  // One empty line closes the whole group on top, not one after each kind of line. The To line
  // appears although the board is not said to read QWKE lines.
  EXPECT_EQ(ComposeReply(input).lines,
            (std::vector<std::string>{"@REPLY: <9@x>", "To: jane@example.org", "", "Text."}));
}

// Section offsets of the replies' HEADERS.DAT, with their Subject values.
std::map<std::uint32_t, std::string> Sections(const std::string& bytes) {
  std::map<std::uint32_t, std::string> out;
  // A section without a Subject does not enter the map, and a second section for the same offset
  // would replace the first. The map's size therefore counts distinct offsets that have a subject.
  ForEachHeadersSection(bytes, [&](std::uint32_t offset, std::span<const HeadersField> fields) {
    for (const HeadersField& f : fields)
      if (f.key == "Subject") out[offset] = std::string(f.value);
  });
  return out;
}

class Outbox : public ::testing::Test {
 protected:
  // The fixed field takes the first 25 characters and the reply the whole subject, so a test can
  // tell which of the two a section was made from.
  OutgoingReply Reply(std::string subject) {
    OutgoingReply r;
    r.fields.status = " ";
    r.fields.to = "SYSOP";
    r.fields.from = "JOHN DOE";
    r.fields.subject = subject.substr(0, 25);
    r.to = "SYSOP";
    r.subject = subject;
    r.lines = {"Text of " + subject};
    return r;
  }
  // Members are built in the order they are declared, and each of the next two uses the ones above
  // it, so this order must stay.
  TempDir work;
  dos::FileSystem fs{work.Path()};
  OutboxFile outbox{fs, work.Path(), "MYBBS.MSG", "MYBBS", true};
  ui::DateTime when{2027, 1, 1, 12, 0, 0};
};

TEST_F(Outbox, EachReplyGetsItsSectionWhereItsHeaderWentAndTrashAndSortKeepThemInStep) {
  // Appended in the order Z, A, M, so that sorting moves all three: the first goes last and the
  // other two move up one place.
  const std::string a = "Zebra subject that runs well past the field";
  const std::string b = "Aardvark subject that runs well past the field";
  const std::string c = "Mongoose subject that runs well past the field";
  for (const std::string& s : {a, b, c}) {
    ReplyAppended r = outbox.Append(Reply(s), when);
    ASSERT_EQ(r.message.status, AppendOutcome::Status::Written);
    EXPECT_FALSE(r.headersError);
  }
  std::vector<std::uint64_t> offsets = outbox.List();
  ASSERT_EQ(offsets.size(), 3u);
  // Block 0 is not a message, so the first reply starts one block into the file.
  EXPECT_EQ(offsets[0], kBlockSize);
  // Captures offsets by reference, so after each new listing it gives the new positions without
  // being written again.
  auto at = [&](std::size_t k) { return static_cast<std::uint32_t>(offsets[k]); };
  EXPECT_EQ(Sections(ReadFile(outbox.HeadersPath())),
            (std::map<std::uint32_t, std::string>{{at(0), a}, {at(1), b}, {at(2), c}}));

  // Sorted by subject, Zebra goes last: every section follows its message.
  PackOptions bySubject;
  bySubject.sortBy = SortField::Subject;
  ASSERT_EQ(outbox.Rewrite(bySubject, {}, {}), PackResult::Packed);
  offsets = outbox.List();
  ASSERT_EQ(offsets.size(), 3u);
  EXPECT_EQ(Sections(ReadFile(outbox.HeadersPath())),
            (std::map<std::uint32_t, std::string>{{at(0), b}, {at(1), c}, {at(2), a}}));
  // The subject starts at byte 71 of a QWK header: 1 for status, 7 for number, 8 for date, 5 for
  // time and 25 each for To and From.
  EXPECT_EQ(ReadFile(outbox.Path()).substr(offsets[0] + 71, 8), "Aardvark");

  // Trash the first: the others move up, their sections with them, and its own goes.
  ASSERT_EQ(outbox.Remove(offsets[0], {}), RemoveResult::Removed);
  // The offsets listed before the removal are stale now, because the messages behind the removed
  // one have moved.
  offsets = outbox.List();
  ASSERT_EQ(offsets.size(), 2u);
  EXPECT_EQ(Sections(ReadFile(outbox.HeadersPath())),
            (std::map<std::uint32_t, std::string>{{at(0), c}, {at(1), a}}));
}

TEST_F(Outbox, ANewOutboxStartsANewHeadersFileAndEveryReplyHasItsSection) {
  MakeDirs(work / "REPLY");
  // Section 80 is hexadecimal for 128, the very offset the first reply will get. If the old file
  // were kept, that reply would have a stranger's subject beside its own.
  WriteFile(outbox.HeadersPath(), "[80]\r\nSubject: of another OUTBOX\r\n");
  OutgoingReply plain = Reply("Short");
  ASSERT_EQ(outbox.Append(plain, when).message.status, AppendOutcome::Status::Written);
  EXPECT_EQ(ReadFile(outbox.HeadersPath()),
            "[80]\r\nUtf8: false\r\nConference: 0\r\nTo: SYSOP\r\nSubject: Short\r\n\r\n");
}

// Replies written before HEADERS.DAT was asked for (or by a version that gave sections only
// to long fields) get theirs from what their header and text say, so no reply goes without.
TEST_F(Outbox, RepliesWithoutASectionGetOneFromTheirHeaderAndText) {
  // A second object on the same files, differing in the last argument alone: false means that no
  // sections are asked for.
  OutboxFile without{fs, work.Path(), "MYBBS.MSG", "MYBBS", false};
  OutgoingReply old = Reply("The old one whole, as its QWKE line said");
  old.fields.conference = 7;
  // On disk the header has 25 characters of the subject, so its whole text can come from this
  // Subject line alone, and the In-Reply-To value expected below from the @REPLY line.
  old.lines = {"Subject: The old one whole, as its QWKE line said", "@REPLY: <5@b>", "", "Text"};
  ASSERT_EQ(without.Append(old, when).message.status, AppendOutcome::Status::Written);
  ASSERT_EQ(without.Append(Reply("Plain"), when).message.status, AppendOutcome::Status::Written);
  EXPECT_FALSE(FileExists(outbox.HeadersPath())) << "none asked for, none made";
  EXPECT_EQ(without.CompleteHeaders(), std::nullopt);
  EXPECT_FALSE(FileExists(outbox.HeadersPath())) << "an OUTBOX without the file stays without";

  // Asked for now: the earlier replies' sections come first, the new one's last.
  ASSERT_EQ(outbox.Append(Reply("Third reply, asked for"), when).message.status,
            AppendOutcome::Status::Written);
  const std::vector<std::uint64_t> offsets = outbox.List();
  ASSERT_EQ(offsets.size(), 3u);
  char names[3][16];
  // Sections are named by the offset in lowercase hexadecimal without padding, so 128 gives [80].
  for (int k = 0; k < 3; ++k)
    std::snprintf(names[k], sizeof names[k], "[%x]", static_cast<unsigned>(offsets[k]));
  EXPECT_EQ(ReadFile(outbox.HeadersPath()),
            std::string(names[0]) +
                "\r\nUtf8: false\r\nConference: 7\r\nTo: SYSOP\r\nSubject: The old one whole, "
                "as its QWKE line said\r\nIn-Reply-To: <5@b>\r\n\r\n" +
                names[1] +
                "\r\nUtf8: false\r\nConference: 0\r\nTo: SYSOP\r\nSubject: Plain\r\n\r\n" +
                names[2] +
                "\r\nUtf8: false\r\nConference: 0\r\nTo: SYSOP\r\nSubject: Third reply, asked "
                "for\r\n\r\n");
  // Once the file is there, a reply gets its section even with the switch off again.
  ASSERT_EQ(without.Append(Reply("Fourth"), when).message.status, AppendOutcome::Status::Written);
  EXPECT_EQ(Sections(ReadFile(outbox.HeadersPath())).size(), 4u);

  // A HEADERS.DAT of sections for long fields only, as an older OUTBOX has it, is made whole
  // when the reply packet is made.
  const std::string uneven = std::string(names[2]) + "\r\nSubject: Third reply, asked for\r\n\r\n";
  // The file now has a section for the third reply alone. The missing three must be added behind
  // it with its bytes untouched, so sections need not stand in the order of their offsets.
  WriteFile(outbox.HeadersPath(), uneven);
  EXPECT_EQ(outbox.CompleteHeaders(), std::nullopt);
  const auto sections = Sections(ReadFile(outbox.HeadersPath()));
  EXPECT_EQ(sections.size(), 4u);
  EXPECT_TRUE(ReadFile(outbox.HeadersPath()).starts_with(uneven));
}

}  // namespace
}  // namespace wm::testing
