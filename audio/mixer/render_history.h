#pragma once
// The renderer's state at the start of each of the last few hundred blocks, so that sound already
// handed to the device but not yet played can be rendered again with newer settings. Sized once, off
// the audio thread; saving and restoring only copy plain values.
#include <cstdint>
#include <memory>

#include "audio/mixer/channel_render.h"

namespace raziz::mixer {

struct Channel;

class RenderHistory {
 public:
  RenderHistory() = default;
  ~RenderHistory();
  RenderHistory(const RenderHistory&) = delete;
  RenderHistory& operator=(const RenderHistory&) = delete;

  // Room for `blocks` blocks of `channels` channels; false if the memory is not there.
  bool reserve(int channels, int blocks);
  int capacity() const { return blocks_; }

  // Keeps the state that block number `block` starts from: the system's and that of channels [0, used).
  void save(std::uint64_t block, const RenderState& state, const std::unique_ptr<Channel>* channels, int used);
  // Puts back what save() kept for `block`, which must be one of the last capacity() saved. Channels the
  // block had not seen yet start fresh.
  void restore(std::uint64_t block, RenderState& state, const std::unique_ptr<Channel>* channels, int used) const;
  bool holds(std::uint64_t block) const;
  const RenderState& state_at(std::uint64_t block) const { return states_[slot(block)]; }
  // The channel's state as `block` started, or nullptr if the block had not seen the channel.
  const ChannelRender* channel_at(std::uint64_t block, int channel) const;

 private:
  int slot(std::uint64_t block) const { return static_cast<int>(block % static_cast<std::uint64_t>(blocks_)); }

  int channels_ = 0;
  int blocks_ = 0;
  ChannelRender* renders_ = nullptr;  // channel-major: renders_[channel * blocks_ + slot]
  RenderState* states_ = nullptr;
  std::uint64_t* block_of_ = nullptr;  // which block each slot holds
};

}  // namespace raziz::mixer
