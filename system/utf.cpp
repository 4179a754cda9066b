/*
 * Converts text between UTF-8, UTF-16 and the platform's wide strings, turning whatever cannot be
 * decoded into U+FFFD instead of failing. utf8CharacterAt decodes one character, and every UTF-8
 * reader here steps on by its length. appendUtf8 and appendUtf16 encode one code point.
 */
#include "utf.h"

namespace kestrane::system {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// U+00E9 gives 0xC3 (0xC0 | 0xE9 >> 6) and 0xA9 (0x80 | 0x29). No caller here passes a surrogate
// or anything past U+10FFFF.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

template <typename Unit>
void appendUtf16(std::basic_string<Unit> &out, char32_t c)
{
    if (c < 0x10000) {
        out += static_cast<Unit>(c);
    } else {
        // U+1F600 is 0xF600 past 0x10000: its top ten bits 0x3D give 0xD83D and its low ten bits
        // 0x200 give 0xDE00.
        out += static_cast<Unit>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<Unit>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
}

template <typename Unit>
std::string utf16ToUtf8(std::basic_string_view<Unit> text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = static_cast<char16_t>(text[i]);
        // A lone surrogate of either kind becomes U+FFFD and uses up only its own unit.
        if (isHighSurrogate(unit) && i + 1 < text.size()
            && isLowSurrogate(static_cast<char16_t>(text[i + 1]))) {
            const char32_t low = static_cast<char16_t>(text[i + 1]);
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

template <typename Unit>
std::basic_string<Unit> utf8ToUtf16(std::string_view bytes)
{
    std::basic_string<Unit> out;
    // Enough for every case: one to four bytes never make more than two units, and four bytes make
    // exactly two.
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Character c = utf8CharacterAt(bytes, i);
        appendUtf16(out, c.codePoint);
        i += c.length;
    }
    return out;
}

}  // namespace

Utf8Character utf8CharacterAt(std::string_view bytes, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    char32_t c = 0;
    std::size_t length = 0;
    // 0xC0, 0xC1 and 0xF5 to 0xFF could only start overlong or too large forms, and 0x80 to 0xBF
    // only continue one. These all keep length 0.
    if (lead < 0x80) {
        length = 1;
        c = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    }
    // A character cut off by the end of the bytes, or with a bad continuation byte, is invalid.
    bool valid = length != 0 && at + length <= bytes.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[at + k]);
        valid = (next & 0xC0) == 0x80;
        c = (c << 6) | (next & 0x3F);
    }
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    valid = valid && !(length == 3 && c < 0x800) && !(length == 4 && c < 0x10000)
        && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
    // ED A0 80 decodes to the surrogate 0xD800: the lead byte becomes U+FFFD, and the next two
    // bytes are then each replaced too.
    if (!valid)
        return {kReplacement, 1};
    return {c, length};
}

std::string toUtf8(std::u16string_view utf16) { return utf16ToUtf8(utf16); }

std::u16string toUtf16(std::string_view utf8) { return utf8ToUtf16<char16_t>(utf8); }

// Valid UTF-8 comes out unchanged. Each bad byte becomes EF BF BD, so the result may be longer
// than the input.
std::string validUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Character c = utf8CharacterAt(bytes, i);
        appendUtf8(out, c.codePoint);
        i += c.length;
    }
    return out;
}

std::string toUtf8(std::wstring_view wide)
{
    // A 16-bit wchar_t holds UTF-16. Otherwise each unit is a whole code point.
    if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
        return utf16ToUtf8(wide);
    } else {
        std::string out;
        for (const wchar_t unit : wide) {
            const auto c = static_cast<char32_t>(unit);
            appendUtf8(out, (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF ? kReplacement : c);
        }
        return out;
    }
}

std::wstring toWide(std::string_view utf8)
{
    if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
        return utf8ToUtf16<wchar_t>(utf8);
    } else {
        std::wstring out;
        for (std::size_t i = 0; i < utf8.size();) {
            const Utf8Character c = utf8CharacterAt(utf8, i);
            out += static_cast<wchar_t>(c.codePoint);
            i += c.length;
        }
        return out;
    }
}

}  // namespace kestrane::system
