// The stream's rest against a real PulseAudio server: it stays awake through a run of clicks, so a device
// that loses the start of a sound while it wakes does not lose it again at every click, and rests (corked on
// the server) once every band has been off for the rest time. A click wakes it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "audio/device/stream_policy.h"
#include "audio/tone_bank.h"
#include "tests/sound/pulse_server_test.h"

namespace raziz::test {
namespace {

using Clock = std::chrono::steady_clock;

using StreamRest = PulseServerTest;

TEST_F(StreamRest, StaysAwakeThroughARunOfClicksThenRestsAndAClickWakesIt) {
  start(bank, AudioOutput::device);
  ASSERT_TRUE(wait_until([&] { return corked() == false; }, 10.0)) << "the stream never played";
  const auto rest = std::chrono::nanoseconds(device::kRestAfterNs);
  const double rest_s = std::chrono::duration<double>(rest).count();
  // A run of clicks with pauses: the stream never rests in between.
  for (int click = 0; click < 3; ++click) {
    toggle(bank, 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    toggle(bank, 3);
    std::this_thread::sleep_for(rest / 4);
    EXPECT_EQ(corked(), false) << "rested " << rest_s / 4 << " s after a click";
  }
  const auto silent_since = Clock::now();
  ASSERT_TRUE(wait_until([&] { return corked() == true; }, rest_s + 5.0))
      << "still playing " << std::chrono::duration<double>(Clock::now() - silent_since).count() << " s after";
  // Not before its time: the queue's 200 ms to 400 ms and the server's answer aside.
  EXPECT_GE(Clock::now() - silent_since, rest * 3 / 4 - std::chrono::milliseconds(400));
  toggle(bank, 3);
  EXPECT_TRUE(wait_until([&] { return corked() == false; }, 2.0)) << "a click did not wake the stream";
}

}  // namespace
}  // namespace raziz::test
