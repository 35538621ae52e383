// Rendering again from a recent block: what a stream with a deep queue does on every change. A rewrite must
// sound exactly as if the change had been made when the rewritten block was first rendered, and leave
// everything before it alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "audio/mixer/mixer.h"
#include "audio/mixer/render_queue.h"
#include "audio/mixer/system_state.h"

namespace raziz::test {

using namespace raziz::mixer;
namespace {

constexpr int kHeldBlocks = 64;

// An offline system with one tone sounding, rendered through a queue that keeps kHeldBlocks of history.
struct QueuedTone {
  System* system = nullptr;
  DSP* dsp = nullptr;
  Channel* channel = nullptr;
  std::unique_ptr<RenderQueue> queue;

  QueuedTone() {
    System_Create(&system);
    System_Init(system, 4, INIT_OFFLINE, nullptr);
    System_CreateDSPByType(system, DSP_TYPE_OSCILLATOR, &dsp);
    DSP_SetParameter(dsp, OSCILLATOR_RATE, 1000.0f);
    System_PlayDSP(system, -1, dsp, false, &channel);
    Channel_SetVolume(channel, 0.5f);
    system->history.reserve(4, kHeldBlocks);
    queue = std::make_unique<RenderQueue>(*system);
    queue->begin();
  }
  ~QueuedTone() {
    queue.reset();
    System_Release(system);
  }

  std::vector<float> render(int blocks) {
    std::vector<float> out(static_cast<std::size_t>(2 * kBlockFrames * blocks));
    queue->render(out.data(), blocks);
    return out;
  }
  // Straight, not through the queue: blocks of kBlockFrames and a shorter last one.
  std::vector<float> render_frames(int frames) {
    std::vector<float> out(static_cast<std::size_t>(2 * frames));
    mixer::render(*system, out.data(), frames);
    return out;
  }
};

std::vector<float> joined(std::vector<float> a, const std::vector<float>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Change {
  const char* name;
  std::function<void(QueuedTone&)> make;
};

const Change kChanges[] = {
    {"nothing", [](QueuedTone&) {}},
    {"level", [](QueuedTone& t) { Channel_SetVolume(t.channel, 0.2f); }},
    {"off", [](QueuedTone& t) { Channel_SetPaused(t.channel, true); }},
    {"waveform", [](QueuedTone& t) { DSP_SetParameter(t.dsp, OSCILLATOR_TYPE, WAVE_SQUARE); }},
    {"frequency", [](QueuedTone& t) { DSP_SetParameter(t.dsp, OSCILLATOR_RATE, 1250.0f); }},
    {"exit", [](QueuedTone& t) { System_Close(t.system); }},
};

TEST(QueueRewrite, AChangeRewrittenAtABlockSoundsAsIfMadeThere) {
  constexpr int kAt = 17, kAfter = 13;
  constexpr std::size_t kPrefix = static_cast<std::size_t>(2 * kBlockFrames * kAt);
  for (const Change& change : kChanges) {
    SCOPED_TRACE(change.name);
    QueuedTone rewritten;
    const std::vector<float> first = rewritten.render(kAt + kAfter);
    ASSERT_EQ(rewritten.queue->rewind(kAt * kBlockFrames), kAt * kBlockFrames);
    change.make(rewritten);
    const std::vector<float> again = rewritten.render(kAfter);

    QueuedTone straight;
    std::vector<float> expected = straight.render(kAt);
    change.make(straight);
    expected = joined(expected, straight.render(kAfter));

    const std::vector<float> heard = joined(std::vector<float>(first.begin(), first.begin() + kPrefix), again);
    EXPECT_EQ(heard, expected);
    const bool changed = std::string(change.name) != "nothing";
    EXPECT_EQ(std::vector<float>(first.begin() + kPrefix, first.end()) != again, changed);
  }
}

TEST(QueueRewrite, AChangeRewrittenWithinABlockSoundsAsIfMadeAtThatFrame) {
  constexpr int kAt = 17, kAfter = 13, kInto = 23;
  constexpr std::size_t kPrefix = static_cast<std::size_t>(2 * kBlockFrames * kAt);
  for (const Change& change : kChanges) {
    SCOPED_TRACE(change.name);
    QueuedTone rewritten;
    const std::vector<float> first = rewritten.render(kAt + kAfter);
    ASSERT_EQ(rewritten.queue->rewind(kAt * kBlockFrames + kInto), kAt * kBlockFrames);
    change.make(rewritten);
    const std::vector<float> again = rewritten.render(kAfter);

    // On the same grid of blocks, with the change made kInto frames into block kAt.
    QueuedTone straight;
    std::vector<float> expected = straight.render_frames(kAt * kBlockFrames + kInto);
    change.make(straight);
    expected = joined(expected, straight.render_frames(kBlockFrames - kInto));
    expected = joined(expected, straight.render_frames((kAfter - 1) * kBlockFrames));

    const std::vector<float> heard = joined(std::vector<float>(first.begin(), first.begin() + kPrefix), again);
    EXPECT_EQ(heard, expected);
    // With nothing changed it is the same sound, but for the last bit: the sine starts afresh from its exact
    // phase at the change, where the first render had turned on from the block's start.
    float most = 0.0f;
    for (std::size_t i = 0; i < again.size(); ++i) most = std::max(most, std::abs(again[i] - first[kPrefix + i]));
    if (std::string(change.name) == "nothing") EXPECT_LE(most, 1e-6f);
    else EXPECT_GT(most, 1e-3f);
  }
}

TEST(QueueRewrite, RewindStopsAtWhatIsStillHeldAndAtTheEnd) {
  QueuedTone tone;
  tone.render(100);
  EXPECT_EQ(tone.queue->rewind(1000000), 100 * kBlockFrames);
  // A point inside a block rewinds to the block's start, to sound as before up to that point.
  EXPECT_EQ(tone.queue->rewind(95 * kBlockFrames + 10), 95 * kBlockFrames);
  tone.render(5);
  // Block 95 now sounds as it was settled only for its first 10 frames: a later point in it waits for the
  // next block, an earlier one does not.
  EXPECT_EQ(tone.queue->rewind(95 * kBlockFrames + 20), 96 * kBlockFrames);
  EXPECT_EQ(tone.queue->rewind(95 * kBlockFrames + 5), 95 * kBlockFrames);
  // The blocks rendered again overwrite nothing older than the first of them.
  EXPECT_EQ(tone.queue->rewind(0), (100 - kHeldBlocks) * kBlockFrames);
}

TEST(QueueRewrite, WhatABlockDidIsKnownOnlyOnceItIsHeard) {
  QueuedTone tone;
  tone.render(2);
  EXPECT_EQ(tone.queue->quiet_from(), -1);
  DSP_Release(tone.dsp);
  System_Close(tone.system);
  constexpr int kFadeFrames = kDefaultSampleRate / 200;  // 5 ms
  tone.render(2 + 2 * kFadeFrames / kBlockFrames + 2);
  // The silence after the fade is known as soon as it is rendered: within a block of the fade's end.
  EXPECT_GE(tone.queue->quiet_from(), 2 * kBlockFrames + kFadeFrames);
  EXPECT_LE(tone.queue->quiet_from(), 3 * kBlockFrames + kFadeFrames);
  Channel& channel = *tone.system->channels[0];
  EXPECT_FALSE(channel.idle.load());
  EXPECT_FALSE(tone.system->faded.load());
  tone.queue->played(2 * kBlockFrames + 100);  // the fade has only begun
  EXPECT_FALSE(channel.idle.load());
  EXPECT_FALSE(tone.system->faded.load());
  tone.queue->played(4 * kBlockFrames + kFadeFrames);
  EXPECT_TRUE(channel.idle.load());
  EXPECT_TRUE(tone.system->faded.load());
}

}  // namespace
}  // namespace raziz::test
