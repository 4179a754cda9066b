// The few folder operations the backup copies need, over the operating
// system's own calls, as rawfile.h does for files. On Windows every name
// goes to the system as its "\\?\" name (see extendedPath), so long names
// and names ending in dots or spaces are taken as they are.
#pragma once

#include "system/filename.h"

#include <system_error>
#include <vector>

namespace kestrane::system {

// Makes `folder` and whichever of its parents are missing; a folder that is
// there already is fine. Each folder made is flushed into the one that
// holds it (syncFolder), so that it is still there after a crash. On POSIX
// systems the folders made are open to their owner alone (0700). A name
// taken by something other than a folder fails with
// std::errc::not_a_directory.
std::error_code makeFolders(const FileName &folder);

// The names (without the folder) of the regular files in `folder`. A link
// counts as what it leads to; on Windows, as the kind of link it was made
// as (a file link or a folder link). Any failure, even after a part of the
// folder was read, is returned, and `names` is then not all there is.
std::error_code listFiles(const FileName &folder, std::vector<FileName> &names);

// Deletes the file; never a folder.
std::error_code removeFile(const FileName &file);

// Makes `folder` as makeFolders does, for files that are no one else's
// business. On POSIX systems the folder is then closed to the group and to
// other users (only their rights are taken away). A folder, or the folder
// that holds it, that is a link or belongs to another user is refused with
// FileError::UnsafeFolder, and so is a folder that holds it that others may
// write to, or the folder itself when it stays open to writes by others;
// nothing is made through a refused folder. Elsewhere the same as
// makeFolders: the folders under a Windows user's profile are the user's
// own.
std::error_code makePrivateFolder(const FileName &folder);

// The folder that holds `file` as the system reaches it when it opens the
// file, as an absolute name: the same folder however the file was named.
// On POSIX systems links and ".." are resolved in the folder (a link named
// "current" that leads to "games/kestrane" makes "current/.." the folder
// "games"); on Windows, where "." and ".." are taken out of a name before
// the system sees it, links and junctions are resolved after that, and the
// name is the folder's "\\?\" name. A folder that cannot be reached (it does
// not exist) is named with "." and ".." taken out by hand; one that cannot
// be made absolute (no current folder) is named as it is.
FileName::String realFolder(const FileName &file);

// The user's own folder for the data of programs that stays on this
// machine: $XDG_DATA_HOME when it is an absolute name, else
// ~/.local/share; on Windows %LOCALAPPDATA% when it is an absolute name,
// else the folder Windows knows as the local application data folder.
// Empty when there is none (no home folder).
FileName localDataFolder();

}  // namespace kestrane::system
