// The one way a save file is changed. Save writes its values into the file
// in place, and putting back an earlier copy puts the copy in its place;
// both take the same steps, with the same checks, and give their failures
// in the same form, so that a check made for one is made for the other.
//
// A CheckedWrite holds the save as one write found it: the file, opened
// for reading and writing through the one handle every later check looks
// through, its length as opened, and the bytes read of it.
#pragma once

#include "failure.h"
#include "fieldmap.h"
#include "fileaccess.h"
#include "system/filename.h"
#include "system/rawfile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

namespace kestrane::gamefile {

// The save whose copies are listed and put back when the user names
// `named`: the game's own copy where Windows keeps one (system::fileInUse).
// When there is no such copy now, but its name has earlier copies in the
// backups folder and `named` has none, the copy's name all the same: the
// game's save there was deleted, and putting one of its copies back puts it
// where the game reads it first.
system::FileName saveInUse(const system::FileName &named, const FileAccess &access);

// The file could not be used: opened, read or written (see the system's
// reason). A restore refused because the game holds the file open
// (Windows) is Failure::Kind::InUse, and a save or restore refused in a
// folder Windows protects is marked so.
Failure fileFailure(Operation operation, const system::FileName &fileName, std::error_code error);

// The values and the state of the item block in a file's whole contents,
// which must reach every value (kMinimumFileSize).
FieldValues valuesIn(std::span<const std::uint8_t> contents);
bool hasAllItems(std::span<const std::uint8_t> contents);

// The write span of a file's whole contents, which must reach it.
WriteSpan spanIn(std::span<const std::uint8_t> contents);

// Reads the whole of an open file, which must be no larger than a save's
// copy may be (kBackupSizeLimit); a larger one fails with
// std::errc::file_too_large, and one that ends before its length as opened
// fails the read: the contents are never filled up with anything.
std::error_code readWhole(system::OpenFile &file, std::vector<std::uint8_t> &contents);

class CheckedWrite {
public:
    // What the last look found (lastLook).
    enum class Look {
        Same,     // what was read, its length, and the name leads to it
        Changed,  // other bytes, another length; or a file where none was
        Renamed,  // the bytes and length as read, but the name leads elsewhere
    };

    // A write of `operation` to `fileName`, the file itself (saveInUse).
    CheckedWrite(system::FileName fileName, Operation operation, const FileAccess &access);

    const system::FileName &fileName() const { return m_fileName; }

    // Opens the file for reading and writing, never creating it. A missing
    // file fails, unless it may be missing: then exists() is false.
    enum class Missing { Fails, Allowed };
    std::optional<Failure> open(Missing missing);
    bool exists() const { return m_file != nullptr; }
    std::uint64_t size() const { return m_size; }  // as opened
    system::OpenFile &file() { return *m_file; }

    // Reads the write span through the handle; what is read is what the
    // last look compares with.
    std::optional<Failure> readSpan(WriteSpan &span);
    // Reads the whole file (readWhole); what is read is what the last look
    // compares with, and what backUp copies.
    std::optional<Failure> readWhole();
    const std::vector<std::uint8_t> &contents() const { return m_read; }

    // Copies what readWhole read into the backups folder, as every save
    // does, so that the write can be undone. The folder is checked as for
    // any copy even when there is none to make (no file, or one too large
    // to copy, which is then saved without a copy): a folder that a copy
    // may not be made in is no folder to take copies from either.
    std::optional<Failure> backUp();
    // The copy made, or the newest one that held the same bytes already;
    // empty when none was.
    const system::FileName &backupCopy() const { return m_backupCopy; }

    // The last look at the file before it changes, through the same handle:
    // the bytes last read are still there, then the file still has the
    // length it had when it was opened, then its name still leads to it;
    // for a file that was missing, that still no file has the name. A read
    // that ends early found the file cut short: Changed. `found` is the
    // write span as the look found it, where the file still reaches it.
    Look lastLook(WriteSpan &found, std::error_code &error);

    // Closes the file; for a file nothing was written through, whatever
    // the close says loses nothing.
    std::error_code close();

    // The failure of this write: of `kind`, for the file (or for the
    // backups folder, for Failure::Kind::BackupFailed), with the system's
    // reason for `error`. The kinds that changed the file name the copy
    // made before.
    Failure failure(Failure::Kind kind, std::error_code error = {},
                    std::uint64_t fileSize = 0) const;
    // fileFailure for this write.
    Failure fileFailure(std::error_code error) const;

    // Lets older copies of the file go: all but the kBackupsKept newest,
    // and never the copy this write made nor `alsoKept` (the copy put back,
    // say), which count among them.
    void pruneCopies(const system::FileName &alsoKept = {}) const;

private:
    system::FileName m_fileName;
    Operation m_operation;
    const FileAccess &m_access;
    std::unique_ptr<system::OpenFile> m_file;
    std::uint64_t m_size = 0;
    // What was read, and where it begins in the file.
    std::uint64_t m_readOffset = 0;
    std::vector<std::uint8_t> m_read;
    system::FileName m_backupFolder;
    system::FileName m_backupCopy;
};

}  // namespace kestrane::gamefile
