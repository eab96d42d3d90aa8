/*
 * Reads an existing archive's central directory and checks it against the local headers before
 * giving out any entry. FindEnd locates the end record, and the ZIP64 one if there is one;
 * ReadOldArchive then loads the directory whole and walks its records. For each, PlacementOf
 * settles sizes and offset, and DescriptorSize how far the entry's bytes reach past its data. The
 * first thing that does not hold ends the work with a DirectoryFailure, never a partial list.
 * Reads name their offsets, so the file position of `fd` neither matters nor moves.
 */
#include "zip_directory.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <numeric>
#include <optional>

#include "zip_format.h"

namespace wm::pkzip {

namespace {

// A reply packet's directory is a few hundred bytes; one this large is no reply packet's.
constexpr uint64_t kMaxDirectoryBytes = 64u << 20;

using Kind = DirectoryFailure::Kind;

DirectoryFailure Damaged(std::string what) {
  return {Kind::kDamaged, std::move(what), 0};
}

// Reads exactly `size` bytes at `offset`; false at the end of the file (`error` 0) or on an
// error (`error` set).
bool ReadAt(int fd, unsigned char* buffer, size_t size, uint64_t offset, int& error) {
  error = 0;
  // pread may return less than was asked, so the rest is asked for again. A size of 0 succeeds
  // without a read.
  while (size > 0) {
    const ssize_t n = pread(fd, buffer, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) return false;
    buffer += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

// The failure for a read that came up short: cut short at the end, or the error.
DirectoryFailure ShortRead(int error, std::string what) {
  // A read error goes first, so that a failing disk is not reported as a damaged archive.
  if (error != 0) return {Kind::kReadError, {}, error};
  return Damaged(std::move(what));
}

// With a ZIP64 record, the count, size and offset are that record's, while `position` stays that
// of the plain end record.
struct EndRecord {
  uint64_t position = 0;  // of the record in the file
  uint64_t count = 0;
  uint64_t directorySize = 0;
  uint64_t directoryOffset = 0;
  uint64_t directoryEnd = 0;  // where the directory must end: the record, or the ZIP64 one
  std::string comment;
};

// Finds the end of central directory record in the last 64 KB: the one whose comment runs to
// the end of the file, or else the last one whose comment fits (bytes after it are dropped).
std::variant<EndRecord, DirectoryFailure> FindEnd(int fd, uint64_t size) {
  int error = 0;
  // The comment's length is a 16-bit field, so the record cannot start further from the end than
  // its own size plus kMax16.
  const auto tailSize = static_cast<size_t>(std::min<uint64_t>(size, kEndSize + kMax16));
  std::string tail(tailSize, '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(tail.data());
  const uint64_t tailOffset = size - tailSize;
  if (!ReadAt(fd, bytes, tailSize, tailOffset, error)) return ShortRead(error, "cut short");
  std::optional<size_t> found;
  // The comment may itself contain the signature. Asking first for a record that ends exactly at
  // the end of the file keeps such bytes from being taken for the record just because they come
  // later.
  for (const bool exact : {true, false}) {
    // Goes backwards, with `at` lowered before each test: for the 22-byte record and a tail of 100
    // bytes it starts as 79, and 78 down to 0 are tried. A tail shorter than the record tries
    // nothing.
    for (size_t at = tailSize >= kEndSize ? tailSize - kEndSize + 1 : 0; at-- > 0;) {
      if (Le32(bytes + at) != kEndSignature) continue;
      const size_t end = at + kEndSize + Le16(bytes + at + 20);
      if (exact ? end == tailSize : end <= tailSize) {
        found = at;
        break;
      }
    }
    if (found) break;
  }
  if (!found) {
    unsigned char head[4] = {};
    // A local header at the start tells a ZIP that lost its end from a file that is no ZIP. A file
    // shorter than 4 bytes fails the read with `error` 0 and counts as no ZIP.
    if (ReadAt(fd, head, sizeof head, 0, error) && Le32(head) == kLocalSignature) {
      return Damaged("no central directory (cut short?)");
    }
    if (error != 0) return DirectoryFailure{Kind::kReadError, {}, error};
    return DirectoryFailure{Kind::kNotZip, {}, 0};
  }
  const unsigned char* e = bytes + *found;
  EndRecord end;
  end.position = tailOffset + *found;
  end.count = Le16(e + 10);
  end.directorySize = Le32(e + 12);
  end.directoryOffset = Le32(e + 16);
  end.directoryEnd = end.position;
  end.comment = tail.substr(*found + kEndSize, Le16(e + 20));
  // Judged only after the ZIP64 search, since in a ZIP64 archive these fields may hold filler
  // instead of real numbers.
  const bool oneDisk = Le16(e + 4) == 0 && Le16(e + 6) == 0 && Le16(e + 8) == Le16(e + 10);

  unsigned char locator[kZip64LocatorSize];
  // The locator stands directly before the end record. Other bytes there just mean a plain ZIP; a
  // read error falls through to the check after this block.
  if (end.position >= kZip64LocatorSize &&
      ReadAt(fd, locator, sizeof locator, end.position - kZip64LocatorSize, error) &&
      Le32(locator) == kZip64LocatorSignature) {
    const uint64_t at = Le64(locator + 8);
    if (Le32(locator + 4) != 0 || Le32(locator + 16) > 1) {
      return DirectoryFailure{Kind::kUnsupported, "it spans several disks", 0};
    }
    unsigned char z[kZip64EndSize];
    if (at + kZip64EndSize > end.position - kZip64LocatorSize ||
        !ReadAt(fd, z, sizeof z, at, error) || Le32(z) != kZip64EndSignature) {
      return Damaged("the ZIP64 end record is missing");
    }
    if (Le32(z + 16) != 0 || Le32(z + 20) != 0 || Le64(z + 24) != Le64(z + 32)) {
      return DirectoryFailure{Kind::kUnsupported, "it spans several disks", 0};
    }
    end.count = Le64(z + 32);
    end.directorySize = Le64(z + 40);
    end.directoryOffset = Le64(z + 48);
    end.directoryEnd = at;
    return end;
  }
  if (error != 0) return DirectoryFailure{Kind::kReadError, {}, error};
  // A field at its limit says that the real value is in a ZIP64 record, and no locator led to one.
  if (end.count == kMax16 || end.directorySize == kMax32 || end.directoryOffset == kMax32) {
    return Damaged("the ZIP64 end record is missing");
  }
  if (!oneDisk) return DirectoryFailure{Kind::kUnsupported, "it spans several disks", 0};
  return end;
}

// The sizes and offset of a central record, with those too large for it taken from its
// ZIP64 field; nullopt when that field is missing or short.
struct Placement {
  uint64_t size = 0;
  uint64_t packedSize = 0;
  uint64_t localOffset = 0;
  uint32_t disk = 0;
  // Position within the central record of the 8-byte offset, or 0 when the offset came from the
  // fixed header; a real position is past that header and so never 0.
  size_t zip64OffsetAt = 0;
};
// Does not check the record's length: the caller must pass all the bytes that its name, extra and
// comment lengths add up to, as ReadOldArchive does.
std::optional<Placement> PlacementOf(const std::string& central) {
  const auto* h = reinterpret_cast<const unsigned char*>(central.data());
  Placement p{Le32(h + 24), Le32(h + 20), Le32(h + 42), Le16(h + 34), 0};
  const bool size = p.size == kMax32;
  const bool packed = p.packedSize == kMax32;
  const bool offset = p.localOffset == kMax32;
  const bool disk = p.disk == kMax16;
  if (!size && !packed && !offset && !disk) return p;
  size_t at = kCentralSize + Le16(h + 28);
  const size_t extraEnd = at + Le16(h + 30);
  // Each extra field is a 2-byte id, a 2-byte size and the data. One that claims to run past the
  // extra area ends the search.
  while (at + 4 <= extraEnd) {
    const size_t fieldSize = Le16(h + at + 2);
    if (at + 4 + fieldSize > extraEnd) break;
    if (Le16(h + at) == kZip64Extra) {
      size_t next = at + 4;
      const size_t end = next + fieldSize;
      // The ZIP64 field holds only the values whose fixed fields are at the limit, in a set order,
      // so the place of each depends on those before it. If only the offset is at its limit, the
      // name has 8 bytes and this field comes first, `at` is 46 + 8 = 54 and the offset is at 58.
      const auto take = [&](size_t width) {
        const size_t here = next;
        next += width;
        return next <= end ? std::optional<size_t>(here) : std::nullopt;
      };
      if (size) {
        const auto here = take(8);
        if (!here) return std::nullopt;
        p.size = Le64(h + *here);
      }
      if (packed) {
        const auto here = take(8);
        if (!here) return std::nullopt;
        p.packedSize = Le64(h + *here);
      }
      if (offset) {
        const auto here = take(8);
        if (!here) return std::nullopt;
        p.localOffset = Le64(h + *here);
        p.zip64OffsetAt = *here;
      }
      if (disk) {
        const auto here = take(4);
        if (!here) return std::nullopt;
        p.disk = Le32(h + *here);
      }
      return p;
    }
    at += 4 + fieldSize;
  }
  return std::nullopt;
}

// The length of the data descriptor after an entry's packed data: 12 or 20 bytes (sizes of
// 4 or 8 bytes), 4 more with its signature, told apart by the values the directory states.
std::optional<uint64_t> DescriptorSize(int fd, uint64_t at, uint64_t limit, uint32_t crc,
                                       const Placement& p, int& error) {
  unsigned char d[24] = {};
  if (limit < at) return std::nullopt;
  // Stops at `limit`, so that a short descriptor just before the directory is not a failed read;
  // the tests below look at `readable` before they accept a form.
  const auto readable = static_cast<size_t>(std::min<uint64_t>(sizeof d, limit - at));
  if (!ReadAt(fd, d, readable, at, error)) return std::nullopt;
  // Neither the signature nor the width of the sizes is announced, so each form is tried until CRC
  // and both sizes match. The longest, 4 + 20, fills the 24 bytes of `d`.
  for (const size_t skip : {size_t{0}, size_t{4}}) {
    if (skip == 4 && Le32(d) != kDescriptorSignature) continue;
    const unsigned char* f = d + skip;
    if (skip + 12 <= readable && Le32(f) == crc && Le32(f + 4) == p.packedSize &&
        Le32(f + 8) == p.size) {
      return skip + 12;
    }
    if (skip + 20 <= readable && Le32(f) == crc && Le64(f + 4) == p.packedSize &&
        Le64(f + 12) == p.size) {
      return skip + 20;
    }
  }
  return std::nullopt;
}

}  // namespace

std::variant<OldArchive, DirectoryFailure> ReadOldArchive(int fd, uint64_t size) {
  auto found = FindEnd(fd, size);
  if (auto* failure = std::get_if<DirectoryFailure>(&found)) return *failure;
  const EndRecord& end = std::get<EndRecord>(found);
  // The directory must end exactly where the end record begins. Offset 1000 and size 200 need it
  // at 1200; with 50 bytes put in front of the archive it is at 1250, and the archive is refused.
  // The first test keeps the subtraction from wrapping.
  if (end.directoryOffset > end.directoryEnd ||
      end.directoryEnd - end.directoryOffset != end.directorySize) {
    return Damaged("the central directory is not where the end record says");
  }
  if (end.directorySize > kMaxDirectoryBytes) {
    return DirectoryFailure{Kind::kUnsupported, "its central directory is larger than 64 MB", 0};
  }
  // A record takes at least kCentralSize bytes, so this also bounds the reserve below by the
  // directory's real size instead of a count the file merely claims.
  if (end.count > end.directorySize / kCentralSize) {
    return Damaged("the central directory is cut short");
  }

  int error = 0;
  std::string directory(static_cast<size_t>(end.directorySize), '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(directory.data());
  if (!ReadAt(fd, bytes, directory.size(), end.directoryOffset, error)) {
    return ShortRead(error, "the central directory is cut short");
  }
  OldArchive archive;
  archive.comment = end.comment;
  archive.entries.reserve(static_cast<size_t>(end.count));
  size_t pos = 0;
  for (uint64_t i = 0; i < end.count; ++i) {
    const unsigned char* h = bytes + pos;
    // The subtraction cannot wrap, as `pos` only moves past records already found to fit.
    if (directory.size() - pos < kCentralSize || Le32(h) != kCentralSignature) {
      return Damaged("the central directory is cut short");
    }
    const size_t recordSize = kCentralSize + Le16(h + 28) + Le16(h + 30) + Le16(h + 32);
    if (directory.size() - pos < recordSize) return Damaged("the central directory is cut short");
    OldEntry e;
    e.central = directory.substr(pos, recordSize);
    e.name = directory.substr(pos + kCentralSize, Le16(h + 28));
    pos += recordSize;
    const auto placement = PlacementOf(e.central);
    if (!placement) return Damaged("the ZIP64 field of " + Printable(e.name) + " is cut short");
    if (placement->disk != 0) {
      return DirectoryFailure{Kind::kUnsupported, "it spans several disks", 0};
    }
    e.localOffset = placement->localOffset;
    e.zip64OffsetAt = placement->zip64OffsetAt;

    unsigned char local[kLocalSize];
    // The offset is checked before the read, so the whole header lies ahead of the directory.
    // `error` is still 0 from the reads before, so a value in it can only come from this one.
    if (e.localOffset > end.directoryOffset || end.directoryOffset - e.localOffset < kLocalSize ||
        !ReadAt(fd, local, kLocalSize, e.localOffset, error) || Le32(local) != kLocalSignature) {
      if (error != 0) return DirectoryFailure{Kind::kReadError, {}, error};
      return Damaged(Printable(e.name) + " has no local header");
    }
    // The local header's own name and extra lengths count here, since its extra field may differ
    // in length from the central one.
    const uint64_t dataStart = e.localOffset + kLocalSize + Le16(local + 26) + Le16(local + 28);
    const uint64_t dataEnd = dataStart + placement->packedSize;
    // The second test catches a sum that wraps: dataStart 100 with a packed size of 2^64 - 50
    // gives dataEnd 50.
    if (dataEnd > end.directoryOffset || dataEnd < dataStart) {
      return Damaged(Printable(e.name) + " runs into the central directory");
    }
    uint64_t descriptor = 0;
    if ((Le16(local + 6) & kFlagDataDescriptor) != 0) {
      // Compared with the directory's CRC and sizes, because a local header with this flag may
      // leave its own at zero.
      const auto d =
          DescriptorSize(fd, dataEnd, end.directoryOffset, Le32(h + 16), *placement, error);
      if (!d) {
        if (error != 0) return DirectoryFailure{Kind::kReadError, {}, error};
        return Damaged("the data descriptor of " + Printable(e.name) + " is not its directory's");
      }
      descriptor = *d;
    }
    // All the entry's bytes from its local header on. Offset 200, a 30-byte header, a 9-byte name,
    // 500 packed bytes and a 16-byte descriptor give 739 + 16 - 200 = 555.
    e.span = dataEnd + descriptor - e.localOffset;
    archive.entries.push_back(std::move(e));
  }
  // Count and size must agree; otherwise records beyond the count would be dropped unnoticed.
  if (pos != directory.size()) return Damaged("the central directory has bytes left over");

  // Indices are sorted, not the entries, which stay in directory order.
  std::vector<size_t> order(archive.entries.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return archive.entries[a].localOffset < archive.entries[b].localOffset;
  });
  // Once sorted by offset, comparing neighbours is enough to find an overlap. After a span from
  // 200 to 755 the next entry may start at 755 but not at 754; gaps are allowed. Two records that
  // share a local header always overlap, as no span is empty.
  for (size_t i = 1; i < order.size(); ++i) {
    const OldEntry& before = archive.entries[order[i - 1]];
    const OldEntry& after = archive.entries[order[i]];
    if (before.localOffset + before.span > after.localOffset) {
      return Damaged("entries " + Printable(before.name) + " and " + Printable(after.name) +
                     " overlap");
    }
  }
  return archive;
}

}  // namespace wm::pkzip
