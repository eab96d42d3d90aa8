#pragma once
// Names as DOS compares them, shared by the archiver and the unarchiver.

#include <string>
#include <string_view>

namespace wm::tools {

// Letter case folded away (ASCII only): "mybbs.msg" is "MYBBS.MSG".
inline std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

}  // namespace wm::tools
