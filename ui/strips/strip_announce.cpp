/*
 * Forwards a strip's state to the accessible properties of its tone button and level slider.
 */
#include "ui/strips/strip_announce.h"

#include <algorithm>

#include "ui/strips/channel_strip.h"
#include "ui/widgets/core/gadget.h"

namespace raziz {

void announce_sounding(ChannelStrip& strip, bool sounding) { strip.tone_button->SetAccessiblePressed(sounding); }

void announce_level(ChannelStrip& strip, std::int32_t percent_shown) {
  constexpr int kSilent = 0, kFull = 100;
  // A typed 250 is announced as 100, and -5 as 0.
  strip.level_slider->SetAccessibleValue(std::clamp<std::int32_t>(percent_shown, kSilent, kFull), kSilent, kFull);
}

}  // namespace raziz
