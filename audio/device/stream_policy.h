#pragma once
// The times every stream keeps, and the rest-and-wake rule, written once for every backend.
#include <atomic>
#include <cstdint>

namespace raziz::device {

// How long a server may take to accept the connection or the stream.
inline constexpr std::int64_t kAnswerTimeoutNs = 3'000'000'000;
// The longest a closing stream waits for what it was given to be heard: a server that stopped playing must
// not hold the program's exit.
inline constexpr std::int64_t kDrainTimeoutNs = 600'000'000;
// The exit fade is 5 ms: a renderer that has not reached its end in this long is not waited for.
inline constexpr std::int64_t kFadeWaitNs = 250'000'000;
// What a Windows device still holds beyond the buffer it shows, dropped if the stream stops at once.
inline constexpr std::int64_t kUnseenQueueNs = 250'000'000;
// A play position extrapolated from the server's last report may be off by a little either way.
inline constexpr std::int64_t kQuietSlackNs = 3'000'000;
// Silent this long, a stream rests and its server stops asking for data; the server suspends the device
// about 5 s later. Long enough to span the pauses in a run of clicks (a user listening to a band, reading or
// typing before the next), so a device that loses the start of a sound as it wakes does so once per run.
inline constexpr std::int64_t kRestAfterNs = 15'000'000'000;

inline std::int64_t frames_of_ns(std::int64_t ns, int rate) { return ns * rate / 1'000'000'000; }
inline std::int64_t ns_of_frames(std::int64_t frames, int rate) { return rate > 0 ? frames * 1'000'000'000 / rate : 0; }

// Closing, with the frame from which all that was rendered is silence (the exit fade done) and the frame
// playing now: how long until that silence is reached, within the drain's limit.
std::int64_t quiet_drain_ns(std::int64_t quiet_from, std::int64_t playing, int rate);
// Closing a stream whose device holds more than it shows: its buffer, and what lies beyond it.
std::int64_t unseen_drain_ns(std::int64_t buffer_frames, int rate);
// Whether a stream that has rendered nothing but silence for this many frames should rest.
bool rest_due(std::int64_t silent_frames, int rate);

// The silence at the end of what a stream rendered: counted on the render thread, read and started over
// from the stream's other thread.
class SilenceCount {
 public:
  // Render thread; real-time safe.
  void count(const float* samples, std::int64_t frames);
  // Something may sound again: the count starts over.
  void reset() {
    reset_.store(true, std::memory_order_release);
    silent_.store(0, std::memory_order_relaxed);
  }
  std::int64_t frames() const { return silent_.load(std::memory_order_relaxed); }

 private:
  std::atomic<std::int64_t> silent_{0};
  std::atomic<bool> reset_{false};
};

}  // namespace raziz::device
