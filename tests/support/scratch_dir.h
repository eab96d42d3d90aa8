#pragma once
// A scratch folder for the tools' tests, by std::filesystem paths.

#include <filesystem>
#include <string>

namespace wm::testing {

// A new empty folder `prefix`-XXXXXX under the test's temporary folder; removed at the end,
// even where a test took the owner's rights away from it.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The bytes of a file; empty where it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);
// Writes the bytes as the whole file, making its folder first.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace wm::testing
