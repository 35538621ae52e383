// The sine oscillator's inner loop: rotating phasors, eight samples to a step, started from the exact phase
// of each block. Any slip in the lanes, the leftover samples or the turn kept between blocks is a wrong
// sample, far above the loop's own rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "audio/mixer/oscillator.h"

namespace raziz::test {

using namespace raziz::mixer;
namespace {

// The reference itself is no better: 256 samples near half the sample rate take the angle to about 800,
// whose last bit is 1e-13.
constexpr double kTolerance = 3e-13;

double worst_error(double phase, const SineTurn& turn, int frames) {
  std::vector<double> out(static_cast<std::size_t>(frames) + 1, 99.0);
  render_sine(phase, turn, frames, out.data());
  EXPECT_EQ(out[static_cast<std::size_t>(frames)], 99.0) << "wrote past the block";
  double worst = 0.0;
  for (int i = 0; i < frames; ++i) {
    const double expected = std::sin(2.0 * std::numbers::pi * (wrap_phase(phase) + i * turn.increment));
    worst = std::max(worst, std::abs(out[static_cast<std::size_t>(i)] - expected));
  }
  return worst;
}

TEST(Sine, EverySampleOfABlockIsTheSineOfItsPhase) {
  const double increments[] = {500.0 / 48000, 1000.0 / 48000, 3150.0 / 48000, 1e-6, 0.4999};
  const double phases[] = {0.0, 0.25, 0.9999999, -3.3, 12345.678};
  const int lengths[] = {1, 3, 4, 7, 8, 13, 64, 256};
  SineTurn turn;  // one, aimed at each increment in turn, as a channel's is when its rate changes
  for (double increment : increments) {
    turn.aim(increment);
    for (double phase : phases)
      for (int frames : lengths)
        EXPECT_LT(worst_error(phase, turn, frames), kTolerance)
            << "increment " << increment << " phase " << phase << " frames " << frames;
  }
}

}  // namespace
}  // namespace raziz::test
