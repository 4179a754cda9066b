// The list the editor asks the user to choose one row from (ui::ChoiceList),
// as a modal dialog over the window: the heading, a list view in report
// view with a column for each of the list's columns, and the accept and
// Cancel buttons. It is laid out in pixels from the font its texts are
// drawn in, at its monitor's resolution, and again when that changes; it
// is as wide as its columns need where the screen has the room.
//
// By keyboard: the focus starts on the list, on the row the list chooses
// first; the arrows move; Enter takes the row, as does a double click; Esc
// takes none. Screen readers read each row of a list view with its column
// headers, and name the list by the heading, the text made just before it.
#pragma once

#include "choicelist.h"

#include <windows.h>

#include <cstddef>
#include <optional>

namespace kestrane::wineditor {

// The dialog's controls by their ids, named after their object names, for
// GetDlgItem and the tests. With no rows, the text that says so takes the
// list's place.
namespace choiceids {
inline constexpr int lblHeading = 100;
inline constexpr int lstChoices = 101;
inline constexpr int lblEmpty = 102;
inline constexpr int cmdAccept = IDOK;
inline constexpr int cmdCancel = IDCANCEL;
}  // namespace choiceids

// Shows the list over `owner` until the user takes a row or cancels. The
// row's index; nothing when the user cancels, or when the dialog could not
// be shown.
std::optional<std::size_t> showChoiceList(HWND owner, const ui::ChoiceList &list);

}  // namespace kestrane::wineditor
