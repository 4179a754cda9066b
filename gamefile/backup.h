// Copies of a save file, made just before a save writes to it, so that a
// save that fails partway can always be undone by hand.
#pragma once

#include "system/rawfile.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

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
std::filesystem::path defaultBackupFolder();

// The name of a copy of saveFile made at `time`:
//   "<save's name> <UTC time with milliseconds> <folder tag>.bak",
// e.g. "slot 1.sav 2026-12-12 23-45-01.123 0123456789abcdef.bak". The tag
// is the FNV-1a-64 hash of the save's absolute folder (on Windows in
// capitals, as Windows ignores letter case), so saves of the same name in
// different folders keep their copies apart. A counter above zero follows
// the time as "-N", for copies made within the same millisecond. A very
// long save name is cut short so that the copy's name stays within 255
// characters; the tag is then the hash of the folder and the whole name,
// so that saves whose names begin alike keep their copies apart too.
std::filesystem::path backupName(const std::filesystem::path &saveFile,
                                 std::chrono::system_clock::time_point time, unsigned counter = 0);

// Writes `contents` (the whole save, as it is now) to a new file in
// `folder`, made if need be, named for `time`, and flushed to disk before
// this returns. Never replaces an existing file. When the newest copy of
// the same save holds exactly `contents` already, no copy is made and that
// one stands for it. On success `copy` names the copy; on failure nothing
// is left behind and `copy` is empty. Each file opened goes through `wrap`
// when there is one. On POSIX systems the copy may be read by its owner
// alone, and the folder is closed to other users.
std::error_code makeBackup(std::span<const std::uint8_t> contents,
                           const std::filesystem::path &saveFile,
                           const std::filesystem::path &folder,
                           std::chrono::system_clock::time_point time, const system::FileWrapper &wrap,
                           std::filesystem::path &copy);

// Deletes all but the kBackupsKept newest copies of saveFile in `folder`,
// and never `keep` (the copy the save just made or used, even if the clock
// went back), which counts as one of them. Copies it cannot delete are left
// as they are.
void pruneBackups(const std::filesystem::path &folder, const std::filesystem::path &saveFile,
                  const std::filesystem::path &keep);

}  // namespace kestrane::gamefile
