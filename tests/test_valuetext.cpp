// Text to byte and back, as the boxes and the save file exchange them.
#include "valuetext.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using kestrane::gamefile::byteToText;
using kestrane::gamefile::textToByte;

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
    TextCase{"0x10", 0}, TextCase{"&HFF", 0},
    // signs, leading zeros, exponents
    TextCase{"+5", 5}, TextCase{"-0", 0}, TextCase{"0000255", 255},
    TextCase{"1e2", 100}, TextCase{"1D2", 100}, TextCase{"2.5E1", 25}, TextCase{"25e-1", 2},
    TextCase{"1e", 1}, TextCase{"1e+", 1}, TextCase{"5e-999999999999", 0},
    TextCase{".0000000000000000000000001e25", 1}));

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

}  // namespace
