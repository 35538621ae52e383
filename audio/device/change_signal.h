#pragma once
// Wakes a stream's thread when a setting the renderer reads has changed, and remembers when the oldest
// change not yet taken up was made, so the stream can tell how long a change took to be heard. notify()
// is cheap enough for every slider step; the stream coalesces a burst into one rewrite.
#include <atomic>
#include <cstdint>

namespace raziz::device {

class ChangeSignal {
 public:
  ChangeSignal();
  ~ChangeSignal();
  ChangeSignal(const ChangeSignal&) = delete;
  ChangeSignal& operator=(const ChangeSignal&) = delete;

  void notify();
  // A descriptor that becomes readable on notify() (-1 where there is none).
  int fd() const { return fd_; }
  // Clears the signal; returns when the oldest change since the last take() was made (steady_now_ns's
  // clock), or 0 if there was none.
  std::int64_t take();

 private:
  int fd_ = -1;
  std::atomic<std::int64_t> oldest_{0};
};

// Monotonic nanoseconds, the clock ChangeSignal stamps with.
std::int64_t steady_now_ns();

}  // namespace raziz::device
