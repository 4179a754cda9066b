// The dialog a list to choose from is shown in (ui::ChoiceList): the
// heading, a table of the rows, and the accept and cancel buttons. It only
// shows the list and says which row the user took; what the rows are and
// what is done with the choice is the session's.
//
// Object names, as tests and tools find them: the dialog is named after the
// list (ChoiceList::name), the heading "lblHeading", the table "lstChoices"
// (or, when there are no rows, the text said instead "lblEmpty"), the
// buttons "cmdAccept" and "cmdCancel".
#pragma once

#include "choicelist.h"

#include <QDialog>

#include <cstddef>
#include <optional>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace kestrane::editor {

class ChoiceDialog final : public QDialog {
    Q_OBJECT

public:
    // Lays the list out, the list's first row (ChoiceList::initialRow)
    // chosen and the keyboard on the table. Wide enough for every column
    // whole where the screen has room; else the table scrolls sideways. A
    // name too long for the screen is shown shortened in its middle, whole
    // in its tooltip and to screen readers.
    explicit ChoiceDialog(const ui::ChoiceList &list, QWidget *parent = nullptr);

    // The row the user took, once the dialog was accepted; nothing when it
    // was cancelled or is still open.
    std::optional<std::size_t> chosenRow() const;

private:
    void fillList(const ui::ChoiceList &list);
    void limitColumns(int room);
    void fitToScreen();

    QLabel *m_heading = nullptr;
    QTreeWidget *m_list = nullptr;  // none when there are no rows
    QPushButton *m_accept = nullptr;
};

// Shows the list over `parent`, modal, until the user takes a row or
// cancels. The row's index; nothing when cancelled.
std::optional<std::size_t> chooseFromList(const ui::ChoiceList &list, QWidget *parent);

}  // namespace kestrane::editor
