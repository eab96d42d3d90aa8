#pragma once
// The folder a fuzz target keeps its files in: in /dev/shm when there is one (no disk
// waits), else in TMPDIR; made at the first call and removed when the run ends.

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace wm::fuzz {

// A new folder `prefix`-XXXXXX, the same one at every call. Made once and never freed, so
// the exit handler that removes the folder can still name it.
inline const std::string& ScratchDir(const char* prefix) {
  static const std::string* dir = nullptr;
  if (dir == nullptr) {
    std::string base = ::access("/dev/shm", W_OK) == 0
                           ? std::string("/dev/shm")
                           : std::filesystem::temp_directory_path().string();
    auto* made = new std::string(base + "/" + prefix + "-XXXXXX");
    if (::mkdtemp(made->data()) == nullptr) {
      std::fprintf(stderr, "%s: mkdtemp failed\n", prefix);
      std::abort();
    }
    dir = made;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*dir, ignored);
    });
  }
  return *dir;
}

}  // namespace wm::fuzz
