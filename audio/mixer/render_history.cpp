/*
 * Keeps per-block snapshots in a ring, where the block number modulo the ring's length picks the
 * slot and a newer block overwrites the one a full ring older. A successful reserve() has to come
 * first, as the slot is a remainder by blocks_. For each block save() precedes save_settled(),
 * which reuses the channel count that save() recorded.
 */
#include "audio/mixer/render_history.h"

#include <cstdlib>
#include <type_traits>

#include "audio/mixer/system_state.h"

namespace raziz::mixer {

// Raw memory, copied by assignment: the audio thread must never construct or free anything here.
static_assert(std::is_trivially_copyable_v<ChannelRender>);
static_assert(std::is_trivially_copyable_v<RenderState>);

namespace {
// Marks a slot nothing was saved in; zero would not do, as block 0 is a real block.
constexpr std::uint64_t kNoBlock = ~std::uint64_t{0};
}

RenderHistory::~RenderHistory() { release(); }

void RenderHistory::release() {
  std::free(renders_);
  std::free(settled_);
  std::free(states_);
  std::free(block_of_);
  renders_ = settled_ = nullptr;
  states_ = nullptr;
  block_of_ = nullptr;
  channels_ = blocks_ = 0;
}

bool RenderHistory::reserve(int channels, int blocks) {
  // The old snapshots go before the new memory is asked for, so a failure leaves capacity 0;
  // follow_output_rate then reserves the former size again.
  release();
  const auto cells = static_cast<std::size_t>(channels) * static_cast<std::size_t>(blocks);
  // Zeroed pages, touched only as channels come into use: the rows of channels never used (most of them)
  // take no memory. A cell is read only once saved, so its first contents never matter.
  renders_ = static_cast<ChannelRender*>(std::calloc(cells, sizeof(ChannelRender)));
  settled_ = static_cast<ChannelRender*>(std::calloc(cells, sizeof(ChannelRender)));
  states_ = static_cast<RenderState*>(std::malloc(static_cast<std::size_t>(blocks) * sizeof(RenderState)));
  block_of_ = static_cast<std::uint64_t*>(std::malloc(static_cast<std::size_t>(blocks) * sizeof(std::uint64_t)));
  if (!renders_ || !settled_ || !states_ || !block_of_ || channels < 1 || blocks < 1) {
    release();
    return false;
  }
  for (int b = 0; b < blocks; ++b) {
    states_[b] = RenderState{};
    block_of_[b] = kNoBlock;
  }
  channels_ = channels;
  blocks_ = blocks;
  return true;
}

void RenderHistory::save(std::uint64_t block, const RenderState& state, const std::unique_ptr<Channel>* channels,
                         int used) {
  // With 188 blocks, block 190 lands in slot 2 and replaces block 2.
  const int s = slot(block);
  RenderState kept = state;
  // Clamped so that the row index below stays inside the reserved cells.
  kept.channels_seen = used < channels_ ? used : channels_;
  states_[s] = kept;
  block_of_[s] = block;
  for (int c = 0; c < kept.channels_seen; ++c) renders_[c * blocks_ + s] = channels[c]->render;
}

void RenderHistory::save_settled(std::uint64_t block, const std::unique_ptr<Channel>* channels) {
  const int s = slot(block);
  for (int c = 0; c < states_[s].channels_seen; ++c) settled_[c * blocks_ + s] = channels[c]->render;
}

void RenderHistory::restore(std::uint64_t block, RenderState& state, const std::unique_ptr<Channel>* channels,
                            int used) const {
  put_back(renders_, slot(block), state, channels, used);
}

void RenderHistory::restore_settled(std::uint64_t block, RenderState& state, const std::unique_ptr<Channel>* channels,
                                    int used) const {
  put_back(settled_, slot(block), state, channels, used);
}

void RenderHistory::put_back(const ChannelRender* renders, int s, RenderState& state,
                             const std::unique_ptr<Channel>* channels, int used) const {
  // The saved state also brings back channels_seen, which decides below which channels have a
  // snapshot and which are reset.
  state = states_[s];
  for (int c = 0; c < used && c < channels_; ++c)
    channels[c]->render = c < state.channels_seen ? renders[c * blocks_ + s] : ChannelRender{};
}

// The size is tested first because slot() would divide by zero on an empty ring.
bool RenderHistory::holds(std::uint64_t block) const { return blocks_ > 0 && block_of_[slot(block)] == block; }

// Points into the ring itself, so the result lasts only until that slot is saved over or the
// memory is reserved again.
const ChannelRender* RenderHistory::channel_at(std::uint64_t block, int channel) const {
  const int s = slot(block);
  if (channel >= states_[s].channels_seen) return nullptr;
  return &renders_[channel * blocks_ + s];
}

}  // namespace raziz::mixer
