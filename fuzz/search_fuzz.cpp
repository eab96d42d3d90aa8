// Arbitrary bytes as a message file and a search text (its length in the first byte): the
// body search of the file must say of every message walked what a plain search of its text
// says, on one thread and on three, and a header offset past the end must find nothing. The
// search text is also read as a conference range and as a margin field. A crash, a
// sanitizer report or a broken invariant is a finding. The file lives in a folder of TMPDIR
// (/dev/shm when there is one: no disk waits).

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "packets/qwk.h"
#include "platform/dos/dos.h"
#include "scratch_dir.h"
#include "setup/body_search.h"
#include "setup/conference_groups.h"
#include "setup/system_setup.h"
#include "store/message_scanner.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "search_fuzz: %s\n", what);
    std::abort();
  }
}

const std::string& Dir() {
  return wm::fuzz::ScratchDir("wrenmail-search-fuzz");
}

std::string Fold(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(wm::FoldForBody(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t n = std::min<std::size_t>(data[0] % 32, size - 1);
  std::string_view needle(reinterpret_cast<const char*>(data) + 1, n);
  std::string_view file(reinterpret_cast<const char*>(data) + 1 + n, size - 1 - n);

  if (auto ranges = wm::ParseConferenceRanges(needle))
    for (const auto& [low, high] : *ranges)
      Check(low >= 0 && low <= high && high <= 65535, "a range out of order or too big");
  if (auto margin = wm::ParseMarginField(needle))
    Check(*margin >= -9 && *margin <= 99, "a margin of more than two characters");

  wm::MemorySource source(file);
  std::vector<std::uint64_t> offsets;
  std::vector<std::string> texts;
  wm::ScanCallbacks callbacks;
  callbacks.readText = true;
  callbacks.message = [&](const wm::ScannedMessage& m) {
    offsets.push_back(m.headerOffset);
    texts.emplace_back(m.text);
  };
  wm::ScanMessages(source, false, callbacks);
  offsets.push_back(file.size());
  offsets.push_back(file.size() + 1000);
  texts.emplace_back();
  texts.emplace_back();

  wm::dos::FileSystem fs(Dir());
  const std::string path = Dir() + "/DB.DAT";
  fs.WriteReplacing(path, file);
  wm::BodyPattern pattern(needle);
  std::string folded = Fold(needle);
  for (unsigned threads : {1u, 3u}) {
    std::vector<std::uint8_t> found = wm::FindInBodies(fs, path, offsets, pattern, threads);
    Check(found.size() == offsets.size(), "not one answer a message");
    for (std::size_t i = 0; i < texts.size(); ++i) {
      bool expected = !needle.empty() && Fold(texts[i]).find(folded) != std::string::npos;
      Check((found[i] != 0) == expected, "the body search and the plain search differ");
    }
  }
  fs.Delete(path);
  return 0;
}
