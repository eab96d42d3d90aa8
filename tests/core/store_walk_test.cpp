// Reading message files: header fields, the walk with its error reports and progress, and
// the reading of one message.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "packets/qwk.h"
#include "resources/dialogs.h"
#include "store/paruse_dialog.h"
#include "store_test_fixture.h"

namespace wm::testing {
namespace {

using Walk = StoreTest;

// A run of one character never reads as a header: letters, blanks and zero bytes in the block
// count field all parse to 0. The walk needs a count it can use, so each 128 bytes of junk is one
// bad block.
std::string Junk(std::size_t n, char c = 'x') {
  return std::string(n, c);
}

// A message of exactly `blocks` blocks: text lines of 127 characters, each one block.
TestMessage OfBlocks(int blocks, const std::string& subject = "Long") {
  // The header takes one block and each line one more, so `blocks` - 1 lines are made: OfBlocks(3)
  // is a header and two lines, 384 bytes. OfBlocks(1) would have no lines at all.
  TestMessage m;
  m.subject = subject;
  // A default TestMessage already carries a text line, which would add a block to the count.
  m.lines.clear();
  // 126 letters and a digit make 127 characters, and the line end fills the block to 128. Letter
  // and digit change from line to line, so a line read from the wrong place shows up in a
  // comparison. The pair repeats only after 130 lines.
  for (int i = 0; i < blocks - 1; ++i)
    m.lines.push_back(std::string(126, static_cast<char>('a' + i % 26)) + std::to_string(i % 10));
  return m;
}

// ---- header fields ----

TEST(Header, BlockCount) {
  // The count is read past leading blanks and a sign, and it ends at the first character that is
  // no digit: "1 2" gives 1, not 12. A field without digits gives 0. Values are not limited here,
  // so 999999 and -3 come back as they are, and it is for the walk to reject a count that does not
  // fit the file.
  struct Case {
    const char* name;
    std::string field;
    int blocks;
  } cases[] = {
      {"left-aligned", "2     ", 2},
      {"one-blank-before", " 2    ", 2},
      {"right-aligned", "     2", 2},
      {"letters-after-digits", "12ab  ", 12},
      {"digit-blank-digit", "1 2   ", 1},
      {"zero", "0", 0},
      {"above-150", "151", 151},
      {"six-digits-no-wrap", "999999", 999999},
      {"plus-sign", "+7    ", 7},
      {"minus-sign", "-3    ", -3},
      {"text", "abcdef", 0},
      {"blanks-only", "      ", 0},
      {"empty", "", 0},
      {"sign-alone", "-     ", 0},
      {"leading-blanks-then-text", "  ab  ", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(BlockCount(c.field), c.blocks) << c.name;
}

TEST(Header, FieldsStopAtZeroByteAndKeepTrailingBlanks) {
  TestMessage m;
  m.to = "JOHN DOE";
  // The explicit length keeps the five zero bytes. Built from the literal alone, the string would
  // end after the "3".
  m.blocksField = std::string("3\0\0\0\0\0", 6);
  std::string header = MessageBytes(m).substr(0, 128);
  header[50] = '\0';  // inside From, after "SYSO"
  CurrentHeaderRecord h{};
  SplitHeader(reinterpret_cast<const std::uint8_t*>(header.data()), h);
  // The To field is 25 bytes wide: 8 letters and 17 blanks. The blanks are part of the value, so
  // code that compares names has to trim them first.
  EXPECT_EQ(h.to.str(), "JOHN DOE" + std::string(17, ' '));
  EXPECT_EQ(h.from.str(), "SYSO");
  EXPECT_EQ(h.date.str(), "06-05-94");
  EXPECT_EQ(h.time.str(), "09:07");
  // The number field is 7 bytes wide, one digit and six blanks. The block count below has zero
  // bytes instead of blanks after its digit and so comes out as a bare "3".
  EXPECT_EQ(h.number.str(), "1      ");
  EXPECT_EQ(h.blocks.str(), "3");
  EXPECT_EQ(BlockCount(h.blocks.view()), 3);
  // The block count read from the raw field, zero bytes and all, is the same.
  EXPECT_EQ(
      BlockCount(HeaderField(reinterpret_cast<const std::uint8_t*>(header.data()), header::Blocks)),
      3);
}

TEST(Header, ConferenceReadsTheTwoBytesLowFirst) {
  // The number is low + 256 * high: 0x01 and 0x02 give 1 + 512 = 513. Read the other way round
  // they would give 258. The highest case also shows that the result is not signed 16-bit, where
  // 65535 would turn into -1.
  struct Case {
    const char* name;
    unsigned char low, high;
    int number;
  } cases[] = {
      {"conference-513", 0x01, 0x02, 513},
      {"zero-low-byte", 0x00, 0x01, 256},
      {"highest", 0xFF, 0xFF, 65535},
      {"zero", 0x00, 0x00, 0},
  };
  // One block serves all cases, so each case must set both bytes, or the high byte of the case
  // before would remain.
  std::uint8_t block[128] = {};
  for (const auto& c : cases) {
    block[123] = c.low;
    block[124] = c.high;
    EXPECT_EQ(HeaderConference(block), c.number) << c.name;
  }
}

TEST(TrimRight, Cases) {
  // Text of blanks alone keeps one blank, while empty text stays empty, so a caller can't take an
  // empty result as the sign of a blank field.
  struct Case {
    const char* name;
    std::string text, trimmed;
  } cases[] = {
      {"trailing-blanks", "ALL   ", "ALL"},
      {"blanks-only-keep-one", "   ", " "},
      {"one-blank", " ", " "},
      {"empty", "", ""},
      {"inner-blanks-stay", " A B ", " A B"},
      {"nothing-to-trim", "SYSOP", "SYSOP"},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimRight(c.text), c.trimmed) << c.name;
}

TEST_F(Walk, ConferenceNameOfUsesTheTablesOrTheNumber) {
  // Conferences 20 and 21 are listed but 2 is not, so a lookup that matched only the start of a
  // number would find a wrong name for 2.
  Conferences(
      {{"0", "Main"}, {"1", "Chat"}, {"20", "Sales"}, {"21", "A name well beyond 25 chars"}});
  // A listed conference gives "name - number", an unlisted one its number alone. The whole line is
  // cut to 25 characters, not just the name, so a long name pushes the number out: conference 21
  // shows no " - 21".
  struct Case {
    const char* name;
    int number;
    std::string listLine;
  } cases[] = {
      {"listed", 1, "Chat - 1"},
      {"listed-longer-number", 20, "Sales - 20"},
      {"unlisted-prefix-of-listed", 2, "2"},
      {"unlisted", 513, "513"},
      {"cut-to-25", 21, "A name well beyond 25 cha"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConferenceNameOf(W().Shared().lists, c.number), c.listLine) << c.name;
}

// ---- the walk ----

TEST_F(Walk, GoodFileGivesOffsetsAndCount) {
  // The first 128 bytes belong to the file, not to a message. A default message has two blocks, so
  // the second one starts at 128 + 256 = 384, and the third at 384 + 3 * 128 = 768.
  LoadFolder(MessageFile({TestMessage{}, OfBlocks(3), TestMessage{}}));
  EXPECT_EQ(W().Parts().store.State().messageCount, 3);
  EXPECT_EQ(Entries(W().Shared().lists.offsetList),
            (std::vector<std::string>{"128", "384", "768"}));
  EXPECT_EQ(W().Shared().settings.controlInfo.messages.str(), "3");
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(Walk, TooShortOrMissingFilesHoldNoMessagesAndRaiseNoBox) {
  for (DatabaseKind kind : {DatabaseKind::Inbox, DatabaseKind::Folder}) {
    std::string dir = kind == DatabaseKind::Inbox ? Work() : Home();
    // 128 bytes is the file's own first block with nothing after it, the largest file here that
    // can hold no message.
    for (std::size_t size : {0, 127, 128}) {
      WriteFile(dir + "/SHORT.DAT", Junk(size));
      // A stale count is put in first, so the "0" below must have been written by this load.
      W().Shared().settings.controlInfo.messages.set("99");
      Load(kind, "SHORT.DAT");
      EXPECT_EQ(W().Parts().store.State().messageCount, 0) << size;
      EXPECT_EQ(W().Shared().lists.offsetList.Count(), 0) << size;
      EXPECT_EQ(W().Shared().settings.controlInfo.messages.str(), "0") << size;
    }
    Load(kind, "ABSENT.DAT");
    EXPECT_EQ(W().Parts().store.State().messageCount, 0);
  }
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(host.sounds.empty());
}

TEST_F(Walk, EachRunOfBadBlocksIsReportedOnce) {
  host.ExpectMessage(kHeaderError);
  host.ExpectMessage(kHeaderError);
  auto good = MessageBytes(TestMessage{});
  // The blank first block is skipped without a check. After it come a message at 128, two bad
  // blocks at 384, a message at 640, one bad block at 896 and a message at 1024. That makes two
  // runs of bad blocks and so two boxes, though three blocks are bad.
  LoadFolder(Junk(128, ' ') + good + Junk(256) + good + Junk(128) + good);
  EXPECT_EQ(W().Parts().store.State().messageCount, 3);
  EXPECT_EQ(host.sounds, (std::vector<std::string>{"ohgodamn.wav", "ohgodamn.wav"}));
  EXPECT_EQ(host.messages[0].caption, "Wrenmail");
  // The walk resynchronises block by block: each good message keeps its own offset.
  EXPECT_EQ(Entries(W().Shared().lists.offsetList),
            (std::vector<std::string>{"128", "640", "1024"}));
}

TEST_F(Walk, BadBlockCountsAreReportedAndTheNextBlockTried) {
  struct Case {
    // For the 9, the bad header at 384 would end at 384 + 9 * 128 = 1536, but the file has only
    // 128 + 3 * 256 = 896 bytes.
    const char* name;
    std::string blocksField;
  } cases[] = {{"zero", "0"}, {"text", "ab"}, {"past-the-end", "9"}, {"negative", "-2"}};
  for (const auto& c : cases) {
    TestMessage bad;
    bad.blocksField = c.blocksField;
    host.ExpectMessage(kHeaderError);
    // The bad message's text block is tried as a header too and fails, but it belongs to the same
    // run, so one box covers both blocks. The next good header is then found at 640.
    LoadFolder(MessageFile({TestMessage{}, bad, TestMessage{}}));
    EXPECT_EQ(W().Parts().store.State().messageCount, 2) << c.name;
    EXPECT_EQ(Entries(W().Shared().lists.offsetList), (std::vector<std::string>{"128", "640"}))
        << c.name;
  }
}

TEST_F(Walk, MessageRunningPastTheEndIsReportedOnceForTheWholeTail) {
  TestMessage cut = OfBlocks(5);
  // The message has five blocks but claims twelve. Its header is refused, and then each of its
  // text blocks is tried and refused as well, all in one run that lasts to the end of the file.
  cut.blocksField = "12";
  host.ExpectMessage(kHeaderError);
  LoadFolder(MessageFile({TestMessage{}, cut}));
  EXPECT_EQ(W().Parts().store.State().messageCount, 1);
}

TEST_F(Walk, LengthNotAMultipleOf128LeavesTheLastPartialBlockUnread) {
  std::string file = MessageFile({TestMessage{}, TestMessage{}});
  for (DatabaseKind kind : {DatabaseKind::Inbox, DatabaseKind::Folder}) {
    std::string dir = kind == DatabaseKind::Inbox ? Work() : Home();
    // The 77 bytes left over are less than a block, so they are no bad block and raise no box in
    // either kind of database.
    WriteFile(dir + "/ODD.DAT", file + Junk(77));
    Load(kind, "ODD.DAT");
    EXPECT_EQ(W().Parts().store.State().messageCount, 2);
    // A last message whose text block is cut short does not lie inside the file.
    WriteFile(dir + "/ODD.DAT", file + MessageBytes(TestMessage{}).substr(0, 128 + 77));
    // The header now claims two blocks, but only one whole block and 77 bytes are there. The
    // folder reports it, while the inbox lets so short a tail pass, as
    // InboxTailWithoutAGoodHeaderPassesSilently sets out.
    if (kind == DatabaseKind::Folder) host.ExpectMessage(kHeaderError);
    Load(kind, "ODD.DAT");
    EXPECT_EQ(W().Parts().store.State().messageCount, 2);
  }
}

TEST_F(Walk, LongMessagesAreAcceptedWheneverTheyLieInsideTheFile) {
  // The fourth message starts at 384 + 151 * 128 + 659 * 128 = 104064. Offsets therefore need more
  // than 16 bits, and no block count is refused for its size alone.
  LoadFolder(MessageFile(
      {TestMessage{}, OfBlocks(151, "Just over"), OfBlocks(659, "Very long"), TestMessage{}}));
  EXPECT_TRUE(host.messages.empty());
  ASSERT_EQ(W().Parts().store.State().messageCount, 4);
  EXPECT_EQ(Entries(W().Shared().lists.offsetList),
            (std::vector<std::string>{"128", "384", std::to_string(384 + 151 * 128),
                                      std::to_string(384 + 151 * 128 + 659 * 128)}));

  Show(3);
  EXPECT_EQ(W().Shared().currentMessage.blockCount, 659);
  EXPECT_EQ(W().Shared().edit.LineCount(),
            659);  // 658 lines and the empty one after the last break
  EXPECT_EQ(W().Shared().edit.Line(0), OfBlocks(659).lines.front());
  EXPECT_EQ(W().Shared().edit.Line(657), OfBlocks(659).lines.back());
  EXPECT_TRUE(host.messages.empty());

  // The next message shows over blanks, with nothing left of the long one.
  Show(4);
  EXPECT_EQ(W().Shared().edit.Text(), "Hello there.\r\n");
  // The buffer is back at its usual size after the long message, so code that relies on
  // kBufferSize holds for short messages too.
  EXPECT_EQ(W().Shared().currentMessage.text.size(), CurrentMessage::kBufferSize);
  // "Hello there." fills positions 0 to 11 and its line end position 12. From 13 on there must be
  // blanks, or the tail of the 659-block message would show through.
  EXPECT_EQ(W().Shared().currentMessage.text.find_first_not_of(' ', 13), std::string::npos);
}

// The walk leaves the last message's header and text at hand, as after reading it, and
// reads no further than the file holds.
TEST_F(Walk, TheLastMessageWalkedStaysInTheBuffers) {
  TestMessage last = OfBlocks(200, "The last");
  std::string tail = MessageBytes(last);
  host.ExpectMessage(kHeaderError);  // the junk block after it
  LoadFolder(MessageFile({TestMessage{}}) + tail + Junk(128));
  EXPECT_EQ(W().Shared().currentMessage.blockCount, 200);
  // This has to stop the test when it fails, as the next check compares 199 * 128 = 25472 bytes of
  // text. The header's 128 bytes are not part of the text buffer.
  ASSERT_GE(W().Shared().currentMessage.text.size(), tail.size() - 128);
  EXPECT_EQ(W().Shared().currentMessage.text.substr(0, tail.size() - 128), tail.substr(128));
  EXPECT_EQ(W().Shared().settings.currentHeader.subject.view().substr(0, 8), "The last");
}

TEST_F(Walk, LastShortMessageIsReadInEveryKindOfDatabase) {
  // Without lines the message is its header alone, one block. One and two blocks are the lengths
  // of tail that an inbox passes over in silence when they hold no good header, so a real last
  // message of that size must still be found.
  TestMessage oneBlock;
  oneBlock.lines.clear();
  oneBlock.subject = "Last";
  TestMessage twoBlocks;
  twoBlocks.subject = "Last";
  for (DatabaseKind kind : {DatabaseKind::Inbox, DatabaseKind::Folder, DatabaseKind::Outbox}) {
    for (const TestMessage& last : {oneBlock, twoBlocks}) {
      std::string dir = kind == DatabaseKind::Folder ? Home() : Work();
      WriteFile(dir + "/LAST.DAT", MessageFile({TestMessage{}, OfBlocks(3), last}));
      Load(kind, "LAST.DAT");
      ASSERT_EQ(W().Parts().store.State().messageCount, 3);
      // The subject stands from column 16 of a summary row, and row 2 is the third message, as
      // rows count from 0.
      EXPECT_EQ(W().Shared().lists.summaryList.Text(2).substr(16, 4), "Last");
    }
  }
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(Walk, InboxTailWithoutAGoodHeaderPassesSilently) {
  std::string file = MessageFile({TestMessage{}, TestMessage{}});
  std::string oneBlock = MessageBytes(TestMessage{}).substr(0, 128);
  // The count field is six bytes at 116. With 1 in it the header block is a complete message
  // without text.
  oneBlock.replace(116, 6, "1     ");
  // An inbox tail of up to two blocks without a good header raises no box, while three blocks do.
  // Junk followed by a good header is also two blocks long, but there the junk is reported and the
  // message counted. A folder reports even a single bad block.
  struct Case {
    const char* name;
    DatabaseKind kind;
    std::string tail;
    int boxes;
    long messages;
  } cases[] = {
      {"two-junk-blocks", DatabaseKind::Inbox, Junk(256), 0, 2},
      {"one-zero-block", DatabaseKind::Inbox, Junk(128, '\0'), 0, 2},
      {"junk-then-good-header", DatabaseKind::Inbox, Junk(128) + oneBlock, 1, 3},
      {"three-junk-blocks", DatabaseKind::Inbox, Junk(384), 1, 2},
      {"folder-reports-its-tail", DatabaseKind::Folder, Junk(128), 1, 2},
  };
  for (const auto& c : cases) {
    for (int i = 0; i < c.boxes; ++i) host.ExpectMessage(kHeaderError);
    // The host lives through all cases, so its sounds are cleared to count those of this case
    // alone.
    host.sounds.clear();
    std::string dir = c.kind == DatabaseKind::Inbox ? Work() : Home();
    WriteFile(dir + "/TAIL.DAT", file + c.tail);
    Load(c.kind, "TAIL.DAT");
    EXPECT_EQ(W().Parts().store.State().messageCount, c.messages) << c.name;
    EXPECT_EQ(host.sounds.size(), static_cast<std::size_t>(c.boxes)) << c.name;
    // An expected box that never came up would otherwise go unnoticed. This check makes the number
    // of boxes exact.
    EXPECT_TRUE(host.Unused().empty()) << c.name;
  }
}

TEST_F(Walk, MoreThan32767MessagesAreReadToTheLast) {
  // The count is above 32767, the highest signed 16-bit number, so a counter, position or list
  // index of that width would fail here.
  constexpr long kCount = 33000;
  std::string one = MessageBytes(TestMessage{});
  std::string file = MessageFile({});
  file.reserve(128 + one.size() * kCount);
  for (long i = 1; i < kCount; ++i) file += one;
  // A subject of its own tells the last message from the 32999 alike before it.
  TestMessage last;
  last.subject = "The very last";
  file += MessageBytes(last);
  LoadInbox(file);
  ASSERT_EQ(W().Parts().store.State().messageCount, kCount);
  EXPECT_EQ(W().Shared().lists.offsetList.Count(), kCount);
  EXPECT_EQ(W().Parts().store.State().toAllCount, kCount);
  EXPECT_EQ(W().Shared().settings.controlInfo.messages.str(), "33000");
  // The position counts from 1 and must be set before the message is shown. The summary list
  // counts from 0, hence the selection kCount - 1 below.
  W().Parts().store.RestorePosition(kCount);
  W().Parts().store.ShowCurrentMessage();
  EXPECT_EQ(W().Shared().settings.currentHeader.subject.str(),
            "The very last" + std::string(12, ' '));
  EXPECT_EQ(W().Shared().lists.summaryList.Selection(), kCount - 1);
}

TEST_F(Walk, ProgressGrowsEveryTenthMessageAndOkShowsAtTheEnd) {
  struct Seen {
    bool okShown = false;
    std::string counter;
    int bar = 0;
  } seen;
  host.AlwaysDialog("PARUSE", [&](ui::Dialog& d) {
    auto& p = dynamic_cast<ParuseDialog&>(d);
    // The values are copied while the dialog is open, since the checks run after it has closed.
    // The OK command comes last because it ends the dialog.
    seen = {p.Button(ui::kDialogOk).Visible(), p.Text(105).Text(), p.BarWidth()};
    p.Command(ui::kDialogOk);
  });
  std::vector<TestMessage> messages(25);
  // With 25 messages the last step of ten is 20, so the counter's "25" and the full bar must come
  // from an update at the end of the walk.
  LoadFolder(MessageFile(messages));
  EXPECT_TRUE(seen.okShown);
  EXPECT_EQ(seen.counter, "25");
  EXPECT_EQ(seen.bar, 517);

  std::vector<int> widths;
  for (const auto& op : host.dialogCanvas.ops) {
    ASSERT_EQ(op.kind, headless::DrawOp::Fill);
    EXPECT_EQ(op.color, (ui::Color{255, 0, 0}));
    EXPECT_EQ(op.pen, ui::Color{});
    EXPECT_EQ(op.rect.x, 17);
    EXPECT_EQ(op.rect.y, 22);
    EXPECT_EQ(op.rect.h, 88 - 22);
    widths.push_back(op.rect.w);
  }
  // After messages 10 and 20, once at the end of the walk, once when OK appears.
  std::uint64_t size = 128 + 25 * 256;
  EXPECT_EQ(widths, (std::vector<int>{static_cast<int>((128 + 10 * 256) * 517 / size),
                                      static_cast<int>((128 + 20 * 256) * 517 / size), 517, 517}));
}

TEST_F(Walk, LongBadRunRedrawsOnlyWhatChanges) {
  host.ExpectMessage(kHeaderError);
  // The first block is the file's own, and the 4000 after it are one bad run. The bar has 517
  // widths at most, so drawing only when the width changes keeps the fills within 520, where one
  // for each block would make 4000.
  LoadFolder(Junk(128) + Junk(4000 * 128) + MessageBytes(TestMessage{}));
  EXPECT_EQ(W().Parts().store.State().messageCount, 1);
  EXPECT_LE(host.dialogCanvas.ops.size(), 520u);
}

TEST_F(Walk, ProgressDialogTemplate) {
  const ui::DialogTemplate& t = resources::ParuseDialog();
  EXPECT_EQ(t.name, "PARUSE");
  EXPECT_EQ(t.caption, "Wrenmail: Loading the database...and creating lists...");
  // The helper returns an iterator that may be the end, so each result is asserted before it is
  // used.
  auto find = [&](auto pred) { return std::find_if(t.controls.begin(), t.controls.end(), pred); };
  auto frame = find([](const auto& c) { return c.kind == ui::ControlKind::GroupFrame; });
  ASSERT_NE(frame, t.controls.end());
  EXPECT_EQ(frame->rect, (ui::Rect{7, 10, 261, 35}));
  auto ok = find([](const auto& c) { return c.id == ui::kDialogOk; });
  ASSERT_NE(ok, t.controls.end());
  // OK starts hidden, and the walk shows it when the work is done, as
  // ProgressGrowsEveryTenthMessageAndOkShowsAtTheEnd sees it.
  EXPECT_TRUE(ok->style & ui::style::kHidden);
  auto counter = find([](const auto& c) { return c.id == 105; });
  ASSERT_NE(counter, t.controls.end());
  EXPECT_TRUE(counter->style & ui::style::kRightAligned);
  EXPECT_NE(find([](const auto& c) { return c.text == "Messages Processed:"; }), t.controls.end());
  for (const auto& c : t.controls) {
    EXPECT_LE(c.rect.x + c.rect.w, t.rect.w) << c.text;
    EXPECT_LE(c.rect.y + c.rect.h, t.rect.h) << c.text;
  }
}

// ---- one message ----

TEST_F(Walk, ShowCurrentMessageReadsHeaderTextAndConference) {
  Conferences({{"0", "Main"}, {"513", "Far"}});
  TestMessage m;
  m.to = "JOHN DOE";
  m.status = '*';
  m.conference = 513;
  m.lines = {"First line", "", "Third > line"};
  LoadFolder(MessageFile({TestMessage{}, m}));
  // Taken after the load, so repaints made by loading don't count as those of showing the message.
  int repaints = host.repaints;
  Show(2);
  const auto& h = W().Shared().settings.currentHeader;
  EXPECT_EQ(h.to.str(), "JOHN DOE" + std::string(17, ' '));
  EXPECT_EQ(h.status.str(), "*");
  EXPECT_EQ(W().Shared().currentMessage.currentConferenceNumber, 513);
  EXPECT_EQ(W().Shared().settings.listLine.str(), "Far - 513");
  EXPECT_EQ(W().Shared().edit.Text(), "First line\r\n\r\nThird > line\r\n");
  EXPECT_EQ(W().Shared().lists.summaryList.Selection(), 1);
  EXPECT_EQ(
      W().Shared().lists.dbConferenceList.TextCopy(W().Shared().lists.dbConferenceList.Selection()),
      "Far - 513");
  EXPECT_GT(host.repaints, repaints);
}

TEST_F(Walk, ShowWithoutAUsableOffsetSaysSo) {
  LoadFolder(MessageFile(Subjects({"One", "Two"})));
  // Showing a message first puts text in the edit area, so the empty text below proves that the
  // failed call cleared it.
  Show(1);
  host.ExpectMessage("Error showing message with seek.");
  Show(3);
  EXPECT_EQ(W().Shared().edit.Text(), "");
  EXPECT_FALSE(W().Shared().edit.Visible());

  W().Shared().lists.offsetList.Clear();
  // The list has an entry for message 1 again, but it is no number, so having an entry is not
  // enough. Position 0, tried last, has no entry at all, as positions count from 1.
  W().Shared().lists.offsetList.Append("abc");
  host.ExpectMessage("Error showing message with seek.");
  Show(1);
  host.ExpectMessage("Error showing message with seek.");
  Show(0);
}

TEST_F(Walk, ShowOfAMissingFileLeavesTheAreaEmpty) {
  LoadFolder(MessageFile(Subjects({"One"})));
  Show(1);
  ASSERT_EQ(W().Shared().edit.Text(), "Hello there.\r\n");
  // The offset list still holds a good offset, so this takes another path than a missing offset:
  // the area is emptied and hidden, but no box comes up.
  std::filesystem::remove(Home("TEST.DB"));
  Show(1);
  EXPECT_EQ(W().Shared().edit.Text(), "");
  EXPECT_FALSE(W().Shared().edit.Visible());
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(Walk, ShowOfAFileCutShortSinceTheWalkReadsOnlyWhatIsThere) {
  LoadFolder(MessageFile({OfBlocks(200)}));
  std::string file = ReadFile(Home("TEST.DB"));
  // What stays is the file's first block, the message header and 300 bytes of text. The header
  // still claims 200 blocks, so the length read must follow the file: two lines of 128 bytes and
  // 300 - 256 = 44 characters of the third.
  WriteFile(Home("TEST.DB"), file.substr(0, 128 + 128 + 300));
  Show(1);
  // Two whole lines, and what the file still holds of the third (it lost its line end).
  EXPECT_EQ(W().Shared().edit.LineCount(), 4);
  EXPECT_EQ(W().Shared().edit.Line(1), OfBlocks(200).lines[1]);
  EXPECT_EQ(W().Shared().edit.Line(2), OfBlocks(200).lines[2].substr(0, 300 - 256));
  EXPECT_EQ(W().Shared().currentMessage.text.size(), CurrentMessage::kBufferSize);
}

TEST_F(Walk, InboxAndOutboxLieInWorkFoldersInHome) {
  WriteFile(Work("SAME.DAT"), MessageFile(Subjects({"From WORK"})));
  // Both files have the same name but differ in their number of messages, so the count tells which
  // directory was read: 1 for WORK, 2 for home.
  WriteFile(Home("SAME.DAT"), MessageFile(Subjects({"From home", "Second"})));
  Load(DatabaseKind::Inbox, "SAME.DAT");
  EXPECT_EQ(W().Parts().store.State().messageCount, 1);
  Load(DatabaseKind::Outbox, "SAME.DAT");
  EXPECT_EQ(W().Parts().store.State().messageCount, 1);
  Load(DatabaseKind::Folder, "SAME.DAT");
  EXPECT_EQ(W().Parts().store.State().messageCount, 2);
  Show(1);
  EXPECT_EQ(W().Shared().settings.currentHeader.subject.str(), "From home" + std::string(16, ' '));
}

}  // namespace
}  // namespace wm::testing
