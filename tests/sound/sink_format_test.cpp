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
    add_sixteen_bit_sink();
  }
  void add_sixteen_bit_sink() {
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
    ASSERT_TRUE(wait_until([&] { return output().device_open && stream_format(); }, 10.0)) << "api " << output().api;
  }

  // The sample format of a sink as the server lists it ("s16le 2ch 44100Hz").
  std::string sink_format(const std::string& name) const {
    std::istringstream lines(server->pactl({"list", "short", "sinks"}));
    for (std::string line; std::getline(lines, line);) {
      std::istringstream fields(line);
      std::string index, sink, module, format, channels, rate;
      fields >> index >> sink >> module >> format >> channels >> rate;
      if (sink == name) return format + " " + channels + " " + rate;
    }
    return {};
  }

  // The program's stream plays at `format_listed`, and the stream was opened `opens` times on the way.
  void expect_stream_at(const std::string& format_listed, std::uint64_t opens) {
    EXPECT_TRUE(wait_until([&] { return stream_format() == format_listed; }, 10.0))
        << "the stream plays at " << stream_format().value_or("nothing") << ", not " << format_listed;
    EXPECT_EQ(std::to_string(output().sample_rate) + "Hz", format_listed.substr(format_listed.rfind(' ') + 1));
    EXPECT_EQ(output().opens, opens);
  }
  // The program's stream plays on the 16-bit sink at the sink's own format, so the server converts nothing. The
  // sink's rate may be either of its two: a stream that joins it idle at the other takes it there.
  void expect_on_the_sixteen_bit_sink(std::uint64_t opens) {
    const std::string format_listed = sink_format(kSixteenBitSink);
    EXPECT_EQ(format_listed.rfind("s16le 2ch ", 0), 0u) << format_listed;
    expect_stream_at(format_listed, opens);
  }

  // The 16-bit sink is the default; the program's stream plays on it, rests (corked, it plays nothing), and
  // another program starts on the idle sink at `format` and 48 kHz, which the server takes the sink to
  // (`format_listed`): the program's stream opens again at the sink's new rate and format.
  void expect_followed_while_resting(const std::string& format, const std::string& format_listed) {
    server->pactl({"set-default-sink", kSixteenBitSink});
    ASSERT_EQ(server->pactl({"get-default-sink"}), std::string(kSixteenBitSink) + "\n");
    play();
    expect_stream_at("s16le 2ch 44100Hz", 1);
    const double rest_s = static_cast<double>(device::kRestAfterNs) / 1e9;
    ASSERT_TRUE(wait_until([&] { return corked() == true; }, rest_s + 5.0)) << "the stream never rested";
    Player other(*server, kSixteenBitSink, format, 48000);
    ASSERT_TRUE(other.start());
    ASSERT_TRUE(wait_until([&] { return sink_format(kSixteenBitSink) == format_listed; }, 10.0))
        << "the server kept the sink at " << sink_format(kSixteenBitSink);
    expect_stream_at(format_listed, 2);
    other.stop();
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

// Another program at the sink's other rate (its alternate, 48 kHz) takes it there.
TEST_F(SinkFormat, FollowsItsSinkToAnotherRateTakenWhileItRests) {
  expect_followed_while_resting("s16le", "s16le 2ch 48000Hz");
}

// A server that avoids resampling takes an idle sink to another program's rate and format alike: the 16-bit
// sink turns float, and the stream stops dithering to 16 bits.
TEST_F(SinkFormat, FollowsItsSinkToAnotherFormatTakenWhileItRests) {
  server->stop();
  server->configure("avoid-resampling = yes\n");
  ASSERT_TRUE(server->start());
  add_sixteen_bit_sink();
  expect_followed_while_resting("float32le", "float32le 2ch 48000Hz");
}

}  // namespace
}  // namespace raziz::test
