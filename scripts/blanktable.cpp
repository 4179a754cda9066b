// Prints ui/blanktable.h: the code points a box's text reads as blanks, as
// the fewest sorted ranges, taken from ICU's Unicode data. Run through
// scripts/make-blank-table.sh, which builds it and writes the file.
//
// A blank is every character with the property White_Space and every one
// with Default_Ignorable_Code_Point (the zero-width and invisible ones, the
// variation selectors, the tag characters, the reserved code points set
// aside for more of them), and U+2800: see kDrawnAsBlank.
#include <unicode/uchar.h>
#include <unicode/uversion.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The braille pattern blank is neither a space nor ignorable, yet every font
// draws it as an empty cell: "9", U+2800, "9" shows as "9 9", so it reads as
// 99 and not as 9.
constexpr UChar32 kDrawnAsBlank = 0x2800;

bool isWhiteSpace(UChar32 c) { return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE); }
bool isIgnorable(UChar32 c) { return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT); }
bool isBlank(UChar32 c) { return isWhiteSpace(c) || isIgnorable(c) || c == kDrawnAsBlank; }

std::string name(UChar32 c)
{
    char buffer[128];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = u_charName(c, U_EXTENDED_CHAR_NAME, buffer, sizeof buffer, &error);
    return U_SUCCESS(error) ? std::string(buffer, static_cast<std::size_t>(length)) : std::string("?");
}

// What puts a range in the table, for the line's comment.
std::string why(UChar32 first, UChar32 last)
{
    bool space = false;
    bool ignorable = false;
    bool drawn = false;
    for (UChar32 c = first; c <= last; ++c) {
        space = space || isWhiteSpace(c);
        ignorable = ignorable || isIgnorable(c);
        drawn = drawn || (c == kDrawnAsBlank && !isWhiteSpace(c) && !isIgnorable(c));
    }
    if (drawn)
        return "neither White_Space nor Default_Ignorable_Code_Point, but a blank:\n"
               "    // every font draws it as an empty cell, so \"9\", U+2800, \"9\" shows as\n"
               "    // \"9 9\" and reads as 99";
    std::string result = space ? "White_Space" : "";
    if (ignorable)
        result += space ? ", Default_Ignorable_Code_Point" : "Default_Ignorable_Code_Point";
    return result;
}

}  // namespace

int main()
{
    struct Range {
        UChar32 first;
        UChar32 last;
    };
    std::vector<Range> ranges;
    for (UChar32 c = 0; c <= UCHAR_MAX_VALUE; ++c) {
        if (!isBlank(c))
            continue;
        if (!ranges.empty() && ranges.back().last == c - 1)
            ranges.back().last = c;
        else
            ranges.push_back({c, c});
    }

    UVersionInfo unicode;
    u_getUnicodeVersion(unicode);
    char version[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(unicode, version);

    std::printf(
        "// Written by scripts/make-blank-table.sh from ICU %s (Unicode %s): do not edit.\n"
        "//\n"
        "// The characters a box's text reads as blanks: every one with the\n"
        "// property White_Space or Default_Ignorable_Code_Point, and U+2800,\n"
        "// as sorted ranges that neither overlap nor touch.\n"
        "#pragma once\n"
        "\n"
        "namespace kestrane::ui {\n"
        "\n"
        "struct CodePointRange {\n"
        "    char32_t first;\n"
        "    char32_t last;\n"
        "};\n"
        "\n"
        "inline constexpr CodePointRange kBlankRanges[] = {\n",
        U_ICU_VERSION, version);
    for (const Range &r : ranges) {
        const std::string names = r.first == r.last ? name(r.first) : name(r.first) + " .. " + name(r.last);
        std::printf("    // %s: %s\n", names.c_str(), why(r.first, r.last).c_str());
        std::printf("    {0x%04X, 0x%04X},\n", static_cast<unsigned>(r.first), static_cast<unsigned>(r.last));
    }
    std::printf("};\n\n}  // namespace kestrane::ui\n");
    return 0;
}
