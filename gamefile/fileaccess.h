// Where loads, saves and restores keep their backup copies, and how they
// reach files.
#pragma once

#include "system/filename.h"
#include "system/rawfile.h"

#include <functional>
#include <system_error>

namespace kestrane::gamefile {

// Where loads and saves keep their backup copies and how they reach files.
// The program leaves both empty: copies go to the user's own backup folder
// and files are used as opened. Tests and measurements keep the copies in a
// folder of their own, and tests put a file in front of the real one to
// make its calls fail.
struct FileAccess {
    system::FileName backupFolder{};  // empty: defaultBackupFolder()
    system::FileWrapper wrapFile{};        // empty: none
    // In place of the system's step that puts a restored copy in the
    // save's place (system::ReplaceOptions::replaceStep); empty: the
    // system's own.
    std::function<std::error_code(const system::FileName &newFile,
                                  const system::FileName &target)>
        replaceStep{};
};

// The folder where the copies of saves go: the access given, or
// defaultBackupFolder().
system::FileName backupFolderOf(const FileAccess &access);

}  // namespace kestrane::gamefile
