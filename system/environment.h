// This process's environment variables.
#pragma once

#include <optional>
#include <string>

namespace kestrane::system {

// The value of the variable `name` (ASCII), in UTF-8: on POSIX systems the
// bytes as they are, on Windows converted from UTF-16. None when it is not
// set; an empty value is set.
std::optional<std::string> environmentVariable(const char *name);

}  // namespace kestrane::system
