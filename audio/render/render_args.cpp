/*
 * Turns the command line into a RenderOptions, or into one line of error text. The parser walks
 * the arguments once, left to right, and stops at the first bad one. Numbers all go through one
 * strict reader, and a tone is split into its three fields before it is stored. Repeated --tone
 * and --toggle arguments accumulate, while for the other valued options the last one wins.
 */
#include "audio/render/render_args.h"

#include <charconv>
#include <cmath>

namespace raziz {

const char* const kRenderUsage =
    "usage: raziz-render [--rate HZ] [--seconds S] [--tone HZ:WAVE:LEVEL]... [--toggle T]... [--wav FILE]\n"
    "       raziz-render --help | --version\n"
    "  Renders tones through the mixer. WAVE is sine, square or triangle, LEVEL from 0 to 1 (full\n"
    "  scale); each tone plays on its own channel, unmuted from the start; each --toggle T flips every\n"
    "  channel's mute at T seconds. --rate is 8000 to 384000 Hz (48000), --seconds above 0 up to 86400 (1).\n"
    "  --wav writes a 32-bit float WAV file (RF64 past 4 GiB); without it, raw float32 little-endian\n"
    "  interleaved stereo goes to standard output, which must not be a terminal.\n";

namespace {

// These limits are also written out in the error messages, and the seconds limit in the usage
// text, so they have to change together.
constexpr int kMaxTones = 4096;
constexpr double kMaxSeconds = 86400.0;

std::optional<double> number(const std::string& text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be a number: "48000x" stops early, an empty text sets ec, and "inf" or
  // "nan", which from_chars accepts, fail the finite test.
  if (ec != std::errc{} || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// On failure returns nothing and sets expected to what the value should have been.
std::optional<ToneSpec> tone(const std::string& text, std::string& expected) {
  // Set before any check, so that each early return already has its message; only the level's
  // range replaces it.
  expected = "HZ:WAVE:LEVEL with WAVE sine, square or triangle";
  const auto first = text.find(':');
  if (first == std::string::npos) return std::nullopt;
  const auto second = text.find(':', first + 1);
  if (second == std::string::npos) return std::nullopt;
  const auto hz = number(text.substr(0, first));
  // For "440:square:0.5" the colons are at 3 and 10, which leaves the 6 characters from 4. A third
  // colon would end up in the level text and fail there as a number.
  const std::string wave = text.substr(first + 1, second - first - 1);
  const auto level = number(text.substr(second + 1));
  // The bound keeps the later cast to float finite. A negative frequency is let through.
  if (!hz || !level || std::abs(*hz) > 1e30) return std::nullopt;
  ToneSpec parsed;
  if (wave == "sine") parsed.waveform = 0.0f;
  else if (wave == "square") parsed.waveform = 1.0f;
  else if (wave == "triangle") parsed.waveform = 4.0f;
  else return std::nullopt;
  // The mixer would clamp a level above 1 to full scale: 50 meant as a percent must not pass for it.
  if (*level < 0 || *level > 1) {
    expected = "a LEVEL from 0 to 1 (full scale)";
    return std::nullopt;
  }
  parsed.hz = static_cast<float>(*hz);
  parsed.level = static_cast<float>(*level);
  return parsed;
}

}  // namespace

std::optional<RenderOptions> parse_render_args(std::span<const std::string> args, std::string& error) {
  RenderOptions options;
  // The bare nullopt converts to the function's return type, so a caller can set the error and
  // return in one statement.
  auto fail = [&](const std::string& name, const std::string& value, const char* expected) {
    error = name + ": expected " + expected + ", got '" + value + "'";
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (name == "--help" || name == "-h") {
      // Parsing goes on, so a bad argument after --help is still an error.
      options.help = true;
      continue;
    }
    if (name == "--version") {
      options.version = true;
      continue;
    }
    if (name != "--rate" && name != "--seconds" && name != "--tone" && name != "--toggle" && name != "--wav") {
      error = name + ": unknown argument";
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      error = name + ": missing value";
      return std::nullopt;
    }
    // The next argument is taken whatever it looks like: "--wav --help" names a file "--help".
    // Advancing i here keeps the loop from reading the value as an option.
    const std::string& value = args[++i];
    if (name == "--rate") {
      const auto v = number(value);
      // Comparing with the floor allows other spellings of a whole number, such as 4.8e4, and the
      // range is checked before the cast to int.
      if (!v || *v != std::floor(*v) || *v < 8000 || *v > 384000)
        return fail(name, value, "a whole number of Hz from 8000 to 384000");
      options.rate = static_cast<int>(*v);
    } else if (name == "--seconds") {
      const auto v = number(value);
      if (!v || *v <= 0 || *v > kMaxSeconds) return fail(name, value, "seconds above 0, at most 86400");
      options.seconds = *v;
    } else if (name == "--tone") {
      std::string expected;
      const auto parsed = tone(value, expected);
      if (!parsed) return fail(name, value, expected.c_str());
      if (options.tones.size() >= static_cast<std::size_t>(kMaxTones)) {
        error = name + ": at most 4096 tones";
        return std::nullopt;
      }
      options.tones.push_back(*parsed);
    } else if (name == "--toggle") {
      const auto v = number(value);
      // Times are neither sorted nor compared with --seconds here, as --seconds may still follow.
      if (!v || *v < 0 || *v > kMaxSeconds) return fail(name, value, "a time in seconds from 0 to 86400");
      options.toggles.push_back(*v);
    } else {
      if (value.empty()) return fail(name, value, "a file name");
      options.wav_path = value;
    }
  }
  return options;
}

}  // namespace raziz
