// The window's caption, its menus and their commands, the About box, and
// the names of the values, written once for all front ends. The open
// dialog's places are named in openplaces.h. The labels
// beside the boxes are in formlayout.h with the controls they belong to,
// the warnings and questions in messages.h. All texts are UTF-8.
//
// The texts are English and marked for translation (translation.h); a
// front end shows translate(text). The caption and the names in the About
// box are not translated.
#pragma once

#include "gamefile/fieldmap.h"
#include "translation.h"

#include <array>
#include <string_view>

namespace kestrane::ui {

inline constexpr std::string_view kWindowCaption = "S. Kestrane 4";

// What a menu entry does when chosen.
enum class Command { None, Open, Save, Restore, Exit, Help, About };

enum class Shortcut { None, CtrlO, CtrlS };

// A shortcut as the keyboard gives it: a letter pressed with Ctrl, and the
// text a menu shows for it.
struct KeyChord {
    char key;               // an upper-case letter; 0 for no shortcut
    std::string_view text;  // "Ctrl+O", marked for translation
};

constexpr KeyChord keyChord(Shortcut shortcut)
{
    switch (shortcut) {
    case Shortcut::CtrlO:
        // TRANSLATORS: A shortcut as menus show it, with the Ctrl key's
        // name as the keyboard and Windows' own menus give it (German:
        // Strg+O). The letter stays.
        return {'O', marked("Ctrl+O")};
    case Shortcut::CtrlS:
        // TRANSLATORS: A shortcut as menus show it (see Ctrl+O).
        return {'S', marked("Ctrl+S")};
    case Shortcut::None:
        break;
    }
    return {0, {}};
}

struct MenuEntry {
    std::string_view name;     // the entry's name in the code
    std::string_view caption;  // "&" marks the access key; "-" is a separator,
                               // which is not translated
    Shortcut shortcut;
    Command command;
};

struct Menu {
    std::string_view name;
    std::string_view caption;
    std::array<MenuEntry, 5> entries;  // unused slots have an empty name
};

// The menus' captions, marked for translation. In every language, the two
// menus' access keys differ, and so do those of the entries in each menu.
inline constexpr std::array<Menu, 2> kMenus{{
    // TRANSLATORS: The menus: the menu bar's File and Help, and their
    // entries. "&" comes before the access key (Alt and that key). The two
    // menus' keys differ, and so do the keys of the entries in each menu.
    // Use the words and keys of the system's own menus in your language
    // (Qt's and Windows'), e.g. "&Datei"; where the key is not a letter of
    // the word, it follows in brackets: "ファイル(&F)".
    {"mnuFile", marked("&File"), {{
        // TRANSLATORS: The File menu's entry that opens a save file.
        {"mnuFileOpen", marked("&Open"), Shortcut::CtrlO, Command::Open},
        // TRANSLATORS: The File menu's entry that saves the values.
        {"mnuFileSave", marked("&Save"), Shortcut::CtrlS, Command::Save},
        // TRANSLATORS: The File menu's entry that lists the copies the
        // editor keeps of a save before each save, to put one back. Its
        // key differs from those of Open, Save and Exit.
        {"mnuFileRestore", marked("&Restore Earlier Copy…"), Shortcut::None, Command::Restore},
        {"mnuFileSep", "-", Shortcut::None, Command::None},
        // TRANSLATORS: The File menu's entry that ends the program.
        {"mnuFileExit", marked("&Exit"), Shortcut::None, Command::Exit},
    }}},
    // TRANSLATORS: The Help menu's title, and its first entry, which shows
    // the program's help (as the system's own menus name both).
    {"mnuHelp", marked("&Help"), {{
        // Help is there to be seen; choosing it does nothing.
        {"mnuFileHelp", marked("&Help"), Shortcut::None, Command::Help},
        {"mnuHelpSep", "-", Shortcut::None, Command::None},
        // TRANSLATORS: The Help menu's entry that shows the About box.
        {"mnuFileAbout", marked("&About"), Shortcut::None, Command::About},
        {},
        {},
    }}},
}};

// TRANSLATORS: The About box's title. "Vizad Kestrane 4 Editor" is the
// program's name: keep it as it is.
inline constexpr std::string_view kAboutTitle = marked("About Vizad Kestrane 4 Editor");

// A line of the About box: what someone did, translated, and their name,
// which is not; the two are joined by a space.
struct Credit {
    std::string_view role;
    std::string_view name;
};

inline constexpr std::array<Credit, 3> kAboutCredits{{
    // TRANSLATORS: The About box's lines: what each person did. A name
    // follows each, after a space.
    {marked("Programmed by:"), "Ferrowin"},
    // TRANSLATORS: The About box: who found where the values sit in a save.
    {marked("Offset list:"), "Daltrix"},
    // TRANSLATORS: The About box: who tested the program for bugs.
    {marked("Bugtest:"), "Hemly"},
}};

// The name a user knows a value by, as messages and screen readers say it
// (in English; translate() gives it in the user's language).
constexpr std::string_view fieldName(gamefile::Field field)
{
    switch (field) {
    case gamefile::Field::HPL:
        // TRANSLATORS: The values' names, as screen readers say them and as
        // warnings name them. Keep the game's sense, so that a player
        // recognises them: health points (HP), here the left one.
        return marked("Health, left");
    case gamefile::Field::HPR:
        // TRANSLATORS: A value's name: health points (HP), the right one.
        return marked("Health, right");
    case gamefile::Field::Item:
        // TRANSLATORS: A value's name: how many items the player has left.
        return marked("Item Left");
    case gamefile::Field::Armor:
        // TRANSLATORS: A value's name: how many hits the armor can still
        // take.
        return marked("Armor hits left");
    }
    return {};
}

}  // namespace kestrane::ui
