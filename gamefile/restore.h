// The copies a save's own backups folder holds of it, and putting one back
// in the save's place: in values and bytes, with no text and no window.
#pragma once

#include "backup.h"
#include "failure.h"
#include "fieldmap.h"
#include "fileaccess.h"
#include "system/clock.h"
#include "system/filename.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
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
    std::uint64_t size = 0;  // its length, where it could be opened
    // Whether the contents reach every value (kMinimumFileSize); then the
    // values, and whether the "Have All Items" block is in place.
    bool hasValues = false;
    FieldValues values{};
    bool allItems = false;
};

// One copy of a save in the backups folder (BackupCopy: its name, number
// and time), with what it holds.
struct SaveCopy : BackupCopy {
    FileState state{};
    bool sameAsSave = false;  // holds exactly the bytes the save holds now
};

// A backups folder that could not be read: which, and why. A folder that
// does not exist is none: it holds no copies yet.
struct FolderFailure {
    system::FileName folder{};
    std::error_code error{};
    std::string reason{};  // the system's reason
};

// A save's copies, newest first, and the save as it is now.
struct SaveCopies {
    // The file the copies are of, as the game reads it (the VirtualStore
    // copy, where there is one).
    system::FileName saveFile{};
    FileState save{};
    std::vector<SaveCopy> copies{};
    std::optional<FolderFailure> folderFailure{};  // set, with no copies, when unreadable
};

// The file is the one a write would change (saveInUse).
SaveCopies listSaveCopies(const system::FileName &saveFile, const FileAccess &access = {});

// A save that has copies in the backups folder, as the folder's record of
// each set of copies names it.
struct BackedUpSave {
    system::FileName saveFile{};  // its full name
    std::size_t copies = 0;
    system::LocalTime newest{};  // when its newest copy was made
};

struct BackedUpSaves {
    std::vector<BackedUpSave> saves{};
    std::optional<FolderFailure> folderFailure{};  // set, with no saves, when unreadable
};

// Every save the backups folder has copies of and knows the folder of, the
// one with the newest copy first: each once, and only while listSaveCopies
// of its name finds those copies (the record names the save whose folder
// its copies are tagged with).
BackedUpSaves listBackedUpSaves(const FileAccess &access = {});

struct RestoreRequest {
    system::FileName copy{};  // one of the save's copies (SaveCopy::file)
    // What the save held when the copies were listed: the restore only goes
    // ahead while it holds exactly that (or is still missing). None:
    // whatever it holds is replaced.
    std::optional<FileState> expected{};
    // A save too large to copy (over kBackupSizeLimit) is only replaced
    // when the player agreed to lose it: no copy of it can be kept.
    bool withoutCopy = false;
};

struct RestoreResult {
    enum class Status {
        Done,           // the copy's contents are the save's now
        Failed,         // see failure; the save is as it was
        ChangedOnDisk,  // the save no longer holds what was expected:
                        // nothing changed; `found` is what it holds now
        TooLargeToCopy,  // the save is larger than kBackupSizeLimit and the
                         // request did not say withoutCopy: nothing
                         // changed; `found` is what is known of it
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
    FileState found{};  // ChangedOnDisk, TooLargeToCopy
    std::optional<Failure> failure{};  // Failed
};

// Puts a copy back in the save's place (the file saveInUse gives), as a
// CheckedWrite, in these steps:
//  1. reads the copy whole: it must reach every value;
//  2. opens the save for reading and writing, as a save does (a file the
//     player may not write is not replaced either), reads it whole, and
//     checks it against `expected`; a save too large to copy goes ahead
//     only withoutCopy, and then only its write span is read and checked;
//  3. copies it into the backups folder as any save does, so that this
//     too can be undone; with no save, or one too large to copy, the folder
//     is still checked as for a copy;
//  4. writes the copy's contents as a new file beside the save and puts it
//     in the save's place all at once (system::replaceContents), right
//     after the last look through the save's handle (CheckedWrite::lastLook);
//  5. lets older copies go, never the one put back nor the one just made.
// A change found in any check gives ChangedOnDisk and changes nothing. A
// save that another program holds (Windows) fails as Failure::Kind::InUse,
// and nothing changes. A save that is missing gets the copy under its name.
RestoreResult putCopyBack(const system::FileName &saveFile, const RestoreRequest &request,
                          const FileAccess &access = {});

}  // namespace kestrane::gamefile
