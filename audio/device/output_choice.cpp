/*
 * Turns a wanted name into the backends to try, from one table that lists both systems' backends
 * and flags those of the system built for.
 */
#include "audio/device/output_choice.h"

#include <string_view>

namespace raziz::device {
namespace {

struct Backend {
  DeviceApi api;
  const char* name;
  bool on_this_system;
};

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// In the order they are tried.
constexpr Backend kBackends[] = {
    {DeviceApi::pipewire, "pipewire", !kWindows},
    {DeviceApi::pulse, "pulse", !kWindows},
    {DeviceApi::alsa, "alsa", !kWindows},
    {DeviceApi::wasapi, "wasapi", kWindows},
    {DeviceApi::directsound, "directsound", kWindows},
};

}  // namespace

const char* api_name(DeviceApi api) {
  for (const Backend& backend : kBackends)
    if (backend.api == api) return backend.name;
  return "unknown";
}

std::vector<DeviceApi> outputs_to_try(std::string_view wanted) {
  // An empty list makes the keeper open the null stream and never retry devices.
  if (wanted == "null") return {};
  // A name matches whatever on_this_system says: "wasapi" on Linux gives {wasapi}, which
  // open_output() answers with nullptr.
  for (const Backend& backend : kBackends)
    if (wanted == backend.name) return {backend.api};
  std::vector<DeviceApi> all;
  for (const Backend& backend : kBackends)
    if (backend.on_this_system) all.push_back(backend.api);
  return all;
}

}  // namespace raziz::device
