/*
 * Pairs a timestamp with a Linux eventfd: notify() stamps and then wakes, take() drains and then
 * collects the stamp. On other platforms only the stamp is kept.
 */
#include "audio/device/change_signal.h"

#include <chrono>

#ifdef __linux__
#include <sys/eventfd.h>
#include <unistd.h>
#endif

namespace raziz::device {

std::int64_t steady_now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

ChangeSignal::ChangeSignal() {
#ifdef __linux__
  fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
#endif
}

ChangeSignal::~ChangeSignal() {
#ifdef __linux__
  if (fd_ >= 0) ::close(fd_);
#endif
}

void ChangeSignal::notify() {
  std::int64_t none = 0;
  // Succeeds only from 0, so later calls in a burst keep the first stamp.
  oldest_.compare_exchange_strong(none, steady_now_ns(), std::memory_order_acq_rel);
#ifdef __linux__
  if (fd_ >= 0) {
    const std::uint64_t one = 1;
    // A full counter still leaves the descriptor readable, which is all the stream needs.
    [[maybe_unused]] const ssize_t n = ::write(fd_, &one, sizeof one);
  }
#endif
}

std::int64_t ChangeSignal::take() {
#ifdef __linux__
  // Drained before the stamp is cleared: a notify() landing in between leaves the descriptor
  // readable, so the cost is a wake that finds 0, not a lost one.
  if (fd_ >= 0) {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = ::read(fd_, &count, sizeof count);
  }
#endif
  return oldest_.exchange(0, std::memory_order_acq_rel);
}

}  // namespace raziz::device
