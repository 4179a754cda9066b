// File names as the system compares and limits them.
#pragma once

#include "system/filename.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrane::system {

using NativeName = FileName::String;

// A letter in capitals as Windows compares names regardless of letter case
// (its invariant upper-casing): the simple capital of each small letter of
// the Basic Multilingual Plane whose capital has that letter as its small
// form. "ς" and "ı" stay as they are; anything that is not a letter with a
// capital, halves of surrogate pairs among them, too. The same on every
// system, so that names of Windows folders can be compared anywhere.
wchar_t upperCase(wchar_t c);
std::wstring upperCase(std::wstring_view name);

// Whether two names are the same as Windows compares them, regardless of
// letter case.
bool sameNameIgnoringCase(std::wstring_view a, std::wstring_view b);

// The name as the system compares it: on Windows in capitals (upperCase),
// elsewhere as it is.
NativeName comparedForm(NativeName name);

// The name cut short, if need be, to at most `bytes` bytes in UTF-8, without
// splitting a character. The limit counts UTF-8 bytes because Linux file
// systems do (and Wine on them); that keeps a name within Windows' limit of
// UTF-16 units too.
NativeName cutToUtf8Bytes(NativeName name, std::size_t bytes);

}  // namespace kestrane::system
