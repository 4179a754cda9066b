// The system's dialogs in the look of the user's theme, at no cost to the
// program's start.
//
// The program's manifest leaves out the common controls' version 6: the
// main window needs nothing of it (its boxes have no border, its check box
// is classic either way), and under Wine, loading version 6 at start for
// every box and label cost some 3 MB of memory, a sixth of what a bare
// window holds. The message boxes and the open dialog, which players see
// in the theme of every other program, take version 6 from an activation
// context made from the program's resource
// ISOLATIONAWARE_NOSTATICIMPORT_MANIFEST_RESOURCE_ID (themed-dialogs.manifest),
// which the system's loader never reads by itself.
#pragma once

#include <windows.h>

namespace kestrane::wineditor {

// Version 6 of the common controls for the windows made while one lives,
// on its thread. Where the context cannot be made, the dialogs are shown
// classic.
class ThemedDialogs {
public:
    ThemedDialogs();
    ~ThemedDialogs();
    ThemedDialogs(const ThemedDialogs &) = delete;
    ThemedDialogs &operator=(const ThemedDialogs &) = delete;

private:
    ULONG_PTR m_cookie = 0;
    bool m_active = false;
};

}  // namespace kestrane::wineditor
