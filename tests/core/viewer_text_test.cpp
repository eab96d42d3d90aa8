// A message text split into the lines of the display, the flags that choose its painter,
// and the edit box's text back into lines.
#include <gtest/gtest.h>

#include <cstdlib>

#include "packets/qwk.h"
#include "support/archives.h"
#include "support/packet_builder.h"
#include "support/test_home.h"
#include "viewer/message_text.h"

namespace wm::testing {
namespace {

using Lines = std::vector<std::string>;

// The text blocks of a message: the bytes given, padded with `pad` to whole blocks.
std::string Blocks(std::string_view bytes, char pad = ' ') {
  // The result is empty or a whole number of 128-byte blocks; twelve bytes of text, for example,
  // get 116 pad characters.
  std::string out(bytes);
  // The remainder test matters: without it, a text that already fills its blocks would gain a full
  // block of padding, and an empty one would no longer be empty.
  if (out.size() % kBlockSize) out.append(kBlockSize - out.size() % kBlockSize, pad);
  return out;
}

// A zero byte before a line's end, or before more text in an unended last line, becomes a blank
// and raises the warning. Zero bytes after the last text are filler: they are dropped without a
// warning.
TEST(MessageText, SplitsAtLineEnds) {
  using namespace std::string_literals;
  // Texts with zero bytes carry the s suffix, because a plain literal would end at its first zero
  // when converted. A literal is broken after \xE3 where the next letter is a to f, since a hex
  // escape takes in all hex digits that follow it.
  struct Case {
    const char* name;
    std::string text;
    Lines lines;
    bool warn;
  } cases[] = {
      {"one-block-message-has-no-text", "", {}, false},
      {"two-lines-and-filler", Blocks("Hello\xE3World\xE3"), {"Hello", "World"}, false},
      {"terminator-first-ends-an-empty-line", Blocks("\xE3Second\xE3"), {"", "Second"}, false},
      {"one-empty-line", Blocks("\xE3"), {""}, false},
      {"empty-lines-between", Blocks("a\xE3\xE3\xE3z\xE3"), {"a", "", "", "z"}, false},
      {"last-line-without-line-end", Blocks("one\xE3two"), {"one", "two"}, false},
      {"no-line-end-at-all-is-one-line", Blocks("Just one line"), {"Just one line"}, false},
      {"blank-text-has-no-line", Blocks(" "), {}, false},
      {"line-end-at-the-last-byte", std::string(127, 'x') + "\xE3", {std::string(127, 'x')}, false},
      {"blanks-inside-a-line-kept", Blocks("  two  blanks  \xE3"), {"  two  blanks  "}, false},
      {"zero-padding-is-filler", Blocks("a\xE3", '\0'), {"a"}, false},
      {"zero-padding-after-unended-line", Blocks("a\xE3tail", '\0'), {"a", "tail"}, false},
      {"zero-first",
       Blocks("\0abc\xE3"s
              "def\xE3"),
       {" abc", "def"},
       true},
      {"zero-last-in-a-line",
       Blocks("abc\0\xE3"s
              "def\xE3"),
       {"abc ", "def"},
       true},
      {"zero-keeps-the-lines-after-it",
       Blocks("ab\0cd\xE3"s
              "ef\xE3gh\xE3"),
       {"ab cd", "ef", "gh"},
       true},
      {"zero-last-byte-of-filler", Blocks("abc\xE3").substr(0, 127) + "\0"s, {"abc"}, false},
      {"zero-only-text", std::string(128, '\0'), {}, false},
      {"zero-in-unended-last-line", Blocks("x\xE3y\0z"s), {"x", "y z"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MessageLines m = SplitMessageText(c.text);
    EXPECT_EQ(m.lines, c.lines);
    EXPECT_EQ(m.warnZeroByte, c.warn);
    // None of the texts above holds a colour code, so both flags must stay off, also where zero
    // bytes were replaced.
    EXPECT_FALSE(m.hasAtCodes);
    EXPECT_FALSE(m.hasAnsiCodes);
  }
}

// A text in UTF-8 ends its lines in LF (CR LF too), as boards that read UTF-8 write them; a
// 0xE3 ends a line only where it begins no character.
TEST(MessageText, Utf8TextsEndTheirLinesInLf) {
  using namespace std::string_literals;
  // These texts are not padded, so the splitter also has to cope with a length that is no multiple
  // of 128. In E3 81 82 the bytes after E3 continue a character and the line goes on; in "one",
  // E3, "two" the next byte is a plain t, so E3 ends the line.
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"lf",
       "Gr\xC3\xBC\xC3\x9F"
       "e\ncaf\xC3\xA9\n",
       {"Gr\xC3\xBC\xC3\x9F"
        "e",
        "caf\xC3\xA9"}},
      {"cr-lf", "one\r\ntwo\r\n", {"one", "two"}},
      {"a-character-led-by-0xE3-stays-whole",
       "\xE3\x81\x82\xE3\x81\x84\n",
       {"\xE3\x81\x82\xE3\x81\x84"}},
      {"0xE3-as-the-qwk-line-end-still", "one\xE3two\xE3", {"one", "two"}},
      {"last-line-without-its-end", "one\ntwo", {"one", "two"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitMessageText(c.text, true).lines, c.lines) << c.name;
  }
  // In the DOS set a LF is a character of the line, as ever.
  EXPECT_EQ(SplitMessageText("a\nb\xE3"s).lines, (std::vector<std::string>{"a\nb"}));
}

// The flags belong to the whole message but are found line by line: a line that starts with @X0C
// and also has an ESC [ code counts as @ only, while the same two codes on separate lines set both
// flags.
TEST(MessageText, CodesChooseThePainter) {
  struct Case {
    const char* name;
    std::string text;
    bool at, ansi;
  } cases[] = {
      {"plain", "Hello\xE3", false, false},
      {"at-code", "@X1FHello\xE3", true, false},
      {"at-code-in-a-later-line", "plain\xE3more @X0E\xE3", true, false},
      {"at-needs-capital-x", "@x1F and mail@host\xE3", false, false},
      {"ansi", "\x1b[31mRed\xE3", false, true},
      {"esc-without-bracket",
       "\x1b"
       "31m\xE3",
       false, false},
      {"both-in-one-line-is-at", "@X0C\x1b[31m\xE3", true, false},
      {"both-in-two-lines", "@X0C\xE3\x1b[31m\xE3", true, true},
      {"at-in-unended-last-line", "a\xE3@X0C", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MessageLines m = SplitMessageText(Blocks(c.text));
    EXPECT_EQ(m.hasAtCodes, c.at);
    EXPECT_EQ(m.hasAnsiCodes, c.ansi);
  }
}

// The 900 characters run through eight blocks, so a block boundary must neither break a line nor
// drop a byte of it.
TEST(MessageText, LongLinesAreKeptWhole) {
  std::string line(900, 'w');
  MessageLines m = SplitMessageText(Blocks(line + "\xE3" + "next\xE3"));
  // Fatal on a wrong count, because the checks below index into the lines.
  ASSERT_EQ(m.lines.size(), 2u);
  EXPECT_EQ(m.lines[0], line);
  EXPECT_EQ(m.lines[1], "next");
}

TEST(MessageText, LargestMessageGivesEveryLine) {
  // 150 blocks: 149 text blocks, each one line of 127 characters and its line end.
  std::string text;
  // 100 + i runs from 100 to 248 and so always has three digits: 124 + 3 characters and the line
  // end make exactly one block, and the number makes each line unique.
  for (int i = 0; i < 149; ++i)
    text += std::string(124, static_cast<char>('a' + i % 26)) + std::to_string(100 + i) + "\xE3";
  ASSERT_EQ(text.size(), 149 * kBlockSize);
  MessageLines m = SplitMessageText(text);
  ASSERT_EQ(m.lines.size(), 149u);
  EXPECT_EQ(m.lines.front(), std::string(124, 'a') + "100");
  // The last i is 148, and 148 % 26 is 18, so the line is made of the letter s and ends in 248.
  EXPECT_EQ(m.lines.back(), std::string(124, static_cast<char>('a' + 148 % 26)) + "248");
  EXPECT_FALSE(m.warnZeroByte);
  std::string box = EditBoxText(m.lines);
  // Each line's single end byte becomes CR LF, so 127 characters take 129 bytes in the box.
  EXPECT_EQ(box.size(), 149u * 129u);
  EXPECT_EQ(SplitEditBoxText(box), m.lines);
}

// EditBoxText puts CR LF after each line, the last one included. That keeps no lines ("") apart
// from one empty line (CR LF), so the way back can restore both.
TEST(MessageText, EditBoxTextAndBack) {
  EXPECT_EQ(EditBoxText({}), "");
  EXPECT_EQ(EditBoxText({"a", "", "b"}), "a\r\n\r\nb\r\n");
  // CR LF closes a line rather than separating two: "a", CR LF, CR LF gives "a" and one empty
  // line, not two. Text after the last break is still a line.
  struct Case {
    const char* name;
    std::string text;
    Lines lines;
  } cases[] = {
      {"empty-box", "", {}},
      {"one-break", "\r\n", {""}},
      {"lines-with-breaks", "a\r\nb\r\n", {"a", "b"}},
      {"last-line-typed-without-break", "a\r\nb", {"a", "b"}},
      {"empty-line-at-the-end", "a\r\n\r\n", {"a", ""}},
      {"lone-cr-and-lf-stay-in-the-line", "a\rb\nc\r\nd", {"a\rb\nc", "d"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitEditBoxText(c.text), c.lines);
  }
}

// ---- messages written by other software ----

// The text of the first message of a messages file: the blocks after its header.
std::string FirstMessageText(const std::string& file) {
  // The first block belongs to the file and the second is the message's header. With fewer than
  // two blocks there is no header to read, and substr below would throw for a start past the end.
  if (file.size() < 2 * kBlockSize) return {};
  MessageHeader h = MessageHeader::Read(reinterpret_cast<const std::uint8_t*>(file.data()) + 128);
  int blocks = std::atoi(h.blocks.c_str());
  // The header's block count includes the header itself, hence the minus one: a count of 3 gives
  // 256 bytes from offset 256. A file shorter than its count yields what is there.
  return file.substr(2 * kBlockSize, static_cast<std::size_t>(blocks - 1) * kBlockSize);
}

std::string Unzipped(const std::string& archivePath, const std::string& name) {
  // The member name is compared exactly, upper and lower case included.
  return ReadZipMember(archivePath, [&name](std::string_view entry) { return entry == name; });
}

TEST(MessageText, DoorMessageWhoseLastLineHasNoLineEnd) {
  std::string fixtures = FixturesDir();
  // A missing fixture skips the test instead of failing it, so a run without the folder says
  // nothing about this message.
  if (fixtures.empty()) GTEST_SKIP() << "the shared fixtures folder is absent";
  std::string file = fixtures + "/icyboard-jamjam/messages.dat";
  if (!FileExists(file)) GTEST_SKIP() << file << " is absent";
  MessageLines m = SplitMessageText(FirstMessageText(ReadFile(file)));
  ASSERT_EQ(m.lines.size(), 2u);
  EXPECT_EQ(m.lines[0], "dwedfwefwe");
  EXPECT_TRUE(m.lines[1].starts_with("fwehujiowefhuiofqwhei"));
  // Matching the very end of the line also shows that the block padding behind it was removed.
  EXPECT_TRUE(m.lines[1].ends_with("hweuifhweui"));
  EXPECT_FALSE(m.warnZeroByte);
}

TEST(MessageText, AnsiPacketPaddedWithZeroBytes) {
  std::string fixtures = FixturesDir();
  if (fixtures.empty()) GTEST_SKIP() << "the shared fixtures folder is absent";
  std::string packet = fixtures + "/qwknet/ANSI_DEMO.QWK";
  if (!FileExists(packet)) GTEST_SKIP() << packet << " is absent";
  std::string messages = Unzipped(packet, "MESSAGES.DAT");
  // Stops here if the member was not found or is empty, before the failure could look like one of
  // the splitter.
  ASSERT_FALSE(messages.empty());
  MessageLines m = SplitMessageText(FirstMessageText(messages));
  ASSERT_EQ(m.lines.size(), 3u);
  EXPECT_EQ(m.lines[1], "Second line.");
  EXPECT_TRUE(m.hasAnsiCodes);
  EXPECT_FALSE(m.hasAtCodes);
  EXPECT_FALSE(m.warnZeroByte);  // the zero bytes are the filler, not the text
}

}  // namespace
}  // namespace wm::testing
