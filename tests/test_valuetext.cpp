// Text to byte and back, as the boxes and the save file exchange them.
#include "valuetext.h"

#include <gtest/gtest.h>

#ifdef KESTRANE_TEST_UNICODE_DATA
#include <unicode/uchar.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kestrane::ui::byteToText;
using kestrane::ui::textToByte;

// The UTF-8 bytes of a code point, surrogates included.
std::string u(char32_t c)
{
    std::string bytes;
    if (c < 0x80) {
        bytes += static_cast<char>(c);
    } else if (c < 0x800) {
        bytes += static_cast<char>(0xC0 | (c >> 6));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes += static_cast<char>(0xE0 | (c >> 12));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (c >> 18));
        bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    return bytes;
}

std::string codePointName(char32_t c)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

// The length in bytes of the UTF-8 character that starts the text, and its
// code point; a length of 0 when no valid character starts there.
struct Decoded {
    std::size_t length;
    char32_t codePoint;
};

Decoded decodeFirst(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0U; };
    const unsigned lead = byte(0);
    if (lead < 0x80)
        return {1, lead};
    const std::size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    char32_t c = lead & (0x7FU >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {0, 0};
        c = (c << 6) | (byte(i) & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};  // no overlong forms
    if (length == 0 || c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {0, 0};
    return {length, c};
}

// A text as a row's name: printable ASCII as it is, every other character
// by its code point and a byte that starts no character in hex, each set
// apart by a space, so that "\r7" shows as "U+000D 7" and "\v7" as
// "U+000B 7" where both would print as "7".
std::string shown(std::string_view text)
{
    std::string result;
    bool afterPlain = false;
    const auto add = [&](const std::string &piece, bool plain) {
        if (!result.empty() && !(plain && afterPlain))
            result += ' ';
        result += piece;
        afterPlain = plain;
    };
    while (!text.empty()) {
        const Decoded d = decodeFirst(text);
        if (d.length == 0) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[0]));
            add(hex, false);
            text.remove_prefix(1);
        } else {
            const bool plain = d.codePoint > U' ' && d.codePoint < 0x7F;
            add(plain ? std::string(1, static_cast<char>(d.codePoint)) : codePointName(d.codePoint), plain);
            text.remove_prefix(d.length);
        }
    }
    return result;
}

TEST(ByteToText, PlainDecimalDigits)
{
    EXPECT_EQ(byteToText(0), "0");
    EXPECT_EQ(byteToText(7), "7");
    EXPECT_EQ(byteToText(10), "10");
    EXPECT_EQ(byteToText(99), "99");
    EXPECT_EQ(byteToText(255), "255");
}

TEST(ByteToText, EveryByteReadsBackAsItself)
{
    for (unsigned value = 0; value <= 255; ++value) {
        const auto byte = static_cast<std::uint8_t>(value);
        EXPECT_EQ(textToByte(byteToText(byte)), byte) << value;
    }
}

struct TextCase {
    std::string text;
    std::optional<int> byte;  // nothing: out of range
};

std::ostream &operator<<(std::ostream &out, const TextCase &c)
{
    return out << '"' << shown(c.text) << '"';
}

class TextToByte : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextToByte, ReadsAndRounds)
{
    const TextCase &c = GetParam();
    const std::optional<std::uint8_t> byte = textToByte(c.text);
    if (c.byte) {
        ASSERT_TRUE(byte.has_value()) << "refused as out of range";
        EXPECT_EQ(*byte, *c.byte);
    } else {
        EXPECT_FALSE(byte.has_value()) << "gave " << int(*byte);
    }
}

INSTANTIATE_TEST_SUITE_P(Reading, TextToByte, ::testing::Values(
    // nothing that reads as a number is zero
    TextCase{"", 0}, TextCase{"abc", 0}, TextCase{"-", 0}, TextCase{".", 0},
    TextCase{"--5", 0},
    // blanks, tabs and line feeds count for nothing, wherever they stand
    TextCase{" 7", 7}, TextCase{"7 ", 7}, TextCase{"1 2", 12}, TextCase{"\t9\n", 9},
    TextCase{"2 5 5", 255}, TextCase{"1 . 5", 2},
    // reading stops at the first character that cannot continue the number
    TextCase{"12abc", 12}, TextCase{"1.2.3", 1}, TextCase{"2,5", 2}, TextCase{"12\r", 12},
    TextCase{"0x10", 0},
    // signs, leading zeros, exponents
    TextCase{"+5", 5}, TextCase{"-0", 0}, TextCase{"0000255", 255},
    TextCase{"1e2", 100}, TextCase{"1D2", 100}, TextCase{"2.5E1", 25}, TextCase{"25e-1", 2},
    TextCase{"1e", 1}, TextCase{"1e+", 1}, TextCase{"5e-999999999999", 0},
    TextCase{".0000000000000000000000001e25", 1}));

// "&H" and "&O" read a whole number in hexadecimal or octal, up to the
// first character that is not a digit of that base; a value of more than 8
// bits is out of range, as the platform reads it as 256 or more, or as a
// negative number when its top bit is set.
INSTANTIATE_TEST_SUITE_P(Radix, TextToByte, ::testing::Values(
    TextCase{"&HFF", 255}, TextCase{"&hff", 255}, TextCase{"&O377", 255}, TextCase{"&o377", 255},
    TextCase{"&H7F", 127}, TextCase{"&H0F0", 240}, TextCase{"&O070", 56}, TextCase{"&O177", 127},
    TextCase{"&H0000000000000000000000FF", 255},  // leading zeros count for nothing
    TextCase{"&H F", 15}, TextCase{"&O 7", 7}, TextCase{" &H 1 0", 16},  // blanks after the letter
    TextCase{"&HFFx", 255}, TextCase{"&HFG", 15}, TextCase{"&HFF.9", 255},
    TextCase{"&O78", 7}, TextCase{"&O8", 0}, TextCase{"&H1E", 30},  // E is a digit here
    // nothing that reads as a number: no radix letter, no digit, a sign first
    TextCase{"&", 0}, TextCase{"&H", 0}, TextCase{"&O", 0}, TextCase{"&HZ", 0},
    TextCase{"&B101", 0}, TextCase{"&12", 0}, TextCase{"-&H5", 0}, TextCase{"+&HFF", 0},
    TextCase{"&&HFF", 0},
    // the letter comes right after the "&": no blank is stepped over there
    TextCase{"& HFF", 0}, TextCase{"&\tH1", 0}, TextCase{"& O7", 0}, TextCase{"&\nH1", 0},
    TextCase{"&\xC2\xA0HFF", 0} /* no-break space */, TextCase{"&\xE2\x80\x8BHFF", 0} /* zero-width */,
    TextCase{"&\xE3\x80\x80HFF", 0} /* ideographic space */,
    // more than a byte: 256 and up, or negative once the top bit of a
    // 16-, 32- or 64-bit value is set
    TextCase{"&H100", std::nullopt}, TextCase{"&O400", std::nullopt},
    TextCase{"&HFFFF", std::nullopt}, TextCase{"&H8000", std::nullopt},
    TextCase{"&O177777", std::nullopt}, TextCase{"&HFFFFFFFF", std::nullopt},
    TextCase{"&HFFFFFFFFFFFFFFFF", std::nullopt}, TextCase{"&H10000000000000000FF", std::nullopt},
    TextCase{"&O2000000000000000000000377", std::nullopt}));

// Whatever a box shows as a blank, or shows as nothing, is read as a blank,
// so " 7" with any of them saves 7 and never 0.
INSTANTIATE_TEST_SUITE_P(Blanks, TextToByte, ::testing::Values(
    TextCase{"\r7", 7}, TextCase{"\r\n7", 7}, TextCase{"1\r2", 12}, TextCase{"\v7", 7},
    TextCase{"\f7", 7},
    TextCase{"\xC2\xA0" "7", 7},           // no-break space
    TextCase{"1\xC2\xA0" "2", 12},
    TextCase{"\xC2\x85" "7", 7},           // next line
    TextCase{"\xE1\x9A\x80" "7", 7},       // ogham space mark
    TextCase{"\xE2\x80\x80" "7", 7},       // en quad
    TextCase{"\xE2\x80\x83" "7", 7},       // em space
    TextCase{"\xE2\x80\x8A" "7", 7},       // hair space
    TextCase{"7\xE2\x80\x8B" "5", 75},     // zero-width space
    TextCase{"\xE2\x80\xA8" "7", 7},       // line separator
    TextCase{"\xE2\x80\xAF" "7", 7},       // narrow no-break space
    TextCase{"\xE2\x81\x9F" "7", 7},       // medium mathematical space
    TextCase{"\xE3\x80\x80" "7", 7},       // ideographic space
    TextCase{"\xEF\xBB\xBF" "7", 7},       // byte order mark
    TextCase{"1\xC2\xAD" "2", 12},           // soft hyphen
    TextCase{"1\xE2\x80\x8C" "2", 12},       // zero-width non-joiner
    TextCase{"1\xE2\x80\x8D" "2", 12},       // zero-width joiner
    // a number pasted from right-to-left text, behind its direction marks
    TextCase{"\xE2\x80\x8F\xD9\xA1\xD9\xA2", 12},      // right-to-left mark, then ١٢
    TextCase{"\xD8\x9C\xD9\xA1\xD9\xA2", 12},           // Arabic letter mark, then ١٢
    TextCase{"\xE2\x81\xA7" "120\xE2\x81\xA9", 120},  // right-to-left isolate around 120
    TextCase{"\xE2\x80\xAB" "7\xE2\x80\xAC", 7},      // embedding around 7
    TextCase{"\xE2\x80\x8E" "5", 5},                   // left-to-right mark
    // the invisible operators, the variation selectors, the tag
    // characters, the fillers and the other characters Unicode says to draw
    // as nothing: the first and last of each run
    TextCase{"1" + u(0x2061) + "2", 12}, TextCase{"1" + u(0x2064) + "2", 12},  // function application, invisible plus
    TextCase{"1" + u(0x2062) + "2", 12},                                       // invisible times
    TextCase{"2" + u(0xFE00) + "5", 25}, TextCase{"2" + u(0xFE0F) + "5", 25},  // variation selectors
    TextCase{"2" + u(0xE0100) + "5", 25}, TextCase{"2" + u(0xE01EF) + "5", 25},
    TextCase{"1" + u(0x034F) + "2", 12},                                       // combining grapheme joiner
    TextCase{"1" + u(0x180B) + "2", 12}, TextCase{"1" + u(0x180F) + "2", 12},  // Mongolian selectors
    TextCase{"1" + u(0x206A) + "2", 12}, TextCase{"1" + u(0x206F) + "2", 12},  // deprecated format marks
    TextCase{"1" + u(0x17B4) + "2", 12}, TextCase{"1" + u(0x17B5) + "2", 12},  // Khmer inherent vowels
    TextCase{"1" + u(0xE0000) + "2", 12}, TextCase{"1" + u(0xE0001) + "2", 12},  // tags
    TextCase{"1" + u(0xE0020) + "2", 12}, TextCase{"1" + u(0xE007F) + "2", 12},
    TextCase{"1" + u(0x3164) + "0", 10}, TextCase{"1" + u(0xFFA0) + "0", 10},  // Hangul fillers
    TextCase{u(0x2062) + "7", 7}, TextCase{"7" + u(0xFE0F), 7},
    TextCase{"-" + u(0x2062) + "1", std::nullopt},
    TextCase{"&" + u(0x2062) + "HFF", 0}, TextCase{"&H" + u(0xFE00) + "FF", 255},
    // the braille blank, drawn as an empty cell though Unicode makes it
    // neither a space nor ignorable
    TextCase{"9" + u(0x2800) + "9", 99}, TextCase{u(0x2800) + "7", 7},
    TextCase{"&H\xC2\xAD" "F\xE2\x80\x8D" "F", 255},
    TextCase{"-\xC2\xA0" "1", std::nullopt},
    // look-alikes that are not blanks still end the number
    TextCase{"\xE2\x80\x93" "7", 0},       // en dash
    TextCase{"\xC2", 0}, TextCase{"\xC2" "7", 0}, // a broken sequence
    TextCase{"\xE0\x80\xA0" "7", 0}));    // an overlong space

// A character is read as what it shows. An East Asian input method in
// full-width mode types the full-width forms of digits, signs, the period,
// the letters and "&"; they read as their ASCII characters, so "１２０" is
// 120 and never 0. The ideographic space it types is a blank.
INSTANTIATE_TEST_SUITE_P(FullWidth, TextToByte, ::testing::Values(
    TextCase{"\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x90", 120},        // １２０
    TextCase{"\xEF\xBC\x90", 0}, TextCase{"\xEF\xBC\x99", 9},           // ０ and ９, the ends of the run
    TextCase{"\xEF\xBC\x92\xEF\xBC\x95\xEF\xBC\x95", 255},
    TextCase{"\xEF\xBC\x92\xEF\xBC\x95\xEF\xBC\x96", std::nullopt}, // ２５６
    TextCase{"1\xEF\xBC\x92", 12}, TextCase{"\xEF\xBC\x91" "2", 12},     // mixed with ASCII
    TextCase{"\xEF\xBC\x8B" "5", 5},                                     // ＋5
    TextCase{"\xEF\xBC\x8D" "5", std::nullopt},                          // －5
    TextCase{"\xEF\xBC\x8D" "0.4", 0},
    TextCase{"5\xEF\xBC\x8E" "5", 6}, TextCase{"4\xEF\xBC\x8E" "5", 4}, // 5．5, 4．5
    TextCase{"\xE3\x80\x80\xEF\xBC\x91\xE3\x80\x80\xEF\xBC\x92\xE3\x80\x80", 12},  // ideographic spaces
    TextCase{"\xEF\xBC\x91\xEF\xBD\x85\xEF\xBC\x92", 100},          // １ｅ２
    TextCase{"\xEF\xBC\x91\xEF\xBC\xA4\xEF\xBC\x8D\xEF\xBC\x91", 0},  // １Ｄ－１: 0.1
    TextCase{"\xEF\xBC\x86\xEF\xBC\xA8\xEF\xBC\xA6\xEF\xBC\xA6", 255},  // ＆ＨＦＦ
    TextCase{"&\xEF\xBD\x88\xEF\xBD\x86" "f", 255},                   // &ｈｆf
    TextCase{"\xEF\xBC\x86\xEF\xBC\xAF\xEF\xBC\x93\xEF\xBC\x97\xEF\xBC\x97", 255},  // ＆Ｏ３７７
    TextCase{"\xEF\xBC\x86\xE3\x80\x80\xEF\xBC\xA8\xEF\xBC\xA6", 0},   // ＆　ＨＦ
    TextCase{"\xEF\xBC\x91\xEF\xBC\x92\xEF\xBD\x81", 12},          // １２ａ: stops at the letter
    TextCase{"\xEF\xBC\x92\xEF\xBC\x8C" "5", 2},                      // ２，5: the comma ends it
    TextCase{"\xE2\x88\x92" "5", std::nullopt},                          // the minus sign U+2212
    TextCase{"\xE2\x88\x92" "0.4", 0}, TextCase{"25e\xE2\x88\x92" "1", 2},
    TextCase{"\xEF\xBF\xA3" "5", 0}));                                   // a full-width macron is no sign

// A text in another script's decimal digits is the number it shows, all
// through the number and mixed with ASCII digits; never 0 for want of
// ASCII digits.
INSTANTIATE_TEST_SUITE_P(OtherScripts, TextToByte, ::testing::Values(
    TextCase{"\xD9\xA1\xD9\xA2", 12},                                   // Arabic-Indic ١٢
    TextCase{"\xD9\xA0", 0}, TextCase{"\xD9\xA9", 9},                    // ٠ and ٩
    TextCase{"\xD9\xA2\xD9\xA5\xD9\xA6", std::nullopt},               // ٢٥٦
    TextCase{"-\xD9\xA1", std::nullopt},
    TextCase{"\xD9\xA1.\xD9\xA5", 2}, TextCase{"\xD9\xA2.\xD9\xA5", 2},   // ١.٥, ٢.٥
    TextCase{"\xD9\xA1\xD9\xAB\xD9\xA5", 1},  // the Arabic decimal separator is no period
    TextCase{"\xDB\xB2\xDB\xB4", 24},                                   // Extended Arabic-Indic ۲۴
    TextCase{"\xE0\xA5\xA7\xE0\xA5\xA6\xE0\xA5\xA6", 100},         // Devanagari १००
    TextCase{"\xE0\xB9\x95\xE0\xB9\x90", 50},                         // Thai ๕๐
    TextCase{"\xE1\xA0\x97", 7},                                         // Mongolian ᠗
    TextCase{"\xE1\x81\x89\xE1\x81\x89", 99},                         // Myanmar ၉၉
    TextCase{"\xF0\x9D\x9F\x8F\xF0\x9D\x9F\x8E", 10},               // mathematical bold 𝟏𝟎
    TextCase{"\xF0\x9E\xA5\x95", 5},                                    // Adlam 𞥕
    TextCase{"1\xD9\xA2" "3", 123}, TextCase{"\xD9\xA1 \xD9\xA2", 12},
    TextCase{"1e\xD9\xA2", 100},
    TextCase{"&H\xD9\xA1\xD9\xA0", 16}, TextCase{"&O\xD9\xA1\xD9\xA8", 1},
    // next to a run of digits, or looking like one, is no digit
    TextCase{"\xD9\xAA" "5", 0},                                          // Arabic percent sign
    TextCase{"\xE0\xA5\xA5" "5", 0},                                     // Devanagari double danda
    TextCase{"\xC2\xB2", 0}, TextCase{"\xE2\x91\xA0", 0},              // superscript two, circled one
    TextCase{"\xF0\x9D\x9F\x8D" "5", 0},                                // just before the mathematical digits
    TextCase{"\xF0\x9D\x9F\x8F\xF0", 1}, TextCase{"\xF4\x90\x80\x80" "5", 0}));  // broken or beyond U+10FFFF

INSTANTIATE_TEST_SUITE_P(Rounding, TextToByte, ::testing::Values(
    // an exact half goes to the even neighbour
    TextCase{"0.5", 0}, TextCase{"1.5", 2}, TextCase{"2.5", 2}, TextCase{"3.5", 4},
    TextCase{"4.5", 4}, TextCase{"254.5", 254}, TextCase{".5", 0},
    // anything beyond a half rounds up, however far out the difference lies
    TextCase{".51", 1}, TextCase{"2.50000000000000000001", 3}, TextCase{"2.4999999999999999999", 2},
    TextCase{"255.4", 255}, TextCase{"-0.4", 0}, TextCase{"-0.5", 0}));

INSTANTIATE_TEST_SUITE_P(OutOfRange, TextToByte, ::testing::Values(
    TextCase{"256", std::nullopt}, TextCase{"300", std::nullopt}, TextCase{"-1", std::nullopt},
    TextCase{"255.5", std::nullopt}, TextCase{"-0.6", std::nullopt}, TextCase{"-1.5", std::nullopt},
    TextCase{"1000", std::nullopt}, TextCase{"1E3", std::nullopt},
    TextCase{"9e999999999", std::nullopt},
    TextCase{"99999999999999999999999999", std::nullopt}));

// However long a text, its number is read exactly: an exponent that makes up
// for a long run of zeros before the first digit is not cut short.
TEST(TextToByteLong, LongDigitRunsReadExactly)
{
    const std::string zeros(1'500'000, '0');
    const struct {
        std::string text;
        std::optional<int> byte;
    } cases[] = {
        {"0." + zeros + "5e1500001", 5},
        {"0." + zeros + "17e1500002", 17},
        {"0." + zeros + "5e1500000", 0},  // 0.5 rounds to the even 0
        {"0." + zeros + "1e1500004", std::nullopt},
        {zeros + "255", 255},
        {"1" + zeros, std::nullopt},
        {"1" + zeros + "e-1500000", 1},
        {"25" + zeros + "e-1500001", 2},  // 2.5
    };
    for (const auto &c : cases) {
        const std::optional<std::uint8_t> byte = textToByte(c.text);
        SCOPED_TRACE(c.text.substr(c.text.size() - 20));
        if (c.byte) {
            ASSERT_TRUE(byte.has_value());
            EXPECT_EQ(*byte, *c.byte);
        } else {
            EXPECT_FALSE(byte.has_value());
        }
    }
}

#ifdef KESTRANE_TEST_UNICODE_DATA
// Every code point, against ICU's own Unicode data: between "1" and "2",
// each character that Unicode calls White_Space or
// Default_Ignorable_Code_Point is stepped over (12) and every other one is
// not; the braille blank, drawn as an empty cell, is the one blank beyond
// those. A failure after moving to an ICU of a newer Unicode version means
// the table in ui/blanktable.h is to be written again with
// scripts/make-blank-table.sh.
TEST(UnicodeBlanks, EveryCodePointAsIcuSays)
{
    constexpr char32_t kBrailleBlank = 0x2800;
    std::vector<std::string> wrong;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const auto codePoint = static_cast<UChar32>(c);
        const bool blank = u_hasBinaryProperty(codePoint, UCHAR_WHITE_SPACE)
            || u_hasBinaryProperty(codePoint, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || c == kBrailleBlank;
        const bool steppedOver = textToByte("1" + u(c) + "2") == 12;
        if (steppedOver != blank)
            wrong.push_back(codePointName(c) + (blank ? " is not read as a blank" : " is read as a blank"));
    }
    std::string first;
    for (std::size_t i = 0; i < wrong.size() && i < 20; ++i)
        first += "\n" + wrong[i];
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " code points differ from Unicode " << U_UNICODE_VERSION
                               << ":" << first;
}
#endif

}  // namespace
