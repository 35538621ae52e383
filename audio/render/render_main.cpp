// raziz-render: renders tones through the mixer library into a file or standard output.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/mixer/mixer.h"
#include "audio/render/render_args.h"
#include "audio/render/sample_sink.h"
#include "audio/render/utf8_arguments.h"
#include "raziz/version.h"

namespace mx = raziz::mixer;

namespace {

// One line on standard error; every one points at the usage, whatever went wrong.
int fail(int status, const std::string& message) {
  std::fprintf(stderr, "raziz-render: %s; see --help\n", message.c_str());
  return status;
}

}  // namespace

// Exits with 2 when the command line or the choice of output is refused, 1 when the output cannot
// be opened or written, and 0 otherwise.
int main(int argc, char** argv) {
  const std::vector<std::string> args = raziz::utf8_arguments(argc, argv);
  std::string error;
  const auto options = raziz::parse_render_args(args, error);
  if (!options) return fail(2, error);
  if (options->help) {
    std::fputs(raziz::kRenderUsage, stdout);
    return 0;
  }
  if (options->version) {
    std::puts("raziz-render " RAZIZ_VERSION);
    return 0;
  }
  if (options->wav_path.empty() && raziz::SampleSink::standard_output_is_terminal())
    return fail(2, "standard output is a terminal: give --wav FILE or send the raw samples to a file or pipe");

  // 64 bits are needed: a day at 384000 Hz is 33177600000 frames. A very short time can round to 0
  // frames, and the render loop is then skipped.
  const auto frames = static_cast<std::uint64_t>(std::llround(options->seconds * options->rate));
  // The WAV header is written here with the final frame count, so the loop below has to deliver
  // exactly that many. Opening before the mixer is created leaves nothing to release on failure.
  raziz::SampleSink sink(options->wav_path, options->rate, frames);
  if (!sink.ok()) return fail(1, "--wav: cannot write '" + options->wav_path + "'");

  mx::System* system = nullptr;
  mx::System_Create(&system);
  mx::System_SetSoftwareFormat(system, options->rate);
  // With no tones the mixer is still asked for one channel.
  mx::System_Init(system, std::max<int>(1, static_cast<int>(options->tones.size())), mx::INIT_OFFLINE, nullptr);
  std::vector<mx::Channel*> channels;
  for (const raziz::ToneSpec& tone : options->tones) {
    mx::DSP* dsp = nullptr;
    mx::Channel* channel = nullptr;
    mx::System_CreateDSPByType(system, mx::DSP_TYPE_OSCILLATOR, &dsp);
    mx::DSP_SetParameter(dsp, mx::OSCILLATOR_TYPE, tone.waveform);
    mx::DSP_SetParameter(dsp, mx::OSCILLATOR_RATE, tone.hz);
    mx::System_PlayDSP(system, -1, dsp, true, &channel);
    mx::Channel_SetVolume(channel, tone.level);
    // Unpaused only once its waveform, rate and volume are set.
    mx::Channel_SetPaused(channel, false);
    channels.push_back(channel);
  }

  std::vector<std::uint64_t> toggles;
  for (double t : options->toggles) toggles.push_back(static_cast<std::uint64_t>(std::llround(t * options->rate)));
  // The loop below consumes the toggles in time order, while the command line may give them in any
  // order.
  std::sort(toggles.begin(), toggles.end());

  constexpr int kChunk = 4096;
  std::vector<float> buffer(2 * kChunk);
  std::uint64_t done = 0;
  std::size_t next_toggle = 0;
  while (done < frames) {
    // Applies each toggle due by now, so two at the same frame cancel out and one at 0 acts before
    // the first block. One at or past the end is not reached.
    while (next_toggle < toggles.size() && toggles[next_toggle] <= done) {
      for (mx::Channel* channel : channels) {
        bool mute = false;
        mx::Channel_GetMute(channel, &mute);
        mx::Channel_SetMute(channel, !mute);
      }
      ++next_toggle;
    }
    std::uint64_t end = std::min<std::uint64_t>(frames, done + kChunk);
    // Ends the block on the next toggle, so a mute changes on its exact frame. With a toggle at
    // 5000 the blocks are 4096 and 904 frames, then the flip. That toggle is later than done, so a
    // block is never empty.
    if (next_toggle < toggles.size()) end = std::min(end, toggles[next_toggle]);
    const int n = static_cast<int>(end - done);
    mx::System_Render(system, buffer.data(), n);
    sink.write(buffer.data(), n);
    done = end;
  }
  mx::System_Close(system);
  mx::System_Release(system);
  // Called explicitly because the destructor discards the result. Earlier write failures, and
  // those that show up only on flushing or closing, are reported here.
  if (!sink.finish())
    return fail(1, (options->wav_path.empty() ? std::string("standard output") : "'" + options->wav_path + "'") +
                       ": write failed");
  return 0;
}
