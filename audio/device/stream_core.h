#pragma once
// What every device stream does the same way, whatever its server: it fails once and says so, counts the
// server's underruns and the changes that landed late, keeps the response figure, and stops counting once
// it is closing, and plays at its device's own rate where the renderer can follow. A backend derives from it
// and says only how its server is opened, fed, timed and closed, and what rate its device runs at.
#include <atomic>
#include <cstdint>

#include "audio/device/output_stream.h"
#include "audio/device/response_ring.h"

namespace raziz::device {

class StreamCore : public OutputStream {
 public:
  explicit StreamCore(const StreamRequest& request) : request_(request) {}

  bool failed() const override { return failed_.load(std::memory_order_acquire); }
  std::uint64_t underruns() const final { return underruns_.load(std::memory_order_relaxed); }
  std::uint64_t late_splices() const final { return late_splices_.load(std::memory_order_relaxed); }
  double response_ms() const final { return responses_.median_ms(); }
  bool reports_failure() const override { return true; }

 protected:
  // Any thread of the stream's but the render callback. The first failure tells the owner; a stream that is
  // closing does not fail (the server answers its going with errors).
  void fail();
  // A stream that reports its failure only once its server is let go sets the flag first and tells later.
  void mark_failed() { failed_.store(true, std::memory_order_release); }
  void report_failure() const;
  // From here on nothing more is counted or reported: close() has begun.
  void begin_closing() { closing_.store(true, std::memory_order_release); }
  bool closing() const { return closing_.load(std::memory_order_acquire); }
  // Real-time safe: plain atomics.
  void count_underrun() {
    if (!closing()) underruns_.fetch_add(1, std::memory_order_relaxed);
  }
  void count_late_splice() { late_splices_.fetch_add(1, std::memory_order_relaxed); }
  // The time from a change being made to its first sample being heard, both on steady_now_ns's clock.
  void note_response(std::int64_t changed_ns, std::int64_t heard_ns) { responses_.note(heard_ns - changed_ns); }

  // Before the stream renders anything: its device runs at `rate`, so the renderer follows it where it can, and
  // request_.sample_rate says the rate the stream then runs at. Not on the render callback (it allocates).
  void follow_device_rate(int rate);

  // As asked, but for the rate (see follow_device_rate).
  StreamRequest request_;

 private:
  std::atomic<bool> failed_{false};
  std::atomic<bool> closing_{false};
  std::atomic<std::uint64_t> underruns_{0};
  std::atomic<std::uint64_t> late_splices_{0};
  ResponseRing responses_;
};

}  // namespace raziz::device
