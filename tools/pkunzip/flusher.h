#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace wm::unarchive {

// Hands written data to the disk from a thread of its own: sending the pages on their way
// takes a while for every few megabytes, which the inflater need not wait for. The commit
// waits for the writes themselves.
class Flusher {
 public:
  Flusher();
  Flusher(const Flusher&) = delete;
  Flusher& operator=(const Flusher&) = delete;
  ~Flusher();

  // Starts the writing of `length` bytes of the file open on `fd` from `from` (to its end
  // when 0). The descriptor may be closed at once.
  void Post(int fd, uint64_t from, uint64_t length);

 private:
  struct Range {
    int fd;  // the flusher's own
    uint64_t from;
    uint64_t length;
  };
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Range> ranges_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace wm::unarchive
