#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace wm::pkzip {

// The deflate implementations a build may have: ISA-L (fast, the default) and zlib (where
// ISA-L is missing, or to compare).
enum class Compressor { kIsal, kZlib };

bool HaveCompressor(Compressor compressor);
// ISA-L when the build has it.
Compressor DefaultCompressor();
const char* NameOf(Compressor compressor);

// Receives each piece of packed output; false stops the stream (the write failed).
using PackedSink = std::function<bool(const unsigned char* data, size_t size)>;

// One raw deflate stream (no zlib or gzip wrapper, as ZIP entries hold them) at a time,
// fed in pieces.
class Deflater {
 public:
  virtual ~Deflater() = default;
  // Starts a new stream.
  virtual void Reset() = 0;
  // Packs `size` bytes; `last` ends the stream. False when the sink refused a piece.
  virtual bool Deflate(const unsigned char* data, size_t size, bool last,
                       const PackedSink& sink) = 0;
};

// Nullptr when the build does not have `compressor`.
std::unique_ptr<Deflater> MakeDeflater(Compressor compressor);

// The CRC-32 of ZIP entries, continued from `crc` (0 to start).
uint32_t Crc32(uint32_t crc, const unsigned char* data, size_t size);

}  // namespace wm::pkzip
