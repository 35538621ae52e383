/*
 * Tells the owner of a failure and settles the rate the stream runs at.
 */
#include "audio/device/stream_core.h"

namespace raziz::device {

void StreamCore::fail() {
  if (closing()) return;
  // Of several threads failing together, only the one that finds false goes on to report.
  if (failed_.exchange(true, std::memory_order_acq_rel)) return;
  report_failure();
}

void StreamCore::report_failure() const {
  if (request_.on_failure) request_.on_failure(request_.owner);
}

void StreamCore::follow_device_rate(int rate) {
  if (rate > 0 && rate != request_.sample_rate && request_.follow_rate && request_.follow_rate(request_.user, rate))
    request_.sample_rate = rate;
}

}  // namespace raziz::device
