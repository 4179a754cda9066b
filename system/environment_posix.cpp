/*
 * Reads a variable with getenv and copies its bytes into a string as they are; an unset variable
 * gives none.
 */
#include "environment.h"

#include <cstdlib>

namespace kestrane::system {

std::optional<std::string> environmentVariable(const char *name)
{
    const char *const value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

}  // namespace kestrane::system
