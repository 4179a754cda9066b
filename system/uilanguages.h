// The languages the user chose for the system's own texts.
#pragma once

#include <string>
#include <vector>

namespace kestrane::system {

// The user's languages, most wanted first, as the system names them: on
// POSIX systems the locale for messages as gettext takes it, the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty
// ("de_AT.UTF-8@euro", "C"); on Windows the user's preferred UI languages
// ("de-AT", "zh-Hant-TW"). Empty when the system names none.
std::vector<std::string> preferredUiLanguages();

}  // namespace kestrane::system
