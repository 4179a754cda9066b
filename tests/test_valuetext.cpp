// Text to byte and back, as the boxes and the save file exchange them.
#include "valuetext.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using kestrane::ui::byteToText;
using kestrane::ui::textToByte;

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
    const char *text;
    std::optional<int> byte;  // nothing: out of range
};

std::ostream &operator<<(std::ostream &out, const TextCase &c)
{
    return out << '"' << c.text << '"';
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
    TextCase{"--5", 0}, TextCase{"\xef\xbc\x91", 0} /* a full-width 1 */,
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
    TextCase{"&H F", 15}, TextCase{"&O 7", 7}, TextCase{" &H 1 0", 16},
    TextCase{"& HFF", 255},  // blanks stand anywhere, here too
    TextCase{"&HFFx", 255}, TextCase{"&HFG", 15}, TextCase{"&HFF.9", 255},
    TextCase{"&O78", 7}, TextCase{"&O8", 0}, TextCase{"&H1E", 30},  // E is a digit here
    // nothing that reads as a number: no radix letter, no digit, a sign first
    TextCase{"&", 0}, TextCase{"&H", 0}, TextCase{"&O", 0}, TextCase{"&HZ", 0},
    TextCase{"&B101", 0}, TextCase{"&12", 0}, TextCase{"-&H5", 0}, TextCase{"+&HFF", 0},
    TextCase{"&&HFF", 0},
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
    TextCase{"&H\xC2\xAD" "F\xE2\x80\x8D" "F", 255},
    TextCase{"-\xC2\xA0" "1", std::nullopt},
    // look-alikes that are not blanks still end the number
    TextCase{"\xE2\x80\x93" "7", 0},       // en dash
    TextCase{"\xC2", 0}, TextCase{"\xC2" "7", 0}, // a broken sequence
    TextCase{"\xE0\x80\xA0" "7", 0}));    // an overlong space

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

}  // namespace
