#include <exception>
#include <iostream>

#include "unarchive.h"

// pkunzip ARCHIVE DIRECTORY: unpacks every file of a mail packet into DIRECTORY, all or
// nothing. Lines on stderr:
//   skipped: NAME: a link | not a plain file | unsafe name      (an entry left out; still 0)
//   reply kept: FILE (entry NAME skipped)                        (status 3)
// and, when the run fails, one last line that starts with its reason:
//   damaged archive: WHAT in NAME     "CRC error", "bad compressed data", "truncated data", ...
//   damaged archive: WHAT             the archive's structure is broken
//   encrypted entry: NAME
//   unsupported entry: NAME is sparse
//   not an archive: ARCHIVE [is empty]
//   nothing to unpack: ARCHIVE holds no plain file
//   cannot read ARCHIVE: WHY
//   cannot write to DIRECTORY: WHY    missing, not a directory, read only, a folder in the
//                                     way, another pkunzip unpacking there, an I/O error
//   disk full: DIRECTORY has N MB free, the packet needs M MB | NAME needs more
//   disk full: DIRECTORY has no room for NAME   (the file system said so while writing)
//   too large: NAME expands more than 200 times its packed size
//   too large: the packet expands more than 200 times its size
//   cannot unpack: WHAT               out of memory
//   usage: pkunzip ARCHIVE DIRECTORY
//
// Exit status; with any but 0 and 3 the directory is left as it was (but for temporaries
// that a killed run had left, which every run removes first):
//   0  unpacked
//   1  damaged archive, encrypted or unsupported entry (or out of memory)
//   2  usage
//   3  unpacked, but entries were skipped to keep unsent replies (*.MSG files); every other
//      file of the packet is written
//   4  not an archive, or nothing to unpack
//   5  cannot read the archive
//   6  cannot write to the directory
//   7  disk full
//   8  too large
namespace {

int ExitStatus(wm::unarchive::ExtractStatus status) {
  using wm::unarchive::ExtractStatus;
  switch (status) {
    case ExtractStatus::kOk:
      return 0;
    case ExtractStatus::kDamaged:
      return 1;
    case ExtractStatus::kRepliesKept:
      return 3;
    case ExtractStatus::kNotAnArchive:
      return 4;
    case ExtractStatus::kCannotReadPacket:
      return 5;
    case ExtractStatus::kCannotWrite:
      return 6;
    case ExtractStatus::kDiskFull:
      return 7;
    case ExtractStatus::kTooLarge:
      return 8;
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pkunzip ARCHIVE DIRECTORY\n";
    return 2;
  }
  try {
    return ExitStatus(wm::unarchive::ExtractFlat(argv[1], argv[2], std::cerr).status);
  } catch (const std::exception& e) {
    // Out of memory; the temporaries are gone with the objects that owned them.
    std::cerr << "cannot unpack: " << e.what() << '\n';
    return 1;
  }
}
