// CONTROL.DAT from arbitrary bytes. The parser must not crash, must take each line as a
// plain split of the file would (CR LF or LF ends, Ctrl-Z ends the file), must give as
// many conferences as its count line says, with the screens' names on the three lines after
// them, and the names formed from the board's identifier must stay inside their directory.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "packets/control_dat.h"
#include "packets/qwk.h"
#include "packets/settings.h"
#include "platform/dos/dos.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "control_fuzz: %s\n", what);
    std::abort();
  }
}

// The file's lines as a plain split gives them.
std::vector<std::string> SplitLines(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    auto end = bytes.find('\n');
    std::string line(bytes.substr(0, end));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  wm::ControlDat c = wm::ParseControlDat(bytes);

  auto lines = SplitLines(bytes);
  auto line = [&](std::size_t k) { return k < lines.size() ? lines[k] : std::string(); };
  for (std::size_t k = 0; k < 7; ++k)
    Check(c.texts[k] == line(k).substr(0, 20), "a header line differs from the file's");
  Check(c.messages == line(9).substr(0, 20), "line 10 differs from the file's");

  Check(c.lastConference >= -32768 && c.lastConference <= 32767, "conference count out of range");
  int expected = c.lastConference < 0 ? 0 : c.lastConference + 1;
  Check(static_cast<int>(c.conferences.size()) == expected, "conference list's length");
  for (int k = 0; k < expected; ++k) {
    auto i = static_cast<std::size_t>(k);
    Check(c.conferences[i].number == wm::TrimRight(line(11 + 2 * i).substr(0, 255)),
          "conference number differs from the file's");
    Check(c.conferences[i].name == wm::TrimRight(line(12 + 2 * i).substr(0, 255)),
          "conference name differs from the file's");
  }
  const std::string* screens[] = {&c.welcomeFile, &c.newsFile, &c.goodbyeFile};
  for (std::size_t k = 0; k < 3; ++k)
    Check(*screens[k] ==
              (c.lastConference < 0
                   ? std::string()
                   : wm::TrimRight(
                         line(11 + 2 * static_cast<std::size_t>(expected) + k).substr(0, 255))),
          "a screen's name differs from the file's line after the conferences");

  // The texts as the settings record keeps them (zero-terminated), and the names formed.
  wm::InfoText packetId{};
  packetId.set(c.texts[4]);
  std::string bbsid = wm::BBSID(packetId.view());
  Check(bbsid.size() <= 20, "BBSID longer than line 5");
  const std::string dir = "/work/WORK";
  for (const char* ext : {".MSG", ".REP"}) {
    std::string file = wm::BoardFileName(bbsid, ext);
    Check(file.size() == bbsid.size() + 4 && file.ends_with(ext), "name lost its extension");
    Check(file.find('/') == std::string::npos && file.find('\\') == std::string::npos,
          "path separator in a file name");
    Check(file.find("..") == std::string::npos, "\"..\" in a file name");
    for (unsigned char ch : file) Check(ch >= 0x20 && ch != 0x7F, "control character in a name");
    auto joined = std::filesystem::path(wm::dos::FileSystem::Join(dir, file));
    Check(joined.parent_path() == dir && joined.filename() == file, "name leaves its folder");
  }
  return 0;
}
