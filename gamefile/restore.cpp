#include "restore.h"

#include "backup.h"
#include "system/rawfile.h"
#include "system/replacefile.h"
#include "system/virtualstore.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <span>
#include <tuple>
#include <utility>

namespace kestrane::gamefile {

using system::FileName;
using system::OpenFile;
using system::OpenMode;
using system::systemReason;

namespace {

// The values and the item block, from a file's whole contents.
void readValues(FileState &state)
{
    state.hasValues = state.contents.size() >= kMinimumFileSize;
    if (!state.hasValues)
        return;
    for (std::size_t i = 0; i < kFieldMap.size(); ++i)
        state.values[i] = state.contents[offsetOf(kFieldMap[i].position)];
    // What "Have All Items" leaves: 01 02 03 04 05 06 00 (fieldmap.h).
    state.allItems = true;
    for (std::uint32_t i = 0; i <= kItemBlockWrites; ++i) {
        const auto wanted = static_cast<std::uint8_t>(i < kItemBlockWrites ? i + 1 : 0);
        if (state.contents[offsetOf(kItemBlockFirstPosition + i)] != wanted)
            state.allItems = false;
    }
}

FileState unreadable(std::error_code error)
{
    return {.status = FileState::Status::Unreadable, .reason = systemReason(error)};
}

// Reads the whole of an open file, which must be no larger than a save's
// copy may be: the same limit as for the copies a save makes.
std::error_code readWhole(OpenFile &file, std::vector<std::uint8_t> &contents)
{
    contents.clear();
    if (file.size() > kBackupSizeLimit)
        return std::make_error_code(std::errc::file_too_large);
    contents.resize(static_cast<std::size_t>(file.size()));
    return file.readAt(0, contents);
}

FileState readState(OpenFile &file, std::error_code &error)
{
    FileState state{.status = FileState::Status::Read};
    if ((error = readWhole(file, state.contents)))
        return unreadable(error);
    readValues(state);
    return state;
}

// A file's whole contents as they are now, by its name; `error` is why it
// could not be read, when it could not.
FileState readState(const FileName &name, const system::FileWrapper &wrap,
                    std::error_code &error)
{
    const std::unique_ptr<OpenFile> file = system::openFile(name, OpenMode::Read, wrap, error);
    if (!file) {
        if (system::isMissingFile(error))
            return {.status = FileState::Status::Missing};
        return unreadable(error);
    }
    return readState(*file, error);
}

FileState readState(const FileName &name, const system::FileWrapper &wrap)
{
    std::error_code ignored;
    return readState(name, wrap, ignored);
}

bool sameState(const FileState &a, const FileState &b)
{
    return a.status == b.status
        && (a.status != FileState::Status::Read || a.contents == b.contents);
}

bool newerSave(const BackedUpSave &a, const BackedUpSave &b)
{
    const auto key = [](const BackedUpSave &save) {
        const system::LocalTime &t = save.newest;
        return std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second);
    };
    if (key(a) != key(b))
        return key(a) > key(b);
    return a.saveFile < b.saveFile;
}

WriteSpan spanOf(std::span<const std::uint8_t> contents)
{
    WriteSpan span{};
    std::copy_n(contents.begin() + static_cast<std::ptrdiff_t>(offsetOf(kWriteSpanFirstPosition)),
                span.size(), span.begin());
    return span;
}

}  // namespace

SaveCopies listSaveCopies(const FileName &named, const Storage &storage)
{
    SaveCopies result;
    result.saveFile = system::fileInUse(named);
    result.save = readState(result.saveFile, storage.wrapFile);

    std::vector<BackupCopy> copies;
    if (listBackups(backupFolderOf(storage), result.saveFile, copies))
        return result;
    for (BackupCopy &found : copies) {
        SaveCopy copy{.file = std::move(found.file),
                      .numbered = found.numbered,
                      .number = found.number,
                      .made = found.made};
        copy.state = readState(copy.file, storage.wrapFile);
        copy.sameAsSave = result.save.status == FileState::Status::Read
            && copy.state.status == FileState::Status::Read
            && copy.state.contents == result.save.contents;
        result.copies.push_back(std::move(copy));
    }
    return result;
}

std::vector<BackedUpSave> listBackedUpSaves(const Storage &storage)
{
    std::vector<RecordedSave> recorded;
    std::vector<BackedUpSave> saves;
    if (listRecordedSaves(backupFolderOf(storage), storage.wrapFile, recorded))
        return saves;
    for (RecordedSave &save : recorded) {
        if (save.copies.empty())
            continue;
        saves.push_back({.saveFile = std::move(save.saveFile),
                         .copies = save.copies.size(),
                         .newest = save.copies.front().made});
    }
    std::sort(saves.begin(), saves.end(), newerSave);
    return saves;
}

// The save is opened for reading and writing, as a save opens it, although
// nothing is written through it: a file the player may not write (read-only,
// or in a folder Windows protects) is not replaced either, as it is not
// saved to. It stays open until the last check, so that the check looks at
// the very file that was read and copied, and is closed there: Windows
// would not let the new file take the name of a file that is open without
// delete sharing, and the editor's own handle must not stand in its way.
RestoreResult restoreCopy(const FileName &named, const RestoreRequest &request,
                          const Storage &storage)
{
    RestoreResult result;
    const FileName saveFile = system::fileInUse(named);
    result.fileName = saveFile;
    const auto failed = [&result](Failure failure) {
        result.status = RestoreResult::Status::Failed;
        result.failure = std::move(failure);
        return result;
    };
    const auto fileFailure = [&saveFile](std::error_code error) {
        return Failure{.kind = system::isHeldByAnotherProgram(error) ? Failure::Kind::InUse
                                                                      : Failure::Kind::FileUnusable,
                       .operation = Operation::Restore,
                       .fileName = saveFile,
                       .reason = systemReason(error),
                       .error = error,
                       .protectedFolder = system::refusedInProtectedFolder(saveFile, error)};
    };
    const auto changedOnDisk = [&result](FileState found) {
        result.status = RestoreResult::Status::ChangedOnDisk;
        result.found = std::move(found);
        return result;
    };

    // 1. The copy, whole: it must reach every value.
    std::error_code error;
    FileState copy = readState(request.copy, storage.wrapFile, error);
    if (copy.status != FileState::Status::Read || !copy.hasValues) {
        if (copy.status == FileState::Status::Missing)
            error = std::make_error_code(std::errc::no_such_file_or_directory);
        return failed({.kind = Failure::Kind::CopyUnusable,
                       .operation = Operation::Restore,
                       .fileName = request.copy,
                       .reason = copy.status == FileState::Status::Read ? std::string()
                                                                        : systemReason(error),
                       .error = copy.status == FileState::Status::Read ? std::error_code() : error,
                       .fileSize = copy.contents.size()});
    }

    // 2. The save as it is now, through the handle the last check uses,
    //    against what the list showed.
    std::unique_ptr<OpenFile> file =
        system::openFile(saveFile, OpenMode::ReadWrite, storage.wrapFile, error);
    FileState save{.status = FileState::Status::Missing};
    if (file) {
        save = readState(*file, error);
        if (error)
            return failed(fileFailure(error));
    } else if (!system::isMissingFile(error)) {
        return failed(fileFailure(error));
    }
    if (request.expected && !sameState(*request.expected, save))
        return changedOnDisk(std::move(save));

    // 3. A copy of the save as it is, as every save makes one, so that this
    //    too can be undone.
    const FileName folder = backupFolderOf(storage);
    if (file) {
        if ((error = makeBackup(save.contents, saveFile, folder, std::chrono::system_clock::now(),
                                storage.wrapFile, result.backupPath))) {
            return failed({.kind = Failure::Kind::BackupFailed,
                           .operation = Operation::Restore,
                           .fileName = saveFile,
                           .reason = systemReason(error),
                           .error = error,
                           .backupPath = folder});
        }
    }

    // 4. The copy's contents in the save's place, all at once, right after
    //    a last look: the file that was read still has its length and its
    //    bytes, and the name still leads to it; or, for a save that was
    //    missing, still to no file. Between that look and the step itself
    //    nothing on these systems keeps another program from the file.
    bool changed = false;
    const auto lastCheck = [&]() -> std::error_code {
        if (!file) {
            std::error_code openError;
            if (system::openFile(saveFile, OpenMode::Read, storage.wrapFile, openError))
                changed = true;
            else if (!system::isMissingFile(openError))
                return openError;
        } else {
            // The bytes, then the length, then the name, nearest to the
            // step that takes it: a file cut short, made longer or renamed
            // over as the bytes are read is found too. A read that ends
            // early found the file cut short.
            std::vector<std::uint8_t> now(save.contents.size());
            const std::error_code readError = file->readAt(0, now);
            if (readError && readError != system::FileError::UnexpectedEnd)
                return readError;
            std::uint64_t size = 0;
            if (const std::error_code sizeError = file->currentSize(size))
                return sizeError;
            changed = readError || now != save.contents || size != save.contents.size()
                || !file->isNamed(saveFile);
            // Nothing was written through it: its close loses nothing.
            file->close();
        }
        return changed ? std::make_error_code(std::errc::operation_canceled) : std::error_code();
    };
    const system::ReplaceResult replaced =
        system::replaceContents(saveFile, copy.contents,
                                {.wrap = storage.wrapFile,
                                 .lastCheck = lastCheck,
                                 .replaceStep = storage.replaceStep});
    if (replaced.error && !replaced.replaced) {
        // A file that took the name of a missing save meanwhile is someone's
        // new save.
        if (changed || (!file && replaced.error == std::errc::file_exists))
            return changedOnDisk(readState(saveFile, storage.wrapFile));
        return failed(fileFailure(replaced.error));
    }
    // The folder's flush may have failed after the name changed: the
    // restored copy is the save, and a crash could at worst bring back the
    // save as it was, whole, which its copy holds too. That is done.

    result.status = RestoreResult::Status::Done;
    result.values = copy.values;
    result.allItems = copy.allItems;
    result.bytes = spanOf(copy.contents);
    if (!result.backupPath.empty())
        pruneBackups(folder, saveFile, result.backupPath);
    return result;
}

}  // namespace kestrane::gamefile
