// The stream's rest against a real PulseAudio server: it stays awake through a run of clicks, so a device
// that loses the start of a sound while it wakes does not lose it again at every click, and rests (corked on
// the server) once every band has been off for the rest time, letting its sink wake rarely. A click wakes it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "audio/device/stream_policy.h"
#include "audio/tone_bank.h"
#include "tests/sound/pulse_server_test.h"

namespace raziz::test {
namespace {

using Clock = std::chrono::steady_clock;

class StreamRest : public PulseServerTest {
 protected:
  // The latency the sink is configured for (what the streams on it ask), in ms; nothing when not listed.
  std::optional<double> sink_configured_ms() const {
    std::istringstream lines(server->pactl({"list", "sinks"}));
    for (std::string line; std::getline(lines, line);) {
      const std::size_t at = line.find("configured ");
      if (line.find("Latency:") != std::string::npos && at != std::string::npos)
        return std::stod(line.substr(at + 11)) / 1000.0;
    }
    return std::nullopt;
  }
};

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
  // Resting, the stream no longer holds the sink at its short playing buffer, which woke it every few ms.
  EXPECT_TRUE(wait_until([&] { return sink_configured_ms().value_or(0) >= 100.0; }, 2.0))
      << "the sink is still configured for " << sink_configured_ms().value_or(-1) << " ms while the stream rests";
  toggle(bank, 3);
  EXPECT_TRUE(wait_until([&] { return corked() == false; }, 2.0)) << "a click did not wake the stream";
  EXPECT_TRUE(wait_until([&] { return sink_configured_ms().value_or(1e9) <= 20.0; }, 2.0))
      << "awake, the sink stays configured for " << sink_configured_ms().value_or(-1) << " ms";
}

}  // namespace
}  // namespace raziz::test
