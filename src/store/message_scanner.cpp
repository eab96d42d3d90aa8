/*
 * Walks a message file front to back and hands each message whose blocks fit it to the caller's
 * callbacks. ScanMessages pulls headers and texts through a SequentialReader, which fills a 64 KB
 * buffer from a ByteSource: an open file or bytes in memory. Reads and skips only go forward, so a
 * source must stand at its beginning when the walk starts. The walk counts its own position for
 * the fit checks, the reported offsets and the progress.
 */
#include "store/message_scanner.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "packets/qwk.h"
#include "platform/dos/dos.h"

namespace wm {

namespace {

constexpr std::uint64_t kInboxTail = 256;
constexpr std::uint64_t kLastOffset = 0xFFFFFFFFu;

// Reads a source front to back through one large buffer: a walk then costs a few big
// reads rather than two small ones per message.
class SequentialReader {
 public:
  explicit SequentialReader(ByteSource& source) : source_(source), buffer_(kChunk) {}

  // Copies the next n bytes to out; returns how many there were (fewer only at the end).
  std::size_t Read(char* out, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
      if (next_ == end_) {
        if (n - done >= kChunk) return done + source_.Read(out + done, n - done);
        end_ = source_.Read(buffer_.data(), kChunk);
        next_ = 0;
        if (end_ == 0) break;
      }
      std::size_t take = std::min(n - done, end_ - next_);
      std::memcpy(out + done, buffer_.data() + next_, take);
      next_ += take;
      done += take;
    }
    return done;
  }

  // Steps over n bytes: within the buffer, or past it without reading what lies between.
  void Skip(std::uint64_t n) {
    std::size_t inBuffer = end_ - next_;
    if (n <= inBuffer) {
      next_ += static_cast<std::size_t>(n);
      return;
    }
    next_ = end_ = 0;
    // The source already stands behind the buffered bytes, so only the rest is skipped there: with
    // 100 bytes buffered, Skip(300) moves it by 200.
    source_.Skip(n - inBuffer);
  }

 private:
  static constexpr std::size_t kChunk = std::size_t{1} << 16;
  ByteSource& source_;
  std::vector<char> buffer_;
  std::size_t next_ = 0, end_ = 0;
};

}  // namespace

std::size_t FileSource::Read(char* out, std::size_t n) {
  std::size_t got = file_.Read(out, n);
  position_ += got;
  return got;
}

void FileSource::Skip(std::uint64_t n) {
  // Seek gets a position counted from the start of the file, so Read has to add what it got as
  // well.
  position_ += n;
  file_.Seek(position_);
}

std::uint64_t FileSource::Size() const {
  return file_.Size();
}

void MemorySource::Skip(std::uint64_t n) {
  // Clamped to what is left, so next_ never passes the end and the subtraction in Read can't wrap.
  next_ += static_cast<std::size_t>(std::min<std::uint64_t>(n, bytes_.size() - next_));
}

std::size_t MemorySource::Read(char* out, std::size_t n) {
  std::size_t take = std::min(n, bytes_.size() - next_);
  std::memcpy(out, bytes_.data() + next_, take);
  next_ += take;
  return take;
}

long ScanMessages(ByteSource& source, bool inbox, const ScanCallbacks& callbacks) {
  const std::uint64_t size = source.Size();
  long messages = 0;
  if (size <= kBlockSize) return 0;
  std::uint8_t header[kBlockSize];
  std::string text;
  SequentialReader in(source);
  std::uint64_t position = in.Read(reinterpret_cast<char*>(header), kBlockSize);
  bool reported = false, reportPending = false;
  auto report = [&](std::uint64_t offset) {
    if (callbacks.badBlocks) callbacks.badBlocks(offset);
  };
  std::uint64_t pendingOffset = 0;
  while (position + kBlockSize <= size && position <= kLastOffset) {
    const std::uint64_t headerOffset = position;
    if (in.Read(reinterpret_cast<char*>(header), kBlockSize) < kBlockSize) break;  // shrank
    position += kBlockSize;
    int blockCount = BlockCount(HeaderField(header, header::Blocks));
    if (MessageFitsFile(blockCount, size - position)) {
      if (reportPending) report(pendingOffset);
      reported = reportPending = false;
      const std::uint64_t textBytes = TextLength(blockCount);
      if (callbacks.readText) {
        text.resize(textBytes);
        if (in.Read(text.data(), textBytes) < textBytes) break;
      } else {
        in.Skip(textBytes);  // the message fits the file, so its text is there
      }
      position += textBytes;
      // The header and text handed over lie in buffers the next round overwrites; a callback must
      // copy what it keeps.
      if (callbacks.message) callbacks.message({headerOffset, header, blockCount, text});
      ++messages;
    } else if (!reported) {
      reported = true;
      // In an INBOX of 10240 bytes, a run starting at 9984 has 256 bytes left and waits for a good
      // header; one starting at 9856 has 384 left and is reported at once.
      if (inbox && size - headerOffset <= kInboxTail) {
        reportPending = true;
        pendingOffset = headerOffset;
      } else {
        report(headerOffset);
      }
    }
    if (messages % 10 == 0 && callbacks.progress) callbacks.progress(position, size, messages);
  }
  if (callbacks.progress) callbacks.progress(position, size, messages);
  return messages;
}

}  // namespace wm
