#include "valuetext.h"

#include "blanktable.h"
#include "system/utf.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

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
// read as a blank: the characters Unicode calls White_Space (the ASCII
// blanks and line breaks, the Unicode spaces and line separators) and those
// it calls Default_Ignorable_Code_Point (the zero-width ones, the joiners,
// the marks that set the direction of right-to-left text, which a number
// pasted from Arabic or Hebrew text often starts with, the invisible
// operators, the variation selectors, the tag characters, the fillers), and
// the braille blank, which every font draws as an empty cell. The table is
// written from ICU's data by scripts/make-blank-table.sh.
constexpr bool sortedApart(const CodePointRange *first, const CodePointRange *last)
{
    for (const CodePointRange *r = first; r != last; ++r) {
        if (r->first > r->last || (r != first && r[-1].last + 1 >= r->first))
            return false;
    }
    return true;
}
static_assert(sortedApart(std::begin(kBlankRanges), std::end(kBlankRanges)),
              "the blanks' ranges are searched as sorted ranges that do not touch");

// The first digit, zero, of every run of ten decimal digits in Unicode 15.0
// (general category Nd), each run holding the digits 0 to 9 in order. Sorted.
constexpr char32_t kDigitZeros[] = {
    0x0030,   // ASCII
    0x0660,   // Arabic-Indic
    0x06F0,   // Extended Arabic-Indic
    0x07C0,   // NKo
    0x0966,   // Devanagari
    0x09E6,   // Bengali
    0x0A66,   // Gurmukhi
    0x0AE6,   // Gujarati
    0x0B66,   // Oriya
    0x0BE6,   // Tamil
    0x0C66,   // Telugu
    0x0CE6,   // Kannada
    0x0D66,   // Malayalam
    0x0DE6,   // Sinhala Lith
    0x0E50,   // Thai
    0x0ED0,   // Lao
    0x0F20,   // Tibetan
    0x1040,   // Myanmar
    0x1090,   // Myanmar Shan
    0x17E0,   // Khmer
    0x1810,   // Mongolian
    0x1946,   // Limbu
    0x19D0,   // New Tai Lue
    0x1A80, 0x1A90,  // Tai Tham Hora and Tham
    0x1B50,   // Balinese
    0x1BB0,   // Sundanese
    0x1C40,   // Lepcha
    0x1C50,   // Ol Chiki
    0xA620,   // Vai
    0xA8D0,   // Saurashtra
    0xA900,   // Kayah Li
    0xA9D0,   // Javanese
    0xA9F0,   // Myanmar Tai Laing
    0xAA50,   // Cham
    0xABF0,   // Meetei Mayek
    0xFF10,   // full width
    0x104A0,  // Osmanya
    0x10D30,  // Hanifi Rohingya
    0x11066,  // Brahmi
    0x110F0,  // Sora Sompeng
    0x11136,  // Chakma
    0x111D0,  // Sharada
    0x112F0,  // Khudawadi
    0x11450,  // Newa
    0x114D0,  // Tirhuta
    0x11650,  // Modi
    0x116C0,  // Takri
    0x11730,  // Ahom
    0x118E0,  // Warang Citi
    0x11950,  // Dives Akuru
    0x11C50,  // Bhaiksuki
    0x11D50,  // Masaram Gondi
    0x11DA0,  // Gunjala Gondi
    0x11F50,  // Kawi
    0x16A60,  // Mro
    0x16AC0,  // Tangsa
    0x16B50,  // Pahawh Hmong
    0x1D7CE, 0x1D7D8, 0x1D7E2, 0x1D7EC, 0x1D7F6,  // mathematical digits
    0x1E140,  // Nyiakeng Puachue Hmong
    0x1E2F0,  // Wancho
    0x1E4F0,  // Nag Mundari
    0x1E950,  // Adlam
    0x1FBF0,  // segmented
};

bool isBlank(char32_t c)
{
    const auto *after = std::upper_bound(std::begin(kBlankRanges), std::end(kBlankRanges), c,
                                         [](char32_t value, const CodePointRange &range) {
                                             return value < range.first;
                                         });
    return after != std::begin(kBlankRanges) && c <= after[-1].last;
}

// The character as the number's rules see it: a decimal digit of any script
// is the ASCII digit of its value, a full-width form (U+FF01 to U+FF5E, as
// an East Asian input method types them) is the ASCII character it is drawn
// after, and the minus sign U+2212 is "-". Every other character is itself.
char32_t asRead(char32_t c)
{
    if (c < 0x80)
        return c;
    if (c >= 0xFF01 && c <= 0xFF5E)
        return c - 0xFF01 + 0x21;
    if (c == 0x2212)
        return U'-';
    const auto *after = std::upper_bound(std::begin(kDigitZeros), std::end(kDigitZeros), c);
    if (after != std::begin(kDigitZeros) && c - after[-1] < 10)
        return U'0' + (c - after[-1]);
    return c;
}

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// The value of c as a digit in base 8 or 16, or -1 if it is none.
int digitIn(char32_t c, unsigned base)
{
    int value = -1;
    if (isDigit(c))
        value = static_cast<int>(c - U'0');
    else if (c >= U'A' && c <= U'F')
        value = static_cast<int>(c - U'A') + 10;
    else if (c >= U'a' && c <= U'f')
        value = static_cast<int>(c - U'a') + 10;
    return value < static_cast<int>(base) ? value : -1;
}

// Walks a text character by character, as read (asRead), stepping over the
// blanks that may stand anywhere inside a number. The end of the text reads
// as U+0000. A byte that starts no valid UTF-8 sequence reads as U+FFFD,
// which ends a number like any other letter.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    char32_t peek()
    {
        skipBlanks();
        return peekHere();
    }

    bool accept(char32_t c)
    {
        if (peek() != c)
            return false;
        take();
        return true;
    }

    bool acceptOneOf(std::u32string_view set)
    {
        skipBlanks();
        return acceptHereOneOf(set);
    }

    // As acceptOneOf, but the very next character, without stepping over
    // any blank first.
    bool acceptHereOneOf(std::u32string_view set)
    {
        const char32_t c = peekHere();
        if (c == U'\0' || set.find(c) == std::u32string_view::npos)
            return false;
        take();
        return true;
    }

    // The decimal digits from here on, as ASCII digits.
    std::string digits()
    {
        std::string result;
        for (char32_t c = peek(); isDigit(c); c = peek()) {
            result += static_cast<char>(c);
            take();
        }
        return result;
    }

    // The next digit in base 8 or 16, taken, or -1 if none comes next.
    int radixDigit(unsigned base)
    {
        const int value = digitIn(peek(), base);
        if (value >= 0)
            take();
        return value;
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size()) {
            const system::Utf8Character c = system::utf8CharacterAt(m_text, m_pos);
            if (!isBlank(c.codePoint))
                break;
            m_pos += c.length;
        }
    }

    char32_t peekHere() const
    {
        if (m_pos >= m_text.size())
            return U'\0';
        return asRead(system::utf8CharacterAt(m_text, m_pos).codePoint);
    }

    void take() { m_pos += system::utf8CharacterAt(m_text, m_pos).length; }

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
// in either case. The letter must come right after the "&", as the
// platform reads the character there without stepping over blanks: any
// other letter, a blank, or nothing, is no number at all: zero. Blanks after
// the letter are stepped over as anywhere else.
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
    if (reader.acceptHereOneOf(U"Hh"))
        base = 16;
    else if (reader.acceptHereOneOf(U"Oo"))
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
    if (reader.accept(U'&'))
        return readRadix(reader);

    Decimal number;
    if (reader.accept(U'-'))
        number.negative = true;
    else
        reader.accept(U'+');

    const std::string whole = reader.digits();
    std::string fraction;
    if (reader.accept(U'.'))
        fraction = reader.digits();
    if (whole.empty() && fraction.empty())
        return {};  // nothing that reads as a number: zero

    long long exponent = 0;
    if (reader.acceptOneOf(U"EeDd")) {
        const bool negativeExponent = reader.accept(U'-');
        if (!negativeExponent)
            reader.accept(U'+');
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
    return numberToText(value);
}

std::string numberToText(std::uint64_t value)
{
    return std::to_string(value);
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
