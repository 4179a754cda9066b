// Loading and saving a save file's four values, in values and bytes: a load
// gives the values and the bytes a later save compares with; a save takes
// the values, the item choice and those bytes, and says whether it wrote
// them, failed, or found the file changed on disk. No text and no window:
// what the user sees and is asked is the caller's.
#pragma once

#include "failure.h"
#include "fieldmap.h"
#include "system/rawfile.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace kestrane::gamefile {

// The four values, one byte each, in the order of kFieldMap.
using FieldValues = std::array<std::uint8_t, kFieldMap.size()>;

// The bytes a save writes over (positions kWriteSpanFirstPosition to
// kWriteSpanLastPosition), as a load read them or a save wrote them.
using WriteSpan = std::array<std::uint8_t, kWriteSpanLength>;

// Where loads and saves keep their backup copies and how they reach files.
// The program leaves both empty: copies go to the user's own backup folder
// and files are used as opened. Tests and measurements keep the copies in a
// folder of their own, and tests put a file in front of the real one to
// make its calls fail.
struct Storage {
    std::filesystem::path backupFolder{};  // empty: defaultBackupFolder()
    system::FileWrapper wrapFile{};        // empty: none
};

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
LoadResult loadValues(const std::filesystem::path &fileName, const Storage &storage = {});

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
        Done,           // the values are on disk
        Failed,         // see failure; for every kind but PartlyWritten no
                        // byte of the file changed
        ChangedOnDisk,  // the file no longer holds the expected bytes (the game
                        // or a sync wrote to it): nothing was written
    };

    Status status = Status::Done;
    // The file that was used: the game's own copy, where there is one.
    std::filesystem::path fileName{};
    // Done: the bytes the file now holds where a save writes. ChangedOnDisk:
    // the bytes found there instead of the expected ones; a save that is to
    // go ahead over them passes these as the expected bytes.
    WriteSpan bytes{};
    std::optional<Failure> failure{};  // set for Failed
};

// Checks that the file still holds the expected bytes, copies the whole
// file into the backup folder (files up to kBackupSizeLimit), then writes
// the values in place and, when the items are ticked, the item block; then
// flushes the file to disk, and lets older copies go. The file is opened
// for reading and writing, never created, and keeps its length. If the file
// cannot be used, has changed on disk or no copy can be made, no byte of it
// changes. If a write or the flush fails, the bytes that were there are put
// back; only if that fails too is the file left partly written
// (Failure::Kind::PartlyWritten).
//
// The file is closed again before this returns, whatever the result: a
// question about a change on disk is asked with the file closed, so that the
// game is not held up, and the save is then made again with the bytes
// found.
SaveResult saveValues(const std::filesystem::path &fileName, const SaveRequest &request,
                      const Storage &storage = {});

}  // namespace kestrane::gamefile
