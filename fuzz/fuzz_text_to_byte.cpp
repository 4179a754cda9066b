// Feeds any text to textToByte and checks its answer against a second,
// deliberately plain reading of the same rules below.
//
// The model takes a different road on purpose: it first turns the text into
// one ASCII character per character as read, with ICU's own decoding of
// UTF-8 and its own knowledge of which characters are decimal digits of
// which value and which are blanks (the editor keeps tables of its own),
// and throws the blanks away, cuts the text into sign, whole digits, fraction digits and exponent,
// then slides the decimal point over the digit string to get the exact
// number as a whole part and a fraction part, both still decimal digit
// strings. It decides whether the number is in range by comparing it with
// the limits -0.5 and 255.5 digit by digit, and rounds by comparing the
// fraction with "5". There is no floating point anywhere.
//
// A text that starts with "&H" or "&O" is modelled the way the platform
// types such a number: the value in 64 bits, taken as a signed 16-, 32- or
// 64-bit integer by how many digits (hexadecimal) or how large a value
// (octal) it has, an overflow beyond 64 bits; then checked for 0 to 255.
//
// A text that starts with "&" and then anything but H or O, a blank
// included, is 0.
//
// Before fuzzing, every code point is tried in "1_5", and those of the
// first two planes in "&_17" and "&_H17" too, so the editor's digit table
// and blanks are checked against the model's for each.
#include "valuetext.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unicode/uvernum.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kestrane::ui::byteToText;
using kestrane::ui::textToByte;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A blank, by Unicode's properties as ICU knows them: every White_Space and
// every Default_Ignorable_Code_Point character, and the braille blank,
// which every font draws as an empty cell.
bool isBlankCodePoint(UChar32 c)
{
    return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)
        || c == 0x2800;
}

// The editor knows the decimal digits of Unicode 15.0; a later ICU's digits
// are left out by their age, so the model asks the same question.
static_assert(U_ICU_VERSION_MAJOR_NUM >= 72, "the model needs ICU with Unicode 15.0");

bool isDigitOfUnicode15(UChar32 c)
{
    if (u_charType(c) != U_DECIMAL_DIGIT_NUMBER)
        return false;
    UVersionInfo age;
    u_charAge(c, age);
    return age[0] < 15 || (age[0] == 15 && age[1] == 0);
}

// Stands for every character that cannot be part of a number.
constexpr char kOther = '\x80';

// A character as the rules read it: ASCII as it is, a decimal digit of any
// script as the ASCII digit of its value, a full-width form as the ASCII
// character it is drawn after, the minus sign as "-".
char readAs(UChar32 c)
{
    if (c < 0x80)
        return static_cast<char>(c);
    if (isDigitOfUnicode15(c))
        return static_cast<char>('0' + u_charDigitValue(c));
    if (c >= 0xFF01 && c <= 0xFF5E)
        return static_cast<char>(c - 0xFEE0);
    if (c == 0x2212)
        return '-';
    return kOther;
}

// The text, a character as read at a time, and whether each is a blank.
struct ReadCharacter {
    char c;
    bool blank;
};

std::vector<ReadCharacter> readCharacters(std::string_view text)
{
    std::vector<ReadCharacter> result;
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            result.push_back({kOther, false});  // not UTF-8
        else if (isBlankCodePoint(c))
            result.push_back({' ', true});
        else
            result.push_back({readAs(c), false});
    }
    return result;
}

// The characters as read, without the blanks.
std::string withoutBlanks(const std::vector<ReadCharacter> &characters)
{
    std::string kept;
    for (const ReadCharacter &c : characters) {
        if (!c.blank)
            kept += c.c;
    }
    return kept;
}

std::string stripLeadingZeros(std::string digits)
{
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
}

std::string stripTrailingZeros(std::string digits)
{
    const std::size_t last = digits.find_last_not_of('0');
    return last == std::string::npos ? std::string() : digits.substr(0, last + 1);
}

// Any exponent with this many digits or more is at least 10^9: far beyond
// the length of any text the fuzzer makes, so it stands for "enormous".
constexpr std::size_t kEnormousExponentDigits = 10;
constexpr long long kEnormousExponent = 1'000'000'000;

// The number a text reads as, exactly: the whole part and the fraction part
// as digit strings, or only "too large" when there is no point writing it
// out. Zero has empty strings.
struct ExactNumber {
    bool negative = false;
    bool atLeast1000 = false;
    std::string whole;     // no leading zeros
    std::string fraction;  // no trailing zeros
};

ExactNumber readExactly(const std::string &s)
{
    std::size_t i = 0;
    const auto next = [&]() { return i < s.size() ? s[i] : '\0'; };
    const auto takeDigits = [&]() {
        std::string digits;
        while (isDigit(next()))
            digits += s[i++];
        return digits;
    };

    ExactNumber number;
    if (next() == '-' || next() == '+')
        number.negative = s[i++] == '-';
    const std::string whole = takeDigits();
    std::string fraction;
    if (next() == '.') {
        ++i;
        fraction = takeDigits();
    }
    if (whole.empty() && fraction.empty())
        return {};

    long long exponent = 0;
    if (next() == 'E' || next() == 'e' || next() == 'D' || next() == 'd') {
        ++i;
        bool negativeExponent = false;
        if (next() == '-' || next() == '+')
            negativeExponent = s[i++] == '-';
        const std::string digits = stripLeadingZeros(takeDigits());
        exponent = digits.size() >= kEnormousExponentDigits ? kEnormousExponent
                   : digits.empty()                         ? 0
                                                            : std::stoll(digits);
        if (negativeExponent)
            exponent = -exponent;
    }

    // value = digits * 10^shift, with the digits as one integer.
    const std::string digits = stripLeadingZeros(whole + fraction);
    if (digits.empty())
        return {};
    const long long shift = exponent - static_cast<long long>(fraction.size());
    const auto count = static_cast<long long>(digits.size());

    if (shift >= 0) {
        if (count + shift > 3) {
            number.atLeast1000 = true;
            return number;
        }
        number.whole = digits + std::string(static_cast<std::size_t>(shift), '0');
        return number;
    }
    const long long afterPoint = -shift;
    if (afterPoint >= count) {
        const long long zerosAfterPoint = afterPoint - count;
        if (zerosAfterPoint >= 2) {
            // Below 0.01: only "is it more than zero" matters, and a single
            // small digit keeps that.
            number.fraction = "01";
            return number;
        }
        number.fraction =
            stripTrailingZeros(std::string(static_cast<std::size_t>(zerosAfterPoint), '0') + digits);
        return number;
    }
    const auto split = static_cast<std::size_t>(count - afterPoint);
    number.whole = digits.substr(0, split);
    number.fraction = stripTrailingZeros(digits.substr(split));
    if (number.whole.size() > 3) {
        number.atLeast1000 = true;
        number.whole.clear();
        number.fraction.clear();
    }
    return number;
}

// -1, 0 or 1 as a fraction (digits after the point, no trailing zeros)
// is below, at or above one half.
int compareWithHalf(const std::string &fraction)
{
    if (fraction == "5")
        return 0;
    return fraction < "5" ? -1 : 1;  // "49.." < "5" < "50..1" as strings
}

int wholeValue(const std::string &whole) { return whole.empty() ? 0 : std::stoi(whole); }

// The value of "&H..." or "&O..." (the text without blanks, from the
// letter after "&") as the platform types it, or nothing on an overflow.
std::optional<long long> radixValue(std::string_view s)
{
    const char letter = s.empty() ? '\0' : s[0];
    const bool hex = letter == 'H' || letter == 'h';
    if (!hex && letter != 'O' && letter != 'o')
        return 0;
    const std::string_view digitSet = hex ? "0123456789ABCDEFabcdef" : "01234567";
    std::size_t end = 1;
    while (end < s.size() && digitSet.find(s[end]) != std::string_view::npos)
        ++end;
    std::string digits(s.substr(1, end - 1));
    digits = stripLeadingZeros(digits);

    std::uint64_t value = 0;
    const unsigned base = hex ? 16 : 8;
    for (const char c : digits) {
        const unsigned digit = c <= '9' ? static_cast<unsigned>(c - '0')
                                        : static_cast<unsigned>((c | 0x20) - 'a' + 10);
        if (value > (UINT64_MAX - digit) / base)
            return std::nullopt;  // beyond 64 bits
        value = value * base + digit;
    }
    // The type: hexadecimal by its digits (up to 2 as they are, 4 in 16
    // bits, 8 in 32, more in 64); octal by its value.
    unsigned bits = 64;
    if (hex)
        bits = digits.size() <= 2 ? 0 : digits.size() <= 4 ? 16 : digits.size() <= 8 ? 32 : 64;
    else
        bits = value <= 0xFF ? 0 : value <= 0xFFFF ? 16 : value <= 0xFFFFFFFFULL ? 32 : 64;
    if (bits == 0)
        return static_cast<long long>(value);
    if (bits == 64)
        return static_cast<long long>(value);  // two's complement: the top bit is the sign
    const std::uint64_t top = std::uint64_t{1} << (bits - 1);
    return value >= top ? static_cast<long long>(value) - static_cast<long long>(top * 2)
                        : static_cast<long long>(value);
}

// The model's answer.
std::optional<std::uint8_t> modelTextToByte(std::string_view text)
{
    const std::vector<ReadCharacter> characters = readCharacters(text);
    std::size_t first = 0;
    while (first < characters.size() && characters[first].blank)
        ++first;
    if (first < characters.size() && characters[first].c == '&') {
        // The letter stands right after the "&", no blank between.
        const std::size_t letter = first + 1;
        if (letter == characters.size() || characters[letter].blank)
            return 0;
        const std::string bare = withoutBlanks(characters);
        const std::optional<long long> value = radixValue(std::string_view(bare).substr(1));
        if (!value || *value < 0 || *value > 255)
            return std::nullopt;
        return static_cast<std::uint8_t>(*value);
    }
    const ExactNumber number = readExactly(withoutBlanks(characters));
    if (number.atLeast1000)
        return std::nullopt;
    const int whole = wholeValue(number.whole);
    const bool isZero = whole == 0 && number.fraction.empty();

    // In range: -0.5 <= number < 255.5 (-0.5 rounds to the even 0, 255.5 to
    // the even 256).
    const bool inRange = isZero
        || (number.negative ? whole == 0 && compareWithHalf(number.fraction) <= 0
                            : whole < 255 || (whole == 255 && compareWithHalf(number.fraction) < 0));
    if (!inRange)
        return std::nullopt;
    if (number.negative)
        return 0;

    const int half = compareWithHalf(number.fraction);
    const bool up = !number.fraction.empty() && (half > 0 || (half == 0 && whole % 2 == 1));
    const int rounded = whole + (up ? 1 : 0);
    if (rounded > 255) {
        std::fprintf(stderr, "model disagrees with itself on %d\n", rounded);
        std::abort();
    }
    return static_cast<std::uint8_t>(rounded);
}

std::string show(const std::optional<std::uint8_t> &value)
{
    return value ? std::to_string(*value) : std::string("refused");
}

[[noreturn]] void mismatch(std::string_view text, const std::string &what)
{
    std::fprintf(stderr, "textToByte mismatch (%s) for %zu bytes:", what.c_str(), text.size());
    for (const char c : text)
        std::fprintf(stderr, " %02x", static_cast<unsigned char>(c));
    std::fprintf(stderr, "\n");
    std::abort();
}

// Every code point between "1" and "5": a digit or blank of the editor's
// that the model does not know, or the other way round, shows here at once.
// In the first two planes, where the signs, periods, exponent and radix
// letters of every width lie, also in place of the radix letter and between
// "&" and it; beyond them lies none of those, and one text a code point
// keeps the start short under the sanitizers.
void check(const std::string &text)
{
    const std::optional<std::uint8_t> actual = textToByte(text);
    const std::optional<std::uint8_t> expected = modelTextToByte(text);
    if (actual != expected)
        mismatch(text, "editor " + show(actual) + ", model " + show(expected));
}

void checkEveryCodePoint()
{
    for (UChar32 c = 0; c <= UCHAR_MAX_VALUE; ++c) {
        if (U_IS_SURROGATE(c))
            continue;
        char utf8[U8_MAX_LENGTH];
        std::size_t length = 0;
        U8_APPEND_UNSAFE(utf8, length, c);
        const std::string character(utf8, length);
        check("1" + character + "5");
        if (c <= 0x1FFFF) {
            check("&" + character + "17");
            check("&" + character + "H17");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    checkEveryCodePoint();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);

    const std::optional<std::uint8_t> actual = textToByte(text);
    const std::optional<std::uint8_t> expected = modelTextToByte(text);
    if (actual != expected)
        mismatch(text, "editor " + show(actual) + ", model " + show(expected));

    // A byte shown in a box reads back as the same byte.
    if (actual && textToByte(byteToText(*actual)) != actual)
        mismatch(text, "byteToText round trip");
    return 0;
}
