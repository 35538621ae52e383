#include "ui/widgets/core/group_caption.h"

#include "ui/widgets/core/gadget.h"
#include "ui/widgets/core/layout_scale.h"

namespace raziz::ui {

namespace {

// Units: the caption's indent from the frame's left edge, and the space kept clear of the line on each side.
constexpr int kCaptionIndent = 8;
constexpr int kCaptionGap = 2;

}  // namespace

CaptionPlace GroupCaptionPlace(const TGadget& panel, int text_width) {
  const LayoutScale scale = ScaleOf(panel);
  CaptionPlace place;
  place.text_x = scale.Px(kCaptionIndent);
  if (panel.text().empty() || text_width <= 0) {
    place.break_from = place.break_to = place.text_x;
    return place;
  }
  const int gap = scale.Px(kCaptionGap);
  place.break_from = place.text_x - gap;
  place.break_to = place.text_x + text_width + gap;
  return place;
}

}  // namespace raziz::ui
