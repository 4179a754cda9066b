// Text as the window keeps it (UTF-16) and as the rest of the editor
// keeps it (UTF-8).
#pragma once

#include <string>
#include <string_view>

namespace kestrane::wineditor {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace kestrane::wineditor
