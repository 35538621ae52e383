// Which backends RAZIZ_AUDIO_OUTPUT's values choose, and in which order the program tries them unset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/device/output_choice.h"

namespace raziz::test {
namespace {

using device::DeviceApi;

TEST(OutputChoice, EachNameChoosesItsBackendAloneAndNullChoosesNone) {
  struct Case {
    std::string wanted;
    std::vector<DeviceApi> tried;
  };
  const std::vector<Case> cases = {
      {"pipewire", {DeviceApi::pipewire}},
      {"pulse", {DeviceApi::pulse}},
      {"alsa", {DeviceApi::alsa}},
      {"wasapi", {DeviceApi::wasapi}},
      {"directsound", {DeviceApi::directsound}},
      {"null", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(device::outputs_to_try(c.wanted), c.tried) << c.wanted;
    // The name a stream reports is the name that chooses it.
    if (!c.tried.empty()) { EXPECT_EQ(device::api_name(c.tried[0]), c.wanted); }
  }
}

TEST(OutputChoice, UnsetOrUnknownTriesThisSystemsTableInOrder) {
#ifdef _WIN32
  const std::vector<DeviceApi> table = {DeviceApi::wasapi, DeviceApi::directsound};
#else
  const std::vector<DeviceApi> table = {DeviceApi::pipewire, DeviceApi::pulse, DeviceApi::alsa};
#endif
  for (const char* wanted : {"", "Pulse", "jack", " pulse", "nul"})
    EXPECT_EQ(device::outputs_to_try(wanted), table) << wanted;
}

}  // namespace
}  // namespace raziz::test
