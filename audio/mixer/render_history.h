#pragma once
// The renderer's state at the start of each of the last few hundred blocks, so that sound already
// handed to the device but not yet played can be rendered again with newer settings: as the block began,
// and once it had taken up its settings, so it can also sound again as it did up to a frame within it.
// Sized once, off the audio thread; saving and restoring only copy plain values.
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
  // Keeps the channels' state once `block`, just saved, has taken up its settings.
  void save_settled(std::uint64_t block, const std::unique_ptr<Channel>* channels);
  // Puts back what save() kept for `block`, which must be one of the last capacity() saved. Channels the
  // block had not seen yet start fresh.
  void restore(std::uint64_t block, RenderState& state, const std::unique_ptr<Channel>* channels, int used) const;
  // The same, with the channels as save_settled() kept them.
  void restore_settled(std::uint64_t block, RenderState& state, const std::unique_ptr<Channel>* channels,
                       int used) const;
  bool holds(std::uint64_t block) const;
  const RenderState& state_at(std::uint64_t block) const { return states_[slot(block)]; }
  // The channel's state as `block` started, or nullptr if the block had not seen the channel.
  const ChannelRender* channel_at(std::uint64_t block, int channel) const;

 private:
  void release();
  int slot(std::uint64_t block) const { return static_cast<int>(block % static_cast<std::uint64_t>(blocks_)); }
  void put_back(const ChannelRender* renders, int s, RenderState& state, const std::unique_ptr<Channel>* channels,
                int used) const;

  int channels_ = 0;
  int blocks_ = 0;
  ChannelRender* renders_ = nullptr;  // channel-major: renders_[channel * blocks_ + slot]
  ChannelRender* settled_ = nullptr;  // the same, once settled
  RenderState* states_ = nullptr;
  std::uint64_t* block_of_ = nullptr;  // which block each slot holds
};

}  // namespace raziz::mixer
