// Sine purity and level: THD+N on the float output, and volume v giving a peak of v.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "tests/signal/analysis.h"
#include "tests/signal/offline_mixer.h"

namespace raziz::test {
namespace {

constexpr int kRate = 48000;

// Started at 48 kHz; rendered at `rate` from the first blocks on, as for an output found to run at it.
std::vector<double> steady_tone(float waveform, float hz, float volume, int frames, int rate = kRate) {
  OfflineMixer mixer(kRate);
  mixer.add(waveform, hz, volume);
  mixer.skip(2 * mixer::kBlockFrames);
  mixer.follow(rate);
  mixer.skip(rate / 10);
  return mixer.render(frames);
}

// Everything that is not the fitted sinusoid counts: harmonics, noise, spurs and DC.
void expect_pure(int rate, std::initializer_list<float> rates) {
  for (float hz : rates) {
    const auto x = steady_tone(0.0f, hz, 0.9f, rate, rate);
    const SineFit fit = fit_sine(x, hz, rate);
    const double thdn = db(fit.residual_rms * fit.residual_rms / (fit.amplitude * fit.amplitude / 2.0));
    std::printf("sine %.1f Hz at 0.9, %d Hz: THD+N %.1f dB\n", hz, rate, thdn);
    EXPECT_LE(thdn, -140.0) << hz << " Hz at " << rate << " Hz";
    EXPECT_NEAR(fit.dc, 0.0, 1e-9) << hz << " Hz at " << rate << " Hz";
    EXPECT_NEAR(fit.amplitude, 0.9, 1e-5) << hz << " Hz at " << rate << " Hz";
  }
}

TEST(SinePurity, ThdPlusNoiseAtVolume09IsBelowMinus140dB) {
  expect_pure(kRate, {1000.0f, 997.3f, 20.0f, 3150.0f, 15000.0f, 23900.0f});
}

TEST(SinePurity, AtTheRateOfAnOutputFollowedFrom48kHz) {
  expect_pure(44100, {1000.0f, 997.3f, 20.0f, 3150.0f, 15000.0f, 22000.0f});
  expect_pure(96000, {1000.0f, 3150.0f, 40000.0f});
}

TEST(Level, SinePeakAndRmsFollowTheVolume) {
  for (float volume : {1.0f, 0.9f, 0.5f, 0.2f, 0.001f}) {
    // 1000 Hz at 48 kHz: 48 samples a cycle, so one second holds whole cycles and hits the peaks.
    const auto x = steady_tone(0.0f, 1000.0f, volume, kRate);
    double peak = 0.0, sum2 = 0.0;
    for (double v : x) {
      peak = std::max(peak, std::abs(v));
      sum2 += v * v;
    }
    const double rms = std::sqrt(sum2 / static_cast<double>(x.size()));
    const double rms_error_db = 20.0 * std::log10(rms / (volume / std::sqrt(2.0)));
    std::printf("volume %g: peak %.9g, RMS off by %.2e dB\n", volume, peak, rms_error_db);
    EXPECT_NEAR(peak, volume, volume * 1e-6);
    EXPECT_LE(std::abs(rms_error_db), 0.01);
  }
}

TEST(Level, SquareAndTrianglePeakAtTheVolume) {
  for (float waveform : {1.0f, 4.0f}) {
    for (float hz : {500.0f, 1000.0f, 3150.0f, 55.0f}) {
      const auto x = steady_tone(waveform, hz, 0.5f, kRate);
      double peak = 0.0;
      for (double v : x) peak = std::max(peak, std::abs(v));
      EXPECT_NEAR(peak, 0.5, 0.5 * 2e-3) << "waveform " << waveform << " at " << hz << " Hz";
    }
  }
}

}  // namespace
}  // namespace raziz::test
