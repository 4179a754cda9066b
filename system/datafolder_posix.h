// How the user's data folder is chosen on POSIX systems, from what it
// depends on, so that the choice can be tried with any home and any owner.
#pragma once

#include <functional>
#include <string>

namespace kestrane::system {

struct DataFolderSources {
    std::string dataHome;  // $XDG_DATA_HOME
    // $HOME, or when that is not an absolute name, the home of the user who
    // started the program in the password database
    std::string home;
    // The home of the effective user in the password database.
    std::string accountHome;
    // Whether the folder, or where it does not exist the nearest folder
    // above it that does, belongs to the effective user.
    std::function<bool(const std::string &folder)> isOwn;
};

// $XDG_DATA_HOME when it is an absolute name, else the home's
// ".local/share", so long as that folder (or the home) is the effective
// user's own: one run as root through "sudo -E", which keeps the user's
// HOME, makes nothing in the user's home, which root's folders would lock
// the user out of. Else the effective user's own ".local/share" in the home
// the password database gives, when that is the user's own; else empty.
std::string chooseDataFolder(const DataFolderSources &sources);

}  // namespace kestrane::system
