// Builds the tutorial folder from its source: make_tutorial SOURCE OUTPUT.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tutorial_builder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_tutorial SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  wm::tutorial::ParseResult parsed = wm::tutorial::ParseSource(text);
  if (!parsed.error.empty()) {
    std::cerr << argv[1] << ": " << parsed.error << "\n";
    return 1;
  }
  std::string bytes = wm::tutorial::BuildFolder(parsed.source);
  // Written beside the target and renamed, so a failed build leaves no half file behind.
  std::string temporary = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::cerr << temporary << ": cannot be written\n";
      std::remove(temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), argv[2]) != 0) {
    std::cerr << argv[2] << ": cannot be replaced\n";
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
