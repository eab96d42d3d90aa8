// The tutorial folder as the build made it: a sound folder database whose messages fit the
// window and show off the colour views; and its builder on small sources made here.
#include <gtest/gtest.h>

#include "compose/taglines.h"
#include "core/store_test_fixture.h"
#include "packets/qwk.h"
#include "platform/headless/recording_canvas.h"
#include "store/current_message.h"
#include "store/folders.h"
#include "tutorial_builder.h"
#include "viewer/message_text.h"
#include "viewer/painters.h"

namespace wm::testing {
namespace {

// Checks a message folder in two ways: as the finished file the build left on disk, and as the
// output of the parser and builder run on small sources written here. The file is read whole as a
// string and cut into a title block followed by messages, each a header block and its text blocks.
// Those pieces then go through the viewer's line splitting, painting and tagline search, and the
// file itself is loaded into the store and opened by a first program start. The builder tests
// cover escapes, refusals, size limits and exact byte offsets.
constexpr const char* kTitle = "Tutorial on Wrenmail";

// The text keeps its line terminators and the blanks that fill the last block, so its size is a
// whole number of blocks.
struct StoredMessage {
  MessageHeader header;
  std::string text;  // the text blocks
};

// Walks the folder block by block; fails the test on any block that is not a sound message.
std::vector<StoredMessage> Messages(const std::string& file) {
  std::vector<StoredMessage> out;
  // The first block holds the folder's title, so the walk starts at the second. An empty file
  // gives no messages.
  std::size_t at = kBlockSize;
  while (at < file.size()) {
    EXPECT_LE(at + kBlockSize, file.size()) << "a partial block at " << at;
    // A gtest ASSERT needs a void function, so each EXPECT here is paired with a break that keeps
    // the reads below inside the file.
    if (at + kBlockSize > file.size()) break;
    StoredMessage m;
    m.header = MessageHeader::Read(reinterpret_cast<const std::uint8_t*>(file.data()) + at);
    long blocks = 0;
    EXPECT_TRUE(ParseDecimal(TrimRight(m.header.blocks), blocks)) << m.header.blocks;
    // The count includes the header block: 2 is a header with one text block, 150 a header with
    // 149.
    EXPECT_TRUE(blocks >= 2 && blocks <= 150) << blocks;
    std::size_t textSize = static_cast<std::size_t>(blocks - 1) * kBlockSize;
    EXPECT_LE(at + kBlockSize + textSize, file.size());
    // The test for fewer than 2 must stay. With a count of 0, textSize wraps round to minus one
    // block, the sum comes out as just `at`, and the walk would never advance.
    if (blocks < 2 || at + kBlockSize + textSize > file.size()) break;
    m.text = file.substr(at + kBlockSize, textSize);
    out.push_back(m);
    at += kBlockSize + textSize;
  }
  return out;
}

// A missing file is recorded as a failure and gives an empty string, so callers that need contents
// assert on the size or the message count themselves.
std::string BuiltFolder() {
  std::string path = WRENMAIL_TUTORIAL_DB;
  EXPECT_TRUE(FileExists(path)) << path;
  return FileExists(path) ? ReadFile(path) : std::string();
}

TEST(TutorialFolder, IsNamedAndTitledForTheProgram) {
  std::string path = WRENMAIL_TUTORIAL_DB;
  EXPECT_EQ(path.substr(path.rfind('/') + 1), FolderFileName(kTitle));
  std::string file = BuiltFolder();
  ASSERT_GE(file.size(), kBlockSize);
  EXPECT_EQ(file.size() % kBlockSize, 0u);
  // The title has 20 characters, and 108 blanks bring it to the 128 of a block.
  EXPECT_EQ(file.substr(0, kBlockSize), std::string(kTitle) + std::string(108, ' '));
}

// Builds the folder again from the source text and compares every byte, so a built file that lags
// behind its source or the builder fails here.
TEST(TutorialFolder, IsWhatItsSourceMakes) {
  std::string source = ReadFile(WRENMAIL_TUTORIAL_SOURCE);
  tutorial::ParseResult parsed = tutorial::ParseSource(source);
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(tutorial::BuildFolder(parsed.source), BuiltFolder());
}

TEST(TutorialFolder, EveryMessageIsSoundFromWrenmailToAll) {
  auto messages = Messages(BuiltFolder());
  ASSERT_GE(messages.size(), 12u);
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const auto& m = messages[i];
    SCOPED_TRACE(TrimRight(m.header.subject));
    EXPECT_EQ(TrimRight(m.header.from), "Wrenmail");
    EXPECT_EQ(TrimRight(m.header.to), "ALL");
    EXPECT_EQ(TrimRight(m.header.number), std::to_string(i + 1));
    // The block count is that of the text: its lines with their line ends, then blanks.
    std::size_t end = m.text.rfind(TextTerminator);
    // The last terminator marks where the real text ends; it is counted in the length, and what
    // follows may only be filler.
    ASSERT_NE(end, std::string::npos);
    std::size_t length = end + 1;
    // The extra one is the header block. A text of 300 bytes fills three blocks, 384 bytes, and so
    // counts as 4.
    EXPECT_EQ(BlockCountForText(length), static_cast<long>(m.text.size() / kBlockSize) + 1);
    EXPECT_EQ(m.text.substr(length), std::string(m.text.size() - length, ' '));
    EXPECT_EQ(m.text.find('\0'), std::string::npos);
  }
}

TEST(TutorialFolder, ColourMessagesAreFoundAndEveryMessageFitsTheWindow) {
  auto messages = Messages(BuiltFolder());
  // A 640 x 480 screen's window: 632 x 434 client pixels, 28 rows of 70 characters.
  constexpr ui::Size kSmallWindow{632, 434};
  int atCodes = 0, ansiCodes = 0;
  for (const auto& m : messages) {
    std::string subject = TrimRight(m.header.subject);
    SCOPED_TRACE(subject);
    MessageLines lines = SplitMessageText(m.text);
    EXPECT_FALSE(lines.warnZeroByte);
    ASSERT_FALSE(lines.lines.empty());
    EXPECT_LE(static_cast<int>(lines.lines.size()), LinesThatFit(kSmallWindow));
    atCodes += lines.hasAtCodes;
    ansiCodes += lines.hasAnsiCodes;
    // Compared for every message, so a stray code in any other message fails as well as a missing
    // one in the message named.
    EXPECT_EQ(lines.hasAtCodes, subject == "PCBoard colour codes");
    EXPECT_EQ(lines.hasAnsiCodes, subject == "ANSI colour codes");

    // Nothing is cut at the right: the small window paints what a very wide one does.
    MessagePaint paint;
    paint.lines = lines.lines;
    paint.to = m.header.to;
    paint.client = kSmallWindow;
    headless::RecordingCanvas small, wide;
    PaintColorText(small, paint, lines.hasAtCodes, lines.hasAnsiCodes);
    // Only the width changes between the two paints, so a difference in the recorded texts comes
    // from the right edge.
    paint.client.w = 4000;
    PaintColorText(wide, paint, lines.hasAtCodes, lines.hasAnsiCodes);
    EXPECT_EQ(small.Texts(), wide.Texts());
  }
  // The comparisons in the loop would also pass if neither colour message existed; the totals
  // prove that one of each is there.
  EXPECT_EQ(atCodes, 1);
  EXPECT_EQ(ansiCodes, 1);
}

TEST(TutorialFolder, TaglineMessageShowsATagline) {
  for (const auto& m : Messages(BuiltFolder())) {
    if (TrimRight(m.header.subject) != "Taglines") continue;
    MessageLines lines = SplitMessageText(m.text);
    ASSERT_GE(lines.lines.size(), 2u);
    // The tagline has to start at the last line but one: with 10 lines, at index 8.
    EXPECT_EQ(TagStart(lines.lines, QuoteInitials(m.header.to)),
              static_cast<int>(lines.lines.size()) - 2);
    EXPECT_EQ(lines.lines.back().substr(0, 2), " \xFE");
    // Leaving at the first match means that the failure below is reached only when no message has
    // the subject.
    return;
  }
  ADD_FAILURE() << "no message on taglines";
}

using TutorialLoad = StoreTest;

TEST_F(TutorialLoad, LoadsAsAFolderWithoutComplaint) {
  std::string file = BuiltFolder();
  ASSERT_FALSE(file.empty());
  LoadFolder(file, "TUTORIAL.DB");
  EXPECT_EQ(W().Parts().store.State().messageCount, static_cast<long>(Messages(file).size()));
  EXPECT_TRUE(host.messages.empty());
}

// A first start in a fresh home, with the program's data directory as the build made it:
// the tutorial is copied in and its first message shown in the colour view.
TEST_F(TutorialLoad, FirstStartWithoutAPacketOpensTheTutorial) {
  ASSERT_FALSE(BuiltFolder().empty());
  std::string dataDir(WRENMAIL_TUTORIAL_DB);
  // Cuts the file name and the slash before it, leaving the directory.
  dataDir.resize(dataDir.rfind('/'));
  TempDir fresh;
  headless::ScriptedHost user;
  user.ConfirmLoads();
  MainWindow w(user, fresh.Path(), ProgramPaths{"", dataDir});
  w.Resized(712, 474, false);
  // A first start makes the tagline file too, and says so.
  user.ExpectMessage(std::string(kTaglineFileMissing));
  // The message and the dialog must be scripted before SetUp, which is what brings them up.
  user.ExpectDialog("ABOUT", headless::PressOk());
  w.SetUp();
  EXPECT_EQ(ReadFile(fresh / "TUTORIAL.DB"), BuiltFolder());
  EXPECT_TRUE(FileExists(fresh / "wr.tag"));
  EXPECT_EQ(w.Parts().store.State().messageCount,
            static_cast<long>(Messages(BuiltFolder()).size()));
  EXPECT_EQ(TrimRight(w.Shared().settings.currentHeader.subject.view()), "Welcome to Wrenmail");
  headless::RecordingCanvas canvas;
  w.Paint(canvas);
  const headless::DrawOp* first = canvas.TextAt(3, 70);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->text.starts_with("Welcome to Wrenmail")) << first->text;
  EXPECT_EQ(user.messages.size(), 1U);
  // Together with the count above: one message appeared, and no scripted answer was left over.
  EXPECT_TRUE(user.Unused().empty());
}

// ---- the builder ----

TEST(TutorialBuilder, ReadsItsSource) {
  tutorial::ParseResult r = tutorial::ParseSource(
      "# a comment\r\n"
      "\r\n"
      "Title: My Title\r\n"
      "=== First\r\n"
      "\\e[31mred\\\\ \\xFE\\xfe\r\n"
      "# not a comment inside a message\r\n"
      "\r\n"
      "=== Second\n"
      "\n"
      "two\n"
      "\n"
      "\n");
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.source.title, "My Title");
  ASSERT_EQ(r.source.messages.size(), 2u);
  EXPECT_EQ(r.source.messages[0].subject, "First");
  EXPECT_EQ(
      r.source.messages[0].lines,
      (std::vector<std::string>{"\x1b[31mred\\ \xFE\xFE", "# not a comment inside a message"}));
  EXPECT_EQ(r.source.messages[1].subject, "Second");
  // The blank line at the start of a message is kept, while the two at its end are dropped.
  EXPECT_EQ(r.source.messages[1].lines, (std::vector<std::string>{"", "two"}));
}

TEST(TutorialBuilder, RefusesUnsoundSources) {
  std::string tooMany;
  for (int i = 0; i < 150; ++i) tooMany += std::string(127, 'x') + "\n";
  struct Case {
    const char* name;
    std::string source, error;
  } cases[] = {
      {"no-title", "=== S\nx\n", "no \"Title: \" line"},
      {"no-message", "Title: T\n", "no message"},
      {"text-before-first-message", "Title: T\nstray\n=== S\nx\n", "line 2: expected"},
      {"empty-subject", "Title: T\n=== \nx\n", "line 2: a subject has 1 to 25"},
      {"long-subject", "Title: T\n=== " + std::string(26, 's') + "\nx\n", "line 2: a subject"},
      {"empty-message", "Title: T\n=== S\n\n\n=== U\nx\n", "\"S\" is empty"},
      {"unknown-escape", "Title: T\n=== S\na\\qb\n", "line 3: unknown escape"},
      {"escape-at-end", "Title: T\n=== S\nab\\\n", "line 3: unknown escape"},
      {"short-hex", "Title: T\n=== S\na\\x4\n", "line 3: unknown escape"},
      {"zero-byte", "Title: T\n=== S\na\\x00b\n", "line 3: a zero byte"},
      {"line-end-byte", "Title: T\n=== S\na\\xE3b\n", "line 3: a zero byte"},
      {"long-line", "Title: T\n=== S\n" + std::string(256, 'x') + "\n", "line 3: a line has"},
      {"long-title", "Title: " + std::string(129, 't') + "\n=== S\nx\n", "line 1: the title"},
      {"too-many-blocks", "Title: T\n=== S\n" + tooMany, "line 152: a message has at most"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tutorial::ParseResult r = tutorial::ParseSource(c.source);
    // The expected error is only a part of the full message, so the rest of the wording can change
    // freely.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
  // 149 lines of 127 characters fill 149 text blocks exactly: the largest message.
  tooMany.resize(149 * 128);
  EXPECT_EQ(tutorial::ParseSource("Title: T\n=== S\n" + tooMany).error, "");
}

TEST(TutorialBuilder, WritesTheFolderLayout) {
  tutorial::Source s;
  s.title = "Short";
  s.messages = {{"One", {"Hi"}}, {"Two", {std::string(127, 'x')}}};
  std::string file = tutorial::BuildFolder(s);
  // One title block, then a header and one text block for each of the two messages.
  ASSERT_EQ(file.size(), 5 * kBlockSize);
  EXPECT_EQ(file.substr(0, 128), "Short" + std::string(123, ' '));
  MessageHeader first = MessageHeader::Read(reinterpret_cast<const std::uint8_t*>(&file[128]));
  EXPECT_EQ(first.status, " ");
  EXPECT_EQ(first.number, "1      ");
  EXPECT_EQ(first.to, "ALL" + std::string(22, ' '));
  EXPECT_EQ(first.from, "Wrenmail" + std::string(17, ' '));
  EXPECT_EQ(first.subject, "One" + std::string(22, ' '));
  EXPECT_EQ(first.blocks, "2     ");
  EXPECT_EQ(first.active, "\xE1");
  EXPECT_EQ(first.conference, 0);
  // The length is given because the second byte is zero, where a plain C string would end.
  EXPECT_EQ(first.logicalNumber, std::string("\x01\x00", 2));
  EXPECT_EQ(file.substr(256, 128), "Hi\xE3" + std::string(125, ' '));
  // 127 characters and the line end are one whole block: no filler.
  MessageHeader second = MessageHeader::Read(reinterpret_cast<const std::uint8_t*>(&file[384]));
  EXPECT_EQ(second.blocks, "2     ");
  EXPECT_EQ(second.number, "2      ");
  // Taken to the end of the file, so this also shows that nothing follows the last message.
  EXPECT_EQ(file.substr(512), std::string(127, 'x') + "\xE3");
}

}  // namespace
}  // namespace wm::testing
