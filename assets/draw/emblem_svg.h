#pragma once

#include <string>

namespace draw {

// The emblem of draw_emblem as an SVG document: the same badge, gloss and wave as its large pictures
// (96 px and up), for desktops that draw the icon at any size themselves.
std::string emblem_svg();

}  // namespace draw
