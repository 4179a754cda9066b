// The program's texts and Qt's own in one language: the one ui chooses
// from the user's preferences, for the window's texts, and Qt's catalog of
// the same language (Debian's qt6-translations-l10n) for what Qt words
// itself: the file dialog, the Yes and No buttons, the shortcuts' key
// names, the command line's help.
#pragma once

#include <string_view>

namespace kestrane::editor {

// Chooses the language from the user's preferences (ui::useUsersLanguage)
// and loads Qt's catalog for it; where LANGUAGE chose it and no locale is
// set, the system's reasons (strerror) come in it too. Call once the
// application object exists, before the command line is read and before
// any window. Gives back the language chosen, "" for English.
std::string_view useUsersLanguage();

// The same for a language named outright: a built-in catalog's name, the
// pseudo-language in a test build, or "" for English. Replaces the
// language in use, Qt's catalog included; false, and English, for a
// language there is no catalog of. Windows made before keep their texts.
bool useLanguage(std::string_view language);

}  // namespace kestrane::editor
