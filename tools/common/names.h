#pragma once
// Entry and file names, shared by the archiver and the unarchiver.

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

// Names come from outside; control bytes are kept off the terminal ('?' in their place).
inline std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f) c = '?';
  }
  return out;
}

}  // namespace wm::tools
