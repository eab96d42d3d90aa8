#include "flusher.h"

#include <fcntl.h>
#include <unistd.h>

namespace wm::unarchive {

namespace {

// Ranges waiting beyond this many hold back the writer: each holds a descriptor.
constexpr size_t kMaxWaiting = 64;

void StartWriting(int fd, uint64_t from, uint64_t length) {
  sync_file_range(fd, static_cast<off_t>(from), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
}

}  // namespace

Flusher::Flusher() : thread_([this] { Run(); }) {}

Flusher::~Flusher() {
  {
    const std::lock_guard lock(mutex_);
    done_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void Flusher::Post(int fd, uint64_t from, uint64_t length) {
  const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) {
    StartWriting(fd, from, length);
    return;
  }
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return ranges_.size() < kMaxWaiting; });
  ranges_.push_back({own, from, length});
  lock.unlock();
  changed_.notify_all();
}

void Flusher::Run() {
  for (;;) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return done_ || !ranges_.empty(); });
    if (ranges_.empty()) return;
    const Range range = ranges_.front();
    ranges_.pop_front();
    const bool over = done_;
    lock.unlock();
    changed_.notify_all();
    // Once the run is over, what is left is only closed: the commit has waited for it, or
    // there is none.
    if (!over) StartWriting(range.fd, range.from, range.length);
    close(range.fd);
  }
}

}  // namespace wm::unarchive
