#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "deflater.h"

namespace wm::pkzip {

// How a run ended. Anything but kOk leaves the archive as it was, and no temporary behind.
enum class AddStatus {
  kOk,                 // the files are in the archive
  kDamaged,            // the old archive's records do not hold together, or are beyond us
  kCannotReadFile,     // a file to add is missing, unreadable or not a plain file
  kNotAnArchive,       // the old archive is no ZIP
  kCannotReadArchive,  // the old archive cannot be opened or read
  kCannotWrite,        // the archive's folder is missing or cannot be written
  kDiskFull,           // the file system has no room for the new archive
  kTooLarge,           // a file or the archive is past what a plain ZIP holds (4 GB)
};

struct AddResult {
  AddStatus status = AddStatus::kOk;
  // The one line reported for a failure ("cannot read MYBBS.MSG: No such file or
  // directory"); empty when the run succeeded.
  std::string reason;
  int entriesAdded = 0;     // files that had no entry of their name yet
  int entriesReplaced = 0;  // old entries that a file took the place of
  int entriesKept = 0;      // old entries copied as they were
  int entriesStored = 0;    // new entries kept unpacked, as packing made them no smaller
};

struct AddOptions {
  Compressor compressor = DefaultCompressor();
  // Off: the new archive is written under a temporary name from the start (as on file
  // systems that cannot make a nameless file).
  bool unnamedTemporary = true;
  // How long to wait for another run writing in the same folder.
  std::chrono::milliseconds lockWait{10'000};
};

// Files are read, packed and written in pieces of this size; memory does not grow with them.
inline constexpr size_t kPieceBytes = size_t{1} << 20;

// Adds each file to the ZIP archive under the last component of its name, making the archive
// when there is none (or it is empty) and replacing entries of the same name without regard
// to case. The archive's own name is found without regard to case too: "MYBBS.REP" adds to
// an existing "mybbs.rep", as on a DOS disk, rather than making a second reply packet. The other
// entries are copied as they stand. The new archive is written in the archive's folder and renamed
// over the old one once it is whole and on the disk. A failure writes its reason to `err`, one
// line, and leaves the old archive as it was.
AddResult AddToArchive(const std::string& archivePath, const std::vector<std::string>& files,
                       std::ostream& err, const AddOptions& options = {});

}  // namespace wm::pkzip
