// The Linux program's own texts: what its command line's help says of the
// file it takes, why it stops where there is no desktop to show a window
// on, and why its open dialog refuses a name it cannot give as the file's
// bytes. Marked for translation like every text of ui/, but left out of the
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

inline constexpr std::string_view kNameNotText =
    // TRANSLATORS: A warning after File > Open; %1 is the file's name as
    // the open dialog shows it, where "�" stands for bytes that are no
    // text. Dropping the file on the window and naming it on the command
    // line take the name as it is.
    marked("Cannot open file %1:\n"
           "Its name holds bytes that are not text, and the open dialog cannot tell it from "
           "another name that looks the same.\n\n"
           "Nothing was loaded. To open it, drop it on the window or name it on the command "
           "line.");

}  // namespace kestrane::ui
