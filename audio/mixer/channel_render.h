#pragma once
// What the renderer keeps of a channel between blocks, and of the system. Both are plain values, so a
// block's starting state can be saved and restored to render that stretch of sound again.
#include <cstdint>

#include "audio/mixer/oscillator.h"
#include "audio/mixer/ramp.h"

namespace raziz::mixer {

struct DSP;

struct ChannelRender {
  std::uint32_t serial = 0;
  DSP* dsp = nullptr;
  double phase = 0.0;
  Voice voice;  // what plays
  Voice next;   // what it cross-fades to, while fading
  Ramp fade;    // from voice (0) to next (1) while a cross-fade runs, at rest otherwise
  Ramp gain;
  bool running = false;  // not paused, as applied
  int hold = 0;          // blocks to wait before a start or unpause takes effect
};

struct RenderState {
  bool faded = false;     // closing, and nothing audible is left
  bool quiet = false;     // nothing audible is left: what follows is silence until a setting changes
  bool closing = false;   // the exit fade, as the block took up its settings
  int channels_seen = 0;  // channels the renderer had state for when the block began
};

}  // namespace raziz::mixer
