#include "restore.h"

#include "backup.h"
#include "checkedwrite.h"
#include "system/rawfile.h"
#include "system/replacefile.h"

#include <algorithm>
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

FileState unreadable(std::error_code error, std::uint64_t size = 0)
{
    return {.status = FileState::Status::Unreadable, .reason = systemReason(error), .size = size};
}

// What whole contents hold.
FileState readState(std::vector<std::uint8_t> contents)
{
    FileState state{.status = FileState::Status::Read, .contents = std::move(contents)};
    state.size = state.contents.size();
    state.hasValues = state.size >= kMinimumFileSize;
    if (state.hasValues) {
        state.values = valuesIn(state.contents);
        state.allItems = hasAllItems(state.contents);
    }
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
    std::vector<std::uint8_t> contents;
    if ((error = readWhole(*file, contents)))
        return unreadable(error, file->size());
    return readState(std::move(contents));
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

FolderFailure folderFailure(const FileName &folder, std::error_code error)
{
    return {.folder = folder, .error = error, .reason = systemReason(error)};
}

// The copy to put back, whole: it must reach every value.
std::optional<Failure> readCopy(const FileName &copy, const FileAccess &access, FileState &state)
{
    std::error_code error;
    state = readState(copy, access.wrapFile, error);
    if (state.status == FileState::Status::Read && state.hasValues)
        return std::nullopt;
    if (state.status == FileState::Status::Missing)
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    const bool read = state.status == FileState::Status::Read;
    return Failure{.kind = Failure::Kind::CopyUnusable,
                   .operation = Operation::Restore,
                   .fileName = copy,
                   .reason = read ? std::string() : systemReason(error),
                   .error = read ? std::error_code() : error,
                   .fileSize = state.contents.size()};
}

// The save as the write found it: whole, or, for one too large to copy
// that the player agreed to lose, its write span alone.
std::optional<Failure> readSave(CheckedWrite &save, bool withoutCopy, FileState &state)
{
    state = {.status = FileState::Status::Missing};
    if (!save.exists())
        return std::nullopt;
    if (save.size() > kBackupSizeLimit) {
        state = unreadable(std::make_error_code(std::errc::file_too_large), save.size());
        if (!withoutCopy)
            return std::nullopt;
        WriteSpan span{};
        return save.readSpan(span);
    }
    if (auto failure = save.readWhole())
        return failure;
    state = readState(save.contents());
    return std::nullopt;
}

RestoreResult failed(const CheckedWrite &save, Failure failure)
{
    return {.status = RestoreResult::Status::Failed,
            .fileName = save.fileName(),
            .failure = std::move(failure)};
}

RestoreResult stopped(const CheckedWrite &save, RestoreResult::Status status, FileState found)
{
    return {.status = status, .fileName = save.fileName(), .found = std::move(found)};
}

// The save as it is now, against what the list showed, and its copy, as
// every save makes one, so that this too can be undone. A result when the
// restore stops here.
std::optional<RestoreResult> readAndCopy(CheckedWrite &save, const RestoreRequest &request)
{
    FileState now;
    if (auto failure = save.open(CheckedWrite::Missing::Allowed))
        return failed(save, std::move(*failure));
    if (auto failure = readSave(save, request.withoutCopy, now))
        return failed(save, std::move(*failure));
    if (request.expected && !sameState(*request.expected, now))
        return stopped(save, RestoreResult::Status::ChangedOnDisk, std::move(now));
    if (save.size() > kBackupSizeLimit && !request.withoutCopy)
        return stopped(save, RestoreResult::Status::TooLargeToCopy, std::move(now));
    if (auto failure = save.backUp())
        return failed(save, std::move(*failure));
    return std::nullopt;
}

// The copy's contents in the save's place, all at once, right after the
// last look. Between that look and the step itself nothing on these systems
// keeps another program from the file. A result when that did not happen.
std::optional<RestoreResult> replaceWith(CheckedWrite &save,
                                         std::span<const std::uint8_t> contents,
                                         const FileAccess &access)
{
    bool changed = false;
    const auto lastLook = [&save, &changed]() -> std::error_code {
        WriteSpan found{};
        std::error_code error;
        changed = save.lastLook(found, error) != CheckedWrite::Look::Same;
        // Nothing was written through it: its close loses nothing.
        save.close();
        if (error)
            return error;
        return changed ? std::make_error_code(std::errc::operation_canceled) : std::error_code();
    };
    const system::ReplaceResult replaced = system::replaceContents(
        save.fileName(), contents,
        {.wrap = access.wrapFile, .lastCheck = lastLook, .replaceStep = access.replaceStep});
    // The folder's flush may have failed after the name changed: the copy
    // put back is the save, and a crash could at worst bring back the save
    // as it was, whole, which its copy holds too. That is done.
    if (!replaced.error || replaced.replaced)
        return std::nullopt;
    // A file that took the name of a missing save meanwhile is someone's
    // new save.
    if (changed || (!save.exists() && replaced.error == std::errc::file_exists))
        return stopped(save, RestoreResult::Status::ChangedOnDisk,
                       readState(save.fileName(), access.wrapFile));
    if (replaced.strandedAt.empty())
        return failed(save, save.fileFailure(replaced.error));
    Failure aside = save.failure(Failure::Kind::LeftAside, replaced.error);
    aside.backupPath = save.backupCopy();
    aside.leftAt = replaced.strandedAt;
    return failed(save, std::move(aside));
}

}  // namespace

SaveCopies listSaveCopies(const FileName &named, const FileAccess &access)
{
    SaveCopies result;
    result.saveFile = saveInUse(named, access);
    result.save = readState(result.saveFile, access.wrapFile);

    const FileName folder = backupFolderOf(access);
    std::vector<BackupCopy> copies;
    if (const std::error_code error = listBackups(folder, result.saveFile, copies)) {
        if (!system::isMissingFile(error))
            result.folderFailure = folderFailure(folder, error);
        return result;
    }
    for (BackupCopy &found : copies) {
        SaveCopy copy{std::move(found)};
        copy.state = readState(copy.file, access.wrapFile);
        copy.sameAsSave = result.save.status == FileState::Status::Read
            && copy.state.status == FileState::Status::Read
            && copy.state.contents == result.save.contents;
        result.copies.push_back(std::move(copy));
    }
    return result;
}

BackedUpSaves listBackedUpSaves(const FileAccess &access)
{
    BackedUpSaves result;
    const FileName folder = backupFolderOf(access);
    std::vector<RecordedSave> recorded;
    if (const std::error_code error = listRecordedSaves(folder, access.wrapFile, recorded)) {
        result.folderFailure = folderFailure(folder, error);
        return result;
    }
    for (RecordedSave &save : recorded) {
        if (save.copies.empty())
            continue;
        result.saves.push_back({.saveFile = std::move(save.saveFile),
                                .copies = save.copies.size(),
                                .newest = save.copies.front().made});
    }
    std::sort(result.saves.begin(), result.saves.end(), newerSave);
    return result;
}

// The save stays open from the first read to the last look, so that the
// look is at the very file that was read and copied, and is closed there:
// Windows would not let the new file take the name of a file that is open
// without delete sharing, and the editor's own handle must not stand in
// its way.
RestoreResult putCopyBack(const FileName &named, const RestoreRequest &request,
                          const FileAccess &access)
{
    CheckedWrite save(saveInUse(named, access), Operation::Restore, access);
    FileState copy;
    if (auto failure = readCopy(request.copy, access, copy))
        return failed(save, std::move(*failure));
    if (std::optional<RestoreResult> stopped = readAndCopy(save, request))
        return *stopped;
    if (std::optional<RestoreResult> stopped = replaceWith(save, copy.contents, access))
        return *stopped;
    // The copy put back is the save now, and the one just made was it.
    save.pruneCopies(request.copy);
    return {.status = RestoreResult::Status::Done,
            .fileName = save.fileName(),
            .values = copy.values,
            .allItems = copy.allItems,
            .bytes = spanIn(copy.contents),
            .backupPath = save.backupCopy()};
}

}  // namespace kestrane::gamefile
