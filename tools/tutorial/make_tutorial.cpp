// Builds the tutorial folder from its source: make_tutorial SOURCE OUTPUT.
#include <iostream>
#include <optional>
#include <string>

#include "common/build_files.h"
#include "tutorial_builder.h"

// Exits with 2 for a wrong argument count and 1 for any failure. The output is written only after
// the whole source has parsed, so a source error leaves an existing output file as it was.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_tutorial SOURCE OUTPUT\n";
    return 2;
  }
  std::optional<std::string> text = wm::tools::ReadInputFile(argv[1]);
  if (!text) return 1;
  wm::tutorial::ParseResult parsed = wm::tutorial::ParseSource(*text);
  if (!parsed.error.empty()) {
    std::cerr << argv[1] << ": " << parsed.error << "\n";
    return 1;
  }
  std::string bytes = wm::tutorial::BuildFolder(parsed.source);
  return wm::tools::WriteOutputFile(argv[2], bytes) ? 0 : 1;
}
