#pragma once
// Walks a message file (an INBOX, an OUTBOX or a folder) front to back: block 0 names the
// file, then every message is a header block followed by its text blocks. A header whose
// block count does not fit the file is a bad block; the walk steps over it one block at a
// time and reports each run of bad blocks once.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace wm {

namespace dos {
class File;
}

// Where the scanner reads from: a file, or bytes in memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to n bytes; fewer only at the end.
  virtual std::size_t Read(char* out, std::size_t n) = 0;
  // Steps over n bytes.
  virtual void Skip(std::uint64_t n) = 0;
  virtual std::uint64_t Size() const = 0;
};

class FileSource : public ByteSource {
 public:
  explicit FileSource(dos::File& file) : file_(file) {}
  std::size_t Read(char* out, std::size_t n) override;
  void Skip(std::uint64_t n) override;
  std::uint64_t Size() const override;

 private:
  dos::File& file_;
  std::uint64_t position_ = 0;
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::size_t Read(char* out, std::size_t n) override;
  void Skip(std::uint64_t n) override;
  std::uint64_t Size() const override { return bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t next_ = 0;
};

struct ScannedMessage {
  std::uint64_t headerOffset = 0;
  const std::uint8_t* header = nullptr;  // the 128 bytes of its header block
  int blockCount = 0;
  std::string_view text;  // the bytes of its text blocks, when asked for
};

struct ScanCallbacks {
  // The text of each message is read only when asked for; else it is stepped over.
  bool readText = false;
  std::function<void(const ScannedMessage&)> message;
  // A run of bad blocks starting at this offset. At the end of an INBOX, bad blocks in the
  // last 256 bytes are padding some boards leave, and are reported only when a good
  // header still follows them.
  std::function<void(std::uint64_t offset)> badBlocks;
  // After every header whose count of messages so far is a multiple of 10, and once at
  // the end: the bytes read so far of the whole.
  std::function<void(std::uint64_t position, std::uint64_t size, long messages)> progress;
};

// Walks the whole source; returns the number of messages read. Every whole message is read;
// a last block shorter than 128 bytes is left unread, and a header beyond 4 GiB (offsets
// are kept as 32-bit numbers) ends the walk.
long ScanMessages(ByteSource& source, bool inbox, const ScanCallbacks& callbacks);

}  // namespace wm
