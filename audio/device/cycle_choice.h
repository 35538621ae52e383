#pragma once
// Which cycle a stream asks the graph for. It starts on the short one, which answers a click soonest. A
// cycle that goes by without us moves it to the long one; after a calm stretch on the long one it may try
// the short one again, and each time the short one misses again, the calm it waits for doubles, so a
// machine that stays busy costs at most a hole every few minutes, then every ten, not one a minute.
#include <cstdint>

namespace raziz::device {

class CycleChoice {
 public:
  static constexpr std::int64_t kFirstCalmNs = 10'000'000'000;
  static constexpr std::int64_t kLongestCalmNs = 640'000'000'000;

  CycleChoice(int short_frames, int long_frames) : short_(short_frames), long_(long_frames) {}

  int frames() const { return on_long_ ? long_ : short_; }
  // A cycle went by without us; now_ns on any monotonic clock.
  void missed(std::int64_t now_ns);
  // On the long cycle with no miss for the calm it waits for.
  bool may_shorten(std::int64_t now_ns) const;
  void shorten();

 private:
  int short_;
  int long_;
  bool on_long_ = false;
  bool returned_ = false;  // on the short cycle again after a stretch on the long one
  std::int64_t missed_ns_ = 0;
  std::int64_t calm_ns_ = kFirstCalmNs;
};

}  // namespace raziz::device
