/*
 * Turns the C library's error texts into UTF-8 and gives the thread's errno as an error code.
 * systemText converts texts of the generic and system categories from the locale's character set
 * through utf8FromCharset, which runs iconv over the whole text in one call. ASCII text and a
 * UTF-8 locale skip conversion, and a failed conversion falls back to the text as it came.
 */
#include "fileerror.h"
#include "systemtext.h"

#include "system/charset.h"

#include <cerrno>
#include <iconv.h>
#include <langinfo.h>

#include <optional>
#include <string>
#include <string_view>

namespace kestrane::system::detail {

namespace {

bool isAscii(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// The C library's text is translated into the language of LC_MESSAGES and
// written in the character set of LC_CTYPE, which need not be UTF-8.
std::string fromLocale(std::string text)
{
    const char *charset = ::nl_langinfo(CODESET);
    // Pure ASCII and a UTF-8 locale need no work, and a null character set leaves nothing to
    // convert from.
    if (isAscii(text) || !charset || std::string_view(charset) == "UTF-8")
        return text;
    return utf8FromCharset(charset, text).value_or(text);
}

}  // namespace

std::optional<std::string> utf8FromCharset(const char *charset, std::string_view text)
{
    const iconv_t converter = ::iconv_open("UTF-8", charset);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string in(text);
    // When this room runs out, iconv stops short and leaves inLeft above zero, so the result is
    // none rather than a cut text.
    std::string out(in.size() * 4, '\0');
    char *from = in.data();
    std::size_t inLeft = in.size();
    char *to = out.data();
    std::size_t outLeft = out.size();
    const bool converted =
        ::iconv(converter, &from, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1)
        && inLeft == 0;
    ::iconv_close(converter);
    if (!converted)
        return std::nullopt;
    // outLeft is the room iconv left unused, so this trims the buffer to exactly the bytes
    // written.
    out.resize(out.size() - outLeft);
    return out;
}

std::string systemText(std::error_code error)
{
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return fromLocale(error.message());
    return error.message();
}

}  // namespace kestrane::system::detail

namespace kestrane::system {

// errno is read at this moment, so call this before any other call can overwrite it.
std::error_code lastSystemError() { return {errno, std::generic_category()}; }

}  // namespace kestrane::system
