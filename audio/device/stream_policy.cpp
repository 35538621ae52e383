/*
 * Bounds the wait of a closing stream and counts the silence that sends one to rest.
 */
#include "audio/device/stream_policy.h"

#include <algorithm>

namespace raziz::device {

std::int64_t quiet_drain_ns(std::int64_t quiet_from, std::int64_t playing, int rate) {
  const std::int64_t left = std::max<std::int64_t>(quiet_from - playing, 0);
  return std::min(ns_of_frames(left, rate) + kQuietSlackNs, kDrainTimeoutNs);
}

std::int64_t unseen_drain_ns(std::int64_t buffer_frames, int rate) {
  return std::min(ns_of_frames(buffer_frames, rate) + kUnseenQueueNs, kDrainTimeoutNs);
}

bool rest_due(std::int64_t silent_frames, int rate) { return silent_frames >= frames_of_ns(kRestAfterNs, rate); }

void SilenceCount::count(const float* samples, std::int64_t frames) {
  // A pending reset overrides the stored count, which this thread may have written back after
  // reset() zeroed it.
  std::int64_t silent = reset_.exchange(false, std::memory_order_acq_rel) ? 0 : silent_.load(std::memory_order_relaxed);
  auto n = static_cast<std::size_t>(frames) * 2;
  while (n > 0 && samples[n - 1] == 0.0f) --n;
  // With 4 frames and the last sound at sample 2, n is 3 and 4 - 2 = 2 frames are silent.
  silent = n == 0 ? silent + frames : frames - static_cast<std::int64_t>((n + 1) / 2);
  silent_.store(silent, std::memory_order_relaxed);
}

}  // namespace raziz::device
