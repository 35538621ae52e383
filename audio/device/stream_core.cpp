#include "audio/device/stream_core.h"

namespace raziz::device {

void StreamCore::fail() {
  if (closing()) return;
  if (failed_.exchange(true, std::memory_order_acq_rel)) return;
  report_failure();
}

void StreamCore::report_failure() const {
  if (request_.on_failure) request_.on_failure(request_.owner);
}

}  // namespace raziz::device
