// Arbitrary bytes as a message file (an INBOX and a folder), one of its messages removed:
// the new file must hold block 0 and every other message byte for byte, in order, with no
// bad block left but an INBOX's padding at its end; the backup must hold the old file, and
// no working file may stay. A crash, a sanitizer report or a broken invariant is a finding.
// The files live in a folder of TMPDIR (/dev/shm when there is one: no disk waits).

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "packets/qwk.h"
#include "platform/dos/dos.h"
#include "scratch_dir.h"
#include "store/folders.h"
#include "store/message_scanner.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "remove_fuzz: %s\n", what);
    std::abort();
  }
}

struct Scan {
  std::vector<std::string> messages;  // header and text of each, as they stand
  std::vector<std::uint64_t> offsets;
  int badRuns = 0;
};

Scan ScanBytes(std::string_view bytes, bool inbox) {
  wm::MemorySource source(bytes);
  Scan scan;
  wm::ScanCallbacks callbacks;
  callbacks.message = [&](const wm::ScannedMessage& m) {
    scan.messages.push_back(std::string(bytes.substr(m.headerOffset, wm::kBlockSize)) +
                            std::string(m.text));
    scan.offsets.push_back(m.headerOffset);
  };
  callbacks.badBlocks = [&](std::uint64_t) { ++scan.badRuns; };
  wm::ScanMessages(source, inbox, callbacks);
  return scan;
}

const std::string& Dir() {
  return wm::fuzz::ScratchDir("wrenmail-remove-fuzz");
}

std::string Read(const std::string& path) {
  wm::dos::FileSystem fs(Dir());
  auto bytes = fs.ReadAll(path);
  Check(bytes.has_value(), "a file is missing");
  return *bytes;
}

void Remove(std::string_view bytes, bool inbox, std::uint8_t choice) {
  Scan before = ScanBytes(bytes, inbox);
  if (before.messages.empty()) return;
  std::size_t removed = choice % before.messages.size();

  wm::dos::FileSystem fs(Dir());
  const std::string path = Dir() + "/DB.DAT";
  fs.WriteReplacing(path, bytes);
  int reported = 0;
  auto result = wm::RemoveMessage(fs, Dir(), "DB.DAT", inbox, before.offsets[removed],
                                  [&](std::uint64_t) { ++reported; });
  Check(result == wm::RemoveResult::Removed, "a message walked was not removed");
  Check(reported == before.badRuns, "bad runs reported differ from the walk's");
  Check(Read(Dir() + "/DB.bak") == bytes, "the backup is not the old file");
  Check(!fs.Exists(Dir() + "/temp.xdb"), "the working file stayed");

  std::string after = Read(path);
  Check(after.substr(0, wm::kBlockSize) == bytes.substr(0, wm::kBlockSize), "block 0 changed");
  Scan now = ScanBytes(after, inbox);
  Check(now.badRuns == 0, "bad blocks are left");
  Check(now.messages.size() + 1 == before.messages.size(), "not one message fewer");
  for (std::size_t i = 0, j = 0; i < before.messages.size(); ++i) {
    if (i == removed) continue;
    Check(now.messages[j++] == before.messages[i], "a message changed");
  }
  fs.Delete(path);
  fs.Delete(Dir() + "/DB.bak");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  Remove(bytes, true, data[0]);
  Remove(bytes, false, data[0]);
  return 0;
}
