#include "valuetext.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace kestrane::ui {

namespace {

// A number as read from a text: a sign, its significant decimal digits and
// where the decimal point stands among them. The value is
// 0.digits * 10^pointPosition.
struct Decimal {
    bool negative = false;
    std::string digits;  // no leading or trailing zeros; empty means zero
    long long pointPosition = 0;
};

// Every character that a box shows as a blank, or as nothing at all, is
// read as a blank: the ASCII blanks and line breaks, the Unicode spaces and
// line separators, and the invisible zero-width ones. Sorted.
constexpr char32_t kBlanks[] = {
    U'\t', U'\n', U'\v', U'\f', U'\r', U' ',
    0x0085,  // next line
    0x00A0,  // no-break space
    0x00AD,  // soft hyphen
    0x1680,  // ogham space mark
    0x180E,  // Mongolian vowel separator
    0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009,
    0x200A,  // en quad to hair space
    0x200B,  // zero-width space
    0x200C, 0x200D,  // zero-width non-joiner and joiner
    0x2028, 0x2029,  // line and paragraph separators
    0x202F,  // narrow no-break space
    0x205F,  // medium mathematical space
    0x2060,  // word joiner
    0x3000,  // ideographic space
    0xFEFF,  // zero-width no-break space
};

// The length in bytes of the blank that starts at text[pos], or 0 if none
// does. The text is UTF-8; a byte that starts no valid sequence is no blank.
std::size_t blankLength(std::string_view text, std::size_t pos)
{
    const auto byte = [&](std::size_t i) {
        return pos + i < text.size() ? static_cast<unsigned char>(text[pos + i]) : 0U;
    };
    const unsigned lead = byte(0);
    char32_t c = 0;
    std::size_t length = 0;
    if (lead < 0x80) {
        c = lead;
        length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF && (byte(1) & 0xC0) == 0x80) {
        c = ((lead & 0x1F) << 6) | (byte(1) & 0x3F);
        length = 2;
    } else if ((lead & 0xF0) == 0xE0 && (byte(1) & 0xC0) == 0x80 && (byte(2) & 0xC0) == 0x80) {
        c = ((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
        length = c >= 0x800 ? 3 : 0;  // no overlong forms
    }
    if (length == 0)
        return 0;
    return std::binary_search(std::begin(kBlanks), std::end(kBlanks), c) ? length : 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of c as a digit in base 8 or 16, or -1 if it is none.
int digitIn(char c, unsigned base)
{
    int value = -1;
    if (isDigit(c))
        value = c - '0';
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    return value < static_cast<int>(base) ? value : -1;
}

// Walks a text character by character, stepping over the blanks that may
// stand anywhere inside a number.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    char peek()
    {
        while (const std::size_t blank = blankLength(m_text, m_pos))
            m_pos += blank;
        return m_pos < m_text.size() ? m_text[m_pos] : '\0';
    }

    bool accept(char c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }

    bool acceptOneOf(std::string_view set)
    {
        const char c = peek();
        if (c == '\0' || set.find(c) == std::string_view::npos)
            return false;
        ++m_pos;
        return true;
    }

    std::string digits()
    {
        std::string result;
        while (isDigit(peek()))
            result += m_text[m_pos++];
        return result;
    }

    // The next digit in base 8 or 16, taken, or -1 if none comes next.
    int radixDigit(unsigned base)
    {
        const int value = digitIn(peek(), base);
        if (value >= 0)
            ++m_pos;
        return value;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// The exponent's digits as a number, held at `limit` once beyond it.
long long exponentValue(const std::string &digits, long long limit)
{
    long long value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
        if (value > limit)
            return limit;
    }
    return value;
}

// A whole number as a Decimal.
Decimal wholeNumber(unsigned value)
{
    if (value == 0)
        return {};
    Decimal number;
    number.digits = std::to_string(value);
    number.pointPosition = static_cast<long long>(number.digits.size());
    number.digits.erase(number.digits.find_last_not_of('0') + 1);
    return number;
}

// What follows an "&": "H" and hexadecimal digits, or "O" and octal ones,
// in either case. Any other letter, or none, is no number at all: zero.
//
// Reading stops at the first character that is not a digit of the base.
// The value is whole and never negative as read, but the platform holds it
// in 16, 32 or 64 bits and takes the top bit as the sign once it has more
// than 8 bits ("&HFFFF" is -1), or overflows beyond 64. Any value above 255
// is thus either 256 or more, or negative, and out of a byte's range either
// way, so it is held at 256 once it gets there.
Decimal readRadix(Reader &reader)
{
    unsigned base = 0;
    if (reader.acceptOneOf("Hh"))
        base = 16;
    else if (reader.acceptOneOf("Oo"))
        base = 8;
    else
        return {};
    constexpr unsigned kBeyondAByte = 256;
    unsigned value = 0;
    for (int digit = reader.radixDigit(base); digit >= 0; digit = reader.radixDigit(base))
        value = std::min(value * base + static_cast<unsigned>(digit), kBeyondAByte);
    return wholeNumber(value);
}

Decimal readNumber(std::string_view text)
{
    Reader reader(text);
    if (reader.accept('&'))
        return readRadix(reader);

    Decimal number;
    if (reader.accept('-'))
        number.negative = true;
    else
        reader.accept('+');

    const std::string whole = reader.digits();
    std::string fraction;
    if (reader.accept('.'))
        fraction = reader.digits();
    if (whole.empty() && fraction.empty())
        return {};  // nothing that reads as a number: zero

    long long exponent = 0;
    if (reader.acceptOneOf("EeDd")) {
        const bool negativeExponent = reader.accept('-');
        if (!negativeExponent)
            reader.accept('+');
        // Beyond the text's own length, an exponent makes any number with
        // a digit other than zero too large for a byte, or too small to
        // round to anything but zero, however many zeros stand before that
        // digit; so it can be held there without changing the result.
        const auto limit = static_cast<long long>(text.size()) + 10;
        exponent = exponentValue(reader.digits(), limit);
        if (negativeExponent)
            exponent = -exponent;
    }

    number.digits = whole + fraction;
    number.pointPosition = static_cast<long long>(whole.size()) + exponent;

    const auto firstSignificant = number.digits.find_first_not_of('0');
    if (firstSignificant == std::string::npos)
        return {};  // all zeros, whatever the sign
    number.digits.erase(0, firstSignificant);
    number.pointPosition -= static_cast<long long>(firstSignificant);
    number.digits.erase(number.digits.find_last_not_of('0') + 1);
    return number;
}

// The magnitude rounded half to even, or nothing when it cannot be a byte.
std::optional<unsigned> roundedMagnitude(const Decimal &number)
{
    if (number.digits.empty())
        return 0U;
    // The first digit is not zero, so more than three whole digits means 1000
    // or more.
    if (number.pointPosition > 3)
        return std::nullopt;

    const auto wholeCount = static_cast<std::size_t>(std::max(0LL, number.pointPosition));
    unsigned whole = 0;
    for (std::size_t i = 0; i < wholeCount; ++i) {
        const char c = i < number.digits.size() ? number.digits[i] : '0';
        whole = whole * 10 + static_cast<unsigned>(c - '0');
    }

    // The fraction: the digits after the point, behind any zeros that a
    // negative point position puts before them.
    char firstFractionDigit = '0';
    bool moreAfterFirst = false;
    if (number.pointPosition < 0) {
        moreAfterFirst = true;  // the significant digits lie further right
    } else if (wholeCount < number.digits.size()) {
        firstFractionDigit = number.digits[wholeCount];
        moreAfterFirst = wholeCount + 1 < number.digits.size();
    }

    const bool exactHalf = firstFractionDigit == '5' && !moreAfterFirst;
    const bool roundUp = firstFractionDigit > '5'
        || (firstFractionDigit == '5' && moreAfterFirst)
        || (exactHalf && whole % 2 == 1);
    return roundUp ? whole + 1 : whole;
}

}  // namespace

std::string byteToText(std::uint8_t value)
{
    return std::to_string(static_cast<unsigned>(value));
}

std::optional<std::uint8_t> textToByte(std::string_view text)
{
    const Decimal number = readNumber(text);
    const std::optional<unsigned> magnitude = roundedMagnitude(number);
    if (!magnitude || *magnitude > 255 || (number.negative && *magnitude != 0))
        return std::nullopt;
    return static_cast<std::uint8_t>(*magnitude);
}

}  // namespace kestrane::ui
