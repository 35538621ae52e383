// Oscillator units: their parameters as the caller set them, and the voice those parameters make.
#include <cmath>

#include "audio/mixer/system_state.h"

namespace raziz::mixer {

Voice tune_voice(VoiceKind kind, Shape shape, double hz, int sample_rate, WaveTableCache& tables) {
  const int harmonics = harmonics_below_nyquist(hz, sample_rate);
  Voice voice;
  if (harmonics == 0 || kind == VoiceKind::silent) return voice;
  voice.kind = kind;
  voice.increment = hz / sample_rate;
  if (kind == VoiceKind::table) voice.table = tables.get(shape, table_harmonics(harmonics));
  return voice;
}

void publish_voice_locked(DSP& dsp) {
  System& system = *dsp.system;
  const VoiceKind kind = dsp.waveform == WAVE_SINE ? VoiceKind::sine : VoiceKind::table;
  const Shape shape = dsp.waveform == WAVE_SQUARE ? Shape::square : Shape::triangle;
  dsp.voice.publish(tune_voice(kind, shape, dsp.rate, system.sample_rate, system.tables));
  notify_change(system);
}

void publish_voice(DSP& dsp) {
  std::lock_guard lock(dsp.system->rate_mutex);
  publish_voice_locked(dsp);
}

Result DSP_SetParameter(DSP* dsp, int index, float value) {
  if (!dsp) return RESULT_ERR_INVALID_HANDLE;
  trace_call(dsp->system, "DSP_SetParameter", dsp);
  if (dsp->released) return RESULT_ERR_INVALID_HANDLE;
  switch (index) {
    case OSCILLATOR_TYPE:
      if (value != WAVE_SINE && value != WAVE_SQUARE && value != WAVE_TRIANGLE) return RESULT_ERR_INVALID_PARAM;
      if (value == dsp->waveform) return RESULT_OK;
      dsp->waveform = value;
      break;
    case OSCILLATOR_RATE:
      // Any float is taken; a rate the oscillator cannot play (<= 0, NaN, >= Nyquist) is silence.
      dsp->rate = value;
      break;
    default: return RESULT_ERR_INVALID_PARAM;
  }
  publish_voice(*dsp);
  return RESULT_OK;
}

Result DSP_GetParameter(DSP* dsp, int index, float* value) {
  if (!dsp || !value) return RESULT_ERR_INVALID_HANDLE;
  trace_call(dsp->system, "DSP_GetParameter", dsp);
  if (dsp->released) return RESULT_ERR_INVALID_HANDLE;
  switch (index) {
    case OSCILLATOR_TYPE: *value = dsp->waveform; return RESULT_OK;
    case OSCILLATOR_RATE: *value = dsp->rate; return RESULT_OK;
    default: return RESULT_ERR_INVALID_PARAM;
  }
}

Result DSP_Release(DSP* dsp) {
  if (!dsp) return RESULT_ERR_INVALID_HANDLE;
  trace_call(dsp->system, "DSP_Release", dsp);
  if (dsp->released) return RESULT_ERR_INVALID_HANDLE;
  dsp->released = true;
  // The renderer fades the channel out and lets it go; the unit's memory stays with the system
  // until System_Release, so the renderer never reads freed memory.
  dsp->stopping.store(true, std::memory_order_release);
  notify_change(*dsp->system);
  if (dsp->channel) {
    dsp->channel->playing = nullptr;
    dsp->channel = nullptr;
  }
  return RESULT_OK;
}

}  // namespace raziz::mixer
