// Why a load or a save did not happen: what the core gives back when it
// cannot read or write a save file, for the session to word and show.
#pragma once

#include "fieldmap.h"
#include "system/filename.h"

#include <cstdint>
#include <string>
#include <system_error>

namespace kestrane::gamefile {

enum class Operation { Load, Save };

// For every kind but PartlyWritten and ReplacedDuringSave, nothing was
// changed: not the values shown on a load, not a byte of the file on a save.
struct Failure {
    enum class Kind {
        FileUnusable,     // the file could not be opened, read or written: see reason
        TooShort,         // shorter than kMinimumFileSize: see fileSize
        BackupFailed,     // no backup copy could be made: see backupPath (the
                          // folder) and reason; the save did not start
        PartlyWritten,    // a write or flush failed and the bytes that were
                          // there could not be put back: see reason, and
                          // backupPath (the copy to restore from; empty if the
                          // file was too large to copy)
        ReplacedDuringSave,  // the game or another program replaced the file
                             // while it was being saved (renamed another file
                             // over its name, or cut it short to write it
                             // anew): the values did not reach the file that
                             // now has the name. Whatever they reached is no
                             // longer the save.
    };

    Kind kind;
    Operation operation;
    system::FileName fileName{};
    std::string reason{};        // the system's reason (UTF-8), where there is one
    std::error_code error{};     // the code behind the reason
    std::uint64_t fileSize = 0;  // for TooShort
    system::FileName backupPath{};  // for BackupFailed and PartlyWritten
    // For FileUnusable on a save: Windows refused to let the file be
    // changed in a folder it protects (Program Files and the like).
    bool protectedFolder = false;
};

}  // namespace kestrane::gamefile
