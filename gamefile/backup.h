// Copies of a save file, made just before a save writes to it, so that a
// save that fails partway can always be undone by hand.
#pragma once

#include "system/clock.h"
#include "system/rawfile.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <system_error>
#include <vector>

namespace kestrane::gamefile {

// Larger files are saved without a copy: every value sits in the first
// 8 KB, and copying gigabytes before each save is not worth it.
inline constexpr std::uint64_t kBackupSizeLimit = 16 * 1024 * 1024;

// How many copies of one save are kept; older ones are deleted.
inline constexpr std::size_t kBackupsKept = 20;

// The user's own folder for the copies:
// $XDG_DATA_HOME/kestrane4-editor/backups (when XDG_DATA_HOME is absolute),
// else ~/.local/share/kestrane4-editor/backups; on Windows
// %LOCALAPPDATA%\kestrane4-editor\backups. Empty when there is no home
// folder at all.
system::FileName defaultBackupFolder();

// The name of copy number `counter` of saveFile, made at `time`:
//   "<save's name> <folder tag> <counter> <local date and time>.bak",
// e.g. "slot 1.sav 3f2a9c0d11e4b7a6 0021 2026-12-12 23-45-01.bak". The
// tag is the FNV-1a-64 hash of the folder that holds the save, as the
// system reaches it (system::realFolder; on Windows in capitals, as Windows
// ignores letter case), so saves of the same name in different folders keep
// their copies apart. The counter has at least four digits; each copy of a
// save takes the next one, so the counters tell which copies are the newest
// whatever the clock said. The time, in the user's time zone, is there for
// people to read. A very long save name is cut short so that the copy's name
// stays within 255 bytes; the tag is then the hash of the folder and the
// whole name, so that saves whose names begin alike keep their copies apart
// too.
system::FileName backupName(const system::FileName &saveFile, std::uint64_t counter,
                                 std::chrono::system_clock::time_point time);

// Writes `contents` (the whole save, as it is now) to a new file in
// `folder`, made if need be, numbered after the save's other copies there
// and named for `time`, and flushed to disk and closed before this
// returns; a copy whose flush or close fails is deleted again. Never
// replaces an existing file: a name that is taken meanwhile gives way to the
// next number. When the newest copy of the same save holds exactly
// `contents` already, no copy is made and that one stands for it. On
// success `copy` names the copy; on failure nothing is left behind and
// `copy` is empty. Each file opened goes through `wrap` when there is one.
// On POSIX systems the copy may be read by its owner alone, the folder is
// closed to other users, and a folder that is a link, or that others own
// or may change, is refused (see system::makePrivateFolder).
std::error_code makeBackup(std::span<const std::uint8_t> contents,
                           const system::FileName &saveFile,
                           const system::FileName &folder,
                           std::chrono::system_clock::time_point time, const system::FileWrapper &wrap,
                           system::FileName &copy);

// Deletes all but the kBackupsKept newest copies of saveFile in `folder`,
// the newest by their numbers, and never `keep` (the copy the save just made
// or used) nor `alsoKeep` (a copy just put back in the save's place, say),
// which count among them. Copies named as earlier versions
// named them ("<save's name> <UTC time with milliseconds>[-N] <tag>.bak")
// are older than every numbered one, and newer than each other by their
// times. Copies it cannot delete are left as they are, and so are copies
// whose numbers no next one could follow: those above 99999999, the
// highest a copy's name has room for, and an unbroken run of numbers that
// ends there. Saves never number copies so; neither do they take such a
// copy for the newest, nor number the next one after it.
void pruneBackups(const system::FileName &folder, const system::FileName &saveFile,
                  const system::FileName &keep, const system::FileName &alsoKeep = {});

// One copy of a save in the backups folder, as its name tells it.
struct BackupCopy {
    system::FileName file{};  // the copy itself, by its full name
    // Numbered copies, by their numbers; copies named as earlier versions
    // named them have none (0) and are older than every numbered one.
    bool numbered = false;
    std::uint64_t number = 0;
    // When it was made, in the user's time zone: the local time a numbered
    // copy's name holds, or the UTC time of an earlier version's name.
    system::LocalTime made{};
};

// The copies of saveFile in `folder`, newest first, as makeBackup and
// pruneBackups take them: numbered copies by their numbers, then earlier
// versions' copies by their times. Copies whose numbers no next one could
// follow are not among them: such names were given by hand (see
// pruneBackups), and a copy listed as the newest must be the save as it
// was before its last edit. A failure to read the folder is returned, with
// `copies` empty.
std::error_code listBackups(const system::FileName &folder, const system::FileName &saveFile,
                            std::vector<BackupCopy> &copies);

// A save that the folder keeps a record of (see makeBackup), by the name
// the record holds, and its copies there, newest first.
struct RecordedSave {
    system::FileName saveFile{};
    std::vector<BackupCopy> copies{};
};

// Every record in `folder` that holds a full name whose save still leads to
// the record's set (backupName's prefix and tag: a save whose folder moved,
// or whose path went through a link that now leads elsewhere, has another
// set now, and a record naming any other file is none of its own), with the
// copies of its set (which may be none), in no particular order, each save
// once. The folder is read once, however many records it holds. Records are read through
// `wrap` when there is one. A folder that does not exist holds none; any
// other failure to read it is returned, with `saves` empty.
std::error_code listRecordedSaves(const system::FileName &folder, const system::FileWrapper &wrap,
                                  std::vector<RecordedSave> &saves);

}  // namespace kestrane::gamefile
