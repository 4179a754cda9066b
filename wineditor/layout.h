// The controls placed and their fonts chosen for the window's resolution:
// the twip layout turned into pixels, and the largest font in which every
// caption and every value shows whole.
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

// Places the controls of a window at the given resolution and sets their
// fonts. Returns the fonts now in use, which the caller keeps; the ones
// used before can then go.
ControlFonts layOut(HWND window, const ControlWindows &controls, int dpi);

// Sizes a window so that its client area is the layout's at the given
// resolution, its top left corner at left, top.
void fitWindowToClient(HWND window, int dpi, int left, int top);

}  // namespace kestrane::wineditor
