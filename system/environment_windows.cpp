/*
 * Looks the variable up by its name widened to UTF-16 through environmentValue and gives the value
 * converted to UTF-8, or none when it is unset.
 */
#include "environment.h"

#include "utf.h"
#include "windowsfiles.h"

namespace kestrane::system {

std::optional<std::string> environmentVariable(const char *name)
{
    const std::optional<std::wstring> value = environmentValue(toWide(name).c_str());
    if (!value)
        return std::nullopt;
    return toUtf8(std::wstring_view(*value));
}

}  // namespace kestrane::system
