// Saves under the folders that Windows protects. An older 32-bit game that
// writes into its folder under Program Files is sent, per user, to a copy
// under %LOCALAPPDATA%\VirtualStore\, and from then on reads that copy. The
// editor is not redirected, so it goes to that copy itself: it loads and
// saves the file the game reads. It never makes such a copy.
#pragma once

#include "system/filename.h"

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace kestrane::system {

// The folders that Windows virtualizes for older programs, and the user's
// local application data folder, as the environment names them. Any may be
// empty (not set).
struct VirtualizedFolders {
    std::wstring programFiles{};     // %ProgramFiles%
    std::wstring programFilesX86{};  // %ProgramFiles(x86)%
    std::wstring systemRoot{};       // %SystemRoot%
    std::wstring programData{};      // %ProgramData%
    std::wstring localAppData{};     // %LOCALAPPDATA%
};

// Where a file that is named under one of the virtualized folders keeps its
// copy: `localAppData`\VirtualStore\ followed by the name without its
// drive. None for a file elsewhere, on a share, or under no folder at all.
//
// The name must be absolute, on a drive ("C:\..." or "\\?\C:\..."). Letter
// case does not matter, forward slashes count as backslashes, and "." and
// ".." are taken out first. A "\\?\" name is taken as it is: the system
// takes nothing out of it, so one with a component that holds "/" or is "."
// or ".." has no copy, and its copy's name is a "\\?\" name too (on the
// drive of `localAppData`, which then must name one). A folder only counts
// as a whole: "C:\Program Files Extra" is not under "C:\Program Files". A
// name that ends in a separator names a folder, not a file, and has no copy.
//
// This only compares names. The other names of a file (short names, other
// drives that lead into the folder, junctions, shares) are the system's to
// resolve first; fileInUse does.
std::optional<std::wstring> virtualStoreName(std::wstring_view named,
                                             const VirtualizedFolders &folders);

// Whether the name lies under one of the virtualized folders.
bool inVirtualizedFolder(std::wstring_view named, const VirtualizedFolders &folders);

// The file the editor works on when the user names `named`: on Windows its
// VirtualStore copy when that exists as a file, else `named` itself.
// Elsewhere always `named`. The copy is looked for under the name that the
// system resolves `named` to (long names, the drive and folders that other
// drives, junctions and this computer's administrative shares lead to; the
// folders as far as they exist, for a file that only the copy is of), and
// under `named` as it is. It is named as `named` is: by a "\\?\" name only
// for a "\\?\" name.
FileName fileInUse(const FileName &named);

// The name of the copy Windows would keep of `named`, as fileInUse looks
// for it under the name the system resolves `named` to, whether or not the
// copy exists; empty where there would be none, and elsewhere than on
// Windows.
FileName virtualStoreCopyOf(const FileName &named);

// Whether `error`, met writing `file`, is Windows refusing to let programs
// change files in a folder it protects (and not, say, the file's read-only
// attribute), by whichever name the folder is reached. Always false
// elsewhere.
bool refusedInProtectedFolder(const FileName &file, std::error_code error);

}  // namespace kestrane::system
