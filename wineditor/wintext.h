// Text as the window keeps it (UTF-16) and as the rest of the editor
// keeps it (UTF-8).
#pragma once

#include <string>
#include <string_view>

namespace kestrane::wineditor {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// A text of several lines, separated by "\n", as Windows' boxes and labels
// take it: the lines separated by "\r\n".
std::wstring widenLines(std::string_view utf8);

}  // namespace kestrane::wineditor
