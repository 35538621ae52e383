// What a screen reader is told of a gadget beyond its name, and a screen reader's request to move a slider.

#include <algorithm>
#include <cmath>

#include "ui/widgets/core/core.h"
#include "ui/widgets/core/geometry.h"
#include "ui/widgets/core/input.h"

namespace raziz::ui {

void TGadget::SetAccessiblePressed(bool pressed) {
  if (!alive_ || kind_ != kButton) return;
  const int state = pressed ? 1 : 0;
  if (state == accessible_pressed_) return;
  accessible_pressed_ = state;
  NativeAccessibleState();
}

void TGadget::SetAccessibleValue(int value, int min, int max) {
  if (!alive_ || kind_ != kSlider) return;
  if (min > max) std::swap(min, max);
  const AccessibleValue wanted{std::clamp(value, min, max), min, max};
  if (has_accessible_value_ && wanted == accessible_value_) return;
  has_accessible_value_ = true;
  accessible_value_ = wanted;
  NativeAccessibleState();
}

AccessibleValue TGadget::accessible_value() const {
  if (has_accessible_value_) return accessible_value_;
  return {slider_value(), slider_min_, slider_max_};
}

void input::AccessibleValueAsked(TGadget* slider, double wanted) {
  if (!Core::RaisesEvents(slider) || slider->kind_ != kSlider || !std::isfinite(wanted)) return;
  const AccessibleValue shown = slider->accessible_value();
  const double lo = slider->slider_min_, hi = slider->slider_max_;
  double value = hi;
  if (shown.max > shown.min) {
    const double along = std::clamp((wanted - shown.min) / (shown.max - shown.min), 0.0, 1.0);
    value = lo + along * (hi - lo);
  }
  // As a move of the thumb by the user: the platform is shown where it went, and the program told.
  slider->slider_position_ = SliderPositionFor(*slider, std::llround(value));
  slider->NativeSlider();
  input::SliderMoved(slider, slider->slider_position_);
}

}  // namespace raziz::ui
