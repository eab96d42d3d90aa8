// The reply Send writes, made without a window, and the OUTBOX that keeps the replies' records
// in step with their messages.
#include <gtest/gtest.h>

#include <map>

#include "compose/reply.h"
#include "packets/headers_dat.h"
#include "packets/qwk.h"
#include "store/outbox.h"
#include "support/test_home.h"

namespace wm::testing {
namespace {

CurrentHeaderRecord Header(std::string_view to, std::string_view subject) {
  CurrentHeaderRecord h{};
  h.status.set(" ");
  h.from.set("JOHN DOE");
  h.to.set(to);
  h.subject.set(subject);
  return h;
}

TEST(ComposeReply, CarriesTheLongFormsOnlyWhileTheHeaderKeepsTheirCut) {
  const std::string longFrom = "Marianne Longfellow-Smythe of Somewhere";
  const std::string longSubject = "A subject line much longer than twenty-five characters";
  struct Case {
    const char* name;
    std::string to, subject, id;
    std::vector<std::string> top;  // the QWKE and kludge lines the text starts with
    std::string longTo, longSubject;
  } cases[] = {
      {"new-message: nothing on top", "ALL", "Hello", "", {}, "", ""},
      {"reply-with-id",
       longFrom.substr(0, 25),
       "Short one",
       "<1@bbs>",
       {"@REPLY: <1@bbs>", "To: " + longFrom, ""},
       longFrom,
       ""},
      {"long-subject-kept",
       "SYSOP",
       longSubject.substr(0, 25),
       "",
       {"Subject: " + longSubject, ""},
       "",
       longSubject},
      {"subject-typed-anew: the user's words", "SYSOP", "Something else", "", {}, "", ""},
  };
  for (const Case& c : cases) {
    ReplyInput input;
    input.header = Header(c.to, c.subject);
    input.conference = 513;
    input.answersId = c.id;
    input.answeredFrom = longFrom;
    input.answeredSubject = longSubject;
    input.textLines = {"Hi.", "---"};
    const OutgoingReply reply = ComposeReply(input);
    std::vector<std::string> expected = c.top;
    expected.insert(expected.end(), {"Hi.", "---"});
    EXPECT_EQ(reply.lines, expected) << c.name;
    EXPECT_EQ(reply.longTo, c.longTo) << c.name;
    EXPECT_EQ(reply.longSubject, c.longSubject) << c.name;
    EXPECT_EQ(reply.fields.conference, 513) << c.name;
    EXPECT_EQ(reply.fields.to, c.to) << c.name;
  }
}

TEST(ComposeReply, InternetFieldsStandAfterTheQwkeLinesAndBeforeTheText) {
  ReplyInput input;
  input.header = Header("SYSOP", "Hi");
  input.answersId = "<9@x>";
  input.internet[0] = {true, "jane@example.org"};
  input.textLines = {"Text."};
  EXPECT_EQ(ComposeReply(input).lines,
            (std::vector<std::string>{"@REPLY: <9@x>", "To: jane@example.org", "", "Text."}));
}

// Section offsets of the replies' HEADERS.DAT, with their Subject values.
std::map<std::uint32_t, std::string> Sections(const std::string& bytes) {
  std::map<std::uint32_t, std::string> out;
  ForEachHeadersSection(bytes, [&](std::uint32_t offset, std::span<const HeadersField> fields) {
    for (const HeadersField& f : fields)
      if (f.key == "Subject") out[offset] = std::string(f.value);
  });
  return out;
}

class Outbox : public ::testing::Test {
 protected:
  OutgoingReply Reply(std::string subject) {
    OutgoingReply r;
    r.fields.status = " ";
    r.fields.to = "SYSOP";
    r.fields.from = "JOHN DOE";
    r.fields.subject = subject.substr(0, 25);
    r.longSubject = subject;
    r.lines = {"Text of " + subject};
    return r;
  }
  TempDir work;
  dos::FileSystem fs{work.Path()};
  OutboxFile outbox{fs, work.Path(), "MYBBS.MSG", "MYBBS", true};
  ui::DateTime when{2027, 1, 1, 12, 0, 0};
};

TEST_F(Outbox, EachReplyGetsItsSectionWhereItsHeaderWentAndTrashAndSortKeepThemInStep) {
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
  EXPECT_EQ(offsets[0], kBlockSize);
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
  EXPECT_EQ(ReadFile(outbox.Path()).substr(offsets[0] + 71, 8), "Aardvark");

  // Trash the first: the others move up, their sections with them, and its own goes.
  ASSERT_EQ(outbox.Remove(offsets[0], {}), RemoveResult::Removed);
  offsets = outbox.List();
  ASSERT_EQ(offsets.size(), 2u);
  EXPECT_EQ(Sections(ReadFile(outbox.HeadersPath())),
            (std::map<std::uint32_t, std::string>{{at(0), c}, {at(1), a}}));
}

TEST_F(Outbox, ANewOutboxStartsANewHeadersFileAndAReplyWithoutLongFormsHasNoSection) {
  MakeDirs(work / "REPLY");
  WriteFile(outbox.HeadersPath(), "[80]\r\nSubject: of another OUTBOX\r\n");
  OutgoingReply plain = Reply("Short");
  ASSERT_EQ(outbox.Append(plain, when).message.status, AppendOutcome::Status::Written);
  EXPECT_FALSE(FileExists(outbox.HeadersPath()));
}

}  // namespace
}  // namespace wm::testing
