#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "common/names.h"

// The ZIP records pkzip reads and writes: signatures, sizes and little-endian fields.
namespace wm::pkzip {

inline constexpr uint32_t kLocalSignature = 0x04034b50;
inline constexpr uint32_t kCentralSignature = 0x02014b50;
inline constexpr uint32_t kEndSignature = 0x06054b50;
inline constexpr uint32_t kZip64EndSignature = 0x06064b50;
inline constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
inline constexpr uint32_t kDescriptorSignature = 0x08074b50;

inline constexpr size_t kLocalSize = 30;
inline constexpr size_t kCentralSize = 46;
inline constexpr size_t kEndSize = 22;
inline constexpr size_t kZip64LocatorSize = 20;
inline constexpr size_t kZip64EndSize = 56;

inline constexpr uint16_t kStored = 0;
inline constexpr uint16_t kDeflated = 8;
inline constexpr uint16_t kFlagDataDescriptor = 0x0008;
inline constexpr uint16_t kFlagUtf8Name = 0x0800;
inline constexpr uint16_t kZip64Extra = 0x0001;
inline constexpr uint16_t kExtendedTimestamp = 0x5455;

// Sizes, offsets and counts that do not fit a plain record; a value this large in one means
// "see the ZIP64 record".
inline constexpr uint32_t kMax32 = 0xffffffff;
inline constexpr uint16_t kMax16 = 0xffff;

inline uint16_t Le16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline uint64_t Le64(const unsigned char* p) {
  return uint64_t{Le32(p)} | uint64_t{Le32(p + 4)} << 32;
}

inline void Put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>(v >> 8);
}
inline void Put32(std::string& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xffff));
  Put16(out, static_cast<uint16_t>(v >> 16));
}
inline void Put64(std::string& out, uint64_t v) {
  Put32(out, static_cast<uint32_t>(v & kMax32));
  Put32(out, static_cast<uint32_t>(v >> 32));
}
// Overwrites four bytes of `bytes` at `at`.
inline void Set32(std::string& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}
inline void Set64(std::string& bytes, size_t at, uint64_t v) {
  Set32(bytes, at, static_cast<uint32_t>(v & kMax32));
  Set32(bytes, at + 4, static_cast<uint32_t>(v >> 32));
}

struct DosTime {
  uint16_t time = 0;
  uint16_t date = 0;
};

// A modification time as DOS keeps it: local time in two-second steps, rounded up to the
// next even second (as DOS disks and other zippers do, so an entry never looks older than
// its file), and held between 1980-01-01 and 2107-12-31.
DosTime ToDosTime(time_t t);

// Names compare as on a DOS disk, without regard to letter case.
using tools::FoldedName;

// Names come from outside; keep control bytes off the terminal.
using tools::Printable;

// Whether a name's bytes are UTF-8 with at least one byte outside ASCII, so that the entry
// says so (readers otherwise take the name as code page 437).
bool IsUtf8BeyondAscii(std::string_view name);

}  // namespace wm::pkzip
