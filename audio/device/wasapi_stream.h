#pragma once
// Windows only: the default output through WASAPI in shared mode, carrying float samples to the mix.
#include <windows.h>

#include <audiopolicy.h>
#include <mmdeviceapi.h>

#include <memory>

#include "audio/device/output_choice.h"

namespace raziz::device {

// The audio session every stream of the program joins: one entry in the volume mixer, whose volume holds
// when the stream is opened again (after a device fails or the default output changes).
constexpr GUID kSessionGuid = {0xf16f69d1, 0xb7d8, 0x4f5b, {0x84, 0x59, 0xf6, 0x14, 0x38, 0x1b, 0xa8, 0xd8}};

// open_wasapi_stream (output_choice.h) opens and starts it; nullptr where WASAPI is missing or refuses the
// format.

// Tells the session the name and icon the system's per-program volume list shows for the program's sound,
// rather than the executable's file name: "Raziz" and the executable's own icon resource.
void describe_session(IAudioSessionControl& session);

// The stream's listener for changes of the system's default output, as the system calls it; nullptr for a
// stream of another kind. For tests, which play a change wine cannot make.
IMMNotificationClient* default_device_listener(OutputStream& stream);

}  // namespace raziz::device
