#pragma once
// The latest times from a change being made to its first sample playing, kept for their median: noted on
// the stream's own thread, read by the output keeper's.
#include <algorithm>
#include <atomic>
#include <cstdint>

namespace raziz::device {

class ResponseRing {
 public:
  void note(std::int64_t ns) {
    const int n = count_.load(std::memory_order_relaxed);
    kept_[n % kSize].store(ns, std::memory_order_relaxed);
    count_.store(n + 1, std::memory_order_release);
  }

  // In milliseconds; -1 before the first.
  double median_ms() const {
    const int n = std::min(count_.load(std::memory_order_acquire), kSize);
    if (n == 0) return -1.0;
    std::int64_t kept[kSize];
    for (int i = 0; i < n; ++i) kept[i] = kept_[i].load(std::memory_order_relaxed);
    std::nth_element(kept, kept + n / 2, kept + n);
    return static_cast<double>(kept[n / 2]) / 1e6;
  }

 private:
  static constexpr int kSize = 64;
  std::atomic<std::int64_t> kept_[kSize] = {};
  std::atomic<int> count_{0};
};

}  // namespace raziz::device
