// How POSIX systems take a file name: bytes, separated by '/'. Chosen for
// POSIX builds in system/CMakeLists.txt; windows/system/nativechar.h is the
// Windows one.
#pragma once

namespace kestrane::system {

using NativeChar = char;
inline constexpr NativeChar kNativeSeparator = '/';

}  // namespace kestrane::system
