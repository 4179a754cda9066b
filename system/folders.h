// The few folder operations the backup copies need, over the operating
// system's own calls, as rawfile.h does for files. On Windows every name
// goes to the system as its "\\?\" name (see extendedPath), so long names
// and names ending in dots or spaces are taken as they are.
#pragma once

#include <filesystem>
#include <system_error>
#include <vector>

namespace kestrane::system {

// Makes `folder` and whichever of its parents are missing; a folder that is
// there already is fine. Each folder made is flushed into the one that
// holds it (syncFolder), so that it is still there after a crash. On POSIX
// systems the folders made are open to their owner alone (0700). A name
// taken by something other than a folder fails with
// std::errc::not_a_directory.
std::error_code makeFolders(const std::filesystem::path &folder);

// The names (without the folder) of the regular files in `folder`. A link
// counts as what it leads to; on Windows, as the kind of link it was made
// as (a file link or a folder link). Any failure, even after a part of the
// folder was read, is returned, and `names` is then not all there is.
std::error_code listFiles(const std::filesystem::path &folder,
                          std::vector<std::filesystem::path> &names);

// Deletes the file; never a folder.
std::error_code removeFile(const std::filesystem::path &file);

// Makes `folder` as makeFolders does, for files that are no one else's
// business. On POSIX systems the folder is then closed to other users, when
// it is the user's own (only the others' rights are taken away; a failure
// leaves it as it is). Elsewhere the same as makeFolders.
std::error_code makePrivateFolder(const std::filesystem::path &folder);

// The folder that holds `file`, as an absolute name with "." and ".." taken
// out: the same folder however the file was named. On Windows its "\\?\"
// name (see extendedPath). When the name cannot be made absolute (no
// current folder), the folder as it is named.
std::filesystem::path::string_type folderOf(const std::filesystem::path &file);

// The user's own folder for the data of programs that stays on this
// machine: $XDG_DATA_HOME when it is an absolute name, else
// ~/.local/share; on Windows %LOCALAPPDATA% when it is an absolute name,
// else the folder Windows knows as the local application data folder.
// Empty when there is none (no home folder).
std::filesystem::path localDataFolder();

}  // namespace kestrane::system
