#pragma once
// The files the build-time makers (the tutorial folder, the word list) read and write.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace wm::tools {

// A whole file; nothing (and the reason on stderr) when it cannot be read.
inline std::optional<std::string> ReadInputFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << path << ": cannot be read\n";
    return std::nullopt;
  }
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Written beside the target and renamed, so a failed build leaves no half file behind;
// false (the reason on stderr) on failure.
inline bool WriteOutputFile(const char* path, std::string_view bytes) {
  std::string temporary = std::string(path) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::cerr << temporary << ": cannot be written\n";
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path) != 0) {
    std::cerr << path << ": cannot be replaced\n";
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace wm::tools
