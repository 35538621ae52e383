#pragma once
// The layout's numbers are 96-dpi units. Each window has one scale that maps them to the pixels its driver
// draws in. A driver reports what it measured about the window's screen (the DPI on Win32, the dialog
// font's size on GTK, whose own device scale applies underneath); the core alone turns that into the
// factor. Edges, not sizes, are rounded, so neighbouring controls neither overlap nor part; at scale 1
// every rectangle is exactly the layout's.

namespace raziz::ui {

class TGadget;

struct LayoutScale {
  double factor = 1.0;

  // Units to pixels; a position rounds half away from zero.
  int Px(long long units) const;
  // Pixels back to units, nearest; for what the platform reports (a window moved or sized by the user).
  int Units(long long pixels) const;
  bool IsOne() const { return factor == 1.0; }
};

// The scale of the window holding `gadget` (1 for the desktop or a gadget in no window).
LayoutScale ScaleOf(const TGadget& gadget);

// The density and the text size the layouts were drawn for: an 8-point dialog font at 96 dpi.
inline constexpr int kDesignDpi = 96;
inline constexpr double kDesignTextPixels = 8.0 * kDesignDpi / 72.0;

// What a driver measured about the screen a window is on. A field stays at its neutral value where the
// platform has no such reading, or applies it to every pixel itself (GDK's device scale, for one).
struct ScreenReading {
  double dpi = kDesignDpi;  // the density the window is drawn at
  double text_pixels = 0;   // the dialog font's size in the platform's pixels; 0 when not measured
};

// The one rule from a reading to a window's factor: the density against 96 dpi times the text size against
// the design font, rounded to eighths (a density or font a little off the design draws at exactly 1) and
// never below 1 (a small font leaves room in the boxes; shrinking would cut captions). A reading no screen
// could give (above 8 once rounded, or not a number) counts as 1.
double LayoutFactorFor(const ScreenReading& reading);

// A driver's report for a window: its scale becomes LayoutFactorFor(reading).
void ReportScreen(TGadget& window, const ScreenReading& reading);

// Places a window at a given factor (the layout tool and the tests choose theirs; drivers report readings
// instead). Factors outside 0.5..8 are taken as 1 (a broken measurement must not make a window vanish or
// fill memory). When the window and its contents have already been placed, each of them is placed again
// (NativeGeometry, window last), so the window grows with its layout.
void SetLayoutScale(TGadget& window, double factor);

}  // namespace raziz::ui
