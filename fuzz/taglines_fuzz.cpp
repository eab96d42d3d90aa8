// wr.tag from arbitrary bytes. The parser must not crash, must give one line per line end
// (and one for a last line without it), each at most 255 characters and without a line end,
// and the lines written back must read back the same. The same bytes as a file to import
// give lines that stay one line each in wr.tag, and as the lines of a message shown they
// give a grabbed tagline of one line, at most 255 characters, and an offer that is either
// nothing or that tagline. Taken as the text of a message
// written in UTF-8, they give DOS text with no control byte or packet line end (0xE3) that
// was not an ASCII byte of the text already.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "compose/taglines.h"
#include "platform/ui/cp437.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "taglines_fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines = wm::ParseTaglines(bytes);

  auto ends = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  bool openLast = !bytes.empty() && bytes.back() != '\n';
  Check(lines.size() == ends + (openLast ? 1 : 0), "line count differs from the file's");
  for (const std::string& line : lines) {
    Check(line.size() <= wm::kMaxTaglineLength, "line longer than 255");
    Check(line.find('\n') == std::string::npos, "line end inside a line");
  }
  Check(wm::ParseTaglines(wm::TaglineFileText(lines)) == lines, "lines do not read back");

  std::vector<std::string> imported = wm::ImportedTaglines(bytes);
  for (const std::string& line : imported) {
    Check(!line.empty() && line.size() <= wm::kMaxTaglineLength, "imported line empty or long");
    Check(line.find_first_of(std::string("\r\n\0", 3)) == std::string::npos,
          "line break or zero byte in an imported line");
  }
  Check(wm::ParseTaglines(wm::TaglineFileText(imported)) == imported,
        "imported lines do not read back");

  std::string grabbed = wm::GrabbedTagline(lines);
  Check(grabbed.size() <= wm::kMaxTaglineLength, "grabbed tagline longer than 255");
  Check(wm::TaglineOneLine(grabbed).find_first_of("\r\n") == std::string::npos,
        "grabbed tagline not one line");
  std::string offered = wm::OfferedTagline(lines);
  Check(offered.empty() || offered == grabbed, "offered a tagline the scan did not take");
  std::string key = wm::TaglineOfferKey(offered);
  Check(key.find("  ") == std::string::npos && !key.starts_with(' ') && !key.ends_with(' '),
        "offer key with blanks at an end or doubled");

  const std::string dos = wm::ui::Utf8ToCp437(bytes);
  Check(dos.size() * 2 <= bytes.size() * 3, "DOS text more than half again as long");
  for (int b = 0; b < 0x20; ++b) {
    const char c = static_cast<char>(b);
    Check(std::count(dos.begin(), dos.end(), c) == std::count(bytes.begin(), bytes.end(), c),
          "control byte made from a character");
  }
  Check(
      std::count(dos.begin(), dos.end(), '\x7F') == std::count(bytes.begin(), bytes.end(), '\x7F'),
      "DEL made from a character");
  Check(dos.find('\xE3') == std::string::npos, "packet line end made from a character");
  return 0;
}
