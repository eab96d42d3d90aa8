// Builds Wrenmail's word list from a system word list: make_dictionary WORDLIST OUTPUT.
#include <iostream>
#include <optional>
#include <string>

#include "common/build_files.h"
#include "word_list.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_dictionary WORDLIST OUTPUT\n";
    return 2;
  }
  std::optional<std::string> text = wm::tools::ReadInputFile(argv[1]);
  if (!text) return 1;
  std::string bytes = wm::dictionary::MakeWordFile(*text);
  if (bytes.empty()) {
    std::cerr << argv[1] << ": holds no words\n";
    return 1;
  }
  return wm::tools::WriteOutputFile(argv[2], bytes) ? 0 : 1;
}
