#include "valuetext.h"

#include <algorithm>
#include <cstddef>

namespace kestrane::gamefile {

namespace {

// A number as read from a text: a sign, its significant decimal digits and
// where the decimal point stands among them. The value is
// 0.digits * 10^pointPosition.
struct Decimal {
    bool negative = false;
    std::string digits;  // no leading or trailing zeros; empty means zero
    long long pointPosition = 0;
};

// Exponents beyond this are clamped; any of them already makes a non-zero
// number far too large or too small for a byte.
constexpr long long kExponentLimit = 1'000'000;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Walks a text character by character, stepping over the blanks that may
// stand anywhere inside a number.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    char peek()
    {
        while (m_pos < m_text.size() && isBlank(m_text[m_pos]))
            ++m_pos;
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

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

long long exponentValue(const std::string &digits)
{
    long long value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
        if (value > kExponentLimit)
            return kExponentLimit;
    }
    return value;
}

Decimal readDecimal(std::string_view text)
{
    Reader reader(text);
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
        exponent = exponentValue(reader.digits());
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
    const Decimal number = readDecimal(text);
    const std::optional<unsigned> magnitude = roundedMagnitude(number);
    if (!magnitude || *magnitude > 255 || (number.negative && *magnitude != 0))
        return std::nullopt;
    return static_cast<std::uint8_t>(*magnitude);
}

}  // namespace kestrane::gamefile
