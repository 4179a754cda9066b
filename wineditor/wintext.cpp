#include "wintext.h"

#include "system/utf.h"

namespace kestrane::wineditor {

// Invalid sequences become U+FFFD either way.
std::wstring widen(std::string_view utf8) { return system::toWide(utf8); }

std::string narrow(std::wstring_view utf16) { return system::toUtf8(utf16); }

}  // namespace kestrane::wineditor
