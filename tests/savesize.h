// The size of the save files the tests make: 8 KiB, room for every position
// the editor reads or writes and some bytes after the last one. Without
// GoogleTest, for the Qt tests too.
#pragma once

#include <cstddef>

namespace kestrane::testing {

inline constexpr std::size_t kSaveSize = 8192;

}  // namespace kestrane::testing
