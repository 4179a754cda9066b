// The user's language on Linux and other POSIX systems, as gettext finds
// it when LANGUAGE does not name one.
#include "language.h"

#include <cstdlib>

namespace kestrane::ui {

std::vector<std::string> systemPreferredLanguages()
{
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char *value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return {value};
    }
    return {};
}

}  // namespace kestrane::ui
