/*
 * Takes the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty as the only language,
 * or gives none.
 */
#include "uilanguages.h"

#include "environment.h"

namespace kestrane::system {

std::vector<std::string> preferredUiLanguages()
{
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (std::optional<std::string> value = environmentVariable(variable); value && !value->empty())
            return {std::move(*value)};
    }
    return {};
}

}  // namespace kestrane::system
