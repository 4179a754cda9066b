/*
 * Windows forms of the name rules: names compare in capitals, and cutting counts the UTF-8 bytes
 * of each UTF-16 unit.
 */
#include "names.h"

namespace kestrane::system {

// "C:\Games" and "c:\games" are one folder.
NativeName comparedForm(NativeName name) { return upperCase(name); }

NativeName cutToUtf8Bytes(NativeName name, std::size_t bytes)
{
    std::size_t length = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const wchar_t unit = name[i];
        const bool pair = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < name.size();
        // A high surrogate with a unit after it counts four bytes for both; a lone one counts
        // three.
        length += unit < 0x80 ? 1 : unit < 0x800 ? 2 : pair ? 4 : 3;
        if (length > bytes) {
            name.resize(i);
            break;
        }
        if (pair)
            ++i;
    }
    return name;
}

}  // namespace kestrane::system
