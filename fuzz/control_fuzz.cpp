// CONTROL.DAT from arbitrary bytes. The reader must not crash, must take each line as a
// plain split of the file would (CR LF or LF ends, Ctrl-Z ends the file), must keep its two
// conference lists parallel, and the names formed from the board's identifier must stay
// inside their directory.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "packets/qwk.h"
#include "platform/headless/scripted_host.h"
#include "shell/main_window.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "control_fuzz: %s\n", what);
    std::abort();
  }
}

// One window for the whole run: every read sets all it fills.
struct World {
  std::string dir = MakeDir();
  wm::headless::ScriptedHost host;
  wm::MainWindow w{host, dir};
  World() { w.settings.PathTable.WorkDir.set(dir); }
  static std::string MakeDir() {
    char name[] = "/tmp/wrenmail-control-fuzz-XXXXXX";
    return ::mkdtemp(name);
  }
  ~World() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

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

// A text as a zero-terminated field of 20 characters keeps it.
std::string Field20(const std::string& line) {
  std::string cut = line.substr(0, 20);
  return cut.substr(0, cut.find('\0'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(world.dir + "/CONTROL.DAT", std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  wm::MainWindow& w = world.w;
  w.ReadControlFile();

  const auto& c = w.settings.ControlInfo;
  auto lines = SplitLines(bytes);
  auto line = [&](std::size_t k) { return k < lines.size() ? lines[k] : std::string(); };
  const wm::InfoText* texts[] = {&c.BbsName,  &c.Location, &c.DataNumber, &c.SysOpName,
                                 &c.PacketId, &c.Creation, &c.UserName};
  for (std::size_t k = 0; k < 7; ++k)
    Check(texts[k]->view() == Field20(line(k)), "a header line differs from the file's");
  Check(c.Messages.view() == Field20(line(9)), "line 10 differs from the file's");

  Check(w.LastConference >= -32768 && w.LastConference <= 32767, "conference count out of range");
  Check(c.Conferences.view() == std::to_string(w.LastConference), "Conferences text");
  const auto& names = w.lists.conferenceNames;
  const auto& numbers = w.lists.conferenceNumbers;
  int expected = w.LastConference < 0 ? 0 : w.LastConference + 1;
  Check(names.Count() == expected && numbers.Count() == expected, "conference lists' length");
  for (int k = 0; k < expected; ++k) {
    std::string number = wm::TrimRight(line(11 + 2 * k).substr(0, 255));
    std::string name = wm::TrimRight(line(12 + 2 * k).substr(0, 255));
    Check(numbers.Text(k) == number, "conference number differs from the file's");
    Check(names.Text(k) == name + " - " + number, "conference name differs from the file's");
  }

  std::string bbsid = wm::BBSID(c.PacketId.view());
  Check(bbsid.size() <= 20, "BBSID longer than line 5");
  for (const char* ext : {".MSG", ".REP"}) {
    std::string file = wm::BoardFileName(bbsid, ext);
    Check(file.size() == bbsid.size() + 4 && file.ends_with(ext), "name lost its extension");
    Check(file.find('/') == std::string::npos && file.find('\\') == std::string::npos,
          "path separator in a file name");
    Check(file.find("..") == std::string::npos, "\"..\" in a file name");
    for (unsigned char ch : file) Check(ch >= 0x20 && ch != 0x7F, "control character in a name");
    auto joined = std::filesystem::path(wm::dos::FileSystem::Join(world.dir, file));
    Check(joined.parent_path() == world.dir && joined.filename() == file, "name leaves its folder");
  }
  return 0;
}
