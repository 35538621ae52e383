/*
 * Keeps a fixed set of oscillators running in the mixer and makes them heard or silent through
 * their channels' mute. start must come first, since it fills in the pointers that the other calls
 * use without checking. The setters and toggle then pass each change straight to the mixer, and
 * shutdown takes the set down again. Band arguments are indexes from 0 to kBandCount - 1, not
 * frequencies, and are not checked.
 */
#include "audio/tone_bank.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace raziz {

namespace {

constexpr int kVirtualChannels = 32;
constexpr float kStartLevel = 0.2f;

float waveform_value(Waveform kind) {
  switch (kind) {
    case Waveform::square: return mixer::WAVE_SQUARE;
    case Waveform::triangle: return mixer::WAVE_TRIANGLE;
    // Sine leaves the switch for the final return, which also covers a value outside the
    // enumeration.
    case Waveform::sine: break;
  }
  return mixer::WAVE_SINE;
}

// Only on request (tests and benchmarks ask): the program otherwise says nothing about its audio.
void report_output(mixer::System* system) {
  const char* wanted = std::getenv("RAZIZ_AUDIO_REPORT");
  // Unset, empty and "0" all mean no report.
  if (!wanted || !*wanted || std::string_view(wanted) == "0") return;
  mixer::OutputInfo info;
  if (mixer::System_GetOutputInfo(system, &info) != mixer::RESULT_OK) return;
  char response[48] = "";
  // A negative response time leaves the text empty, so that part drops out of the line.
  if (info.response_ms >= 0.0) std::snprintf(response, sizeof response, ", change to sound %.1f ms", info.response_ms);
  std::fprintf(stderr, "raziz audio: %llu underruns, %llu device opens, %llu blocks, %llu late splices%s\n",
               static_cast<unsigned long long>(info.underruns), static_cast<unsigned long long>(info.opens),
               static_cast<unsigned long long>(info.blocks), static_cast<unsigned long long>(info.late_splices),
               response);
}

}  // namespace

void start(ToneBank& bank, AudioOutput output) {
  mixer::System_Create(&bank.system);
  mixer::System_Init(bank.system, kVirtualChannels,
                     output == AudioOutput::offline ? mixer::INIT_OFFLINE : mixer::INIT_NORMAL, nullptr);
  for (int band = 0; band < kBandCount; ++band) {
    ToneChannel& tone = bank.channels[band];
    tone.band = band;
    tone.frequency = kBandFrequencies[band];
    // Has to agree with the mute set at the end of this loop, because toggle works from this flag
    // and does not ask the mixer.
    tone.sounding = false;
    mixer::System_CreateDSPByType(bank.system, mixer::DSP_TYPE_OSCILLATOR, &tone.oscillator);
    mixer::DSP_SetParameter(tone.oscillator, mixer::OSCILLATOR_TYPE, mixer::WAVE_SINE);
    mixer::DSP_SetParameter(tone.oscillator, mixer::OSCILLATOR_RATE, static_cast<float>(tone.frequency));
    mixer::System_PlayDSP(bank.system, -1, tone.oscillator, true, &tone.channel);
    mixer::Channel_SetVolume(tone.channel, kStartLevel);
    mixer::DSP_SetParameter(tone.oscillator, mixer::OSCILLATOR_TYPE, mixer::WAVE_SINE);
    mixer::Channel_SetPaused(tone.channel, false);
    mixer::Channel_SetMute(tone.channel, true);
  }
}

void set_waveform(ToneBank& bank, int band, Waveform kind) {
  // Reaches the oscillator whether or not the band is muted, so a change made in silence is heard
  // at the next toggle.
  mixer::DSP_SetParameter(bank.channels[band].oscillator, mixer::OSCILLATOR_TYPE, waveform_value(kind));
}

void set_rate(ToneBank& bank, int band, float hz) {
  mixer::DSP_SetParameter(bank.channels[band].oscillator, mixer::OSCILLATOR_RATE, hz);
}

void set_level(ToneBank& bank, int band, float level) { mixer::Channel_SetVolume(bank.channels[band].channel, level); }

void toggle(ToneBank& bank, int band) {
  ToneChannel& tone = bank.channels[band];
  // The old state doubles as the new mute: a sounding band passes true and falls silent. The flag
  // must flip after this call, so that sounding stays the opposite of mute.
  mixer::Channel_SetMute(tone.channel, tone.sounding);
  tone.sounding = !tone.sounding;
}

void shutdown(ToneBank& bank) {
  for (ToneChannel& tone : bank.channels) mixer::DSP_Release(tone.oscillator);
  mixer::System_Close(bank.system);
  // The report reads from the system, so it has to come before the release. Coming after the
  // close, it covers the whole run.
  report_output(bank.system);
  mixer::System_Release(bank.system);
  // Only the system pointer is cleared. The oscillators and channels in the bank must not be used
  // again until start has replaced them.
  bank.system = nullptr;
}

}  // namespace raziz
