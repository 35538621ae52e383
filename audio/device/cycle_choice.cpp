#include "audio/device/cycle_choice.h"

#include <algorithm>

namespace raziz::device {

void CycleChoice::missed(std::int64_t now_ns) {
  // The short cycle failed again after a return: the machine is still busy, so wait longer next time.
  if (!on_long_ && returned_) calm_ns_ = std::min(calm_ns_ * 2, kLongestCalmNs);
  on_long_ = true;
  returned_ = false;
  missed_ns_ = now_ns;
}

bool CycleChoice::may_shorten(std::int64_t now_ns) const { return on_long_ && now_ns - missed_ns_ >= calm_ns_; }

void CycleChoice::shorten() {
  if (!on_long_) return;
  on_long_ = false;
  returned_ = true;
}

}  // namespace raziz::device
