#include <cstddef>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "add_files.h"

// pkzip [-a] ARCHIVE FILE...: adds each file to the ZIP archive under the last component of
// its name, making the archive when there is none and replacing an entry of the same name
// (without regard to case); the archive's other entries stay as they were. An archive whose
// name differs only in case is the archive named. "-a" (add) is
// taken for the old command lines that name it; it is what pkzip does anyway.
//
// Nothing is said when the files are added. A failure says why on one line of stderr:
//   cannot read FILE: WHY             missing, unreadable, a folder, not a plain file
//   not an archive: ARCHIVE           the archive is there but is no ZIP
//   damaged archive: ARCHIVE: WHAT    "the central directory is cut short", "X has no local
//                                     header", "entries X and Y overlap", ...
//   unsupported archive: ARCHIVE: WHAT  "it spans several disks", ...
//   cannot read ARCHIVE: WHY
//   cannot write to FOLDER: WHY       missing, not a folder, read only, another pkzip or
//                                     pkunzip working there, an I/O error
//   cannot write to ARCHIVE: not a file name
//   disk full: FOLDER has no room for ARCHIVE
//   too large: FILE is 4 GB or more
//   too large: ARCHIVE would pass 4 GB | would hold more than 65534 entries
//   cannot add: WHAT                  out of memory
//   usage: pkzip [-a] ARCHIVE FILE...
//
// Exit status; with any but 0 the archive is left as it was, and no temporary behind:
//   0  added
//   1  damaged or unsupported archive (or out of memory)
//   2  usage
//   3  cannot read a file to add
//   4  not an archive
//   5  cannot read the archive
//   6  cannot write to the archive's folder
//   7  disk full
//   8  too large
namespace {

int ExitStatus(wm::pkzip::AddStatus status) {
  using wm::pkzip::AddStatus;
  switch (status) {
    case AddStatus::kOk:
      return 0;
    case AddStatus::kDamaged:
      return 1;
    case AddStatus::kCannotReadFile:
      return 3;
    case AddStatus::kNotAnArchive:
      return 4;
    case AddStatus::kCannotReadArchive:
      return 5;
    case AddStatus::kCannotWrite:
      return 6;
    case AddStatus::kDiskFull:
      return 7;
    case AddStatus::kTooLarge:
      return 8;
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  size_t next = 0;
  // Options come before the archive. Any but these would otherwise be taken for the
  // archive's name, and an archive called "-ex" made.
  for (; next < args.size() && args[next].size() > 1 && args[next][0] == '-'; ++next) {
    if (args[next] == "--") {
      ++next;
      break;
    }
    if (args[next] != "-a") {
      std::cerr << "usage: pkzip [-a] ARCHIVE FILE...\n";
      return 2;
    }
  }
  if (args.size() - next < 2) {
    std::cerr << "usage: pkzip [-a] ARCHIVE FILE...\n";
    return 2;
  }
  const std::vector<std::string> files(args.begin() + static_cast<std::ptrdiff_t>(next) + 1,
                                       args.end());
  try {
    return ExitStatus(wm::pkzip::AddToArchive(args[next], files, std::cerr).status);
  } catch (const std::exception& e) {
    // Out of memory; the new archive is gone with the object that owned it.
    std::cerr << "cannot add: " << e.what() << '\n';
    return 1;
  }
}
