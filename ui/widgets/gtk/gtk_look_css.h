#pragma once
// The style sheet of the program's look. The start-up benchmark's plain GTK program loads this very text, so
// that the baseline is styled as the program is and cannot drift from it.

namespace raziz::ui::gtk {

// The theme's minimum sizes and paddings are made for roomier layouts than 50 x 18 fields and 58 x 34
// buttons; without these the text would sit outside the visible part of the control.
inline constexpr const char* kLookCss = R"css(
.raziz { font-size: 8pt; }
entry.raziz { min-height: 0; min-width: 0; padding: 0 3px; border-radius: 0;
              background-color: #ffffff; background-image: none; }
button.raziz { min-height: 0; min-width: 0; padding: 0 2px; }
checkbutton.raziz { min-height: 0; padding: 0; }
checkbutton.raziz check { margin: 0 3px 0 1px; }
scale.raziz { min-width: 0; min-height: 0; padding: 0; }
scale.raziz slider { min-width: 14px; min-height: 14px; margin: -6px; }
scrolledwindow.raziz { border-radius: 0; }
)css";

}  // namespace raziz::ui::gtk
