// Written by scripts/make-blank-table.sh from ICU 72.1 (Unicode 15.0): do not edit.
//
// The characters a box's text reads as blanks: every one with the
// property White_Space or Default_Ignorable_Code_Point, and U+2800,
// as sorted ranges that neither overlap nor touch.
#pragma once

namespace kestrane::ui {

struct CodePointRange {
    char32_t first;
    char32_t last;
};

inline constexpr CodePointRange kBlankRanges[] = {
    // <control-0009> .. <control-000D>: White_Space
    {0x0009, 0x000D},
    // SPACE: White_Space
    {0x0020, 0x0020},
    // <control-0085>: White_Space
    {0x0085, 0x0085},
    // NO-BREAK SPACE: White_Space
    {0x00A0, 0x00A0},
    // SOFT HYPHEN: Default_Ignorable_Code_Point
    {0x00AD, 0x00AD},
    // COMBINING GRAPHEME JOINER: Default_Ignorable_Code_Point
    {0x034F, 0x034F},
    // ARABIC LETTER MARK: Default_Ignorable_Code_Point
    {0x061C, 0x061C},
    // HANGUL CHOSEONG FILLER .. HANGUL JUNGSEONG FILLER: Default_Ignorable_Code_Point
    {0x115F, 0x1160},
    // OGHAM SPACE MARK: White_Space
    {0x1680, 0x1680},
    // KHMER VOWEL INHERENT AQ .. KHMER VOWEL INHERENT AA: Default_Ignorable_Code_Point
    {0x17B4, 0x17B5},
    // MONGOLIAN FREE VARIATION SELECTOR ONE .. MONGOLIAN FREE VARIATION SELECTOR FOUR: Default_Ignorable_Code_Point
    {0x180B, 0x180F},
    // EN QUAD .. RIGHT-TO-LEFT MARK: White_Space, Default_Ignorable_Code_Point
    {0x2000, 0x200F},
    // LINE SEPARATOR .. NARROW NO-BREAK SPACE: White_Space, Default_Ignorable_Code_Point
    {0x2028, 0x202F},
    // MEDIUM MATHEMATICAL SPACE .. NOMINAL DIGIT SHAPES: White_Space, Default_Ignorable_Code_Point
    {0x205F, 0x206F},
    // BRAILLE PATTERN BLANK: neither White_Space nor Default_Ignorable_Code_Point, but a blank:
    // every font draws it as an empty cell, so "9", U+2800, "9" shows as
    // "9 9" and reads as 99
    {0x2800, 0x2800},
    // IDEOGRAPHIC SPACE: White_Space
    {0x3000, 0x3000},
    // HANGUL FILLER: Default_Ignorable_Code_Point
    {0x3164, 0x3164},
    // VARIATION SELECTOR-1 .. VARIATION SELECTOR-16: Default_Ignorable_Code_Point
    {0xFE00, 0xFE0F},
    // ZERO WIDTH NO-BREAK SPACE: Default_Ignorable_Code_Point
    {0xFEFF, 0xFEFF},
    // HALFWIDTH HANGUL FILLER: Default_Ignorable_Code_Point
    {0xFFA0, 0xFFA0},
    // <unassigned-FFF0> .. <unassigned-FFF8>: Default_Ignorable_Code_Point
    {0xFFF0, 0xFFF8},
    // SHORTHAND FORMAT LETTER OVERLAP .. SHORTHAND FORMAT UP STEP: Default_Ignorable_Code_Point
    {0x1BCA0, 0x1BCA3},
    // MUSICAL SYMBOL BEGIN BEAM .. MUSICAL SYMBOL END PHRASE: Default_Ignorable_Code_Point
    {0x1D173, 0x1D17A},
    // <unassigned-E0000> .. <unassigned-E0FFF>: Default_Ignorable_Code_Point
    {0xE0000, 0xE0FFF},
};

}  // namespace kestrane::ui
