// How Windows takes a file name: UTF-16 units, separated by '\' (and '/'
// too, outside "\\?\" names). Chosen for Windows builds in
// system/CMakeLists.txt; posix/system/nativechar.h is the POSIX one.
#pragma once

namespace kestrane::system {

using NativeChar = wchar_t;
inline constexpr NativeChar kNativeSeparator = L'\\';

}  // namespace kestrane::system
