#include <csignal>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "unarchive.h"

// pkunzip ARCHIVE DIRECTORY: unpacks every file of a mail packet into DIRECTORY, all or
// nothing. The files are written into DIRECTORY/.pkunzip-stage and put in place of the
// earlier packet's in one commit (a journal, kept as DIRECTORY/.pkunzip-packet): the files
// the earlier run put there go, and any of a new file's name in another case; the OUTBOXes
// (*.MSG), their backups, every folder (REPLY among them) and files no run put there stay as
// they are. A run killed or cut off by a power cut is finished or undone by the next one.
// Lines on stderr:
//   skipped: NAME: a link | not a plain file | unsafe name      (an entry left out; still 0)
//   reply kept: FILE (entry NAME skipped)          the entry would replace FILE   (status 3)
//   not unpacked: NAME is named like a reply file  *.MSG of any board, or REPLY   (status 3)
// and, when the run fails, one last line that starts with its reason:
//   damaged archive: WHAT in NAME     "CRC error", "bad compressed data", "truncated data", ...
//   damaged archive: WHAT             the archive's structure is broken; for a ZIP whose
//                                     central directory is cut off or does not hold together:
//                                     "no central directory (cut short?)", "the central
//                                     directory is cut short", "NAME has no local header", ...
//   encrypted entry: NAME
//   unsupported entry: NAME is sparse
//   ambiguous entries: NAME and NAME  two entries take one name without regard to case
//   name too long: NAME (N bytes; names here take at most M)
//   not an archive: ARCHIVE [is empty]
//   nothing to unpack: ARCHIVE holds no plain file   (or only files named like replies)
//   cannot read ARCHIVE: WHY
//   cannot write to DIRECTORY: WHY    missing, not a directory, read only, a folder in the
//                                     way, another pkunzip unpacking there, an I/O error
//   cannot write to DIRECTORY: WHY (the next run puts the packet in place)
//                                     a step after the commit point failed
//   disk full: DIRECTORY has N MB free, the packet needs M MB | NAME needs more
//   disk full: DIRECTORY has no room for NAME | the packet   (the file system said so)
//   too large: NAME expands more than 200 times its packed size
//   too large: the packet expands more than 200 times its size
//   cannot unpack: WHAT               out of memory
//   usage: pkunzip ARCHIVE DIRECTORY
//
// Exit status; with any but 0 and 3 the directory holds the earlier packet as it was (but
// after "the next run puts the packet in place", whose commit the next run finishes):
//   0  unpacked
//   1  damaged archive, encrypted or unsupported entry (or out of memory)
//   2  usage
//   3  unpacked, but entries named like reply files were left out; every other file of the
//      packet is written
//   4  not an archive, or nothing to unpack
//   5  cannot read the archive
//   6  cannot write to the directory
//   7  disk full
//   8  too large
//   9  ambiguous entries
//   10 an entry's name too long for the directory's disk
//
// For tests, PKUNZIP_STOP_AT_STEP=N kills the run (SIGKILL) after its Nth step that changes
// the disk: each file written into the stage, then each step of the commit.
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
    case ExtractStatus::kAmbiguous:
      return 9;
    case ExtractStatus::kNameTooLong:
      return 10;
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pkunzip ARCHIVE DIRECTORY\n";
    return 2;
  }
  wm::unarchive::ExtractOptions options;
  if (const char* stopAt = std::getenv("PKUNZIP_STOP_AT_STEP")) {
    options.onStep = [left = std::atol(stopAt)]() mutable {
      if (--left == 0) std::raise(SIGKILL);
    };
  }
  try {
    return ExitStatus(wm::unarchive::ExtractFlat(argv[1], argv[2], std::cerr, options).status);
  } catch (const std::exception& e) {
    // Out of memory; the temporaries are gone with the objects that owned them.
    std::cerr << "cannot unpack: " << e.what() << '\n';
    return 1;
  }
}
