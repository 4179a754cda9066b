#include "process.h"

#include "rawfile.h"
#include "valuetext.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace kestrane::gamefile {

namespace {

using FieldValues = std::array<std::uint8_t, kFieldMap.size()>;
using WriteSpan = std::array<std::uint8_t, kWriteSpanLength>;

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
            .reason = error.message()};
}

// Opens a file that is long enough to hold every field.
std::optional<Failure> openSaveFile(RawFile &file, const std::filesystem::path &fileName,
                                    Operation operation)
{
    const auto mode = operation == Operation::Load ? RawFile::Mode::Read
                                                   : RawFile::Mode::ReadWrite;
    if (const std::error_code error = file.open(fileName, mode))
        return fileFailure(operation, fileName, error);
    if (file.size() < kMinimumFileSize) {
        return Failure{.kind = Failure::Kind::TooShort,
                       .operation = operation,
                       .fileName = fileName,
                       .fileSize = file.size()};
    }
    return std::nullopt;
}

std::optional<Failure> readFields(const std::filesystem::path &fileName, FieldValues &values)
{
    RawFile file;
    if (auto failure = openSaveFile(file, fileName, Operation::Load))
        return failure;
    for (std::size_t i = 0; i < kFieldMap.size(); ++i) {
        const auto offset = offsetOf(kFieldMap[i].position);
        if (const std::error_code error = file.readAt(offset, std::span(&values[i], 1)))
            return fileFailure(Operation::Load, fileName, error);
    }
    return std::nullopt;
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

std::optional<Failure> writeFields(const std::filesystem::path &fileName, const FieldValues &values,
                                   bool withItems)
{
    RawFile file;
    if (auto failure = openSaveFile(file, fileName, Operation::Save))
        return failure;

    // The whole span goes out in one write, so the bytes between the fields
    // are written back with the values they were just read with.
    const std::uint64_t spanOffset = offsetOf(kWriteSpanFirstPosition);
    WriteSpan original{};
    if (const std::error_code error = file.readAt(spanOffset, original))
        return fileFailure(Operation::Save, fileName, error);
    WriteSpan updated = original;
    applyValues(updated, values, withItems);

    if (const std::error_code error = file.writeAt(spanOffset, updated)) {
        // Put back whatever part of the span did get written.
        (void)file.writeAt(spanOffset, original);
        (void)file.sync();
        return fileFailure(Operation::Save, fileName, error);
    }
    if (const std::error_code error = file.sync())
        return fileFailure(Operation::Save, fileName, error);
    return std::nullopt;
}

}  // namespace

Outcome Process::fail(const Failure &failure)
{
    m_form.reportFailure(failure);
    return Outcome::Failed;
}

Outcome Process::LoadFile(const std::filesystem::path &fileName)
{
    if (fileName.empty())
        return Outcome::Skipped;

    FieldValues values{};
    std::optional<Failure> failure;
    {
        const BusyCursor busy(m_form);
        failure = readFields(fileName, values);
    }
    if (failure)
        return fail(*failure);

    for (std::size_t i = 0; i < kFieldMap.size(); ++i)
        m_form.setFieldText(kFieldMap[i].field, byteToText(values[i]));
    return Outcome::Done;
}

Outcome Process::SaveFile(const std::filesystem::path &fileName)
{
    if (fileName.empty())
        return Outcome::Skipped;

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

    std::optional<Failure> failure;
    {
        const BusyCursor busy(m_form);
        failure = writeFields(fileName, values, withItems);
    }
    if (failure)
        return fail(*failure);
    return Outcome::Done;
}

}  // namespace kestrane::gamefile
