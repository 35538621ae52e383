#pragma once
// The mixer as a queue source: renders whole blocks, saving the state each block starts from, so a
// stream can render again from any recent block with the settings as they are now. What a block does
// that the caller can see (a channel free again, the exit fade finished) is published only once the
// stream reports that block played, since until then it may still be rendered differently.
#include <cstdint>

#include "audio/device/output_stream.h"

namespace raziz::mixer {

struct System;

class RenderQueue final : public device::QueueSource {
 public:
  explicit RenderQueue(System& system) : system_(system) {}

  int block_frames() const override;
  void begin() override { first_block_ = next_block_; }
  std::int64_t end() const override;
  void render(float* out, int blocks) override;
  std::int64_t rewind(std::int64_t frame) override;
  void played(std::int64_t frame) override;
  std::int64_t quiet_from() const override;

 private:
  System& system_;
  std::uint64_t first_block_ = 0;  // the block frame 0 is in
  std::uint64_t next_block_ = 0;   // the block the next render makes
  std::uint64_t quiet_block_ = 0;  // the first block of the silence rendered last, 0: none
  std::uint64_t furthest_ = 0;     // one past the last block ever rendered: history holds the blocks before it
  int change_at_ = 0;              // the next render takes up the settings this far into its first block
  static constexpr std::uint64_t kNoBlock = ~std::uint64_t{0};
  std::uint64_t changed_block_ = kNoBlock;  // the last block rendered with a change within it,
  int changed_at_ = 0;                      // and where in it
};

}  // namespace raziz::mixer
