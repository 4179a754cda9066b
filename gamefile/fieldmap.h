// Where the editor's values live in a Kestrane 4 save file.
//
// Positions are 1-based, as the game's offset list gives them: position 1 is
// the first byte of the file, and a byte's offset is its position minus one.
// Nothing here depends on the file's size or contents; the file carries no
// header, signature, version or checksum.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kestrane::gamefile {

// The four editable values, in the order in which they are read and written.
enum class Field : std::uint8_t { HPL, HPR, Item, Armor };

struct FieldInfo {
    Field field;
    std::uint32_t position;  // 1-based position of its single unsigned byte
};

// In the order of Field, so that kFieldMap[i].field is Field(i).
inline constexpr std::array<FieldInfo, 4> kFieldMap{{
    {Field::HPL, 7113},    // health, left
    {Field::HPR, 7114},    // health, right (a separate number)
    {Field::Item, 7106},   // items left
    {Field::Armor, 7117},  // armor hits left
}};

constexpr std::uint64_t offsetOf(std::uint32_t position) { return position - 1; }

static_assert(
    [] {
        for (std::size_t i = 0; i < kFieldMap.size(); ++i) {
            if (static_cast<std::size_t>(kFieldMap[i].field) != i)
                return false;
        }
        return true;
    }(),
    "kFieldMap is not in the order of Field");

// "Have All Items": six 16-bit little-endian writes of the values 1 to 6 at
// positions 7099 to 7104. Each write also puts a zero in the byte after it,
// which the next write covers again, so the block leaves seven bytes,
// 01 02 03 04 05 06 00, at positions 7099 to 7105. Position 7106 (items
// left) is untouched by it.
inline constexpr std::uint32_t kItemBlockFirstPosition = 7099;
inline constexpr std::uint16_t kItemBlockWrites = 6;
// The bytes the block leaves, from position kItemBlockFirstPosition on.
inline constexpr std::array<std::uint8_t, kItemBlockWrites + 1> kItemBlock{1, 2, 3, 4, 5, 6, 0};

// A save must reach the last field; anything shorter is not a save file.
inline constexpr std::uint64_t kMinimumFileSize = 7117;

// Every byte that a save may write lies in this span of positions; a save
// touches nothing outside it.
inline constexpr std::uint32_t kWriteSpanFirstPosition = kItemBlockFirstPosition;
inline constexpr std::uint32_t kWriteSpanLastPosition = 7117;
inline constexpr std::size_t kWriteSpanLength =
    kWriteSpanLastPosition - kWriteSpanFirstPosition + 1;

// The item choice, as the "Have All Items" check box gives it: Ticked
// writes the item block.
enum class CheckValue : std::uint8_t { Clear = 0, Ticked = 1 };

// The four values, one byte each, in the order of kFieldMap.
using FieldValues = std::array<std::uint8_t, kFieldMap.size()>;

// The bytes a save writes over (positions kWriteSpanFirstPosition to
// kWriteSpanLastPosition), as a load read them or a save wrote them.
using WriteSpan = std::array<std::uint8_t, kWriteSpanLength>;

// Where a byte at `position` sits in a WriteSpan.
constexpr std::size_t spanIndex(std::uint32_t position)
{
    return position - kWriteSpanFirstPosition;
}

// The four values a write span holds.
constexpr FieldValues valuesOf(const WriteSpan &span)
{
    FieldValues values{};
    for (std::size_t i = 0; i < kFieldMap.size(); ++i)
        values[i] = span[spanIndex(kFieldMap[i].position)];
    return values;
}

}  // namespace kestrane::gamefile
