#include "rawfile.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#include <langinfo.h>
#endif

#include <string_view>

namespace kestrane::system {

namespace {

class FileErrorCategory final : public std::error_category {
public:
    const char *name() const noexcept override { return "kestrane-file"; }

    std::string message(int condition) const override
    {
        switch (static_cast<FileError>(condition)) {
        case FileError::NotRegularFile:
            return "Not a regular file";
        case FileError::UnexpectedEnd:
            return "Unexpected end of file";
        case FileError::ShortWrite:
            return "Not all bytes could be written";
        case FileError::NulInName:
            return "The file name contains a NUL character";
        case FileError::NoBackupFolder:
            return "There is no home folder to keep backup copies in";
        }
        return "Unknown error";
    }
};

std::string withoutLineBreak(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

#ifdef _WIN32
// Windows' own text for an error code, in the user's language, as UTF-8.
// The text is taken as UTF-16: the ANSI form would be in the system's code
// page, which is not UTF-8 and differs from one language to another.
std::string windowsReason(DWORD code)
{
    wchar_t *text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
            | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::string reason;
    if (length > 0 && text) {
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length),
                                               nullptr, 0, nullptr, nullptr);
        if (size > 0) {
            reason.resize(static_cast<std::size_t>(size));
            ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), reason.data(), size,
                                  nullptr, nullptr);
        }
    }
    if (text)
        ::LocalFree(text);
    reason = withoutLineBreak(std::move(reason));
    if (reason.empty())  // a code the system has no text for
        reason = "Windows error " + std::to_string(code);
    return reason;
}
#else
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
#endif

}  // namespace

const std::error_category &fileErrorCategory()
{
    static const FileErrorCategory category;
    return category;
}

std::error_code make_error_code(FileError error)
{
    return {static_cast<int>(error), fileErrorCategory()};
}

std::string systemReason(std::error_code error)
{
#ifdef _WIN32
    if (error.category() == std::system_category())
        return windowsReason(static_cast<DWORD>(error.value()));
    return withoutLineBreak(error.message());
#else
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return withoutLineBreak(fromLocale(error.message()));
    return withoutLineBreak(error.message());
#endif
}

}  // namespace kestrane::system
