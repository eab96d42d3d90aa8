#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace wm::pkzip {

// An entry of the archive being added to, as its central directory and local header
// describe it. Kept entries are copied as they stand, packed data and all: nothing is
// unpacked or packed again, so they come out as they went in.
struct OldEntry {
  std::string name;     // as stored, bytes
  std::string central;  // the central directory record with its name, extra field and comment
  uint64_t localOffset = 0;
  // Local header, packed data and data descriptor: the bytes to copy.
  uint64_t span = 0;
  // Where in `central` the ZIP64 field holds the local header's offset, or 0 when the record
  // holds it itself (at 42).
  size_t zip64OffsetAt = 0;
};

struct OldArchive {
  std::vector<OldEntry> entries;  // in the central directory's order
  std::string comment;
};

// Why an archive cannot be added to.
struct DirectoryFailure {
  enum class Kind {
    kNotZip,       // no end of central directory record: another kind of file
    kDamaged,      // a ZIP whose records do not hold together
    kUnsupported,  // a ZIP spread over several disks, or with a directory beyond reason
    kReadError,    // the file could not be read (`error` holds errno)
  };
  Kind kind = Kind::kNotZip;
  std::string what;  // for kDamaged and kUnsupported: "the central directory is cut short"
  int error = 0;
};

// Reads the central directory of the archive open on `fd` (`size` bytes, more than none),
// checks each entry's local header and finds where its bytes end. Entries may not overlap
// one another or the directory, so copying them never copies a byte twice.
std::variant<OldArchive, DirectoryFailure> ReadOldArchive(int fd, uint64_t size);

}  // namespace wm::pkzip
