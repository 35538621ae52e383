#pragma once
// Which outputs the program tries, in which order, and how each is opened: the one table of backends.
//
// Linux: PipeWire's own stream, then PulseAudio (a deep queue rewritten on every change), then ALSA through
// RtAudio. Windows: WASAPI (float to the mix), then DirectSound through RtAudio (16 bits, dithered). With
// none open, the null stream keeps time silently. RAZIZ_AUDIO_OUTPUT names one of them to try alone.
#include <memory>
#include <string_view>
#include <vector>

#include "audio/device/output_stream.h"

namespace raziz::device {

enum class DeviceApi { pipewire, pulse, alsa, wasapi, directsound };

// The name RAZIZ_AUDIO_OUTPUT takes and a stream's api() reports.
const char* api_name(DeviceApi api);

// The outputs to try, in order, for RAZIZ_AUDIO_OUTPUT's value: one backend for its name (on the system it
// belongs to), none for "null", the whole table for anything else (unset or empty included).
std::vector<DeviceApi> outputs_to_try(std::string_view wanted);

// Opens and starts the default output of the backend; nullptr where it is missing or will not open.
std::unique_ptr<OutputStream> open_output(DeviceApi api, const StreamRequest& request);

// The backends' own entry points, each nullptr where its server, library or device is missing.
std::unique_ptr<OutputStream> open_pipewire_stream(const StreamRequest& request);
std::unique_ptr<OutputStream> open_pulse_stream(const StreamRequest& request);
std::unique_ptr<OutputStream> open_rtaudio_stream(DeviceApi api, const StreamRequest& request);
std::unique_ptr<OutputStream> open_wasapi_stream(const StreamRequest& request);
// A stream with no device: renders in real time into a scratch buffer, so the mixer's ramps and fades keep
// their timing while the program runs silent. Never fails.
std::unique_ptr<OutputStream> open_null_stream(const StreamRequest& request);

}  // namespace raziz::device
