/*
 * Converts between UTF-8 and UTF-16 through the system library's converters.
 */
#include "wintext.h"

#include "system/utf.h"

namespace kestrane::wineditor {

// Invalid sequences become U+FFFD either way.
std::wstring widen(std::string_view utf8) { return system::toWide(utf8); }

std::string narrow(std::wstring_view utf16) { return system::toUtf8(utf16); }

// The text is widened first, then a carriage return goes before each line feed, so "a\nb" becomes
// "a\r\nb".
std::wstring widenLines(std::string_view utf8)
{
    std::wstring result;
    for (const wchar_t c : widen(utf8)) {
        if (c == L'\n')
            result += L'\r';
        result += c;
    }
    return result;
}

}  // namespace kestrane::wineditor
