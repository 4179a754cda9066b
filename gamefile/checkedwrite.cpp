/*
 * Guards a write to a save file: CheckedWrite opens the file, reads back either its write span or
 * the whole file, backs it up, then takes a last look just before the change to catch edits made
 * by others meanwhile. The bytes read and their offset are kept, so that lastLook rereads exactly
 * the same range and compares bytes, size and name. A copy is made only when the whole file was
 * read; otherwise backUp merely makes sure the private backup folder exists. Failures carry the
 * backup folder or copy a user needs to undo a broken save by hand.
 */
#include "checkedwrite.h"

#include "backup.h"
#include "system/folders.h"
#include "system/replacefile.h"
#include "system/virtualstore.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <utility>

namespace kestrane::gamefile {

using system::FileName;
using system::OpenFile;
using system::OpenMode;
using system::systemReason;

namespace {

// True only when the folder can be listed and holds at least one copy; a listing error counts as
// no copies.
bool hasCopies(const FileName &saveFile, const FileAccess &access)
{
    std::vector<BackupCopy> copies;
    return !listBackups(backupFolderOf(access), saveFile, copies) && !copies.empty();
}

// The kinds of failure after which the file may not be as it was.
bool changedTheFile(Failure::Kind kind)
{
    return kind == Failure::Kind::PartlyWritten || kind == Failure::Kind::ReplacedDuringSave
        || kind == Failure::Kind::ChangedDuringSave || kind == Failure::Kind::SavedAmongChanges;
}

}  // namespace

Failure fileFailure(Operation operation, const FileName &fileName, std::error_code error)
{
    // Only a replace is refused for a file that is merely open elsewhere; a
    // load or save refused so says so in the system's own words.
    const bool writing = operation != Operation::Load;
    const bool replacing = operation == Operation::Restore;
    // Being held elsewhere is told apart only for a restore; any other refusal becomes
    // FileUnusable.
    const bool held = replacing && system::isHeldByAnotherProgram(error);
    return {.kind = held ? Failure::Kind::InUse : Failure::Kind::FileUnusable,
            .operation = operation,
            .fileName = fileName,
            .reason = systemReason(error),
            .error = error,
            .protectedFolder = writing && system::refusedInProtectedFolder(fileName, error)};
}

FileName saveInUse(const FileName &named, const FileAccess &access)
{
    const FileName inUse = system::fileInUse(named);
    if (inUse != named)
        return inUse;
    const FileName store = system::virtualStoreCopyOf(named);
    // The store's copy is chosen only when it has backups and the named file has none, e.g. a save
    // once redirected into the virtual store and backed up there.
    if (store.empty() || !hasCopies(store, access) || hasCopies(named, access))
        return named;
    return store;
}

FieldValues valuesIn(std::span<const std::uint8_t> contents)
{
    return valuesOf(spanIn(contents));
}

// Compares kItemBlock with the bytes at its position; contents must reach past that block, as no
// length is checked.
bool hasAllItems(std::span<const std::uint8_t> contents)
{
    return std::equal(kItemBlock.begin(), kItemBlock.end(),
                      contents.begin()
                          + static_cast<std::ptrdiff_t>(offsetOf(kItemBlockFirstPosition)));
}

WriteSpan spanIn(std::span<const std::uint8_t> contents)
{
    WriteSpan span{};
    // As in hasAllItems, contents must cover the whole write span.
    std::copy_n(contents.begin()
                    + static_cast<std::ptrdiff_t>(offsetOf(kWriteSpanFirstPosition)),
                span.size(), span.begin());
    return span;
}

std::error_code readWhole(OpenFile &file, std::vector<std::uint8_t> &contents)
{
    contents.clear();
    // A file above kBackupSizeLimit is refused with file_too_large and leaves contents empty.
    if (file.size() > kBackupSizeLimit)
        return std::make_error_code(std::errc::file_too_large);
    contents.resize(static_cast<std::size_t>(file.size()));
    return file.readAt(0, contents);
}

CheckedWrite::CheckedWrite(FileName fileName, Operation operation, const FileAccess &access)
    : m_fileName(std::move(fileName)), m_operation(operation), m_access(access)
{
}

std::optional<Failure> CheckedWrite::open(Missing missing)
{
    std::error_code error;
    m_file = system::openFile(m_fileName, OpenMode::ReadWrite, m_access.wrapFile, error);
    if (m_file) {
        // The size at opening is what lastLook later compares against.
        m_size = m_file->size();
        return std::nullopt;
    }
    // A missing file is no failure here; m_file stays empty and lastLook then checks that no file
    // has appeared.
    if (missing == Missing::Allowed && system::isMissingFile(error))
        return std::nullopt;
    return fileFailure(error);
}

std::optional<Failure> CheckedWrite::readSpan(WriteSpan &span)
{
    // The offset is kept so that lastLook rereads this same range.
    m_readOffset = offsetOf(kWriteSpanFirstPosition);
    m_read.assign(span.size(), 0);
    if (const std::error_code error = m_file->readAt(m_readOffset, m_read)) {
        m_read.clear();
        return fileFailure(error);
    }
    std::copy(m_read.begin(), m_read.end(), span.begin());
    return std::nullopt;
}

std::optional<Failure> CheckedWrite::readWhole()
{
    m_readOffset = 0;
    if (const std::error_code error = gamefile::readWhole(*m_file, m_read)) {
        m_read.clear();
        return fileFailure(error);
    }
    return std::nullopt;
}

std::optional<Failure> CheckedWrite::backUp()
{
    m_backupFolder = backupFolderOf(m_access);
    std::error_code error;
    // A copy needs the whole file as it is: read from offset 0 and as long as the size found at
    // opening. After readSpan only the folder is checked.
    if (exists() && m_readOffset == 0 && m_read.size() == m_size) {
        error = makeBackup(m_read, m_fileName, m_backupFolder, std::chrono::system_clock::now(),
                           m_access.wrapFile, m_backupCopy);
    } else {
        error = m_backupFolder.empty() ? system::FileError::NoBackupFolder
                                       : system::makePrivateFolder(m_backupFolder);
    }
    if (error)
        return failure(Failure::Kind::BackupFailed, error);
    return std::nullopt;
}

// The bytes, then the length, then the name, nearest to the change: a file
// cut short, made longer or renamed over as the bytes are read is found
// too.
CheckedWrite::Look CheckedWrite::lastLook(WriteSpan &found, std::error_code &error)
{
    error.clear();
    if (!m_file) {
        std::error_code openError;
        // The file was missing at open: if it can be opened now, someone made it meanwhile.
        if (system::openFile(m_fileName, OpenMode::Read, m_access.wrapFile, openError))
            return Look::Changed;
        if (!system::isMissingFile(openError))
            error = openError;
        return Look::Same;
    }
    std::vector<std::uint8_t> now(m_read.size());
    const std::error_code readError = m_file->readAt(m_readOffset, now);
    // UnexpectedEnd means the file is now shorter than the range read before; that is a change,
    // not an error.
    if (readError && readError != system::FileError::UnexpectedEnd) {
        error = readError;
        return Look::Same;
    }
    std::uint64_t size = 0;
    if ((error = m_file->currentSize(size)))
        return Look::Same;
    if (!readError) {
        const std::uint64_t spanOffset = offsetOf(kWriteSpanFirstPosition);
        // The fresh bytes refresh `found` only when the range read covers the whole write span.
        if (m_readOffset <= spanOffset && m_readOffset + now.size() >= spanOffset + found.size())
            std::copy_n(now.begin() + static_cast<std::ptrdiff_t>(spanOffset - m_readOffset),
                        found.size(), found.begin());
    }
    if (readError || now != m_read || size != m_size)
        return Look::Changed;
    // Bytes and size matched, so only a rename over the file is left to tell apart.
    return m_file->isNamed(m_fileName) ? Look::Same : Look::Renamed;
}

std::error_code CheckedWrite::close()
{
    // With no file open there is nothing to close and no error.
    return m_file ? m_file->close() : std::error_code();
}

Failure CheckedWrite::failure(Failure::Kind kind, std::error_code error,
                              std::uint64_t fileSize) const
{
    return {.kind = kind,
            .operation = m_operation,
            .fileName = m_fileName,
            .reason = error ? systemReason(error) : std::string(),
            .error = error,
            .fileSize = fileSize,
            .backupPath = kind == Failure::Kind::BackupFailed ? m_backupFolder
                : changedTheFile(kind)                          ? m_backupCopy
                                                                : FileName()};
}

Failure CheckedWrite::fileFailure(std::error_code error) const
{
    return gamefile::fileFailure(m_operation, m_fileName, error);
}

void CheckedWrite::pruneCopies(const FileName &alsoKept) const
{
    // Copies are pruned only after this write made or reused one.
    if (!m_backupCopy.empty())
        pruneBackups(m_backupFolder, m_fileName, m_backupCopy, alsoKept);
}

}  // namespace kestrane::gamefile
