// A list for the user to choose one row from, as a window shows it: a
// heading above, a table of rows, and two buttons. The session fills it
// (the words, the order, which row is chosen first); a front end only lays
// it out, lets the user move through it by keyboard, and says which row was
// taken. All texts are UTF-8 and already in the user's language.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kestrane::ui {

struct ChoiceList {
    std::string name;     // the dialog's object name, for tests and screen readers
    std::string title;    // the dialog's title bar
    std::string heading;  // above the list; lines separated by "\n"
    // The column headers, left to right. Every row has one cell per column.
    std::vector<std::string> columns;
    // Which columns hold numbers, right-aligned as lists align numbers.
    std::vector<bool> numeric;
    struct Row {
        std::vector<std::string> cells;
        // The whole row in one sentence, as a screen reader reads it: each
        // value with what it is ("Copy 3, made 12/13/2026 1:04 PM, ...").
        std::string spoken;
    };
    std::vector<Row> rows;
    // Shown in place of the list when there are no rows; then the accept
    // button is disabled.
    std::string emptyText;
    // The buttons: accept carries "&" before its access key; cancel is the
    // system's own Cancel (Esc), in the user's language.
    std::string acceptCaption;
    std::string cancelCaption;
    std::size_t initialRow = 0;  // chosen when the list opens
};

}  // namespace kestrane::ui
