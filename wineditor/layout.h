// The controls placed and their fonts chosen for the window's resolution
// and the language in use: the twip layout turned into pixels, in English
// with the largest font in which every caption and every value shows
// whole; in another language with the captions measured in their font and
// the layout grown to fit them.
#pragma once

#include "formlayout.h"

#include <windows.h>

#include <array>
#include <memory>
#include <type_traits>

namespace kestrane::wineditor {

struct FontDeleter {
    void operator()(HFONT font) const { DeleteObject(font); }
};
using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// The fonts the controls are drawn in; they must outlive their use.
struct ControlFonts {
    Font caption;  // labels and the check box
    Font value;    // the four boxes
};

// The controls' windows, in the order of ui::kControls.
using ControlWindows = std::array<HWND, ui::kControls.size()>;

// What layOut chose: the fonts, which the caller keeps, and where the
// controls went, in twips.
struct Placement {
    ControlFonts fonts;
    ui::WindowLayout layout;
};

// Places the controls of a window at the given resolution and sets their
// fonts. Returns the fonts now in use and the layout; the fonts used
// before can then go.
Placement layOut(HWND window, const ControlWindows &controls, int dpi);

// The font of the program's other windows' texts (its list dialog): the
// face the captions are drawn in, in the language in use, at its largest
// size, 8 points at the given resolution.
Font dialogFont(HWND window, int dpi);

// Sizes a window so that its client area is the layout's at the given
// resolution, its top left corner at left, top.
void fitWindowToClient(HWND window, const ui::WindowLayout &layout, int dpi, int left, int top);

}  // namespace kestrane::wineditor
