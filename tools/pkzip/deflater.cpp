/*
 * Packs bytes into raw deflate streams and computes CRC-32s, through ISA-L, zlib or both as the
 * build's macros allow. MakeDeflater picks an implementation behind the Deflater interface; the
 * caller feeds it pieces and gets packed bytes through a sink. Those bytes lie in a buffer that is
 * used again for the next piece, so a sink has to use or copy them before it returns. Once a
 * stream has ended, or a sink has refused a piece, Reset must come before the next stream. An
 * error from a library is thrown, so false from Deflate only means that the sink refused.
 */
#include "deflater.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#ifdef WRENMAIL_HAVE_ISAL
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#endif
#ifdef WRENMAIL_HAVE_ZLIB
#include <zlib.h>
#endif

namespace wm::pkzip {

namespace {

// Packed output is handed on in pieces of this size.
constexpr size_t kOutPiece = 256u << 10;

#ifdef WRENMAIL_HAVE_ISAL
// ISA-L at its highest level (3): about ten times as fast as zlib's default level, for
// archives about a tenth larger.
class IsalDeflater final : public Deflater {
 public:
  IsalDeflater() : stream_(new isal_zstream), levelBuffer_(ISAL_DEF_LVL3_DEFAULT), out_(kOutPiece) {
    // `new isal_zstream` leaves the fields unset, so they must be filled before the first Deflate.
    IsalDeflater::Reset();
  }

  void Reset() override {
    // The init puts level and level buffer back to their defaults, so both must be set again after
    // it for each stream.
    isal_deflate_init(stream_.get());
    stream_->level = 3;
    stream_->level_buf = levelBuffer_.data();
    stream_->level_buf_size = static_cast<uint32_t>(levelBuffer_.size());
    stream_->gzip_flag = IGZIP_DEFLATE;
    stream_->flush = NO_FLUSH;
  }

  bool Deflate(const unsigned char* data, size_t size, bool last, const PackedSink& sink) override {
    // The stream takes at most 4 GB at a time.
    constexpr size_t kMaxIn = std::numeric_limits<uint32_t>::max();
    for (;;) {
      const size_t now = std::min(size, kMaxIn);
      // Only the final slice may end the stream. With `last` and 5 GiB (5368709120 bytes), the
      // first run takes 4294967295 and leaves it open; the second takes 1073741825 and ends it.
      if (!Run(data, now, last && now == size, sink)) return false;
      data += now;
      size -= now;
      // Tested after the run, so that an empty piece with `last` still ends the stream.
      if (size == 0) return true;
    }
  }

 private:
  bool Run(const unsigned char* data, size_t size, bool last, const PackedSink& sink) {
    isal_zstream& s = *stream_;
    s.next_in = const_cast<unsigned char*>(data);  // ISA-L does not write to its input
    s.avail_in = static_cast<uint32_t>(size);
    s.end_of_stream = last ? 1 : 0;
    // Using up the input is not enough for the last piece: the stream's tail may need several more
    // buffers, until ZSTATE_END.
    do {
      s.next_out = out_.data();
      s.avail_out = static_cast<uint32_t>(out_.size());
      if (isal_deflate(&s) != COMP_OK) throw std::runtime_error("the deflater failed");
      const size_t produced = out_.size() - s.avail_out;
      if (produced > 0 && !sink(out_.data(), produced)) return false;
    } while (s.avail_in > 0 || (last && s.internal_state.state != ZSTATE_END));
    return true;
  }

  std::unique_ptr<isal_zstream> stream_;
  // The stream holds a bare pointer into this buffer, so it must not be resized.
  std::vector<unsigned char> levelBuffer_;
  std::vector<unsigned char> out_;
};
#endif

#ifdef WRENMAIL_HAVE_ZLIB
// zlib at its default level (6), as other zippers pack.
class ZlibDeflater final : public Deflater {
 public:
  ZlibDeflater() : out_(kOutPiece) {
    constexpr int kRawWindowBits = -15;  // raw deflate, 32 KB window
    constexpr int kMemLevel = 8;
    // When this fails the constructor throws, so the destructor calls deflateEnd only on a stream
    // that was set up.
    if (deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kRawWindowBits, kMemLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
      throw std::bad_alloc();
    }
  }
  ~ZlibDeflater() override { deflateEnd(&stream_); }
  // zlib's inner state points back at its own z_stream, and a copy would also be ended twice.
  ZlibDeflater(const ZlibDeflater&) = delete;
  ZlibDeflater& operator=(const ZlibDeflater&) = delete;

  void Reset() override { deflateReset(&stream_); }

  bool Deflate(const unsigned char* data, size_t size, bool last, const PackedSink& sink) override {
    constexpr size_t kMaxIn = std::numeric_limits<uInt>::max();
    for (;;) {
      const size_t now = std::min(size, kMaxIn);
      const bool end = last && now == size;
      stream_.next_in = const_cast<unsigned char*>(data);  // zlib does not write to its input
      stream_.avail_in = static_cast<uInt>(now);
      int result = Z_OK;
      // A full output buffer may mean that more is waiting, hence another round even with no input
      // left.
      do {
        stream_.next_out = out_.data();
        stream_.avail_out = static_cast<uInt>(out_.size());
        result = deflate(&stream_, end ? Z_FINISH : Z_NO_FLUSH);
        // Z_BUF_ERROR is let through: it only says that there was nothing to do, as when the round
        // before filled the buffer exactly.
        if (result == Z_STREAM_ERROR) throw std::runtime_error("the deflater failed");
        const size_t produced = out_.size() - stream_.avail_out;
        if (produced > 0 && !sink(out_.data(), produced)) return false;
      } while (stream_.avail_in > 0 || stream_.avail_out == 0 || (end && result != Z_STREAM_END));
      data += now;
      size -= now;
      if (size == 0) return true;
    }
  }

 private:
  z_stream stream_{};
  std::vector<unsigned char> out_;
};
#endif

}  // namespace

bool HaveCompressor(Compressor compressor) {
#ifdef WRENMAIL_HAVE_ISAL
  constexpr bool kHaveIsal = true;
#else
  constexpr bool kHaveIsal = false;
#endif
#ifdef WRENMAIL_HAVE_ZLIB
  constexpr bool kHaveZlib = true;
#else
  constexpr bool kHaveZlib = false;
#endif
  return compressor == Compressor::kIsal ? kHaveIsal : kHaveZlib;
}

// kZlib is returned unchecked: without ISA-L, Crc32 below compiles only where zlib is present.
Compressor DefaultCompressor() {
  return HaveCompressor(Compressor::kIsal) ? Compressor::kIsal : Compressor::kZlib;
}

const char* NameOf(Compressor compressor) {
  return compressor == Compressor::kIsal ? "ISA-L" : "zlib";
}

std::unique_ptr<Deflater> MakeDeflater(Compressor compressor) {
  switch (compressor) {
    case Compressor::kIsal:
#ifdef WRENMAIL_HAVE_ISAL
      return std::make_unique<IsalDeflater>();
#else
      return nullptr;
#endif
    case Compressor::kZlib:
#ifdef WRENMAIL_HAVE_ZLIB
      return std::make_unique<ZlibDeflater>();
#else
      return nullptr;
#endif
  }
  return nullptr;
}

// Both branches take and return the finished CRC, with the inversion done inside the library, so a
// CRC can be carried from piece to piece. Slices of 1 GiB keep the length within zlib's uInt.
uint32_t Crc32(uint32_t crc, const unsigned char* data, size_t size) {
#ifdef WRENMAIL_HAVE_ISAL
  while (size > 0) {
    const auto now = static_cast<uint64_t>(std::min<size_t>(size, size_t{1} << 30));
    crc = crc32_gzip_refl(crc, data, now);
    data += now;
    size -= now;
  }
  return crc;
#else
  while (size > 0) {
    const auto now = static_cast<uInt>(std::min<size_t>(size, size_t{1} << 30));
    crc = static_cast<uint32_t>(crc32(crc, data, now));
    data += now;
    size -= now;
  }
  return crc;
#endif
}

}  // namespace wm::pkzip
