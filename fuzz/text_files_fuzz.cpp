// A board's bulletin names and the text files Import reads, from arbitrary bytes. The
// bulletin entry must not crash and names a conference only for a number the packet lists;
// the text made CR LF holds no bare CR or LF, keeps every other byte, and is left as it is
// when made CR LF again, so Export writes back what Import read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "setup/text_files.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "text_files_fuzz: %s\n", what);
    std::abort();
  }
}

std::string WithoutLineEnds(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  std::string text = wm::WithCrLf(bytes);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') Check(i + 1 < text.size() && text[i + 1] == '\n', "a bare CR");
    if (text[i] == '\n') Check(i > 0 && text[i - 1] == '\r', "a bare LF");
  }
  Check(WithoutLineEnds(text) == WithoutLineEnds(bytes), "a byte was lost or added");
  Check(wm::WithCrLf(text) == text, "not stable");

  // The first 64 bytes as a file name, against conferences 0, 1 and 10.
  std::string_view name = bytes.substr(0, 64);
  const std::vector<std::string> numbers{"10", "1", "0"};
  const std::vector<std::string> names{"Sports - 10", "Chat - 1", "Main - 0"};
  std::string entry = wm::BulletinEntry(name, numbers, names);
  Check(entry == name || entry.find(" - Bulletin ") != std::string::npos,
        "an entry of neither kind");
  Check(wm::ImportMaskFor(name).size() <= 5, "a mask longer than its field");
  return 0;
}
