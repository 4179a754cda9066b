#include "savefile.h"

#include "backup.h"
#include "checkedwrite.h"
#include "system/rawfile.h"
#include "system/virtualstore.h"

#include <algorithm>
#include <array>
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

namespace {

// The bytes the file holds in the write span with the fields and, if
// ticked, the item block laid over them.
WriteSpan withValues(WriteSpan span, const FieldValues &values, CheckValue items)
{
    for (std::size_t i = 0; i < kFieldMap.size(); ++i)
        span[spanIndex(kFieldMap[i].position)] = values[i];
    if (items == CheckValue::Ticked)
        std::copy(kItemBlock.begin(), kItemBlock.end(),
                  span.begin() + spanIndex(kItemBlockFirstPosition));
    return span;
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
        for (std::uint32_t i = 0; i < kItemBlock.size(); ++i)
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

// Writes the runs of `updated` where the file holds `found`, one write
// each, and flushes them to disk. When that fails, puts back the bytes of
// every run it started on.
std::optional<Failure> writeRuns(CheckedWrite &write, const std::vector<Run> &runs,
                                 const WriteSpan &found, const WriteSpan &updated)
{
    OpenFile &file = write.file();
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
        return write.fileFailure(error);
    return write.failure(Failure::Kind::PartlyWritten, error);
}

// After the flush, through the same handle: the name still leads to the
// file, which still has the length it had when it was opened and holds in
// the write span exactly what the save wrote there. The game may have
// written it anew, cut it short or made it longer as the save wrote: the
// checks before the write cannot see that, and nothing on these systems
// keeps another program from it. A file cut short and then written by the
// save is longer than the game left it; it is told, not undone, as the
// length the game cut it to is not known.
std::optional<Failure> checkWritten(CheckedWrite &write, const WriteSpan &updated,
                                    CheckValue items)
{
    OpenFile &file = write.file();
    if (!file.isNamed(write.fileName()))
        return write.failure(Failure::Kind::ReplacedDuringSave);
    std::uint64_t sizeNow = 0;
    if (const std::error_code error = file.currentSize(sizeNow))
        return write.failure(Failure::Kind::PartlyWritten, error);
    const std::uint64_t spanOffset = offsetOf(kWriteSpanFirstPosition);
    WriteSpan now{};
    bool readBack = false;
    if (sizeNow >= spanOffset + now.size()) {
        const std::error_code error = file.readAt(spanOffset, now);
        if (error && error != system::FileError::UnexpectedEnd)
            return write.failure(Failure::Kind::PartlyWritten, error);
        // Ended early: cut short again since its length was taken.
        if (error)
            file.currentSize(sizeNow);
        readBack = !error;
    }
    if (readBack && sizeNow == write.size() && now == updated)
        return std::nullopt;

    const std::array<bool, kWriteSpanLength> own = ownBytes(items);
    bool valuesThere = readBack;
    for (std::size_t i = 0; i < kWriteSpanLength; ++i) {
        if (own[i] && now[i] != updated[i])
            valuesThere = false;
    }
    return write.failure(valuesThere ? Failure::Kind::SavedAmongChanges
                                     : Failure::Kind::ChangedDuringSave,
                         {}, sizeNow);
}

SaveResult failed(const CheckedWrite &save, Failure failure)
{
    return {.status = SaveResult::Status::Failed,
            .fileName = save.fileName(),
            .failure = std::move(failure)};
}

SaveResult changedOnDisk(const CheckedWrite &save, const WriteSpan &found)
{
    return {.status = SaveResult::Status::ChangedOnDisk,
            .fileName = save.fileName(),
            .bytes = found};
}

// 1. The span, against what the last load or save left in it: nothing else
//    is done with a file that changed since. 2. The copy, and from there on
//    the file as the copy holds it: what the save compares with until it
//    writes. A result when the save stops here.
std::optional<SaveResult> readAndCopy(CheckedWrite &save, const std::optional<WriteSpan> &expected)
{
    if (auto failure = save.open(CheckedWrite::Missing::Fails))
        return failed(save, std::move(*failure));
    if (save.size() < kMinimumFileSize)
        return failed(save, save.failure(Failure::Kind::TooShort, {}, save.size()));
    WriteSpan held{};
    if (auto failure = save.readSpan(held))
        return failed(save, std::move(*failure));
    if (expected && held != *expected)
        return changedOnDisk(save, held);
    if (save.size() > kBackupSizeLimit)
        return std::nullopt;
    if (auto failure = save.readWhole())
        return failed(save, std::move(*failure));
    held = spanIn(save.contents());
    if (expected && held != *expected)
        return changedOnDisk(save, held);
    if (auto failure = save.backUp())
        return failed(save, std::move(*failure));
    return std::nullopt;
}

// 3. Making the copy takes a while, and the game may have written the save
//    meanwhile. Right before the write, through the same handle: the file
//    still holds what the copy holds, has its length, and its name still
//    leads to it. `found` is the write span as it is.
std::optional<SaveResult> lookBeforeWriting(CheckedWrite &save, WriteSpan &found)
{
    std::error_code error;
    switch (save.lastLook(found, error)) {
    case CheckedWrite::Look::Same:
        if (error)
            return failed(save, save.fileFailure(error));
        return std::nullopt;
    case CheckedWrite::Look::Changed: {
        // Cut short, as a game does when it begins to write its save anew.
        std::uint64_t sizeNow = 0;
        if ((error = save.file().currentSize(sizeNow)))
            return failed(save, save.fileFailure(error));
        if (sizeNow < kMinimumFileSize)
            return failed(save, save.failure(Failure::Kind::TooShort, {}, sizeNow));
        return changedOnDisk(save, found);
    }
    case CheckedWrite::Look::Renamed:
        return failed(save, save.failure(Failure::Kind::ReplacedDuringSave));
    }
    return std::nullopt;
}

// 4. Only the bytes the save changes: the fields, and the item block when
//    it is ticked; the bytes between them stay the game's. 5. Flushed:
//    whatever the writes said, the file must hold what they wrote, under its
//    name and with its length. 6. Closed: some file systems send what was
//    written only now, and a close that fails may have lost any of it, a
//    put-back too. After no write at all it lost nothing; and a file
//    renamed over is no longer the save, whatever became of it.
std::optional<Failure> writeValues(CheckedWrite &save, const WriteSpan &found,
                                   const WriteSpan &updated, CheckValue items)
{
    const std::vector<Run> runs = changedRuns(found, updated, items);
    std::optional<Failure> failure = writeRuns(save, runs, found, updated);
    if (!failure)
        failure = checkWritten(save, updated, items);
    if (const std::error_code closeError = save.close(); closeError && !runs.empty()) {
        if (!failure || failure->kind == Failure::Kind::ChangedDuringSave
            || failure->kind == Failure::Kind::SavedAmongChanges)
            failure = save.failure(Failure::Kind::PartlyWritten, closeError);
        else if (failure->kind == Failure::Kind::FileUnusable)
            failure = save.failure(Failure::Kind::PartlyWritten, failure->error);
    }
    return failure;
}

}  // namespace

FileName backupFolderOf(const FileAccess &access)
{
    return access.backupFolder.empty() ? defaultBackupFolder() : access.backupFolder;
}

LoadResult loadValues(const FileName &named, const FileAccess &access)
{
    // The game's own copy, when Windows keeps one for it (see virtualstore.h).
    const FileName fileName = fileInUse(named);

    LoadResult result;
    std::error_code error;
    const std::unique_ptr<OpenFile> file =
        system::openFile(fileName, OpenMode::Read, access.wrapFile, error);
    if (file && file->size() < kMinimumFileSize) {
        result.failure = Failure{.kind = Failure::Kind::TooShort,
                                 .operation = Operation::Load,
                                 .fileName = fileName,
                                 .fileSize = file->size()};
        return result;
    }
    if (!file || (error = file->readAt(offsetOf(kWriteSpanFirstPosition), result.bytes))) {
        result.failure = fileFailure(Operation::Load, fileName, error);
        return result;
    }
    result.values = valuesOf(result.bytes);
    return result;
}

SaveResult saveValues(const FileName &named, const SaveRequest &request,
                      const FileAccess &access)
{
    // The game's own copy, when Windows keeps one for it. The caller keeps
    // the bytes by the name the user gave, so that a copy the game made
    // since the load counts as a change on disk.
    CheckedWrite save(fileInUse(named), Operation::Save, access);
    WriteSpan found{};
    if (std::optional<SaveResult> stopped = readAndCopy(save, request.expected))
        return *stopped;
    if (std::optional<SaveResult> stopped = lookBeforeWriting(save, found))
        return *stopped;
    const WriteSpan updated = withValues(found, request.values, request.items);
    if (std::optional<Failure> failure = writeValues(save, found, updated, request.items))
        return failed(save, std::move(*failure));
    // Old copies go only once this one is known to be needed no more than
    // they are.
    save.pruneCopies();
    return {.status = SaveResult::Status::Done, .fileName = save.fileName(), .bytes = updated};
}

}  // namespace kestrane::gamefile
