#include "audio/mixer/oscillator.h"

#include <cmath>
#include <numbers>

namespace raziz::mixer {

// On x86-64 Linux the two inner loops also get an AVX2/FMA build, picked at load time on CPUs that
// have it; elsewhere they are plain SSE2.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__)
#define RAZIZ_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define RAZIZ_VECTOR_CLONES
#endif

double wrap_phase(double phase) {
  const double r = phase - std::floor(phase);
  return r < 1.0 ? r : 0.0;
}

namespace {

// Four doubles the compiler keeps in one vector register (two on plain SSE2).
using Lanes = double __attribute__((vector_size(4 * sizeof(double))));

// By reference: a vector passed by value would cross calls differently in the AVX and plain builds.
void load(Lanes& v, const double* in) { __builtin_memcpy(&v, in, sizeof v); }
void store(double* out, const Lanes& v) { __builtin_memcpy(out, &v, sizeof v); }

}  // namespace

void SineTurn::aim(double to) {
  if (to == increment) return;
  // From the exact angles, not by multiplying out the turn by one sample.
  const double step = 2.0 * std::numbers::pi * to;
  increment = to;
  for (int k = 0; k < 8; ++k) {
    cos_k[k] = std::cos(k * step);
    sin_k[k] = std::sin(k * step);
  }
  c8 = std::cos(8.0 * step);
  s8 = std::sin(8.0 * step);
}

RAZIZ_VECTOR_CLONES void render_sine(double phase, const SineTurn& turn, int frames, double* out) {
  // Eight rotating phasors, one for each of eight consecutive samples, each turned by eight samples'
  // angle per step: two independent chains of four lanes, so the loop runs at the multipliers' rate
  // rather than waiting on one chain. Every block starts afresh from the exact phase, so rounding
  // cannot build up beyond a block (~1e-14).
  const double start = 2.0 * std::numbers::pi * wrap_phase(phase);
  const double c0 = std::cos(start), s0 = std::sin(start);
  Lanes cos_a, sin_a, cos_b, sin_b;
  load(cos_a, turn.cos_k);
  load(sin_a, turn.sin_k);
  load(cos_b, turn.cos_k + 4);
  load(sin_b, turn.sin_k + 4);
  Lanes re_a = c0 * cos_a - s0 * sin_a, im_a = s0 * cos_a + c0 * sin_a;
  Lanes re_b = c0 * cos_b - s0 * sin_b, im_b = s0 * cos_b + c0 * sin_b;
  const double c8 = turn.c8, s8 = turn.s8;
  int i = 0;
  for (; i + 8 <= frames; i += 8) {
    store(out + i, im_a);
    store(out + i + 4, im_b);
    const Lanes ra = re_a * c8 - im_a * s8, rb = re_b * c8 - im_b * s8;
    im_a = re_a * s8 + im_a * c8;
    im_b = re_b * s8 + im_b * c8;
    re_a = ra;
    re_b = rb;
  }
  for (int k = 0; i < frames; ++i, ++k) out[i] = k < 4 ? im_a[k] : im_b[k - 4];
}

RAZIZ_VECTOR_CLONES void render_table(const WaveTable& table, double phase, double increment, int frames, double* out) {
  // Positions in table samples: start + i * step stays below 2^31 for a block (the table has at
  // most 2^16 samples and a step is under half of it), so a 32-bit conversion and a mask wrap it.
  const float* data = table.data.data();
  const int mask = table.size - 1;
  const double start = wrap_phase(phase) * table.size;
  const double step = increment * table.size;
  for (int i = 0; i < frames; ++i) {
    const double x = start + i * step;
    const int whole = static_cast<int>(x);
    const double t = x - whole;
    const int j = whole & mask;
    const double a = data[j];
    out[i] = a + t * (data[j + 1] - a);
  }
}

void render_voice(const Voice& voice, double phase, double increment, SineTurn& turn, int frames, double* out) {
  switch (voice.kind) {
    case VoiceKind::sine:
      turn.aim(increment);
      render_sine(phase, turn, frames, out);
      return;
    case VoiceKind::table: render_table(*voice.table, phase, increment, frames, out); return;
    case VoiceKind::silent: break;
  }
  for (int i = 0; i < frames; ++i) out[i] = 0.0;
}

}  // namespace raziz::mixer
