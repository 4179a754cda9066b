// The copies a save's own backups folder holds of it, and putting one back
// in the save's place: in values and bytes, with no text and no window.
#pragma once

#include "failure.h"
#include "savefile.h"
#include "system/clock.h"
#include "system/filename.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kestrane::gamefile {

// A file's whole contents, as read at one moment, and what they hold.
struct FileState {
    enum class Status {
        Read,        // `contents` is the whole file
        Missing,     // no file has the name
        Unreadable,  // it could not be read: see reason (or it is larger
                     // than kBackupSizeLimit)
    };
    Status status = Status::Missing;
    std::vector<std::uint8_t> contents{};
    std::string reason{};  // the system's reason, for Unreadable
    // Whether the contents reach every value (kMinimumFileSize); then the
    // values, and whether the "Have All Items" block is in place.
    bool hasValues = false;
    FieldValues values{};
    bool allItems = false;
};

// One copy of a save in the backups folder.
struct SaveCopy {
    system::FileName file{};  // the copy itself, by its full name
    // Numbered copies, by their numbers; copies that the 1.00 version made
    // have none (0) and are older than every numbered one.
    bool numbered = false;
    std::uint64_t number = 0;
    system::LocalTime made{};  // in the user's time zone
    FileState state{};
    bool sameAsSave = false;  // holds exactly the bytes the save holds now
};

// A save's copies, newest first, and the save as it is now.
struct SaveCopies {
    // The file the copies are of, as the game reads it (the VirtualStore
    // copy, where there is one).
    system::FileName saveFile{};
    FileState save{};
    std::vector<SaveCopy> copies{};
};

SaveCopies listSaveCopies(const system::FileName &saveFile, const Storage &storage = {});

// A save that has copies in the backups folder, as the folder's record of
// each set of copies names it.
struct BackedUpSave {
    system::FileName saveFile{};  // its full name
    std::size_t copies = 0;
    system::LocalTime newest{};  // when its newest copy was made
};

// Every save the backups folder has copies of and knows the folder of,
// the one with the newest copy first.
std::vector<BackedUpSave> listBackedUpSaves(const Storage &storage = {});

struct RestoreRequest {
    system::FileName copy{};  // one of the save's copies (SaveCopy::file)
    // What the save held when the copies were listed: the restore only goes
    // ahead while it holds exactly that (or is still missing). None:
    // whatever it holds is replaced.
    std::optional<FileState> expected{};
};

struct RestoreResult {
    enum class Status {
        Done,           // the copy's contents are the save's now
        Failed,         // see failure; the save is as it was
        ChangedOnDisk,  // the save no longer holds what was expected:
                        // nothing changed; `found` is what it holds now
    };
    Status status = Status::Done;
    system::FileName fileName{};  // the save that was (to be) replaced
    // Done: what the save holds now, and the bytes a later save compares
    // with (the restored copy's).
    FieldValues values{};
    bool allItems = false;
    WriteSpan bytes{};
    // The copy made of the save as it was, just before; empty when there
    // was no save to copy.
    system::FileName backupPath{};
    FileState found{};  // ChangedOnDisk
    std::optional<Failure> failure{};  // Failed
};

// Puts a copy back in the save's place, in these steps: reads the copy
// whole (it must reach every value); reads the save as it is now and checks
// it against `expected`; copies it into the backups folder as any save
// does, so that this too can be undone; then writes the copy's contents as a
// new file beside the save and puts it in the save's place all at once
// (system::replaceContents), right after a last check that the save still
// holds what was read and still is the same file. A change found in any
// check gives ChangedOnDisk and changes nothing. A save that another
// program holds (Windows) fails as Failure::Kind::InUse, and nothing
// changes. A save that is missing gets the copy under its name.
RestoreResult restoreCopy(const system::FileName &saveFile, const RestoreRequest &request,
                          const Storage &storage = {});

}  // namespace kestrane::gamefile
