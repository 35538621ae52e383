#pragma once
// The inside of the mixer's handles. Fields are grouped by the thread that owns them: "caller"
// fields are touched only by the thread making library calls, "render" fields only by whichever
// thread renders (the device's, or the caller's in offline mode), and atomics are shared.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/mixer/channel_render.h"
#include "audio/mixer/mixer.h"
#include "audio/mixer/oscillator.h"
#include "audio/mixer/ramp.h"
#include "audio/mixer/render_history.h"
#include "audio/mixer/voice_exchange.h"
#include "audio/mixer/wave_table.h"

namespace raziz::device {
class ChangeSignal;
class OutputKeeper;
}  // namespace raziz::device

namespace raziz::mixer {

struct DSP {
  System* system = nullptr;
  // caller
  float waveform = WAVE_SINE;
  float rate = 220.0f;
  Channel* channel = nullptr;
  bool released = false;
  // shared
  VoiceExchange voice;
  std::atomic<bool> stopping{false};
};

struct Channel {
  System* system = nullptr;
  int index = 0;
  // caller
  DSP* playing = nullptr;
  // shared
  std::atomic<DSP*> dsp{nullptr};
  std::atomic<std::uint32_t> serial{0};  // bumped by each System_PlayDSP on this channel
  std::atomic<float> volume{1.0f};
  std::atomic<bool> paused{false};
  std::atomic<bool> mute{false};
  std::atomic<bool> idle{true};  // the renderer has nothing left to play here
  // render
  ChannelRender render;
  SineTurn sine_turn;  // follows the increment played; not part of the render state, as it follows from it
};

class RenderQueue;

struct System {
  // caller
  bool initialized = false;
  bool closed = false;
  unsigned flags = 0;
  std::vector<std::unique_ptr<Channel>> channels;
  std::vector<std::unique_ptr<DSP>> dsps;
  // The rate, and what is worked out from it, also change on the output's thread while nothing renders
  // (follow_output_rate): the caller holds the lock while it reads them.
  std::mutex rate_mutex;
  int sample_rate = kDefaultSampleRate;
  WaveTableCache tables;
  CallTrace trace = nullptr;
  void* trace_user = nullptr;
  std::unique_ptr<device::ChangeSignal> changes;  // tells a queueing stream to render again
  std::unique_ptr<RenderQueue> queue;
  std::unique_ptr<device::OutputKeeper> output;
  std::uint64_t closed_output_opens = 0;  // the totals of the output System_Close stopped
  std::uint64_t closed_output_underruns = 0;
  std::uint64_t closed_output_late_splices = 0;
  double closed_output_response_ms = -1.0;
  // render (sized at init)
  RaisedCosine ramp_shape;  // gain ramps
  RaisedCosine fade_shape;  // waveform cross-fades
  std::vector<double> mix;
  std::vector<double> scratch_a;
  std::vector<double> scratch_b;
  RenderState state;
  RenderHistory history;
  // shared
  std::atomic<bool> closing{false};
  // Faded out like closing while an output is opened again; faded says once that has been heard.
  std::atomic<bool> hushed{false};
  std::atomic<bool> faded{false};
  std::atomic<std::uint64_t> blocks{0};
  // One past the highest channel ever played: the renderer need not touch the (cold) channels beyond it.
  std::atomic<int> channels_used{0};

  System();
  ~System();
};

// The block renderer: mixes every channel into out (interleaved stereo, frames of them).
void render(System& system, float* out, int frames);
// One block of kBlockFrames for a queue that may render it again, in two steps so the queue can keep the
// state between them: the block takes up the settings as they are now, then sounds. What it finds (a
// channel gone idle, the exit fade done) is kept in the render state and published only once the block has
// been played.
void settle_queued_block(System& system);
void play_queued_block(System& system, float* out);
// A block put back as it was once settled: it sounds as it did for `offset` frames, then takes up the
// settings as they are now, so a change starts at the frame it was asked for rather than a block later.
void play_queued_block_changed_at(System& system, float* out, int offset);

// A setting the renderer reads has changed: a stream holding a deep queue renders it again.
void notify_change(System& system);

// Works out what an oscillator plays from its caller-side parameters and hands it over.
void publish_voice(DSP& dsp);
// The same with the system's rate_mutex held.
void publish_voice_locked(DSP& dsp);
// What plays `hz` at `sample_rate`: a sine, or the table of `shape` holding the harmonics below half the rate;
// silence where the rate allows no harmonic.
Voice tune_voice(VoiceKind kind, Shape shape, double hz, int sample_rate, WaveTableCache& tables);

inline void trace_call(System* system, const char* call, const void* handle) {
  if (system && system->trace) system->trace(system->trace_user, call, handle);
}

}  // namespace raziz::mixer
