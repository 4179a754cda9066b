#include "editorsession.h"

#include "messages.h"

#include <utility>

namespace kestrane::ui {

using gamefile::CheckValue;
using gamefile::Failure;
using gamefile::Field;
using gamefile::Outcome;

EditorSession::EditorSession(EditorWindow &window, gamefile::Storage storage)
    : m_window(window), m_process(*this, std::move(storage))
{
}

void EditorSession::run(Command command)
{
    switch (command) {
    case Command::Open:
        mnuFileOpen_Click();
        break;
    case Command::Save:
        mnuFileSave_Click();
        break;
    case Command::Exit:
        mnuFileExit_Click();
        break;
    case Command::About:
        mnuFileAbout_Click();
        break;
    case Command::Help:  // there to be seen; does nothing
    case Command::None:
        break;
    }
}

bool EditorSession::openFile(const std::filesystem::path &fileName)
{
    gamefile::KeptBytes kept;
    if (m_process.LoadFile(fileName, &kept) != Outcome::Done)
        return false;
    m_currentFile = fileName;
    m_kept = std::move(kept);
    return true;
}

// Cancel leaves everything as it was: the boxes keep their edits and Save
// keeps writing the file that loaded last.
void EditorSession::mnuFileOpen_Click()
{
    if (const std::optional<std::filesystem::path> fileName = m_window.chooseFileToOpen())
        openFile(*fileName);
}

// Writes the boxes into the file that loaded last; before any did, nothing.
void EditorSession::mnuFileSave_Click()
{
    m_process.SaveFile(m_currentFile, m_kept ? &*m_kept : nullptr);
}

void EditorSession::mnuFileExit_Click()
{
    m_window.close();
}

void EditorSession::mnuFileAbout_Click()
{
    m_window.showMessage(
        {MessageIcon::Information, std::string(translate(kAboutTitle)), aboutText()});
}

std::string EditorSession::fieldText(Field field) const
{
    return m_window.fieldText(field);
}

void EditorSession::setFieldText(Field field, const std::string &text)
{
    m_window.setFieldText(field, text);
}

CheckValue EditorSession::itemsValue() const
{
    return m_window.itemsValue();
}

void EditorSession::setBusy(bool busy)
{
    m_window.setBusy(busy);
}

// The warning, and then the box whose value cannot be saved takes the
// focus with its text selected, for typing over.
void EditorSession::reportFailure(const Failure &failure)
{
    m_window.showMessage(
        {MessageIcon::Warning, std::string(kWindowCaption), failureMessage(failure)});
    if (failure.kind == Failure::Kind::ValueOutOfRange)
        m_window.focusField(failure.field);
}

bool EditorSession::confirmOverwrite(const std::filesystem::path &fileName)
{
    return m_window.askYesNo(
        {MessageIcon::Warning, std::string(kWindowCaption), changedOnDiskQuestion(fileName)});
}

}  // namespace kestrane::ui
