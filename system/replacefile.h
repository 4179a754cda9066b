// Putting new contents in a file's place all at once: a new file is
// written beside it and flushed, then takes its name in one step of the
// system's (rename, or ReplaceFileW on Windows). A crash, a full disk or a
// pulled cable at any moment leaves the old file or the new one under the
// name, never a mix and never no file.
#pragma once

#include "system/filename.h"
#include "system/rawfile.h"

#include <cstdint>
#include <functional>
#include <span>
#include <system_error>

namespace kestrane::system {

struct ReplaceOptions {
    // Put in front of the new file as it is written (rawfile.h).
    FileWrapper wrap{};
    // The last look at the file about to be replaced, right before the new
    // one takes its name: an error stops the replace, and the name keeps
    // leading to the file it led to.
    std::function<std::error_code()> lastCheck{};
    // In place of the system's own step that gives the new file the name
    // (tests make it fail, or act as another program would right then).
    std::function<std::error_code(const FileName &newFile, const FileName &target)> replaceStep{};
};

struct ReplaceResult {
    std::error_code error{};
    // Whether `target` now leads to the new contents. An error with
    // `replaced` set came after that step (the folder's flush): the new
    // contents are in place but may not outlast a crash.
    bool replaced = false;
    // Empty but where a failure left the old contents under another name
    // than `target`, which then leads to no file: that name, in the same
    // folder. Only on Windows, where ReplaceFileW can move the old file to a
    // spare name and then fail to move the new one in
    // (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2), and moving the old one back
    // fails too. The new file is deleted as after any failure.
    FileName strandedAt{};
};

// Writes `contents` to a new file in the folder of `target` and flushes it;
// gives it the attributes of the file it replaces (on POSIX systems its
// mode, owner and group, and fails when they cannot be given, never leaving
// the new file more open than the old one); then, after
// options.lastCheck, puts it in the place of `target` and flushes the
// folder. `target` need not exist: then the new file takes the name only if
// no file took it meanwhile. On any failure before the name changes, the new
// file is deleted again and `target` is as it was (but see
// ReplaceResult::strandedAt). A `target` that is read-only (rawfile.h) is
// refused before anything is written, as openFile's ReadWrite refuses it.
//
// On POSIX systems a `target` that is a link is followed, and the file it
// leads to is replaced, or made when there is none; another hard link to
// that file keeps the old contents. A link in the name, or in what a link
// leads to, is followed only when it belongs to the user the program runs
// as or to root (FileError::ForeignLink otherwise). The new file also gets
// the access list and the extended attributes of the file it replaces, but
// those cp -a leaves behind too, and the replace fails when it cannot get
// them. The editor's own reasons: FileError::FolderNotWritable when the
// folder does not let the user make the new file, and
// FileError::OwnedByAnotherUser when the file's owner is another user, to
// whom the new file cannot be given. On Windows the new file also gets the
// hidden, system and archive attributes and the creation time of the file
// it replaces.
ReplaceResult replaceContents(const FileName &target, std::span<const std::uint8_t> contents,
                              const ReplaceOptions &options = {});

// Whether `error` is the system refusing because another program holds the
// file open (Windows' sharing and lock violations, and ReplaceFileW's
// "unable to remove the replaced file"). Always false on POSIX systems,
// which let a file be replaced while it is open.
bool isHeldByAnotherProgram(std::error_code error);

// Whether `error` is the system saying that no file has the name (on
// Windows also that a folder on the way is missing).
bool isMissingFile(std::error_code error);

}  // namespace kestrane::system
