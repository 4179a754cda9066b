// Why a load or a save did not happen: what the core gives back when it
// cannot read or write a save file, for the session to word and show.
#pragma once

#include "fieldmap.h"
#include "system/filename.h"

#include <cstdint>
#include <string>
#include <system_error>

namespace kestrane::gamefile {

enum class Operation {
    Load,
    Save,
    Restore,  // a copy put back in the save's place (restore.h)
};

// For FileUnusable, TooShort, BackupFailed, CopyUnusable and InUse, nothing
// was changed: not the values shown on a load, not a byte of the file on a
// save or a restore.
struct Failure {
    enum class Kind {
        FileUnusable,     // the file could not be opened, read or written: see reason
        TooShort,         // shorter than kMinimumFileSize: see fileSize
        BackupFailed,     // no backup copy could be made: see backupPath (the
                          // folder) and reason; the save did not start
        PartlyWritten,    // a write or flush failed and the bytes that were
                          // there could not be put back, or the file's close
                          // failed after a write: see reason, and backupPath
                          // (the copy to restore from; empty if the file was
                          // too large to copy)
        ReplacedDuringSave,  // the game or another program renamed another
                             // file over the save's name while it was being
                             // saved: the values did not reach the file that
                             // now has the name. Whatever they reached is no
                             // longer the save. See backupPath.
        CopyUnusable,  // a restore's copy could not be read, or does not
                       // reach every value: see fileName (the copy),
                       // reason, and fileSize; nothing changed
        InUse,  // Windows: another program (the game) holds the file open,
                // so it cannot be replaced; nothing changed
        LeftAside,  // Windows: the file was moved aside to be replaced, and
                    // neither the copy nor the file could then take its name:
                    // no file has the name now, and what it held is in
                    // `leftAt` (and in backupPath, the copy made before)
        // The game or another program wrote to the file after the save's
        // last look at it, as the save wrote and flushed: the file was
        // written anew, cut short, or made longer. See fileSize (its
        // length now) and backupPath (the copy made before the save; empty
        // if the file was too large to copy).
        ChangedDuringSave,  // ...and the file no longer holds all of the
                            // values the save wrote
        SavedAmongChanges,  // ...and the file holds every value the save
                            // wrote, but the other program's bytes or
                            // length around them too
    };

    Kind kind;
    Operation operation;
    system::FileName fileName{};
    std::string reason{};        // the system's reason (UTF-8), where there is one
    std::error_code error{};     // the code behind the reason
    std::uint64_t fileSize = 0;  // for TooShort, ChangedDuringSave, SavedAmongChanges
    system::FileName backupPath{};  // for BackupFailed and the kinds that
                                    // changed the file
    system::FileName leftAt{};  // for LeftAside
    // For FileUnusable on a save: Windows refused to let the file be
    // changed in a folder it protects (Program Files and the like).
    bool protectedFolder = false;
};

}  // namespace kestrane::gamefile
