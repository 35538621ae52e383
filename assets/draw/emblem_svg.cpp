/*
 * Writes the emblem as SVG text, working out the same geometry as draw_emblem and formatting it
 * through small helpers. Filters, gradients and the clip path are defined first under ids that the
 * drawn elements refer to by url(#...), so an id must change in both places. The elements then
 * follow from back to front, because SVG paints later ones over earlier ones.
 */
#include "assets/draw/emblem_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace draw {

namespace {

// Drawn in the units of a 256-pixel picture; the numbers below are draw_emblem's at that size.
constexpr float kSize = 256.0f;

// Two decimals are always printed, so stripping zeros stops at the point at the latest: "100.00"
// becomes "100", not "1". A tiny negative such as -0.001 prints as "-0.00", shrinks to "-0" and
// comes out as "0".
std::string num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    std::string s = text;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

// Each component must be 0 to 255: the buffer holds exactly "#", six digits and the terminator.
// (8, 26, 58) gives "#081a3a".
std::string colour(int r, int g, int b) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
    return text;
}

// Takes edges, as the canvas shapes do, and converts them to SVG's corner and size. rest is placed
// inside the tag as further attributes and may be empty.
std::string rounded_rect(float left, float top, float right, float bottom, float radius, const std::string& rest) {
    return "<rect x=\"" + num(left) + "\" y=\"" + num(top) + "\" width=\"" + num(right - left) + "\" height=\"" +
           num(bottom - top) + "\" rx=\"" + num(radius) + "\" " + rest + "/>\n";
}

// One period of a sine as cubic curves, each matching the sine's value and slope at both its ends: eight
// of them keep within a hundredth of a unit of the true curve.
std::string sine_path(float left, float right, float mid_y, float amplitude) {
    constexpr int kPieces = 8;
    const double two_pi = 2.0 * std::numbers::pi;
    const double width = right - left;
    auto y = [&](double t) { return mid_y - amplitude * std::sin(two_pi * t); };
    // The slope is per unit of x, not of t, hence the division by width. The minus sign makes the
    // wave rise first, as y grows downwards.
    auto slope = [&](double t) { return -amplitude * two_pi / width * std::cos(two_pi * t); };
    std::string d = "M" + num(left) + "," + num(y(0));
    for (int i = 0; i < kPieces; ++i) {
        const double t0 = static_cast<double>(i) / kPieces, t1 = static_cast<double>(i + 1) / kPieces;
        // A cubic leaves its end point towards the control point, so one a third of the way
        // across, set along the tangent, gives the right slope. The first piece runs from (44.8,
        // 128) to (65.6, 89.99), with its first control point at (51.73, 113.93).
        const double x0 = left + width * t0, x1 = left + width * t1, third = (x1 - x0) / 3.0;
        d += " C" + num(x0 + third) + "," + num(y(t0) + third * slope(t0)) + " " + num(x1 - third) + "," +
             num(y(t1) - third * slope(t1)) + " " + num(x1) + "," + num(y(t1));
    }
    return d;
}

}  // namespace

std::string emblem_svg() {
    const float s = kSize;
    // draw_emblem's minimum sizes are left out because at 256 the scaled values exceed them: the
    // margin is 8.96 against 1, the wave's stroke 19.2 against 2.2.
    const float margin = s * 0.035f;
    const float left = margin, top = margin, right = s - margin, bottom = s - margin;
    const float radius = s * 0.2f;
    const float cy = s / 2.0f;
    const float edge = s * 0.02f;
    // A blur's edge ramp of w pixels is about a Gaussian of w * 0.31.
    const float shadow_blur = s * 0.03f * 0.31f, glow_blur = s * 0.06f * 0.31f;
    const float wave_left = left + s * 0.14f, wave_right = right - s * 0.14f;
    const float amplitude = s * 0.21f;
    const float width = s * 0.075f;
    const std::string wave = sine_path(wave_left, wave_right, cy, amplitude);

    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
    svg += "<defs>\n";
    svg += "<filter id=\"shadow-blur\" x=\"-10%\" y=\"-10%\" width=\"120%\" height=\"120%\">"
           "<feGaussianBlur stdDeviation=\"" +
           num(shadow_blur) + "\"/></filter>\n";
    // The percentages refer to the path's bounding box, which ignores stroke width. The region
    // must therefore hold half the 42.24-unit stroke as well as the blur, or the glow is cut off;
    // 40% of the box's 107.52 height adds about 43 units above and below.
    svg += "<filter id=\"glow-blur\" x=\"-20%\" y=\"-40%\" width=\"140%\" height=\"180%\">"
           "<feGaussianBlur stdDeviation=\"" +
           num(glow_blur) + "\"/></filter>\n";
    svg += "<linearGradient id=\"face\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" + num(top) +
           "\" x2=\"0\" y2=\"" + num(bottom) +
           "\">"
           "<stop offset=\"0\" stop-color=\"" +
           colour(40, 132, 214) +
           "\"/>"
           "<stop offset=\"0.55\" stop-color=\"" +
           colour(18, 72, 150) +
           "\"/>"
           "<stop offset=\"1\" stop-color=\"" +
           colour(10, 38, 92) + "\"/></linearGradient>\n";
    // Placed in drawing coordinates because the ellipse it fills starts far above the badge.
    // Measured over the ellipse's own box, much of the fade would be spent out of sight.
    svg += "<linearGradient id=\"gloss\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" + num(top) +
           "\" x2=\"0\" y2=\"" + num(top + s * 0.45f) +
           "\">"
           "<stop offset=\"0\" stop-color=\"#ffffff\" stop-opacity=\"0.22\"/>"
           "<stop offset=\"1\" stop-color=\"#ffffff\" stop-opacity=\"0\"/></linearGradient>\n";
    svg += "<linearGradient id=\"wave\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" + num(cy - amplitude) +
           "\" x2=\"0\" y2=\"" + num(cy + amplitude) +
           "\">"
           "<stop offset=\"0\" stop-color=\"#ffffff\"/>"
           "<stop offset=\"1\" stop-color=\"" +
           colour(170, 236, 255) + "\"/></linearGradient>\n";
    svg += "<clipPath id=\"face-clip\">" +
           rounded_rect(left + edge, top + edge, right - edge, bottom - edge, radius - edge, "") + "</clipPath>\n";
    svg += "</defs>\n";

    svg += rounded_rect(left, top + s * 0.015f, right, bottom + s * 0.015f, radius,
                        "fill=\"#000000\" fill-opacity=\"0.35\" filter=\"url(#shadow-blur)\"");
    // The face drawn next is inset by 5.12 units, so only a dark rim of this rectangle stays
    // visible.
    svg += rounded_rect(left, top, right, bottom, radius, "fill=\"" + colour(8, 26, 58) + "\"");
    svg += rounded_rect(left + edge, top + edge, right - edge, bottom - edge, radius - edge, "fill=\"url(#face)\"");
    // The centre lies above the badge, at y = -37.12, so only the ellipse's lower part shows, down
    // to 121.6. The clip keeps it off the rim.
    svg += "<ellipse cx=\"" + num(s / 2) + "\" cy=\"" + num(top - s * 0.18f) + "\" rx=\"" + num(s * 0.75f) +
           "\" ry=\"" + num(s * 0.62f) + "\" fill=\"url(#gloss)\" clip-path=\"url(#face-clip)\"/>\n";
    svg += "<path d=\"M" + num(wave_left) + "," + num(cy) + " H" + num(wave_right) + "\" stroke=\"" +
           colour(150, 200, 255) + "\" stroke-opacity=\"0.35\" stroke-width=\"" + num(s * 0.02f) +
           "\" stroke-linecap=\"round\" fill=\"none\"/>\n";
    svg += "<path d=\"" + wave + "\" stroke=\"" + colour(90, 220, 255) + "\" stroke-opacity=\"0.45\" stroke-width=\"" +
           num(width * 2.2f) +
           "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" fill=\"none\" filter=\"url(#glow-blur)\"/>\n";
    svg += "<path d=\"" + wave + "\" stroke=\"url(#wave)\" stroke-width=\"" + num(width) +
           "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" fill=\"none\"/>\n";
    svg += "</svg>\n";
    return svg;
}

}  // namespace draw
