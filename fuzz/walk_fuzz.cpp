// Arbitrary bytes as a message file (an INBOX and a folder): the scanner must read every
// message that lies wholly in the file, in order and without overlap, report bad blocks,
// and the header codec must give back the bytes it read. A crash, a sanitizer report or a
// broken invariant is a finding.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "packets/qwk.h"
#include "store/current_message.h"
#include "store/message_lists.h"
#include "store/message_scanner.h"

namespace {

// Aborting rather than returning an error makes the fuzzer stop and keep the input; unlike assert,
// the test also stays in builds with NDEBUG.
void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "walk_fuzz: %s\n", what);
    std::abort();
  }
}

// Walks the file once and returns the header offsets, so that two walks can be compared. The
// callbacks hold references to the locals here, so they are only good while this call runs.
std::vector<std::uint64_t> Scan(std::string_view bytes, bool inbox, bool readText) {
  wm::MemorySource source(bytes);
  // The lowest offset at which the next header may stand. A header in block 1 whose text fills two
  // blocks moves it to block 4; a header found in block 2 or 3 would then overlap and fail.
  std::uint64_t nextOffset = wm::kBlockSize;  // block 0 names the file
  long seen = 0;
  std::uint64_t lastPosition = 0;
  wm::ScanCallbacks callbacks;
  callbacks.readText = readText;
  std::vector<std::uint64_t> offsets;
  callbacks.message = [&](const wm::ScannedMessage& m) {
    Check(m.headerOffset >= nextOffset, "messages overlap or go backwards");
    Check(m.headerOffset % wm::kBlockSize == 0, "a header off the block grid");
    offsets.push_back(m.headerOffset);
    Check(readText || m.text.empty(), "text given when not asked for");
    Check(!readText || m.text.size() == wm::TextLength(m.blockCount),
          "text length differs from its blocks");
    // This bound comes before the comparisons below because memcmp reads the file's bytes at the
    // header offset without any check of its own.
    Check(m.headerOffset + wm::kBlockSize + wm::TextLength(m.blockCount) <= bytes.size(),
          "a message reaches past the file");
    Check(std::memcmp(m.header, bytes.data() + m.headerOffset, wm::kBlockSize) == 0,
          "header bytes differ from the file's");
    // In a walk without texts both sides are empty, so this holds without a special case.
    Check(m.text == bytes.substr(m.headerOffset + wm::kBlockSize, m.text.size()),
          "text bytes differ from the file's");
    wm::MessageHeader h = wm::MessageHeader::Read(m.header);
    // The whole block is compared, so a header field with odd bytes must survive Read and Write
    // unchanged too.
    Check(h.Write() == bytes.substr(m.headerOffset, wm::kBlockSize),
          "the header codec does not give back its bytes");
    wm::CurrentHeaderRecord current{};
    wm::SplitHeader(m.header, current);
    // The count is worked out again from the split record's text and must agree with the one the
    // scanner stepped by.
    Check(wm::BlockCount(current.blocks.view()) == m.blockCount, "block count read two ways");
    Check(!wm::SummaryLine(current.from.view(), current.to.view(), current.subject.view()).empty(),
          "empty summary line");
    nextOffset = m.headerOffset + wm::kBlockSize + wm::TextLength(m.blockCount);
    ++seen;
  };
  callbacks.badBlocks = [&](std::uint64_t offset) {
    Check(offset >= wm::kBlockSize && offset < bytes.size(), "bad block outside the file");
  };
  callbacks.progress = [&](std::uint64_t position, std::uint64_t size, long) {
    Check(size == bytes.size() && position <= size, "progress beyond the file");
    // The same position may be reported twice; only a step back fails.
    Check(position >= lastPosition, "progress went back");
    lastPosition = position;
  };
  long count = wm::ScanMessages(source, inbox, callbacks);
  Check(count == seen, "count differs from the messages given");
  return offsets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Both kinds of file are tried on each input. The walk that skips texts must return the same
  // offsets, in the same order, as the one that reads them.
  for (bool inbox : {true, false})
    Check(Scan(bytes, inbox, true) == Scan(bytes, inbox, false),
          "stepping over the texts finds other messages than reading them");
  return 0;
}
