// A main window that keeps the one size its layout gives it, on X11 and on
// Wayland, whichever draws its title bar; and message boxes that a desktop's
// maximize cannot end the program through.
#pragma once

class QWidget;

namespace kestrane::editor {

// Call once the window's layout is fixed and before it is shown. The title
// bar then offers minimize and close only; a maximized or full-screen state
// that the desktop asks for anyway is undone, without losing what the window
// holds. From then on the same holds for every window of the program that
// has one size: a message box that the desktop maximizes anyway is
// dismissed, as by Escape.
void keepFixedSize(QWidget *window);

}  // namespace kestrane::editor
