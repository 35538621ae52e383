#pragma once
// Where a group panel's caption sits in its frame: a little in from the left on the frame's top line, which
// is broken around the text with a small gap on either side. The driver measures the text and draws the line
// and the caption; the core says where, in pixels of the panel's window scale.

namespace raziz::ui {

class TGadget;

struct CaptionPlace {
  int text_x = 0;      // the caption's left edge, from the panel's left edge
  int break_from = 0;  // the frame's top line is left out from here...
  int break_to = 0;    // ...to here; equal when there is no caption to make room for
};

// `text_width` is the caption's width as the driver's font draws it, in the same pixels.
CaptionPlace GroupCaptionPlace(const TGadget& panel, int text_width);

}  // namespace raziz::ui
