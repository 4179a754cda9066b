// Every text the editor window shows, written once for all front ends:
// the window's caption, the menus, the About box and the names of the
// values. The failure messages are in messages.h. All texts are UTF-8.
#pragma once

#include "gamefile/fieldmap.h"

#include <array>
#include <string_view>

namespace kestrane::ui {

inline constexpr std::string_view kWindowCaption = "S. Kestrane 4";

// What a menu entry does when chosen.
enum class Command { None, Open, Save, Exit, Help, About };

enum class Shortcut { None, CtrlO, CtrlS };

// A shortcut as the keyboard gives it: a letter pressed with Ctrl, and the
// text a menu shows for it.
struct KeyChord {
    char key;               // an upper-case letter; 0 for no shortcut
    std::string_view text;  // "Ctrl+O"
};

constexpr KeyChord keyChord(Shortcut shortcut)
{
    switch (shortcut) {
    case Shortcut::CtrlO:
        return {'O', "Ctrl+O"};
    case Shortcut::CtrlS:
        return {'S', "Ctrl+S"};
    case Shortcut::None:
        break;
    }
    return {0, {}};
}

struct MenuEntry {
    std::string_view name;     // the entry's name in the code
    std::string_view caption;  // "&" marks the access key; "-" is a separator
    Shortcut shortcut;
    Command command;
};

struct Menu {
    std::string_view name;
    std::string_view caption;
    std::array<MenuEntry, 4> entries;  // unused slots have an empty name
};

inline constexpr std::array<Menu, 2> kMenus{{
    {"mnuFile", "&File", {{
        {"mnuFileOpen", "&Open", Shortcut::CtrlO, Command::Open},
        {"mnuFileSave", "&Save", Shortcut::CtrlS, Command::Save},
        {"mnuFileSep", "-", Shortcut::None, Command::None},
        {"mnuFileExit", "&Exit", Shortcut::None, Command::Exit},
    }}},
    {"mnuHelp", "&Help", {{
        // Help is there to be seen; choosing it does nothing.
        {"mnuFileHelp", "&Help", Shortcut::None, Command::Help},
        {"mnuHelpSep", "-", Shortcut::None, Command::None},
        {"mnuFileAbout", "&About", Shortcut::None, Command::About},
        {},
    }}},
}};

inline constexpr std::string_view kAboutTitle = "About Vizad Kestrane 4 Editor";
inline constexpr std::array<std::string_view, 3> kAboutLines{
    "Programmed by: Ferrowin",
    "Offset list: Daltrix",
    "Bugtest: Hemly",
};

// The name a user knows a value by, as messages and screen readers say it.
constexpr std::string_view fieldName(gamefile::Field field)
{
    switch (field) {
    case gamefile::Field::HPL:
        return "Health, left";
    case gamefile::Field::HPR:
        return "Health, right";
    case gamefile::Field::Item:
        return "Item Left";
    case gamefile::Field::Armor:
        return "Armor hits left";
    }
    return {};
}

}  // namespace kestrane::ui
