// Opens a backend of output_choice.h's table. Apart from the table itself: the RtAudio module names its
// streams from the table but opens none of the others.
#include "audio/device/output_choice.h"

namespace raziz::device {

std::unique_ptr<OutputStream> open_output(DeviceApi api, const StreamRequest& request) {
  switch (api) {
    case DeviceApi::pipewire: return open_pipewire_stream(request);
    case DeviceApi::pulse: return open_pulse_stream(request);
    case DeviceApi::wasapi: return open_wasapi_stream(request);
    case DeviceApi::alsa:
    case DeviceApi::directsound: return open_rtaudio_stream(api, request);
  }
  return nullptr;
}

#ifndef RAZIZ_HAVE_PIPEWIRE
std::unique_ptr<OutputStream> open_pipewire_stream(const StreamRequest&) { return nullptr; }
#endif
#ifndef RAZIZ_HAVE_PULSE
std::unique_ptr<OutputStream> open_pulse_stream(const StreamRequest&) { return nullptr; }
#endif
#ifndef _WIN32
std::unique_ptr<OutputStream> open_wasapi_stream(const StreamRequest&) { return nullptr; }
#endif

}  // namespace raziz::device
