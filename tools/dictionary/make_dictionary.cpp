// Builds Wrenmail's word list from a system word list: make_dictionary WORDLIST OUTPUT.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "word_list.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_dictionary WORDLIST OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string bytes = wm::dictionary::MakeWordFile(text);
  if (bytes.empty()) {
    std::cerr << argv[1] << ": holds no words\n";
    return 1;
  }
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
