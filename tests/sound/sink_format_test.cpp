// The PulseAudio stream opens at the rate and in the format of the sink it really plays on, and follows that
// sink when it takes another. The private server has its 48 kHz float sink and, beside it, a 44.1 kHz 16-bit
// one: a stream on the second at the first's format would be resampled, and its float samples rounded without
// dither.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <optional>
#include <sstream>
#include <string>

#include "audio/device/stream_policy.h"
#include "tests/sound/pulse_server_test.h"

namespace raziz::test {
namespace {

constexpr const char* kSixteenBitSink = "raziz_s16";

class SinkFormat : public PulseServerTest {
 protected:
  void SetUp() override {
    PulseServerTest::SetUp();
    ASSERT_FALSE(server
                     ->pactl({"load-module", "module-null-sink", std::string("sink_name=") + kSixteenBitSink,
                              "rate=44100", "format=s16le", "channels=2"})
                     .empty());
  }
  void TearDown() override {
    ::unsetenv("PULSE_SINK");
    PulseServerTest::TearDown();
  }

  // Starts the bank and waits for its stream to be open on the server.
  void play() {
    start(bank, AudioOutput::device);
    ASSERT_TRUE(wait_until([&] { return output().device_open && stream_field("Sample Specification"); }, 10.0))
        << "api " << output().api;
  }

  // The sample format of a sink as the server lists it ("s16le 2ch 44100Hz").
  std::string sink_spec(const std::string& name) const {
    std::istringstream lines(server->pactl({"list", "short", "sinks"}));
    for (std::string line; std::getline(lines, line);) {
      std::istringstream fields(line);
      std::string index, sink, module, format, channels, rate;
      fields >> index >> sink >> module >> format >> channels >> rate;
      if (sink == name) return format + " " + channels + " " + rate;
    }
    return {};
  }

  // The program's stream plays at `spec`, and the stream was opened `opens` times on the way.
  void expect_stream_at(const std::string& spec, std::uint64_t opens) {
    EXPECT_TRUE(wait_until([&] { return stream_field("Sample Specification") == spec; }, 10.0))
        << "the stream plays at " << stream_field("Sample Specification").value_or("nothing") << ", not " << spec;
    EXPECT_EQ(std::to_string(output().sample_rate) + "Hz", spec.substr(spec.rfind(' ') + 1));
    EXPECT_EQ(output().opens, opens);
  }
  // The program's stream plays on the 16-bit sink at the sink's own format, so the server converts nothing. The
  // sink's rate may be either of its two: a stream that joins it idle at the other takes it there.
  void expect_on_the_sixteen_bit_sink(std::uint64_t opens) {
    const std::string spec = sink_spec(kSixteenBitSink);
    EXPECT_EQ(spec.rfind("s16le 2ch ", 0), 0u) << spec;
    expect_stream_at(spec, opens);
  }
};

// The user named the 16-bit sink for this program alone: the stream is opened there at its format at once,
// not first at the default sink's and then again.
TEST_F(SinkFormat, OpensAtTheFormatOfTheSinkTheUserNamed) {
  ::setenv("PULSE_SINK", kSixteenBitSink, 1);
  play();
  expect_on_the_sixteen_bit_sink(1);
}

// Moved to the 16-bit sink once, the program's stream is put back there by the server the next time the
// program starts, though the default sink is still the float one.
TEST_F(SinkFormat, OpensAtTheFormatOfTheSinkTheServerRestored) {
  ASSERT_FALSE(server->pactl({"load-module", "module-stream-restore"}).empty());
  play();
  expect_stream_at("float32le 2ch 48000Hz", 1);
  const std::string listing = program_stream();
  const std::string index = listing.substr(12, listing.find('\n') - 12);  // after "Sink Input #"
  server->pactl({"move-sink-input", index, kSixteenBitSink});
  expect_on_the_sixteen_bit_sink(2);
  shutdown(bank);
  bank = ToneBank{};
  play();
  expect_on_the_sixteen_bit_sink(1);
}

// The server changes an idle sink's rate for a stream that joins it at the sink's other rate. While the
// program's stream rests, it plays nothing, and another program playing at 48 kHz takes the 44.1 kHz sink
// to 48 kHz under it: the program's stream opens again at 48 kHz.
TEST_F(SinkFormat, FollowsItsSinkToAnotherRateTakenWhileItRests) {
  server->pactl({"set-default-sink", kSixteenBitSink});
  ASSERT_EQ(server->pactl({"get-default-sink"}), std::string(kSixteenBitSink) + "\n");
  play();
  expect_stream_at("s16le 2ch 44100Hz", 1);
  const double rest_s = static_cast<double>(device::kRestAfterNs) / 1e9;
  ASSERT_TRUE(wait_until([&] { return corked() == true; }, rest_s + 5.0)) << "the stream never rested";
  Player other(*server, kSixteenBitSink, "s16le", 48000);
  ASSERT_TRUE(other.start());
  ASSERT_TRUE(wait_until([&] { return sink_spec(kSixteenBitSink) == "s16le 2ch 48000Hz"; }, 10.0))
      << "the server kept the sink at " << sink_spec(kSixteenBitSink);
  expect_stream_at("s16le 2ch 48000Hz", 2);
  other.stop();
}

}  // namespace
}  // namespace raziz::test
