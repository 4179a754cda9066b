// Which language the texts are shown in, chosen at start from the user's
// own preferences, as every other program on the system chooses it. The
// program keeps no setting of its own.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrane::ui {

// The languages the user prefers, most wanted first, as the system names
// them ("de_AT.UTF-8@euro", "C" on Linux; "pt-BR", "zh-Hant-TW" on Windows).
// LANGUAGE, when set and not empty, is a list separated by colons that
// comes before everything else on both systems, so that a player or a test
// can choose. Otherwise:
// - Linux and other POSIX systems: the locale for messages, as gettext
//   takes it: the first of LC_ALL, LC_MESSAGES and LANG that is set and not
//   empty.
// - Windows: the user's preferred UI languages (GetUserPreferredUILanguages).
std::vector<std::string> preferredLanguages();

// The first of `preferences` that one of `available` (catalog names such as
// "de", "pt_BR", "zh_CN") or English can show: the catalog's name, or "" for
// English. Both the POSIX ("pt_BR.UTF-8@euro") and the Windows ("pt-BR",
// "zh-Hans-CN") form of a name are understood, in any letter case.
// - A preference names English by its language ("en_GB") or as "C" or
//   "POSIX" (with or without a character set, "C.UTF-8"): English.
// - It is taken in the region it names ("pt_BR"); else in its language
//   without a region ("de" for "de_AT"); else in its language in another
//   region ("pt_BR" for "pt_PT").
// - Chinese goes by its script: Traditional (zh_TW, zh_HK, zh_MO,
//   zh-Hant) is never shown in Simplified (zh_CN), whereas zh_SG, zh-Hans
//   and a bare zh are.
// - A preference none can show is passed over; after the last, English.
std::string_view chooseLanguage(std::span<const std::string> preferences,
                                std::span<const std::string_view> available);

// The languages this program can show besides English: its built-in
// catalogs and, in a test build, the pseudo-language.
std::vector<std::string_view> availableLanguages();

// Chooses the language from the user's preferences and shows every text in
// it from now on. Called once at start, before any text is shown. Gives
// back the language chosen, "" for English.
std::string_view useUsersLanguage();

}  // namespace kestrane::ui
