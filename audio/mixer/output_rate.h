#pragma once
// The mixer renders at its output's own rate, so no sound server resamples the tone: when a stream finds its
// device running at another rate than the mixer's, the mixer follows it, ramps and tables included.
namespace raziz::mixer {

struct System;

inline constexpr int kMinSampleRate = 8000;
inline constexpr int kMaxSampleRate = 384000;

// Renders at `rate` from the next block on. Every oscillator keeps its frequency and its phase (in cycles), and
// a ramp or cross-fade under way goes on from the same share of its way. Call only while nothing renders:
// between one stream and the next, or on the thread that renders offline. False, with nothing changed, for a
// rate outside kMinSampleRate..kMaxSampleRate or when the memory to render again at it is missing.
bool follow_output_rate(System& system, int rate);

// What depends on the rate and is sized off the audio thread: the ramps' curves (taken up by ramps started
// from now on) and, for a queueing stream, how many blocks its history needs.
void shape_ramps(System& system);
int history_blocks(int rate);

}  // namespace raziz::mixer
