// The window's resolution, on every Windows the editor starts on. The
// per-monitor functions came with Windows 10 version 1607; before that (and
// under Wine versions without them) the screen's one resolution is used.
#pragma once

#include <windows.h>

namespace kestrane::wineditor {

// Dots per inch of the monitor the window is on.
int windowDpi(HWND window);

// The outer rectangle of a window whose client area has the given size, at
// the given resolution, placed at 0,0 plus the frame's offset.
RECT windowRectForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle,
                         bool hasMenu, int dpi);

// A system metric (SM_CXMENUCHECK, ...) at the given resolution.
int systemMetric(int index, int dpi);

// Leaves what a dialog does when its resolution changes to the dialog
// itself: Windows 10 (from version 1703) otherwise also scales a dialog's
// size, its controls' places and their fonts by itself, over the layout
// the dialog makes anew.
void keepDialogLayout(HWND dialog);

// The work area (the screen less the taskbar) of the monitor that holds
// the most of a window, or of the one nearest to it.
RECT workArea(HWND window);

}  // namespace kestrane::wineditor
