#include "fileerror.h"
#include "systemtext.h"
#include "utf.h"

#include <windows.h>

namespace kestrane::system::detail {

namespace {

// Windows' own text for an error code, in the user's language. The text
// is taken as UTF-16: the ANSI form would be in the system's code page,
// which is not UTF-8 and differs from one language to another.
std::string windowsReason(DWORD code)
{
    wchar_t *text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
            | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::string reason;
    if (length > 0 && text)
        reason = toUtf8(std::wstring_view(text, length));
    if (text)
        ::LocalFree(text);
    if (reason.find_first_not_of("\r\n ") == std::string::npos)  // a code with no text
        reason = "Windows error " + std::to_string(code);
    return reason;
}

}  // namespace

std::string systemText(std::error_code error)
{
    if (error.category() == std::system_category())
        return windowsReason(static_cast<DWORD>(error.value()));
    return error.message();
}

}  // namespace kestrane::system::detail

namespace kestrane::system {

std::error_code lastSystemError()
{
    return {static_cast<int>(::GetLastError()), std::system_category()};
}

}  // namespace kestrane::system
