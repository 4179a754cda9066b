#include "process.h"

#include "backup.h"
#include "system/rawfile.h"
#include "valuetext.h"
#include "system/virtualstore.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace kestrane::gamefile {

using system::OpenFile;
using system::RawFile;
using system::systemReason;
using system::fileInUse;
using system::refusedInProtectedFolder;

namespace {

using FieldValues = std::array<std::uint8_t, kFieldMap.size()>;

constexpr std::size_t spanIndex(std::uint32_t position)
{
    return position - kWriteSpanFirstPosition;
}

// Shows the wait cursor for as long as it lives.
class BusyCursor {
public:
    explicit BusyCursor(EditorForm &form) : m_form(form) { m_form.setBusy(true); }
    ~BusyCursor() { m_form.setBusy(false); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    EditorForm &m_form;
};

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

// Lays the fields and, if wanted, the item block over the bytes that the
// file holds in the write span.
void applyValues(WriteSpan &span, const FieldValues &values, bool withItems)
{
    for (std::size_t i = 0; i < kFieldMap.size(); ++i)
        span[spanIndex(kFieldMap[i].position)] = values[i];
    if (!withItems)
        return;
    // Six 16-bit little-endian writes, each one's high byte covered by the
    // next write's low byte: the last one leaves its zero behind.
    for (std::uint16_t value = 1; value <= kItemBlockWrites; ++value) {
        const std::size_t at = spanIndex(kItemBlockFirstPosition + value - 1);
        span[at] = static_cast<std::uint8_t>(value & 0xFF);
        span[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }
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

std::optional<Failure> readSpan(const Storage &storage, const std::filesystem::path &fileName,
                                WriteSpan &span)
{
    std::unique_ptr<OpenFile> file;
    if (auto failure = openSaveFile(storage, file, fileName, Operation::Load))
        return failure;
    if (const std::error_code error = file->readAt(offsetOf(kWriteSpanFirstPosition), span))
        return fileFailure(Operation::Load, fileName, error);
    return std::nullopt;
}

// What one attempt at writing the values came to.
struct WriteResult {
    std::optional<Failure> failure{};
    // The file no longer held the expected bytes, and nothing was written:
    // what it holds instead.
    std::optional<WriteSpan> changedOnDisk{};
    WriteSpan written{};  // what the file holds after a write that succeeded
};

// Writes the values over the write span, unless the file no longer holds
// `expected` there.
WriteResult writeFields(const Storage &storage, const std::filesystem::path &fileName,
                        const FieldValues &values, bool withItems, const WriteSpan *expected)
{
    std::unique_ptr<OpenFile> file;
    if (auto failure = openSaveFile(storage, file, fileName, Operation::Save))
        return {.failure = failure};

    // The whole span goes out in one write, so the bytes between the fields
    // are written back with the values they were just read with.
    const std::uint64_t spanOffset = offsetOf(kWriteSpanFirstPosition);
    WriteSpan original{};
    if (const std::error_code error = file->readAt(spanOffset, original))
        return {.failure = fileFailure(Operation::Save, fileName, error)};
    if (expected && original != *expected)
        return {.changedOnDisk = original};

    // A copy of the whole file as it is now, read through the handle that
    // is then written, so it is a copy of this very file.
    std::filesystem::path copy;
    std::filesystem::path backupFolder;
    if (file->size() <= kBackupSizeLimit) {
        std::vector<std::uint8_t> contents(static_cast<std::size_t>(file->size()));
        if (const std::error_code error = file->readAt(0, contents))
            return {.failure = fileFailure(Operation::Save, fileName, error)};
        backupFolder = storage.backupFolder.empty() ? defaultBackupFolder() : storage.backupFolder;
        if (const std::error_code error =
                makeBackup(contents, fileName, backupFolder, std::chrono::system_clock::now(),
                           storage.wrapFile, copy)) {
            return {.failure = Failure{.kind = Failure::Kind::BackupFailed,
                                       .operation = Operation::Save,
                                       .fileName = fileName,
                                       .reason = systemReason(error),
                                       .error = error,
                                       .backupPath = backupFolder}};
        }
    }

    WriteSpan updated = original;
    applyValues(updated, values, withItems);
    std::error_code error = file->writeAt(spanOffset, updated);
    if (!error)
        error = file->sync();
    if (!error) {
        // Old copies go only once this one is known to be needed no more
        // than they are.
        if (!copy.empty())
            pruneBackups(backupFolder, fileName, copy);
        return {.written = updated};
    }

    // Some of the span may have reached the file, or may reach it later:
    // put back the bytes that were there, and flush them. Only if the file
    // then holds them again and the flush succeeds is the file as it was. A
    // put-back that fails may still find them there, when the failed write
    // moved nothing at all (a file size limit, say).
    const std::error_code putBack = file->writeAt(spanOffset, original);
    WriteSpan now{};
    const bool holdsOriginal =
        !putBack || (!file->readAt(spanOffset, now) && now == original);
    if (holdsOriginal && !file->sync())
        return {.failure = fileFailure(Operation::Save, fileName, error)};
    return {.failure = Failure{.kind = Failure::Kind::PartlyWritten,
                               .operation = Operation::Save,
                               .fileName = fileName,
                               .reason = systemReason(error),
                               .error = error,
                               .backupPath = copy}};
}

}  // namespace

Outcome Process::fail(const Failure &failure)
{
    m_form.reportFailure(failure);
    return Outcome::Failed;
}

Outcome Process::LoadFile(const std::filesystem::path &named, KeptBytes *kept)
{
    if (named.empty())
        return Outcome::Skipped;
    // The game's own copy, when Windows keeps one for it (see virtualstore.h).
    const std::filesystem::path fileName = fileInUse(named);

    WriteSpan span{};
    std::optional<Failure> failure;
    {
        const BusyCursor busy(m_form);
        failure = readSpan(m_storage, fileName, span);
    }
    if (failure)
        return fail(*failure);

    for (const FieldInfo &info : kFieldMap)
        m_form.setFieldText(info.field, byteToText(span[spanIndex(info.position)]));
    if (kept)
        *kept = {named, span};
    return Outcome::Done;
}

Outcome Process::SaveFile(const std::filesystem::path &named, KeptBytes *kept)
{
    if (named.empty())
        return Outcome::Skipped;
    // The game's own copy, when Windows keeps one for it. The kept bytes go
    // by the name the user gave, so that a copy the game made since the
    // load counts as a change on disk.
    const std::filesystem::path fileName = fileInUse(named);

    FieldValues values{};
    for (std::size_t i = 0; i < kFieldMap.size(); ++i) {
        const Field field = kFieldMap[i].field;
        std::string text = m_form.fieldText(field);
        const std::optional<std::uint8_t> value = textToByte(text);
        if (!value) {
            return fail({.kind = Failure::Kind::ValueOutOfRange,
                         .operation = Operation::Save,
                         .fileName = fileName,
                         .field = field,
                         .text = std::move(text)});
        }
        values[i] = *value;
    }
    const bool withItems = m_form.itemsValue() == CheckValue::Ticked;

    // The bytes the file must still hold for the save to go ahead unasked.
    std::optional<WriteSpan> expected;
    if (kept && kept->fileName == named)
        expected = kept->bytes;
    for (;;) {
        WriteResult result;
        {
            const BusyCursor busy(m_form);
            result = writeFields(m_storage, fileName, values, withItems,
                                 expected ? &*expected : nullptr);
        }
        if (result.failure)
            return fail(*result.failure);
        if (result.changedOnDisk) {
            // Asked with the file closed, so that the game is not held up.
            // Should the file change yet again while the user reads the
            // question, the question comes again.
            if (!m_form.confirmOverwrite(fileName))
                return Outcome::Declined;
            expected = result.changedOnDisk;
            continue;
        }
        if (kept)
            *kept = {named, result.written};
        return Outcome::Done;
    }
}

}  // namespace kestrane::gamefile
