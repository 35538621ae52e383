#pragma once
// What the desktop's sound settings show and remember every stream of the program by, whatever its server.
// No media role: a server's stream-restore would key on it first, sharing one remembered device among every
// program of that role.
#include "raziz/version.h"

namespace raziz::device {

inline constexpr const char* kApplicationName = "Raziz";
inline constexpr const char* kApplicationId = RAZIZ_APP_ID;
inline constexpr const char* kApplicationIcon = RAZIZ_ICON_NAME;
inline constexpr const char* kStreamName = "Test tones";

}  // namespace raziz::device
