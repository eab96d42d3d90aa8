#pragma once
// The message-body test of the search: does a message's text hold a given text? Letters are
// compared without regard to case (a-z as A-Z) and a line end (0xE3) stands for a blank, so
// a text typed with a blank finds words that the board put on two lines. Other bytes,
// those above 127 included, are compared as they are; no character is special.
//
// The search reads the message file front to back in large reads, each thread its own
// stretch of the messages, and tests every message asked for.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wm {

namespace dos {
class FileSystem;
}

class BodyPattern {
 public:
  explicit BodyPattern(std::string_view text);

  // An empty text is found nowhere.
  bool Empty() const { return folded_.empty(); }
  bool FoundIn(std::string_view text) const;

 private:
  bool Matches(const unsigned char* at) const;

  std::string folded_;
  // Two characters of the text that are no blank, found first among the candidates.
  std::size_t first_ = 0, last_ = 0;
  bool anchored_ = false;
};

// The byte as the body test compares it.
unsigned char FoldForBody(unsigned char c);

// For every message whose header lies at headerOffsets[i]: 1 when its text holds the
// pattern, else 0. A message's text is as long as its header's block count says, cut at the
// end of the file; a header beyond the end has no text. The offsets are best given in file
// order (the order of a walk), which reads the file straight through. threads 0 takes as
// many as the machine offers, at most 8.
std::vector<std::uint8_t> FindInBodies(const dos::FileSystem& fs, const std::string& path,
                                       const std::vector<std::uint64_t>& headerOffsets,
                                       const BodyPattern& pattern, unsigned threads = 0);

}  // namespace wm
