#include "fileerror.h"
#include "systemtext.h"

#include <cerrno>
#include <iconv.h>
#include <langinfo.h>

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
    if (isAscii(text) || !charset || std::string_view(charset) == "UTF-8")
        return text;
    const iconv_t converter = ::iconv_open("UTF-8", charset);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return text;
    std::string out(text.size() * 4, '\0');
    char *in = text.data();
    std::size_t inLeft = text.size();
    char *to = out.data();
    std::size_t outLeft = out.size();
    const bool converted =
        ::iconv(converter, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1)
        && inLeft == 0;
    ::iconv_close(converter);
    if (!converted)
        return text;
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

std::string systemText(std::error_code error)
{
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return fromLocale(error.message());
    return error.message();
}

}  // namespace kestrane::system::detail

namespace kestrane::system {

std::error_code lastSystemError() { return {errno, std::generic_category()}; }

}  // namespace kestrane::system
