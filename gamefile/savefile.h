// Loading and saving a save file's four values, in values and bytes: a load
// gives the values and the bytes a later save compares with; a save takes
// the values, the item choice and those bytes, and says whether it wrote
// them, failed, or found the file changed on disk. No text and no window:
// what the user sees and is asked is the caller's.
#pragma once

#include "failure.h"
#include "fieldmap.h"
#include "fileaccess.h"

#include <optional>

namespace kestrane::gamefile {

// What a load gives: the four values, and the bytes a later save of the
// same file compares with; or why it read nothing.
struct LoadResult {
    std::optional<Failure> failure{};  // set when the file could not be read
    FieldValues values{};
    WriteSpan bytes{};
};

// Reads the bytes a save writes over, the four fields among them, in one
// read. The file is opened for reading only. Here and in saveValues, a save
// under a folder Windows protects is read and written where the game keeps
// its own copy, when it has one (system::fileInUse); a failure names the
// file that was used.
LoadResult loadValues(const system::FileName &fileName, const FileAccess &access = {});

// What a save writes.
struct SaveRequest {
    FieldValues values{};
    CheckValue items = CheckValue::Clear;  // Ticked also writes the item block
    // The bytes the file must still hold for the save to go ahead: what the
    // last load or save of it gave. None: whatever it holds is written over.
    std::optional<WriteSpan> expected{};
};

struct SaveResult {
    enum class Status {
        Done,           // the values are on disk, in the file the name leads to
        Failed,         // see failure; for the kinds failure.h names so, no
                        // byte of the file changed
        ChangedOnDisk,  // the file no longer holds the expected bytes, or no
                        // longer has its length (the game or a sync wrote to
                        // it, before or during the save): nothing was written
    };

    Status status = Status::Done;
    // The file that was used: the game's own copy, where there is one.
    system::FileName fileName{};
    // Done: the bytes the file now holds where a save writes. ChangedOnDisk:
    // the bytes found there instead of the expected ones; a save that is to
    // go ahead over them passes these as the expected bytes.
    WriteSpan bytes{};
    std::optional<Failure> failure{};  // set for Failed
};

// Saves the values in place, in these steps:
//  1. opens the file for reading and writing (never creating it), and
//     checks that it still holds the expected bytes;
//  2. reads the whole file and copies it into the backup folder (files up
//     to kBackupSizeLimit); the bytes the copy holds must still be the
//     expected ones, and a file that ends before its length fails the read;
//  3. right before writing, through the same handle: the file must still
//     have the length it had when it was opened, hold in the write span
//     what the copy holds, and its name must still lead to it;
//  4. writes only the bytes whose values change, among the four fields and,
//     when the items are ticked, the item block; never the bytes between
//     them; then flushes the file to disk;
//  5. through the same handle: its name still leads to it, it has its
//     length, and it holds in the write span exactly the bytes written and
//     the ones found there in step 3;
//  6. closes the file, and lets older copies go.
// A change found in steps 1 to 3 gives ChangedOnDisk with the bytes found,
// and writes nothing; a file cut short below kMinimumFileSize in the
// meantime fails as TooShort. A name that leads elsewhere in step 3 or 5
// fails as ReplacedDuringSave: the save's values did not reach the file
// that now has the name. Anything else amiss in step 5 means the game wrote
// to the file as the save wrote: it fails as ChangedDuringSave or
// SavedAmongChanges, by whether the file still holds every value, with its
// length now. Never does a save that found a change report Done. If the
// file cannot be used or no copy can be made, no byte of it changes. If a
// write or the flush fails, the bytes that were there are put back; only if
// that fails too is the file left partly written
// (Failure::Kind::PartlyWritten), as it may be when the close fails after
// a write. The save never makes the file longer than it was when it was
// opened; only a file the game cut short as the save wrote can end up
// longer than the game left it, and the failure says how long it is.
//
// The file is closed again before this returns, whatever the result: a
// question about a change on disk is asked with the file closed, so that the
// game is not held up, and the save is then made again with the bytes
// found.
SaveResult saveValues(const system::FileName &fileName, const SaveRequest &request,
                      const FileAccess &access = {});

}  // namespace kestrane::gamefile
