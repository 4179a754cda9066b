// The user's language on Windows, when LANGUAGE does not name one: the UI
// languages the user prefers, in order, as Windows gives them ("de-AT").
#include "language.h"

#include <cwchar>
#include <utility>

#include <windows.h>

namespace kestrane::ui {

std::vector<std::string> systemPreferredLanguages()
{
    ULONG count = 0;
    ULONG size = 0;
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0)
        return {};
    std::wstring names(size, L'\0');
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size))
        return {};
    // The names one after another, each ending in a NUL, the list in a
    // second one. They are ASCII, but are converted as UTF-16 all the same.
    std::vector<std::string> languages;
    for (const wchar_t *name = names.c_str(); *name != L'\0'; name += std::wcslen(name) + 1) {
        const int length = static_cast<int>(std::wcslen(name));
        const int bytes =
            WideCharToMultiByte(CP_UTF8, 0, name, length, nullptr, 0, nullptr, nullptr);
        if (bytes <= 0)
            continue;
        std::string language(static_cast<std::size_t>(bytes), '\0');
        WideCharToMultiByte(CP_UTF8, 0, name, length, language.data(), bytes, nullptr, nullptr);
        languages.push_back(std::move(language));
    }
    return languages;
}

}  // namespace kestrane::ui
