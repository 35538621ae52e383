#include "audio/mixer/render_queue.h"

#include <algorithm>

#include "audio/mixer/system_state.h"

namespace raziz::mixer {

int RenderQueue::block_frames() const { return kBlockFrames; }

std::int64_t RenderQueue::end() const { return static_cast<std::int64_t>(next_block_ - first_block_) * kBlockFrames; }

void RenderQueue::render(float* out, int blocks) {
  for (int b = 0; b < blocks; ++b) {
    if (change_at_ > 0) {
      // The block's history stays as it was: it is still how the block began and how it sounds up to here.
      play_queued_block_changed_at(system_, out, change_at_);
      changed_block_ = next_block_;
      changed_at_ = change_at_;
      change_at_ = 0;
    } else {
      const int used = system_.channels_used.load(std::memory_order_acquire);
      system_.history.save(next_block_, system_.state, system_.channels.data(), used);
      settle_queued_block(system_);
      system_.history.save_settled(next_block_, system_.channels.data());
      play_queued_block(system_, out);
      if (next_block_ == changed_block_) changed_block_ = kNoBlock;
    }
    ++next_block_;
    if (!system_.state.quiet) quiet_block_ = 0;
    else if (quiet_block_ == 0) quiet_block_ = next_block_;
    furthest_ = std::max(furthest_, next_block_);
    out += 2 * kBlockFrames;
  }
}

std::int64_t RenderQueue::rewind(std::int64_t frame) {
  const std::int64_t from = std::max<std::int64_t>(frame, 0);
  std::uint64_t block = first_block_ + static_cast<std::uint64_t>(from / kBlockFrames);
  int offset = static_cast<int>(from % kBlockFrames);
  // A block that already took a change within it sounds as it was settled only up to that change: a later
  // point in it waits for the next block.
  if (offset > changed_at_ && block == changed_block_) {
    ++block;
    offset = 0;
  }
  const auto kept = static_cast<std::uint64_t>(system_.history.capacity());
  const std::uint64_t oldest = std::max(first_block_, furthest_ > kept ? furthest_ - kept : 0);
  if (block < oldest || block >= next_block_) offset = 0;
  block = std::clamp(block, oldest, next_block_);
  if (block < next_block_ && system_.history.holds(block)) {
    const int used = system_.channels_used.load(std::memory_order_acquire);
    if (offset > 0) system_.history.restore_settled(block, system_.state, system_.channels.data(), used);
    else system_.history.restore(block, system_.state, system_.channels.data(), used);
    change_at_ = offset;
    next_block_ = block;
    // The silence may have begun earlier; from here is enough to know what follows is silent.
    quiet_block_ = system_.state.quiet ? block : 0;
  }
  return end();
}

std::int64_t RenderQueue::quiet_from() const {
  if (quiet_block_ == 0) return -1;
  return quiet_block_ <= first_block_ ? 0 : static_cast<std::int64_t>(quiet_block_ - first_block_) * kBlockFrames;
}

void RenderQueue::played(std::int64_t frame) {
  if (frame < 0) return;
  const std::uint64_t block = first_block_ + static_cast<std::uint64_t>(frame / kBlockFrames);
  const bool live = block >= next_block_;
  if (!live && !system_.history.holds(block)) return;
  const RenderState& state = live ? system_.state : system_.history.state_at(block);
  if (state.faded) system_.faded.store(true, std::memory_order_release);
  const int used = system_.channels_used.load(std::memory_order_acquire);
  for (int c = 0; c < used; ++c) {
    Channel& channel = *system_.channels[c];
    const ChannelRender* r = live ? &channel.render : system_.history.channel_at(block, c);
    // Gone quiet in what has been heard, and no newer play since.
    if (r && r->dsp == nullptr && r->serial != 0 && r->serial == channel.serial.load(std::memory_order_acquire) &&
        !channel.idle.load(std::memory_order_relaxed))
      channel.idle.store(true, std::memory_order_release);
  }
}

}  // namespace raziz::mixer
