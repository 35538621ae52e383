// RAZIZ_AUDIO_OUTPUT against a real server: a private PulseAudio server with a null sink, and no PipeWire
// server where the program would look for one. Each value opens its own backend or none, never another.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/mixer/mixer.h"
#include "tests/sound/pulse_server_test.h"

namespace raziz::test {
namespace {

class OutputSelection : public PulseServerTest {
 protected:
  void SetUp() override {
    PulseServerTest::SetUp();
    // PipeWire's library looks here for its server, and finds none.
    ::setenv("PIPEWIRE_RUNTIME_DIR", folder.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("PIPEWIRE_RUNTIME_DIR");
    PulseServerTest::TearDown();
  }

  // The output a system opens first with RAZIZ_AUDIO_OUTPUT set to `value`.
  static std::string opened_with(const char* value) {
    ::setenv("RAZIZ_AUDIO_OUTPUT", value, 1);
    mixer::System* system = nullptr;
    mixer::System_Create(&system);
    mixer::System_Init(system, 4, mixer::INIT_NORMAL, nullptr);
    mixer::OutputInfo info;
    wait_until(
        [&] {
          mixer::System_GetOutputInfo(system, &info);
          return std::string(info.api) != "none";
        },
        10.0);
    const std::string api = info.api;
    mixer::System_Close(system);
    mixer::System_Release(system);
    return api;
  }
};

TEST_F(OutputSelection, EachValueOpensItsOwnBackendOrNone) {
  struct Case {
    const char* value;
    std::vector<std::string> opens;
  };
  const std::vector<Case> cases = {
      {"pulse", {"pulse"}},
      {"null", {"null"}},
      // No PipeWire server: silence, not the PulseAudio server that is there.
      {"pipewire", {"null"}},
      // ALSA's default device may or may not lead to a server here; either way not through the server's backend.
      {"alsa", {"alsa", "null"}},
      // Unset: the table, whose first server present is PulseAudio.
      {"", {"pulse"}},
  };
  for (const Case& c : cases) {
    const std::string api = opened_with(c.value);
    std::printf("RAZIZ_AUDIO_OUTPUT=%s: %s\n", c.value, api.c_str());
    EXPECT_NE(std::find(c.opens.begin(), c.opens.end(), api), c.opens.end())
        << "RAZIZ_AUDIO_OUTPUT=" << c.value << " opened " << api;
  }
}

}  // namespace
}  // namespace raziz::test
