// The Windows user folders of the Wine and Proton prefixes on this machine:
// where a Windows game run on Linux keeps its saves, offered in the open
// dialog's side bar. Plain C++, so that it can be tried on a made-up home
// folder.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace kestrane::editor {

// Where to look: the home folder, the XDG data folder (empty for the
// default, HOME/.local/share), the user's names (a Wine prefix's user folder
// is named after the user: USER, and the account's name where that differs)
// and WINEPREFIX (empty when unset).
struct PrefixSearch {
    std::filesystem::path home;
    std::filesystem::path dataHome;
    std::vector<std::string> userNames;
    std::filesystem::path winePrefix;
};

// What this process's environment says.
PrefixSearch prefixSearchFromEnvironment();

struct PrefixFolder {
    std::string name;  // as a player knows it, in the user's language, UTF-8
    std::filesystem::path path;
};

// The user folders that exist, each once however many ways lead to it:
// - a Wine prefix's drive_c/users/<user>: the default one (~/.wine) and
//   the one WINEPREFIX names;
// - every Proton prefix's drive_c/users/steamuser, in every Steam library
//   (steamapps/libraryfolders.vdf) of Steam installed natively
//   (XDG data folder or ~/.steam/steam) or as a Flatpak, named after its
//   game where the library's app manifest names it.
// Wine first, then Proton: named games by name, then the unnamed ones.
//
// A folder that cannot be read, or fails part way through (a failing SD
// card, a network library), offers what could be read of it; nothing is
// thrown. Each step through a folder's entries is `nextEntry`, by default
// the iterator's own increment with an error code; tests put in one that
// fails part way, which no folder on a working disk can be made to do.
using NextEntry = std::function<void(std::filesystem::directory_iterator &, std::error_code &)>;
std::vector<PrefixFolder> prefixFolders(const PrefixSearch &search, const NextEntry &nextEntry = {});

}  // namespace kestrane::editor
