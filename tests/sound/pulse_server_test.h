#pragma once
// A test with a private PulseAudio server of its own (pulse_server.h) in a fresh folder, which the
// program's streams reach through PULSE_SERVER, and a tone bank that plays through it once started. The
// folder is kept when the test fails, for the server's log.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "audio/mixer/mixer.h"
#include "audio/tone_bank.h"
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
    ::setenv("RAZIZ_AUDIO_OUTPUT", "pulse", 1);
  }
  void TearDown() override {
    if (bank.system) shutdown(bank);
    server.reset();
    ::unsetenv("PULSE_SERVER");
    ::unsetenv("RAZIZ_AUDIO_OUTPUT");
    if (!HasFailure()) std::filesystem::remove_all(folder);
  }

  // The server's listing of the program's stream, from its "Sink Input #" on; empty while there is none.
  std::string program_stream() const {
    const std::string listing = server->pactl({"list", "sink-inputs"});
    const std::string head = "Sink Input #";
    for (std::size_t at = listing.find(head); at != std::string::npos;) {
      const std::size_t next = listing.find(head, at + 1);
      std::string block = listing.substr(at, next == std::string::npos ? std::string::npos : next - at);
      if (block.find("application.name = \"Raziz\"") != std::string::npos) return block;
      at = next;
    }
    return {};
  }
  // A line's value in the program's stream's listing ("Corked"); nothing while the server shows no such stream.
  std::optional<std::string> stream_field(const std::string& name) const {
    const std::string block = program_stream();
    const std::size_t at = block.find("\t" + name + ": ");
    if (at == std::string::npos) return std::nullopt;
    const std::size_t from = at + name.size() + 3;
    return block.substr(from, block.find('\n', from) - from);
  }

  // The program's stream's sample format as the server lists it ("s16le 2ch 44100Hz"), found by the shape of
  // its value; nothing while the server shows no such stream.
  std::optional<std::string> stream_format() const {
    std::istringstream lines(program_stream());
    for (std::string line; std::getline(lines, line);) {
      const std::size_t colon = line.find(": ");
      if (colon == std::string::npos) continue;
      std::istringstream fields(line.substr(colon + 2));
      std::string format, channels, rate, more;
      fields >> format >> channels >> rate;
      const bool shaped = !format.empty() && channels.size() > 2 && rate.size() > 2 && channels.ends_with("ch") &&
                          rate.ends_with("Hz") && channels.find_first_not_of("0123456789") == channels.size() - 2 &&
                          rate.find_first_not_of("0123456789") == rate.size() - 2 && !(fields >> more);
      if (shaped) return format + " " + channels + " " + rate;
    }
    return std::nullopt;
  }

  // Whether the program's stream is corked on the server; nothing while the server shows no stream.
  std::optional<bool> corked() const {
    const std::optional<std::string> value = stream_field("Corked");
    if (!value) return std::nullopt;
    return *value == "yes";
  }

  mixer::OutputInfo output() const {
    mixer::OutputInfo info;
    mixer::System_GetOutputInfo(bank.system, &info);
    return info;
  }

  std::string folder;
  std::unique_ptr<PulseServer> server;
  ToneBank bank;
};

}  // namespace raziz::test
