// Arbitrary bytes as a mail packet, unpacked by our ZIP reader and by libarchive into a fresh
// folder that holds an old packet and an unsent reply. Nothing may appear outside the
// folder, neither the stage nor a temporary file may stay in it (nothing but plain files),
// the reply must stay byte for byte, and a run that fails must leave the folder as it was. The
// run's folders are removed after each input.

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "unarchive.h"

namespace {

namespace fs = std::filesystem;
using wm::unarchive::ExtractStatus;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "pkunzip_fuzz: %s\n", what);
    std::abort();
  }
}

// Large expansions stay in memory on tmpfs where there is one.
struct Root {
  fs::path path = Make();
  static fs::path Make() {
    std::string pattern =
        fs::is_directory("/dev/shm") ? "/dev/shm/pkunzip-fuzz-XXXXXX" : "/tmp/pkunzip-fuzz-XXXXXX";
    Check(mkdtemp(pattern.data()) != nullptr, "cannot make a folder");
    return pattern;
  }
  ~Root() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

void Write(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::map<std::string, std::string> Snap(const fs::path& dir) {
  std::map<std::string, std::string> snap;
  for (const auto& entry : fs::directory_iterator(dir)) {
    Check(entry.is_regular_file() && !entry.is_symlink(), "something but a plain file in WORK");
    snap[entry.path().filename()] = Read(entry.path());
  }
  return snap;
}

std::size_t Count(const fs::path& dir) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Root root;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const bool fastPath : {true, false}) {
    const fs::path run = root.path / "run";
    const fs::path work = run / "WORK";
    const fs::path packet = run / "PACKET.QWK";
    fs::create_directories(work);
    Write(packet, bytes);
    Write(work / "CONTROL.DAT", "old control");
    Write(work / "MESSAGES.DAT", "old messages");
    Write(work / "ATTACK.MSG", "an unsent reply");
    const auto before = Snap(work);

    std::ostringstream err;
    const auto result =
        wm::unarchive::ExtractFlat(packet.string(), work.string(), err, {.zipFastPath = fastPath});

    Check(Count(root.path) == 1 && Count(run) == 2 && fs::is_regular_file(packet),
          "something written outside the folder");
    const auto after = Snap(work);
    for (const auto& [name, content] : after) {
      Check(!wm::unarchive::IsTemporaryName(name), "a temporary file left behind");
    }
    Check(after.at("ATTACK.MSG") == "an unsent reply", "the unsent reply was replaced");
    const bool written =
        result.status == ExtractStatus::kOk || result.status == ExtractStatus::kRepliesKept;
    Check(written == result.reason.empty(), "a failure without a reason, or the other way");
    if (!written) Check(after == before, "a failed run changed the folder");
    if (written) Check(result.filesWritten > 0 || result.repliesKept > 0, "success with no file");
    const std::string text = err.str();
    Check(written || text.ends_with(result.reason + "\n"), "the reason is not the last line");

    std::error_code ec;
    fs::remove_all(run, ec);
    Check(!ec && Count(root.path) == 0, "the run's folder was not removed");
  }
  return 0;
}
