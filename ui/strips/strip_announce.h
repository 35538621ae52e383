#pragma once
// What a screen reader is told of a strip beyond its controls' names: whether the band sounds (the lamp's
// colour, which it cannot see) and the level as the level field shows it, not the slider's own 1..200.

#include <cstdint>

namespace raziz {

struct ChannelStrip;

// The tone button is announced pressed while the band sounds.
void announce_sounding(ChannelStrip& strip, bool sounding);

// The slider is announced at the field's whole percent, held to 0..100 as the slider cannot go further.
void announce_level(ChannelStrip& strip, std::int32_t percent_shown);

}  // namespace raziz
