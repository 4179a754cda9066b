#include "savefile.h"

#include "backup.h"
#include "system/rawfile.h"
#include "system/virtualstore.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace kestrane::gamefile {

using system::fileInUse;
using system::FileName;
using system::OpenFile;
using system::OpenMode;
using system::refusedInProtectedFolder;
using system::systemReason;

namespace {

constexpr std::size_t spanIndex(std::uint32_t position)
{
    return position - kWriteSpanFirstPosition;
}

Failure fileFailure(Operation operation, const FileName &fileName, std::error_code error)
{
    return {.kind = Failure::Kind::FileUnusable,
            .operation = operation,
            .fileName = fileName,
            .reason = systemReason(error),
            .error = error,
            .protectedFolder =
                operation == Operation::Save && refusedInProtectedFolder(fileName, error)};
}

// The bytes the file holds in the write span with the fields and, if
// ticked, the item block laid over them.
WriteSpan withValues(WriteSpan span, const FieldValues &values, CheckValue items)
{
    for (std::size_t i = 0; i < kFieldMap.size(); ++i)
        span[spanIndex(kFieldMap[i].position)] = values[i];
    if (items != CheckValue::Ticked)
        return span;
    // Six 16-bit little-endian writes, each one's high byte covered by the
    // next write's low byte: the last one leaves its zero behind.
    for (std::uint16_t value = 1; value <= kItemBlockWrites; ++value) {
        const std::size_t at = spanIndex(kItemBlockFirstPosition + value - 1);
        span[at] = static_cast<std::uint8_t>(value & 0xFF);
        span[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    return span;
}

// Opens a file that is long enough to hold every field.
std::optional<Failure> openSaveFile(const Storage &storage, std::unique_ptr<OpenFile> &file,
                                    const FileName &fileName, Operation operation)
{
    const auto mode = operation == Operation::Load ? OpenMode::Read : OpenMode::ReadWrite;
    std::error_code error;
    file = system::openFile(fileName, mode, storage.wrapFile, error);
    if (!file)
        return fileFailure(operation, fileName, error);
    if (file->size() < kMinimumFileSize) {
        return Failure{.kind = Failure::Kind::TooShort,
                       .operation = operation,
                       .fileName = fileName,
                       .fileSize = file->size()};
    }
    return std::nullopt;
}

// The bytes of the write span that a save writes: each field's, and when
// the items are ticked the item block's seven. The bytes between them are
// the game's, and a save never writes them.
std::array<bool, kWriteSpanLength> ownBytes(CheckValue items)
{
    std::array<bool, kWriteSpanLength> own{};
    for (const FieldInfo &field : kFieldMap)
        own[spanIndex(field.position)] = true;
    if (items == CheckValue::Ticked) {
        for (std::uint32_t i = 0; i <= kItemBlockWrites; ++i)
            own[spanIndex(kItemBlockFirstPosition + i)] = true;
    }
    return own;
}

// A stretch of the write span that a save writes in one call.
struct Run {
    std::size_t first;  // index into the span
    std::size_t length;
};

// The stretches of the save's own bytes whose values change, in the order
// of the file.
std::vector<Run> changedRuns(const WriteSpan &found, const WriteSpan &updated, CheckValue items)
{
    const std::array<bool, kWriteSpanLength> own = ownBytes(items);
    std::vector<Run> runs;
    for (std::size_t i = 0; i < kWriteSpanLength; ++i) {
        if (!own[i] || found[i] == updated[i])
            continue;
        if (!runs.empty() && runs.back().first + runs.back().length == i)
            ++runs.back().length;
        else
            runs.push_back({i, 1});
    }
    return runs;
}

std::span<const std::uint8_t> bytesOf(const WriteSpan &span, const Run &run)
{
    return std::span(span).subspan(run.first, run.length);
}

std::uint64_t offsetOfRun(const Run &run)
{
    return offsetOf(kWriteSpanFirstPosition) + run.first;
}

// The copy of the whole file made before a save writes to it.
struct Backup {
    FileName folder;  // where copies of this file are kept
    FileName copy;    // the one that holds the file as it is; empty
                                   // when the file is too large to be copied
};

// Reads the whole file, through the handle that is then written, so that
// the copy is one of this very file. A file cut short since it was opened
// fails the read: the copy is never filled up with anything.
std::optional<Failure> readWhole(OpenFile &file, const FileName &fileName,
                                 std::vector<std::uint8_t> &contents)
{
    contents.assign(static_cast<std::size_t>(file.size()), 0);
    if (const std::error_code error = file.readAt(0, contents))
        return fileFailure(Operation::Save, fileName, error);
    return std::nullopt;
}

std::optional<Failure> backUp(std::span<const std::uint8_t> contents,
                              const FileName &fileName, const Storage &storage,
                              Backup &backup)
{
    backup.folder = backupFolderOf(storage);
    if (const std::error_code error =
            makeBackup(contents, fileName, backup.folder, std::chrono::system_clock::now(),
                       storage.wrapFile, backup.copy)) {
        return Failure{.kind = Failure::Kind::BackupFailed,
                       .operation = Operation::Save,
                       .fileName = fileName,
                       .reason = systemReason(error),
                       .error = error,
                       .backupPath = backup.folder};
    }
    return std::nullopt;
}

Failure replacedDuringSave(const FileName &fileName, const Backup &backup)
{
    return {.kind = Failure::Kind::ReplacedDuringSave,
            .operation = Operation::Save,
            .fileName = fileName,
            .backupPath = backup.copy};
}

Failure partlyWritten(const FileName &fileName, std::error_code error,
                      const Backup &backup)
{
    return {.kind = Failure::Kind::PartlyWritten,
            .operation = Operation::Save,
            .fileName = fileName,
            .reason = systemReason(error),
            .error = error,
            .backupPath = backup.copy};
}

// Writes the runs of `updated` where the file holds `found`, one write
// each, and flushes them to disk. When that fails, puts back the bytes of
// every run it started on.
std::optional<Failure> writeRuns(OpenFile &file, const FileName &fileName,
                                 const std::vector<Run> &runs, const WriteSpan &found,
                                 const WriteSpan &updated, const Backup &backup)
{
    std::error_code error;
    std::size_t started = 0;
    while (!error && started < runs.size()) {
        const Run &run = runs[started++];
        error = file.writeAt(offsetOfRun(run), bytesOf(updated, run));
    }
    if (!error)
        error = file.sync();
    if (!error)
        return std::nullopt;

    // Some of those bytes may have reached the file, or may reach it later:
    // put back the ones that were there, and flush them. Only if the file
    // then holds them again and the flush succeeds is the file as it was. A
    // put-back that fails may still find them there, when the failed write
    // moved nothing at all (a file size limit, say).
    bool holdsFound = true;
    for (std::size_t i = 0; i < started; ++i) {
        const Run &run = runs[i];
        if (!file.writeAt(offsetOfRun(run), bytesOf(found, run)))
            continue;
        std::array<std::uint8_t, kWriteSpanLength> now{};
        const auto readBack = std::span(now).first(run.length);
        const auto wanted = bytesOf(found, run);
        if (file.readAt(offsetOfRun(run), readBack)
            || !std::equal(readBack.begin(), readBack.end(), wanted.begin()))
            holdsFound = false;
    }
    if (holdsFound && !file.sync())
        return fileFailure(Operation::Save, fileName, error);
    return partlyWritten(fileName, error, backup);
}

// After the flush, through the same handle: the name still leads to the
// file, which still has the length it had when it was opened and holds in
// the write span exactly what the save wrote there. The game may have
// written it anew, cut it short or made it longer as the save wrote: the
// checks before the write cannot see that, and nothing on these systems
// keeps another program from it. A file cut short and then written by the
// save is longer than the game left it; it is told, not undone, as the
// length the game cut it to is not known.
std::optional<Failure> checkWritten(OpenFile &file, const FileName &fileName,
                                    std::uint64_t size, const WriteSpan &updated,
                                    CheckValue items, const Backup &backup)
{
    if (!file.isNamed(fileName))
        return replacedDuringSave(fileName, backup);
    std::uint64_t sizeNow = 0;
    if (const std::error_code error = file.currentSize(sizeNow))
        return partlyWritten(fileName, error, backup);
    const std::uint64_t spanOffset = offsetOf(kWriteSpanFirstPosition);
    WriteSpan now{};
    bool readBack = false;
    if (sizeNow >= spanOffset + now.size()) {
        const std::error_code error = file.readAt(spanOffset, now);
        if (error && error != system::FileError::UnexpectedEnd)
            return partlyWritten(fileName, error, backup);
        // Ended early: cut short again since its length was taken.
        if (error)
            file.currentSize(sizeNow);
        readBack = !error;
    }
    if (readBack && sizeNow == size && now == updated)
        return std::nullopt;

    const std::array<bool, kWriteSpanLength> own = ownBytes(items);
    bool valuesThere = readBack;
    for (std::size_t i = 0; i < kWriteSpanLength; ++i) {
        if (own[i] && now[i] != updated[i])
            valuesThere = false;
    }
    return Failure{.kind = valuesThere ? Failure::Kind::SavedAmongChanges
                                       : Failure::Kind::ChangedDuringSave,
                   .operation = Operation::Save,
                   .fileName = fileName,
                   .fileSize = sizeNow,
                   .backupPath = backup.copy};
}

}  // namespace

FileName backupFolderOf(const Storage &storage)
{
    return storage.backupFolder.empty() ? defaultBackupFolder() : storage.backupFolder;
}

LoadResult loadValues(const FileName &named, const Storage &storage)
{
    // The game's own copy, when Windows keeps one for it (see virtualstore.h).
    const FileName fileName = fileInUse(named);

    LoadResult result;
    std::unique_ptr<OpenFile> file;
    if (auto failure = openSaveFile(storage, file, fileName, Operation::Load)) {
        result.failure = std::move(failure);
        return result;
    }
    if (const std::error_code error = file->readAt(offsetOf(kWriteSpanFirstPosition), result.bytes)) {
        result.failure = fileFailure(Operation::Load, fileName, error);
        return result;
    }
    for (std::size_t i = 0; i < kFieldMap.size(); ++i)
        result.values[i] = result.bytes[spanIndex(kFieldMap[i].position)];
    return result;
}

SaveResult saveValues(const FileName &named, const SaveRequest &request,
                      const Storage &storage)
{
    // The game's own copy, when Windows keeps one for it. The caller keeps
    // the bytes by the name the user gave, so that a copy the game made
    // since the load counts as a change on disk.
    const FileName fileName = fileInUse(named);
    const auto failed = [&fileName](Failure failure) {
        return SaveResult{.status = SaveResult::Status::Failed,
                          .fileName = fileName,
                          .failure = std::move(failure)};
    };
    const auto changedOnDisk = [&fileName](const WriteSpan &found) {
        return SaveResult{.status = SaveResult::Status::ChangedOnDisk,
                          .fileName = fileName,
                          .bytes = found};
    };

    std::unique_ptr<OpenFile> file;
    if (auto failure = openSaveFile(storage, file, fileName, Operation::Save))
        return failed(std::move(*failure));
    const std::uint64_t size = file->size();
    const std::uint64_t spanOffset = offsetOf(kWriteSpanFirstPosition);

    // 1. The span, against what the last load or save left in it. Nothing
    //    else is done with a file that changed since.
    WriteSpan held{};
    if (const std::error_code error = file->readAt(spanOffset, held))
        return failed(fileFailure(Operation::Save, fileName, error));
    if (request.expected && held != *request.expected)
        return changedOnDisk(held);

    // 2. The copy, and from here on the span as the copy holds it: what
    //    the save compares with until it writes.
    Backup backup;
    if (size <= kBackupSizeLimit) {
        std::vector<std::uint8_t> contents;
        if (auto failure = readWhole(*file, fileName, contents))
            return failed(std::move(*failure));
        std::copy_n(contents.begin() + static_cast<std::ptrdiff_t>(spanOffset), held.size(),
                    held.begin());
        if (request.expected && held != *request.expected)
            return changedOnDisk(held);
        if (auto failure = backUp(contents, fileName, storage, backup))
            return failed(std::move(*failure));
    }

    // 3. Making the copy takes a while, and the game may have written the
    //    save meanwhile. Right before the write, through the same handle:
    //    the file still has its length, still holds what the copy holds,
    //    and its name still leads to it.
    std::uint64_t sizeNow = 0;
    if (const std::error_code error = file->currentSize(sizeNow))
        return failed(fileFailure(Operation::Save, fileName, error));
    if (sizeNow < kMinimumFileSize) {
        // Cut short, as a game does when it begins to write its save anew.
        return failed({.kind = Failure::Kind::TooShort,
                       .operation = Operation::Save,
                       .fileName = fileName,
                       .fileSize = sizeNow});
    }
    WriteSpan found{};
    if (const std::error_code error = file->readAt(spanOffset, found))
        return failed(fileFailure(Operation::Save, fileName, error));
    if (sizeNow != size || found != held)
        return changedOnDisk(found);
    if (!file->isNamed(fileName))
        return failed(replacedDuringSave(fileName, backup));

    // 4. Only the bytes the save changes: the fields, and the item block
    //    when it is ticked. The bytes between them stay the game's.
    const WriteSpan updated = withValues(found, request.values, request.items);
    const std::vector<Run> runs = changedRuns(found, updated, request.items);
    std::optional<Failure> failure = writeRuns(*file, fileName, runs, found, updated, backup);

    // 5. Flushed. Whatever the writes said, the file must hold what they
    //    wrote, under its name and with its length.
    if (!failure)
        failure = checkWritten(*file, fileName, size, updated, request.items, backup);

    // 6. Closed. Some file systems send what was written only now, and a
    //    close that fails may have lost any of it, a put-back too. After no
    //    write at all it lost nothing; and a file renamed over is no longer
    //    the save, whatever became of it.
    if (const std::error_code error = file->close(); error && !runs.empty()) {
        if (!failure || failure->kind == Failure::Kind::ChangedDuringSave
            || failure->kind == Failure::Kind::SavedAmongChanges)
            failure = partlyWritten(fileName, error, backup);
        else if (failure->kind == Failure::Kind::FileUnusable)
            failure = partlyWritten(fileName, failure->error, backup);
    }
    if (failure)
        return failed(std::move(*failure));

    // Old copies go only once this one is known to be needed no more than
    // they are.
    if (!backup.copy.empty())
        pruneBackups(backup.folder, fileName, backup.copy);
    return {.status = SaveResult::Status::Done, .fileName = fileName, .bytes = updated};
}

}  // namespace kestrane::gamefile
