// raziz-render's command line: what it accepts, and the one-line errors for what it does not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/render/render_args.h"

namespace raziz::test {
namespace {

// Takes the arguments by value so that a test can write them as a braced list. The result is empty
// when the line is refused, and error then holds the message.
std::optional<RenderOptions> parse(std::vector<std::string> args, std::string& error) {
  return parse_render_args(args, error);
}

TEST(RenderArgs, DefaultsAndAFullCommandLine) {
  std::string error;
  const auto defaults = parse({}, error);
  // Stops the test here if parsing failed, since the lines below read through the optional.
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->rate, 48000);
  EXPECT_EQ(defaults->seconds, 1.0);
  EXPECT_TRUE(defaults->tones.empty());
  EXPECT_TRUE(defaults->wav_path.empty());

  const auto full = parse({"--rate", "44100", "--seconds", "2.5", "--tone", "1000:sine:0.5", "--tone", "630:square:1",
                           "--tone", "3150:triangle:0", "--toggle", "0.5", "--toggle", "1", "--wav", "out.wav"},
                          error);
  ASSERT_TRUE(full) << error;
  EXPECT_EQ(full->rate, 44100);
  EXPECT_EQ(full->seconds, 2.5);
  ASSERT_EQ(full->tones.size(), 3u);
  EXPECT_EQ(full->tones[0].hz, 1000.0f);
  // The waveform is kept as the number the oscillator parameter takes: sine 0, square 1, triangle
  // 4.
  EXPECT_EQ(full->tones[0].waveform, 0.0f);
  EXPECT_EQ(full->tones[0].level, 0.5f);
  EXPECT_EQ(full->tones[1].waveform, 1.0f);
  EXPECT_EQ(full->tones[1].level, 1.0f);
  EXPECT_EQ(full->tones[2].waveform, 4.0f);
  // Repeated options add up in the order given; a later one does not replace an earlier one.
  EXPECT_EQ(full->toggles, (std::vector<double>{0.5, 1.0}));
  EXPECT_EQ(full->wav_path, "out.wav");
}

// Each row pairs a command line with the text its error must begin with: the option at fault, or
// the stray word itself when it is no option at all, as with 1000.
TEST(RenderArgs, BadArgumentsAreNamedInOneLine) {
  const struct {
    std::vector<std::string> args;
    const char* named;
  } cases[] = {
      {{"--rate"}, "--rate"},
      {{"--rate", "abc"}, "--rate"},
      {{"--rate", "44100.5"}, "--rate"},
      {{"--rate", "100"}, "--rate"},
      {{"--rate", "1e9"}, "--rate"},
      {{"--seconds", "0"}, "--seconds"},
      {{"--seconds", "-1"}, "--seconds"},
      {{"--seconds", "nan"}, "--seconds"},
      {{"--seconds", "inf"}, "--seconds"},
      {{"--seconds", "1x"}, "--seconds"},
      {{"--tone", "1000:sine"}, "--tone"},
      {{"--tone", "1000:saw:1"}, "--tone"},
      {{"--tone", "abc:sine:1"}, "--tone"},
      {{"--tone", "1000:sine:"}, "--tone"},
      {{"--tone", "1000:sine:1:2"}, "--tone"},
      {{"--tone", ":sine:1"}, "--tone"},
      {{"--tone", "1000:sine:50"}, "--tone"},
      {{"--tone", "1000:sine:1.0001"}, "--tone"},
      {{"--tone", "1000:sine:-0.5"}, "--tone"},
      {{"--toggle", "-1"}, "--toggle"},
      {{"--toggle", ""}, "--toggle"},
      {{"--wav", ""}, "--wav"},
      {{"--wav"}, "--wav"},
      {{"--volume", "1"}, "--volume"},
      {{"1000"}, "1000"},
  };
  for (const auto& c : cases) {
    // A new string for each row, so a message left by the row before cannot satisfy the checks.
    std::string error;
    EXPECT_FALSE(parse(c.args, error)) << c.named;
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(error.rfind(c.named, 0), 0u) << "error '" << error << "' should start with " << c.named;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(RenderArgs, ALevelBeyondFullScaleIsRefusedNotClamped) {
  std::string error;
  // Both ends of the range are accepted; the table above has 1.0001 refused just past the upper
  // one.
  for (const char* level : {"0", "0.5", "1"}) {
    const auto accepted = parse({"--tone", std::string("1000:sine:") + level}, error);
    ASSERT_TRUE(accepted) << level << ": " << error;
  }
  // The valid option after the bad tone does not rescue the line. The message must quote the whole
  // tone as typed and state the range, so the user sees what to change.
  EXPECT_FALSE(parse({"--tone", "500:square:50", "--seconds", "2"}, error));
  EXPECT_NE(error.find("'500:square:50'"), std::string::npos) << error;
  EXPECT_NE(error.find("0 to 1"), std::string::npos) << error;
}

TEST(RenderArgs, HelpAndVersionAreFlags) {
  std::string error;
  // Either flag is enough by itself: parsing succeeds with no tone or other option given, and
  // acting on the flag is left to the caller.
  const auto version = parse({"--version"}, error);
  ASSERT_TRUE(version) << error;
  EXPECT_TRUE(version->version);
  EXPECT_FALSE(version->help);
  const auto help = parse({"-h"}, error);
  ASSERT_TRUE(help) << error;
  EXPECT_TRUE(help->help);
}

}  // namespace
}  // namespace raziz::test
