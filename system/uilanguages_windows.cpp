#include "uilanguages.h"

#include "utf.h"

#include <windows.h>

#include <cwchar>

namespace kestrane::system {

std::vector<std::string> preferredUiLanguages()
{
    ULONG count = 0;
    ULONG size = 0;
    if (!::GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0)
        return {};
    std::wstring names(size, L'\0');
    if (!::GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size))
        return {};
    // The names one after another, each ending in a NUL, the list in a
    // second one. They are ASCII, but are converted as UTF-16 all the same.
    std::vector<std::string> languages;
    for (const wchar_t *name = names.c_str(); *name != L'\0'; name += std::wcslen(name) + 1)
        languages.push_back(toUtf8(std::wstring_view(name)));
    return languages;
}

}  // namespace kestrane::system
