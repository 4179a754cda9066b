#include "messages.h"

#include "system/utf.h"

#include <string_view>

namespace kestrane::ui {

// Names are UTF-16; a surrogate without its pair cannot be shown.
std::string displayName(const std::filesystem::path &fileName)
{
    std::wstring_view name = fileName.native();
    std::wstring unc;
    if (name.starts_with(L"\\\\?\\UNC\\")) {
        unc = L"\\\\" + std::wstring(name.substr(8));
        name = unc;
    } else if (name.starts_with(L"\\\\?\\")) {
        name.remove_prefix(4);
    }
    std::wstring shown(name);
    for (wchar_t &unit : shown) {
        if (unit == L'/')
            unit = L'\\';
    }
    return system::toUtf8(shown);
}

}  // namespace kestrane::ui
