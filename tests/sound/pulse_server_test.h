#pragma once
// A test with a private PulseAudio server of its own (pulse_server.h) in a fresh folder, which the
// program's streams reach through PULSE_SERVER. The folder is kept when the test fails, for the server's log.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/sound/pulse_server.h"

namespace raziz::test {

class PulseServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/raziz-sound-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
    server = std::make_unique<PulseServer>(folder);
    ASSERT_TRUE(server->start()) << "pulseaudio did not start; see " << folder << "/pulseaudio.log";
    ::setenv("PULSE_SERVER", server->server().c_str(), 1);
  }
  void TearDown() override {
    server.reset();
    ::unsetenv("PULSE_SERVER");
    ::unsetenv("RAZIZ_AUDIO_OUTPUT");
    if (!HasFailure()) std::filesystem::remove_all(folder);
  }

  std::string folder;
  std::unique_ptr<PulseServer> server;
};

}  // namespace raziz::test
