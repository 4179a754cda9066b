// The Linux program's command line: what its help says of the file it
// takes, and why it stops where there is no desktop to show a window on.
// Marked for translation like every text of ui/, but left out of the
// Windows program's catalogs, which have no use for them.
#pragma once

#include "translation.h"

#include <string_view>

namespace kestrane::ui {

inline constexpr std::string_view kCommandLineFile =
    // TRANSLATORS: The command line's help (kestrane4-editor --help), after
    // the file it takes. "--" and "-" stay as they are.
    marked("The save file to open; after --, a name that starts with - is a file too.");
inline constexpr std::string_view kNoDisplay =
    // TRANSLATORS: Printed where the program is started without a desktop,
    // after "kestrane4-editor: ". DISPLAY and WAYLAND_DISPLAY are names of
    // variables: keep them.
    marked("needs a graphical desktop, but neither DISPLAY nor WAYLAND_DISPLAY is set.");

}  // namespace kestrane::ui
