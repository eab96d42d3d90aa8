#include <exception>
#include <iostream>

#include "unarchive.h"

// pkunzip ARCHIVE DIRECTORY: unpacks every file of a mail packet into DIRECTORY.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pkunzip ARCHIVE DIRECTORY\n";
    return 2;
  }
  try {
    const auto result = wm::unarchive::ExtractFlat(argv[1], argv[2], std::cerr);
    return result.status == wm::unarchive::ExtractStatus::kOk ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "pkunzip: " << argv[1] << ": " << e.what() << '\n';
    return 1;
  }
}
