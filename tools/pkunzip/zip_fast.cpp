#include "zip_fast.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace wm::unarchive {

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kDescriptorSignature = 0x08074b50;
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kFlagDataDescriptor = 0x0008;
// Encrypted, strongly encrypted, central directory masked.
constexpr uint16_t kFlagsLeftToLibarchive = 0x0001 | 0x0040 | 0x2000;
// A central directory larger than this is no mail packet's; libarchive may try it.
constexpr uint32_t kMaxDirectorySize = 16u << 20;
// Packed data is read in pieces of this size.
constexpr size_t kPackedPiece = 256u << 10;
// Deflate cannot expand more than 1032:1, so a bigger size in the directory is a lie.
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr uint16_t kExtendedTimestamp = 0x5455;

uint16_t Le16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool ReadAt(int fd, unsigned char* buffer, size_t size, uint64_t offset) {
  while (size > 0) {
    const ssize_t n = pread(fd, buffer, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buffer += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

struct ZipEntry {
  std::string name;
  EntryKind kind = EntryKind::kFile;
  uint16_t method = 0;
  uint32_t crc = 0;
  uint32_t compressedSize = 0;
  uint32_t size = 0;
  uint64_t localOffset = 0;
  uint64_t dataOffset = 0;
  std::optional<timespec> mtime;
};

EntryKind KindOf(uint16_t madeBy, uint32_t externalAttributes, const std::string& name) {
  if (!name.empty() && name.back() == '/') return EntryKind::kDirectory;
  constexpr uint16_t kUnix = 3;
  const uint32_t mode = externalAttributes >> 16;
  if (madeBy >> 8 == kUnix && (mode & S_IFMT) != 0) {
    if (S_ISREG(mode)) return EntryKind::kFile;
    if (S_ISDIR(mode)) return EntryKind::kDirectory;
    if (S_ISLNK(mode)) return EntryKind::kLink;
    return EntryKind::kOther;
  }
  constexpr uint32_t kDosDirectory = 0x10;
  return (externalAttributes & kDosDirectory) != 0 ? EntryKind::kDirectory : EntryKind::kFile;
}

// The Unix time of the extended timestamp field when there is one, else the DOS date and time
// read as local time (the way libarchive reads them).
std::optional<timespec> TimeOf(uint16_t dosTime, uint16_t dosDate, const unsigned char* extra,
                               size_t extraSize) {
  while (extraSize >= 4) {
    const uint16_t id = Le16(extra);
    const size_t size = std::min<size_t>(Le16(extra + 2), extraSize - 4);
    if (id == kExtendedTimestamp && size >= 5 && (extra[4] & 1) != 0) {
      return KeptTime({static_cast<int32_t>(Le32(extra + 5)), 0});
    }
    extra += 4 + size;
    extraSize -= 4 + size;
  }
  if (dosDate == 0) return std::nullopt;
  std::tm t{};
  t.tm_year = (dosDate >> 9) + 80;
  t.tm_mon = ((dosDate >> 5) & 0x0f) - 1;
  t.tm_mday = dosDate & 0x1f;
  t.tm_hour = dosTime >> 11;
  t.tm_min = (dosTime >> 5) & 0x3f;
  t.tm_sec = (dosTime & 0x1f) * 2;
  t.tm_isdst = -1;
  return KeptTime({std::mktime(&t), 0});
}

// Whether the fast path can take the entry as the central directory describes it: no ZIP64
// markers, and a file plain, stored or deflated.
bool Fits(const ZipEntry& e, uint16_t flags) {
  constexpr uint32_t kZip64 = 0xffffffff;
  if (e.compressedSize == kZip64 || e.size == kZip64 || e.localOffset == kZip64) return false;
  if (e.kind != EntryKind::kFile) return true;  // skipped anyway
  if ((flags & kFlagsLeftToLibarchive) != 0) return false;
  if (e.method == kStored) return e.compressedSize == e.size;
  return e.method == kDeflated && e.size <= uint64_t{e.compressedSize} * kMaxDeflateRatio;
}

// Finds the entry's data behind its local header and checks that the CRC and sizes stated
// there (or in the data descriptor after the data) are the central directory's. Where they
// differ, libarchive decides which to believe.
bool LocalRecordsAgree(int fd, ZipEntry& e, uint16_t flags) {
  unsigned char local[kLocalSize];
  if (!ReadAt(fd, local, kLocalSize, e.localOffset) || Le32(local) != kLocalSignature ||
      Le16(local + 8) != e.method) {
    return false;
  }
  e.dataOffset = e.localOffset + kLocalSize + Le16(local + 26) + Le16(local + 28);
  const unsigned char* stated = local + 14;
  unsigned char descriptor[16];
  if ((flags & kFlagDataDescriptor) != 0) {
    if (!ReadAt(fd, descriptor, sizeof descriptor, e.dataOffset + e.compressedSize)) return false;
    stated = Le32(descriptor) == kDescriptorSignature ? descriptor + 4 : descriptor;
  }
  return Le32(stated) == e.crc && Le32(stated + 4) == e.compressedSize &&
         Le32(stated + 8) == e.size;
}

// Reads the central directory and checks every entry's local header against it. Any ZIP
// feature beyond the plain ones (ZIP64, spanning, a self-extractor prefix, encryption, other
// methods) gives nullopt.
std::optional<std::vector<ZipEntry>> ReadDirectory(int fd, uint64_t fileSize) {
  if (fileSize < kEndSize) return std::nullopt;
  const size_t tailSize = static_cast<size_t>(std::min<uint64_t>(fileSize, kEndSize + 0xffff));
  std::vector<unsigned char> tail(tailSize);
  const uint64_t tailOffset = fileSize - tailSize;
  if (!ReadAt(fd, tail.data(), tailSize, tailOffset)) return std::nullopt;
  size_t at = tailSize - kEndSize;
  while (Le32(&tail[at]) != kEndSignature || at + kEndSize + Le16(&tail[at + 20]) != tailSize) {
    if (at == 0) return std::nullopt;
    --at;
  }
  const unsigned char* end = &tail[at];
  const uint16_t count = Le16(end + 10);
  const uint32_t directorySize = Le32(end + 12);
  const uint32_t directoryOffset = Le32(end + 16);
  if (Le16(end + 4) != 0 || Le16(end + 6) != 0 || Le16(end + 8) != count || count == 0xffff ||
      directoryOffset == 0xffffffff ||
      uint64_t{directoryOffset} + directorySize != tailOffset + at ||
      directorySize > kMaxDirectorySize) {
    return std::nullopt;
  }

  std::vector<unsigned char> directory(directorySize);
  if (!ReadAt(fd, directory.data(), directorySize, directoryOffset)) return std::nullopt;
  std::vector<ZipEntry> entries;
  entries.reserve(count);
  size_t pos = 0;
  for (uint16_t i = 0; i < count; ++i) {
    if (directorySize - pos < kCentralSize) return std::nullopt;
    const unsigned char* h = &directory[pos];
    const size_t nameSize = Le16(h + 28);
    const size_t extraSize = Le16(h + 30);
    const size_t variableSize = nameSize + extraSize + Le16(h + 32);
    if (Le32(h) != kCentralSignature || directorySize - pos - kCentralSize < variableSize ||
        Le16(h + 34) != 0) {
      return std::nullopt;
    }
    ZipEntry e;
    e.name.assign(reinterpret_cast<const char*>(h + kCentralSize), nameSize);
    e.kind = KindOf(Le16(h + 4), Le32(h + 38), e.name);
    e.method = Le16(h + 10);
    e.crc = Le32(h + 16);
    e.compressedSize = Le32(h + 20);
    e.size = Le32(h + 24);
    e.localOffset = Le32(h + 42);
    e.mtime = TimeOf(Le16(h + 12), Le16(h + 14), h + kCentralSize + nameSize, extraSize);
    const uint16_t flags = Le16(h + 8);
    if (!Fits(e, flags) || !LocalRecordsAgree(fd, e, flags)) return std::nullopt;
    entries.push_back(std::move(e));
    pos += kCentralSize + variableSize;
  }
  if (pos != directorySize) return std::nullopt;

  // In the order they stand in the archive (a later duplicate wins), and no entry's data may
  // run into the next entry or the directory.
  std::stable_sort(entries.begin(), entries.end(), [](const ZipEntry& a, const ZipEntry& b) {
    return a.localOffset < b.localOffset;
  });
  for (size_t i = 0; i < entries.size(); ++i) {
    const uint64_t limit =
        i + 1 < entries.size() ? entries[i + 1].localOffset : uint64_t{directoryOffset};
    if (entries[i].dataOffset + entries[i].compressedSize > limit) return std::nullopt;
  }
  return entries;
}

// The pieces an entry passes through, and the inflater's state (about 200 KB).
struct Buffers {
  // Slack behind the packed piece: the inflater's assembly loads input words at a time.
  std::unique_ptr<unsigned char[]> packed{new unsigned char[kPackedPiece + 64]};
  std::unique_ptr<unsigned char[]> piece{new unsigned char[kPieceBytes]};
  std::unique_ptr<inflate_state> inflater{new inflate_state};
};

// Writes a stored entry's data as it is, piece by piece.
bool CopyStored(int fd, const ZipEntry& e, FlatDirectory::File& file, Extraction& run, Buffers& b,
                uint32_t& crc) {
  for (uint64_t done = 0; done < e.size;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kPieceBytes, e.size - done));
    if (!ReadAt(fd, b.piece.get(), n, e.dataOffset + done)) {
      run.Damaged(e.name, "truncated data");
      return false;
    }
    crc = crc32_gzip_refl(crc, b.piece.get(), n);
    done += n;
    if (!run.Write(file, e.name, b.piece.get(), n, e.compressedSize)) return false;
  }
  return true;
}

// Inflates a deflated entry piece by piece. The stream must end exactly at the size the
// directory states; an inflater that makes no progress has met data that ends too early.
bool Inflate(int fd, const ZipEntry& e, FlatDirectory::File& file, Extraction& run, Buffers& b,
             uint32_t& crc) {
  inflate_state& s = *b.inflater;
  isal_inflate_init(&s);
  s.crc_flag = ISAL_DEFLATE;
  uint64_t packedRead = 0;
  uint64_t written = 0;
  for (;;) {
    bool fed = false;
    if (s.avail_in == 0 && packedRead < e.compressedSize) {
      const size_t n =
          static_cast<size_t>(std::min<uint64_t>(kPackedPiece, e.compressedSize - packedRead));
      if (!ReadAt(fd, b.packed.get(), n, e.dataOffset + packedRead)) {
        run.Damaged(e.name, "truncated data");
        return false;
      }
      packedRead += n;
      s.next_in = b.packed.get();
      s.avail_in = static_cast<uint32_t>(n);
      fed = true;
    }
    // One byte of room beyond the stated size shows a stream that runs on.
    const auto room = static_cast<uint32_t>(std::min<uint64_t>(kPieceBytes, e.size - written + 1));
    const uint32_t inBefore = s.avail_in;
    s.next_out = b.piece.get();
    s.avail_out = room;
    if (isal_inflate(&s) != ISAL_DECOMP_OK) {
      run.Damaged(e.name, "bad compressed data");
      return false;
    }
    const uint32_t produced = room - s.avail_out;
    if (produced > e.size - written) {
      run.Damaged(e.name, "wrong size");
      return false;
    }
    if (produced > 0) {
      crc = crc32_gzip_refl(crc, b.piece.get(), produced);
      written += produced;
      if (!run.Write(file, e.name, b.piece.get(), produced, e.compressedSize)) return false;
    }
    if (s.block_state == ISAL_BLOCK_FINISH) break;
    if (produced == 0 && !fed && s.avail_in == inBefore) {
      run.Damaged(e.name, packedRead == e.compressedSize && s.avail_in == 0
                              ? "truncated data"
                              : "bad compressed data");
      return false;
    }
  }
  if (written != e.size) {
    run.Damaged(e.name, "wrong size");
    return false;
  }
  return true;
}

}  // namespace

bool ExtractZipFast(int fd, off_t fileSize, Extraction& run) {
  const auto entries = ReadDirectory(fd, static_cast<uint64_t>(fileSize));
  if (!entries) return false;

  // Which entries are written, and how much they take, is known before anything is written.
  struct Planned {
    const ZipEntry* entry;
    std::string target;
  };
  std::vector<Planned> plan;
  uint64_t total = 0;
  for (const ZipEntry& e : *entries) {
    auto target = run.Admit(e.name, e.kind);
    if (!target) {
      if (run.Failed()) return true;
      continue;
    }
    if (!run.Expect(e.name, e.size, e.compressedSize)) return true;
    plan.push_back({&e, std::move(*target)});
    total += e.size;
  }
  if (!run.ExpectTotal(total, static_cast<int>(plan.size()))) return true;

  Buffers buffers;
  for (Planned& p : plan) {
    const ZipEntry& e = *p.entry;
    if (!run.Expect(e.name, e.size, e.compressedSize)) return true;
    auto file = run.Begin(e.name, std::move(p.target));
    if (!file) return true;
    uint32_t crc = 0;
    const bool whole = e.method == kStored ? CopyStored(fd, e, *file, run, buffers, crc)
                                           : Inflate(fd, e, *file, run, buffers, crc);
    if (!whole) return true;
    if (crc != e.crc) {
      run.Damaged(e.name, "CRC error");
      return true;
    }
    if (!run.Finish(*file, e.name, e.mtime)) return true;
  }
  return true;
}

}  // namespace wm::unarchive
