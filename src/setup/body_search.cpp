/*
 * Searches the text of many messages in one file for a pattern, ignoring the case of the letters a
 * to z. FindInBodies splits the header offsets into stretches, and each stretch runs on its own
 * thread with its own open file and read window. Run finds a message's text from its header and
 * passes it to BodyPattern::FoundIn, which uses a fast filter where SSE2 is present and a plain
 * scan for the rest. The threads share only the input, the result vector and the failure slots,
 * and each writes to its own elements.
 */
#include "setup/body_search.h"

#include <algorithm>
#include <array>
#include <exception>
#include <thread>

#include "packets/qwk.h"
#include "platform/dos/dos.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wm {

namespace {

constexpr std::array<unsigned char, 256> MakeFoldTable() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c);
  for (int c = 'a'; c <= 'z'; ++c)
    t[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c - 'a' + 'A');
  // Byte 0xE3 compares as a space, so the pattern "NEW YORK" also matches where 0xE3 stands
  // between the two words.
  t[0xE3] = ' ';
  return t;
}

constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

}  // namespace

unsigned char FoldForBody(unsigned char c) {
  return kFold[c];
}

// Folds the pattern once, so that a comparison folds only the text. The anchors are the first and
// last characters that are not spaces; for "  AB " they are at 2 and 3. A space cannot be an
// anchor, because 0xE3 also folds to a space but does not equal one after bit 0x20 is set, and the
// filter would miss that match. A pattern of spaces alone stays unanchored.
BodyPattern::BodyPattern(std::string_view text) {
  folded_.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    folded_[i] = static_cast<char>(kFold[static_cast<unsigned char>(text[i])]);
  std::size_t first = folded_.find_first_not_of(' ');
  if (first != std::string::npos) {
    anchored_ = true;
    first_ = first;
    last_ = folded_.find_last_not_of(' ');
  }
}

// Reads as many bytes as the pattern is long, so the caller must make sure that many remain at the
// given place.
bool BodyPattern::Matches(const unsigned char* at) const {
  for (std::size_t j = 0; j < folded_.size(); ++j)
    if (kFold[at[j]] != static_cast<unsigned char>(folded_[j])) return false;
  return true;
}

// Two characters of the text are looked for sixteen bytes at a time, each with bit 0x20 set
// so that a letter's two cases meet; only where both stand at their distance is the whole
// text compared.
bool BodyPattern::FoundIn(std::string_view text) const {
  const std::size_t m = folded_.size(), n = text.size();
  // An empty pattern is never found, and this check also makes the later read of folded_[0] valid.
  if (m == 0 || n < m) return false;
  const auto* h = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
#if defined(__SSE2__)
  if (anchored_) {
    const __m128i bit = _mm_set1_epi8(0x20);
    const __m128i c1 = _mm_set1_epi8(static_cast<char>(folded_[first_] | 0x20));
    const __m128i c2 = _mm_set1_epi8(static_cast<char>(folded_[last_] | 0x20));
    // The bound covers the load at last_, the farther of the two. With n = 40 and last_ = 4 the
    // loop runs for i = 0 and 16 and stops at 32, where the plain scan below carries on.
    for (; i + last_ + 16 <= n; i += 16) {
      __m128i b1 =
          _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + first_)), bit);
      __m128i b2 =
          _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + last_)), bit);
      // Bit k is set when both anchors fit a match starting at i + k. It is only a hint: setting
      // 0x20 also makes pairs such as '[' and '{' equal, so Matches has to decide.
      auto mask = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(b1, c1), _mm_cmpeq_epi8(b2, c2))));
      while (mask != 0) {
        std::size_t start = i + static_cast<std::size_t>(__builtin_ctz(mask));
        // Spaces after the last anchor can reach past the text: "AB  " has last_ = 1 but needs
        // four bytes, so a start near the end may pass the filter and still not fit.
        if (start + m <= n && Matches(h + start)) return true;
        mask &= mask - 1;
      }
    }
  }
#endif
  const auto head = static_cast<unsigned char>(folded_[0]);
  // Goes on from where the filter stopped, since every earlier start has been ruled out. Without
  // SSE2 or anchors it covers the whole text from 0.
  for (; i + m <= n; ++i)
    if (kFold[h[i]] == head && Matches(h + i)) return true;
  return false;
}

namespace {

constexpr std::size_t kChunk = std::size_t{4} << 20;

// One thread's stretch of the messages, read through a window that moves along the file.
class Stretch {
 public:
  Stretch(dos::File file, std::uint64_t size) : file_(std::move(file)), size_(size) {}

  // Handles the offsets from `from` up to but not including `to`. They may come in any order, but
  // ascending ones let one read serve many messages.
  void Run(const std::vector<std::uint64_t>& offsets, std::size_t from, std::size_t to,
           const BodyPattern& pattern, std::vector<std::uint8_t>& found) {
    for (std::size_t i = from; i < to; ++i) {
      std::uint64_t at = offsets[i];
      // The first test keeps size_ - at from wrapping below zero. A message without room for its
      // header is skipped, and its result stays 0.
      if (at > size_ || size_ - at < kBlockSize) continue;
      if (!Holds(at, kBlockSize)) Fill(at, kBlockSize);
      if (!Holds(at, kBlockSize)) continue;  // the file shrank
      // Points into the window, so it must not be used after the next Fill, which may move the
      // buffer.
      const auto* header = reinterpret_cast<const std::uint8_t*>(Window(at));
      // The length from the header is capped at what the file still holds, so a wrong block count
      // cannot ask for more.
      std::uint64_t text = std::min<std::uint64_t>(
          TextLength(BlockCount(HeaderField(header, header::Blocks))), size_ - at - kBlockSize);
      std::uint64_t whole = kBlockSize + text;
      if (!Holds(at, whole)) Fill(at, whole);
      std::uint64_t have = std::min<std::uint64_t>(whole, start_ + length_ - at) - kBlockSize;
      found[i] = pattern.FoundIn(
          std::string_view(Window(at) + kBlockSize, static_cast<std::size_t>(have)));
    }
  }

 private:
  bool Holds(std::uint64_t at, std::uint64_t n) const {
    return at >= start_ && at + n <= start_ + length_;
  }
  const char* Window(std::uint64_t at) const {
    return buffer_.data() + static_cast<std::size_t>(at - start_);
  }
  // Reads the file from `at` on: a chunk, or the whole message when it is longer.
  void Fill(std::uint64_t at, std::uint64_t atLeast) {
    auto n = static_cast<std::size_t>(
        std::min<std::uint64_t>(std::max<std::uint64_t>(kChunk, atLeast), size_ - at));
    if (buffer_.size() < n) buffer_.resize(n);
    file_.Seek(at);
    start_ = at;
    // The length is what was really read, which may be less than asked; Holds relies on it.
    length_ = file_.Read(buffer_.data(), n);
  }

  dos::File file_;
  std::uint64_t size_;
  std::vector<char> buffer_;
  std::uint64_t start_ = 0, length_ = 0;
};

}  // namespace

// Returns one byte per offset, in the same order, nonzero where the text was found. Bytes let
// threads write neighbouring results at once, which the packed bits of std::vector<bool> would not
// allow.
std::vector<std::uint8_t> FindInBodies(const dos::FileSystem& fs, const std::string& path,
                                       const std::vector<std::uint64_t>& headerOffsets,
                                       const BodyPattern& pattern, unsigned threads) {
  std::vector<std::uint8_t> found(headerOffsets.size(), 0);
  if (pattern.Empty() || headerOffsets.empty()) return found;
  // hardware_concurrency may return 0 when the number is unknown; the clamp turns that into 1.
  if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  // A thread is worth its start only for a good many messages.
  std::size_t perThread = std::max<std::size_t>(2048, headerOffsets.size() / threads + 1);
  // Rounds up. For 10000 offsets and 8 threads perThread is 2048, which gives 5 stretches, the
  // last with 1808 offsets.
  std::size_t count = (headerOffsets.size() + perThread - 1) / perThread;

  std::vector<Stretch> stretches;
  stretches.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    // Each stretch needs its own file because Seek moves the read position. Opening them all
    // before any thread starts means a failed open can simply throw.
    dos::File file = fs.Open(path);
    std::uint64_t size = file.Size();
    stretches.emplace_back(std::move(file), size);
  }
  // An exception that leaves a thread's function ends the program, so each stretch keeps its own
  // in its slot.
  std::vector<std::exception_ptr> failures(count);
  auto run = [&](std::size_t k) {
    try {
      std::size_t from = k * perThread, to = std::min(headerOffsets.size(), from + perThread);
      stretches[k].Run(headerOffsets, from, to, pattern, found);
    } catch (...) {
      failures[k] = std::current_exception();
    }
  };
  std::vector<std::thread> workers;
  for (std::size_t k = 1; k < count; ++k) workers.emplace_back(run, k);
  // The calling thread takes the first stretch itself, so a small search starts no thread at all.
  run(0);
  // All workers must finish before anything is rethrown, as they still use the local vectors by
  // reference.
  for (std::thread& w : workers) w.join();
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  return found;
}

}  // namespace wm
