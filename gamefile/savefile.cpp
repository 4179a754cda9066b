#include "savefile.h"

#include "backup.h"
#include "system/rawfile.h"
#include "system/virtualstore.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace kestrane::gamefile {

using system::fileInUse;
using system::OpenFile;
using system::RawFile;
using system::refusedInProtectedFolder;
using system::systemReason;

namespace {

constexpr std::size_t spanIndex(std::uint32_t position)
{
    return position - kWriteSpanFirstPosition;
}

Failure fileFailure(Operation operation, const std::filesystem::path &fileName, std::error_code error)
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
                                    const std::filesystem::path &fileName, Operation operation)
{
    const auto mode = operation == Operation::Load ? RawFile::Mode::Read
                                                   : RawFile::Mode::ReadWrite;
    auto raw = std::make_unique<RawFile>();
    if (const std::error_code error = raw->open(fileName, mode))
        return fileFailure(operation, fileName, error);
    file = storage.wrapFile ? storage.wrapFile(fileName, std::move(raw)) : std::move(raw);
    if (file->size() < kMinimumFileSize) {
        return Failure{.kind = Failure::Kind::TooShort,
                       .operation = operation,
                       .fileName = fileName,
                       .fileSize = file->size()};
    }
    return std::nullopt;
}

// The copy of the whole file made before a save writes to it.
struct Backup {
    std::filesystem::path folder;  // where copies of this file are kept
    std::filesystem::path copy;    // the one that holds the file as it is; empty
                                   // when the file is too large to be copied
};

// Copies the file as it is now, read through the handle that is then
// written, so that it is a copy of this very file.
std::optional<Failure> backUp(OpenFile &file, const std::filesystem::path &fileName,
                              const Storage &storage, Backup &backup)
{
    if (file.size() > kBackupSizeLimit)
        return std::nullopt;
    std::vector<std::uint8_t> contents(static_cast<std::size_t>(file.size()));
    if (const std::error_code error = file.readAt(0, contents))
        return fileFailure(Operation::Save, fileName, error);
    backup.folder = storage.backupFolder.empty() ? defaultBackupFolder() : storage.backupFolder;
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

// Writes `updated` over the write span, where the file holds `original`,
// in one write, and flushes it to disk. When that fails, puts `original`
// back.
std::optional<Failure> writeSpan(OpenFile &file, const std::filesystem::path &fileName,
                                 const WriteSpan &original, const WriteSpan &updated,
                                 const Backup &backup)
{
    const std::uint64_t spanOffset = offsetOf(kWriteSpanFirstPosition);
    std::error_code error = file.writeAt(spanOffset, updated);
    if (!error)
        error = file.sync();
    if (!error)
        return std::nullopt;

    // Some of the span may have reached the file, or may reach it later:
    // put back the bytes that were there, and flush them. Only if the file
    // then holds them again and the flush succeeds is the file as it was. A
    // put-back that fails may still find them there, when the failed write
    // moved nothing at all (a file size limit, say).
    const std::error_code putBack = file.writeAt(spanOffset, original);
    WriteSpan now{};
    const bool holdsOriginal = !putBack || (!file.readAt(spanOffset, now) && now == original);
    if (holdsOriginal && !file.sync())
        return fileFailure(Operation::Save, fileName, error);
    return Failure{.kind = Failure::Kind::PartlyWritten,
                   .operation = Operation::Save,
                   .fileName = fileName,
                   .reason = systemReason(error),
                   .error = error,
                   .backupPath = backup.copy};
}

}  // namespace

LoadResult loadValues(const std::filesystem::path &named, const Storage &storage)
{
    // The game's own copy, when Windows keeps one for it (see virtualstore.h).
    const std::filesystem::path fileName = fileInUse(named);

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

SaveResult saveValues(const std::filesystem::path &named, const SaveRequest &request,
                      const Storage &storage)
{
    // The game's own copy, when Windows keeps one for it. The caller keeps
    // the bytes by the name the user gave, so that a copy the game made
    // since the load counts as a change on disk.
    const std::filesystem::path fileName = fileInUse(named);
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

    // The span is read once, and the whole of it goes out in one write, so
    // the bytes between the fields are written back with the values they
    // were just read with.
    WriteSpan original{};
    if (const std::error_code error = file->readAt(offsetOf(kWriteSpanFirstPosition), original))
        return failed(fileFailure(Operation::Save, fileName, error));
    if (request.expected && original != *request.expected)
        return changedOnDisk(original);

    Backup backup;
    if (auto failure = backUp(*file, fileName, storage, backup))
        return failed(std::move(*failure));

    const WriteSpan updated = withValues(original, request.values, request.items);
    if (auto failure = writeSpan(*file, fileName, original, updated, backup))
        return failed(std::move(*failure));

    // Old copies go only once this one is known to be needed no more than
    // they are.
    if (!backup.copy.empty())
        pruneBackups(backup.folder, fileName, backup.copy);
    return {.status = SaveResult::Status::Done, .fileName = fileName, .bytes = updated};
}

}  // namespace kestrane::gamefile
