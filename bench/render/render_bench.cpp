// Render cost of the mixer with all nine bands sounding. The "realtime" counter is seconds of
// sound rendered per second of CPU: the target is at least 500 with any waveform mix.
#include <benchmark/benchmark.h>

#include <vector>

#include "audio/mixer/mixer.h"
#include "audio/mixer/render_queue.h"
#include "audio/mixer/system_state.h"
#include "audio/tone_bank.h"

namespace {

namespace mx = raziz::mixer;

// Builds an offline mixer with one oscillator playing per band, then times how fast it renders
// under different waveform mixes. Four cases share one path that renders straight into a buffer.
// The fifth renders through a queue that keeps history. Each reports the frames it rendered as a
// rate against CPU time.
constexpr int kRate = 48000;

// The array reference makes the length part of the type, so a nine-entry table compiles only while
// kBandCount is 9. The caller owns the returned system and must close and release it.
mx::System* nine_bands(const float (&waveforms)[raziz::kBandCount]) {
  mx::System* system = nullptr;
  mx::System_Create(&system);
  mx::System_Init(system, 32, mx::INIT_OFFLINE, nullptr);
  for (int band = 0; band < raziz::kBandCount; ++band) {
    mx::DSP* dsp = nullptr;
    mx::Channel* channel = nullptr;
    mx::System_CreateDSPByType(system, mx::DSP_TYPE_OSCILLATOR, &dsp);
    mx::DSP_SetParameter(dsp, mx::OSCILLATOR_TYPE, waveforms[band]);
    mx::DSP_SetParameter(dsp, mx::OSCILLATOR_RATE, static_cast<float>(raziz::kBandFrequencies[band]));
    mx::System_PlayDSP(system, -1, dsp, false, &channel);
    // Nine bands at 0.1 add up to 0.9 at most if each wave peaks at 1.
    mx::Channel_SetVolume(channel, 0.1f);
  }
  return system;
}

void report_realtime(benchmark::State& state, int frames_per_iteration) {
  // The cast comes first so that the division keeps fractions: 10 iterations of 48000 frames give
  // 10.0 seconds.
  const double seconds_rendered = static_cast<double>(state.iterations()) * frames_per_iteration / kRate;
  state.counters["realtime"] = benchmark::Counter(seconds_rendered, benchmark::Counter::kIsRate);
}

void render_nine(benchmark::State& state, const float (&waveforms)[raziz::kBandCount]) {
  mx::System* system = nine_bands(waveforms);
  // One second per iteration, in device-sized buffers.
  std::vector<float> buffer(2 * mx::kBlockFrames);
  // One pass outside the timed loop, so first-use costs stay out of the result.
  for (int i = 0; i < kRate / mx::kBlockFrames; ++i) mx::System_Render(system, buffer.data(), mx::kBlockFrames);
  for (auto _ : state) {
    for (int i = 0; i < kRate / mx::kBlockFrames; ++i) mx::System_Render(system, buffer.data(), mx::kBlockFrames);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  // Multiplying the truncated block count back counts only frames really rendered: blocks of 1024
  // would give 46 * 1024 = 47104, not 48000.
  report_realtime(state, (kRate / mx::kBlockFrames) * mx::kBlockFrames);
  mx::System_Close(system);
  mx::System_Release(system);
}

void NineSines(benchmark::State& state) {
  constexpr float w[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  render_nine(state, w);
}
void NineSquares(benchmark::State& state) {
  constexpr float w[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  render_nine(state, w);
}
void NineTriangles(benchmark::State& state) {
  constexpr float w[9] = {4, 4, 4, 4, 4, 4, 4, 4, 4};
  render_nine(state, w);
}
void NineMixed(benchmark::State& state) {
  // Each waveform gets three bands, spread from the first to the last.
  constexpr float w[9] = {0, 1, 4, 0, 1, 4, 0, 1, 4};
  render_nine(state, w);
}

// As a deep-queued stream renders: whole requests of about 195 ms, each block's state kept so the queue
// can be rendered again from it.
void NineSinesQueued(benchmark::State& state) {
  constexpr float w[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  mx::System* system = nine_bands(w);
  system->history.reserve(32, static_cast<int>(0.5 * kRate / mx::kBlockFrames));
  mx::RenderQueue queue(*system);
  queue.begin();
  // 0.195 * 48000 is 9360 frames, cut down to whole blocks.
  const int blocks = static_cast<int>(0.195 * kRate / mx::kBlockFrames);
  std::vector<float> buffer(static_cast<std::size_t>(2 * mx::kBlockFrames * blocks));
  for (auto _ : state) {
    queue.render(buffer.data(), blocks);
    // Playback trails the end by a fixed 4800, so the unplayed part does not grow with the
    // iterations.
    queue.played(queue.end() - 4800);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  report_realtime(state, blocks * mx::kBlockFrames);
  mx::System_Close(system);
  mx::System_Release(system);
}

// Process CPU time is what the rate counter divides by.
BENCHMARK(NineSines)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(NineSquares)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(NineTriangles)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(NineMixed)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(NineSinesQueued)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
