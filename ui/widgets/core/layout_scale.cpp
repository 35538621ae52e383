/*
 * Chooses each window's layout factor and converts between units and pixels with it. ReportScreen
 * derives the factor from a driver's reading and SetLayoutScale takes it as given; both end in
 * Core::Rescale, which stores it in the window and places the contents again. ScaleOf finds it by
 * climbing the parents.
 */
#include "ui/widgets/core/layout_scale.h"

#include <algorithm>
#include <cmath>

#include "ui/widgets/core/core.h"

namespace raziz::ui {

namespace {

constexpr double kSmallestScale = 0.5, kLargestScale = 8.0;

void PlaceTree(TGadget& g) {
  for (TGadget* kid : g.kids)
    if (kid->alive() && kid->kind() != kMenuItem) PlaceTree(*kid);
  Core::PlaceAgain(g);
}

}  // namespace

int LayoutScale::Px(long long units) const {
  if (factor == 1.0) return static_cast<int>(units);
  return static_cast<int>(std::lround(static_cast<double>(units) * factor));
}

int LayoutScale::Units(long long pixels) const {
  if (factor == 1.0) return static_cast<int>(pixels);
  return static_cast<int>(std::lround(static_cast<double>(pixels) / factor));
}

LayoutScale ScaleOf(const TGadget& gadget) {
  for (const TGadget* g = &gadget; g; g = g->parent)
    if (g->kind() == kWindow) return LayoutScale{g->layout_scale()};
  return LayoutScale{};
}

double LayoutFactorFor(const ScreenReading& reading) {
  // 120 dpi gives 1.25; text of 16 pixels against the design's 10.67 multiplies that by 1.5,
  // giving 1.875, already a whole number of eighths.
  double ratio = reading.dpi / kDesignDpi;
  if (reading.text_pixels > 0) ratio *= reading.text_pixels / kDesignTextPixels;
  const double eighths = std::round(ratio * 8.0) / 8.0;
  if (!std::isfinite(eighths) || eighths > kLargestScale) return 1.0;
  return std::max(1.0, eighths);
}

void ReportScreen(TGadget& window, const ScreenReading& reading) { Core::Rescale(window, LayoutFactorFor(reading)); }

void SetLayoutScale(TGadget& window, double factor) { Core::Rescale(window, factor); }

void Core::Rescale(TGadget& window, double factor) {
  if (!window.alive_ || window.kind_ != kWindow) return;
  if (!std::isfinite(factor) || factor < kSmallestScale || factor > kLargestScale) factor = 1.0;
  if (factor == window.layout_scale_) return;
  // Stored before PlaceTree runs, because placing reads the factor back through ScaleOf. A window
  // not yet placed just keeps it.
  window.layout_scale_ = factor;
  if (window.geometry_set_) PlaceTree(window);
}

void Core::PlaceAgain(TGadget& g) {
  if (g.geometry_set_) g.NativeGeometry();
}

}  // namespace raziz::ui
