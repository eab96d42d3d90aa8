#include "zip_fast.h"

#include <libdeflate.h>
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
// A whole entry is held in memory; larger ones are streamed by libarchive.
constexpr uint64_t kMaxEntrySize = uint64_t{1} << 30;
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
// markers, and a file plain, stored or deflated, of a size it holds in memory.
bool Fits(const ZipEntry& e, uint16_t flags) {
  constexpr uint32_t kZip64 = 0xffffffff;
  if (e.compressedSize == kZip64 || e.size == kZip64 || e.localOffset == kZip64) return false;
  if (e.kind != EntryKind::kFile) return true;  // skipped anyway
  if ((flags & kFlagsLeftToLibarchive) != 0 || e.size > kMaxEntrySize) return false;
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
      uint64_t{directoryOffset} + directorySize != tailOffset + at) {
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

struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

bool ExtractZipFast(int fd, off_t fileSize, Extraction& run) {
  const auto entries = ReadDirectory(fd, static_cast<uint64_t>(fileSize));
  if (!entries) return false;
  // Buffers for the largest entry, had before anything is written: without the memory,
  // libarchive (which streams) reads the packet instead.
  size_t maxCompressed = 0;
  size_t maxInflated = 0;
  for (const ZipEntry& e : *entries) {
    if (e.kind != EntryKind::kFile) continue;
    maxCompressed = std::max<size_t>(maxCompressed, e.compressedSize);
    if (e.method == kDeflated) maxInflated = std::max<size_t>(maxInflated, e.size);
  }
  // Left uninitialised: every byte used is written before it is read.
  std::unique_ptr<unsigned char[]> in(new (std::nothrow) unsigned char[maxCompressed + 1]);
  std::unique_ptr<unsigned char[]> out(new (std::nothrow) unsigned char[maxInflated + 1]);
  std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater(
      libdeflate_alloc_decompressor());
  if (!in || !out || !inflater) return false;

  for (const ZipEntry& e : *entries) {
    auto target = run.Admit(e.name, e.kind);
    if (!target) continue;
    if (!ReadAt(fd, in.get(), e.compressedSize, e.dataOffset)) {
      run.Fail(e.name, "cannot read the entry");
      continue;
    }
    const unsigned char* data = in.get();
    if (e.method == kDeflated) {
      if (libdeflate_deflate_decompress(inflater.get(), in.get(), e.compressedSize, out.get(),
                                        e.size, nullptr) != LIBDEFLATE_SUCCESS) {
        run.Fail(e.name, "damaged compressed data");
        continue;
      }
      data = out.get();
    }
    if (libdeflate_crc32(0, data, e.size) != e.crc) {
      run.Fail(e.name, "CRC error");
      continue;
    }
    auto file = run.Begin(e.name, std::move(*target));
    if (file && run.Write(*file, e.name, data, e.size)) run.Commit(*file, e.name, e.mtime);
  }
  return true;
}

}  // namespace wm::unarchive
