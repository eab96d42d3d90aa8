// The message scanner on bytes in memory, without a window: what it yields for good
// messages, runs of bad blocks and the padding some boards leave after the last message.
#include <gtest/gtest.h>

#include "packets/qwk.h"
#include "store/message_scanner.h"
#include "support/packet_builder.h"

namespace wm::testing {
namespace {

// Runs the scanner over a file held in a string and gathers what its callbacks report: the header
// offset of each message and the first offset of each run of bad blocks. Scan fills this record
// while ScanMessages runs, and the table below compares it with offsets worked out by hand. The
// count is the scanner's own return value, kept apart so that it can be checked against the
// messages yielded.
struct Scanned {
  std::vector<std::uint64_t> messages, badRuns;
  long count = 0;
};

Scanned Scan(const std::string& bytes, bool inbox) {
  Scanned out;
  MemorySource source(bytes);
  ScanCallbacks callbacks;
  callbacks.readText = true;
  callbacks.message = [&](const ScannedMessage& m) {
    EXPECT_EQ(m.text, bytes.substr(m.headerOffset + kBlockSize, m.text.size()));
    out.messages.push_back(m.headerOffset);
  };
  callbacks.badBlocks = [&](std::uint64_t offset) { out.badRuns.push_back(offset); };
  out.count = ScanMessages(source, inbox, callbacks);
  return out;
}

TEST(Scanner, YieldsMessagesAndOneReportPerRunOfBadBlocks) {
  TestMessage bad;
  // A count of 0 makes the header bad. The scanner then moves on by one block, so this message's
  // text block is tried as a header too and joins the run.
  bad.blocksField = "0";
  const std::string good = MessageBytes(TestMessage{});                           // two blocks
  const std::string threeBad = MessageBytes(bad) + std::string(kBlockSize, 'x');  // 3 blocks
  const std::string padding(2 * kBlockSize, ' ');
  // In bad-run-between, block 0 takes 128 bytes and the good message 256, so the run starts at
  // 384; its three blocks end at 768, where the next message is found.
  struct Case {
    const char* name;
    std::string file;
    bool inbox;
    std::vector<std::uint64_t> messages, badRuns;
  } cases[] = {
      {"good-file", MessageFile({}) + good + good, false, {128, 384}, {}},
      {"bad-run-between", MessageFile({}) + good + threeBad + good, false, {128, 768}, {384}},
      {"inbox-padding-is-silent", MessageFile({}) + good + padding, true, {128}, {}},
      {"folder-padding-is-reported", MessageFile({}) + good + padding, false, {128}, {384}},
      {"inbox-padding-then-good-header",
       MessageFile({}) + good + padding.substr(0, 128) + good,
       true,
       {128, 512},
       {384}},
      {"partial-last-block-unread", MessageFile({}) + good + "abc", false, {128}, {}},
      {"block-0-only", MessageFile({}), false, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scanned s = Scan(c.file, c.inbox);
    EXPECT_EQ(s.messages, c.messages);
    EXPECT_EQ(s.badRuns, c.badRuns);
    EXPECT_EQ(s.count, static_cast<long>(c.messages.size()));
  }
}

}  // namespace
}  // namespace wm::testing
