// Following the output's rate: everything the mixer works out from its rate, worked out again.
#include "audio/mixer/output_rate.h"

#include <cmath>

#include "audio/mixer/system_state.h"

namespace raziz::mixer {
namespace {

// Gain changes ramp over 5 ms. Waveform changes cross-fade over 20 ms: a harmonic that appears or
// vanishes over 5 ms spreads energy a few hundred hertz to each side (about -76 dB re a 500 Hz tone
// between its harmonics); over 20 ms that stays below -100 dB, and the change still sounds instant.
constexpr double kRampSeconds = 0.005;
constexpr double kCrossFadeSeconds = 0.020;
// How far back a queueing stream may render again: more than the deepest queue a stream keeps.
constexpr double kHistorySeconds = 0.5;

// The same sound at another rate; a table brings the harmonics the new rate allows.
Voice retuned(const Voice& voice, int from, int to, WaveTableCache& tables) {
  const Shape shape = voice.table ? voice.table->shape : Shape::square;
  return tune_voice(voice.kind, shape, voice.increment * from, to, tables);
}

}  // namespace

void shape_ramps(System& system) {
  system.ramp_shape = RaisedCosine(static_cast<int>(std::lround(kRampSeconds * system.sample_rate)));
  system.fade_shape = RaisedCosine(static_cast<int>(std::lround(kCrossFadeSeconds * system.sample_rate)));
}

int history_blocks(int rate) { return static_cast<int>(kHistorySeconds * rate / kBlockFrames) + 1; }

bool follow_output_rate(System& system, int rate) {
  if (rate < kMinSampleRate || rate > kMaxSampleRate) return false;
  std::lock_guard lock(system.rate_mutex);
  const int from = system.sample_rate;
  if (rate == from) return true;
  if (system.queue && history_blocks(rate) > system.history.capacity()) {
    const int channels = static_cast<int>(system.channels.size());
    const int kept = system.history.capacity();
    if (!system.history.reserve(channels, history_blocks(rate))) {
      system.history.reserve(channels, kept);
      return false;
    }
  }
  system.sample_rate = rate;
  shape_ramps(system);
  for (auto& dsp : system.dsps)
    if (!dsp->released) publish_voice_locked(*dsp);
  // What the renderer holds of each channel, so that the next block takes the units' new voices as the same
  // sound (no cross-fade) and a ramp under way keeps its length in time.
  for (auto& channel : system.channels) {
    ChannelRender& r = channel->render;
    r.voice = retuned(r.voice, from, rate, system.tables);
    r.next = retuned(r.next, from, rate, system.tables);
    r.gain.reshape(system.ramp_shape);
    r.fade.reshape(system.fade_shape);
  }
  return true;
}

}  // namespace raziz::mixer
