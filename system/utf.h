// Text in UTF-8, as the editor keeps it, and in UTF-16, as Windows keeps
// names and window texts. The one place the editor converts between them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrane::system {

// Each unit that is half of a surrogate pair without its other half becomes
// U+FFFD; everything else is kept exactly.
std::string toUtf8(std::u16string_view utf16);

// Each byte that does not belong to a valid UTF-8 sequence becomes U+FFFD
// (overlong forms, surrogates and values past U+10FFFF are not valid).
std::u16string toUtf16(std::string_view utf8);

// The bytes as they are when they are valid UTF-8, with each byte that is
// not part of a valid sequence replaced by U+FFFD, as toUtf16 does.
std::string validUtf8(std::string_view bytes);

// One character of UTF-8 text: its code point and how many bytes it takes.
struct Utf8Character {
    char32_t codePoint;
    std::size_t length;
};

// The character that starts at bytes[at] (at < bytes.size()). A byte that
// does not start a valid sequence is U+FFFD, one byte long, as toUtf16 and
// validUtf8 have it.
Utf8Character utf8CharacterAt(std::string_view bytes, std::size_t at);

// The same for wchar_t text: UTF-16 where wchar_t has 16 bits (Windows),
// UTF-32 where it has 32.
std::string toUtf8(std::wstring_view wide);
std::wstring toWide(std::string_view utf8);

}  // namespace kestrane::system
