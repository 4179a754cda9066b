// What the editor does, once for every front end: which save is being
// edited, what each menu command does, what the user is told and asked. A
// window only draws and forwards: it implements EditorWindow, hands each
// menu command to EditorSession::run and a file named from outside (the
// command line, a drop) to EditorSession::openFile.
#pragma once

#include "formtexts.h"
#include "gamefile/editorform.h"
#include "gamefile/process.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kestrane::ui {

enum class MessageIcon { Information, Warning };

// A message box: its icon, title and text, lines separated by "\n" (UTF-8).
struct Message {
    MessageIcon icon;
    std::string title;
    std::string text;
};

// What the session needs of a window. Each front end implements it.
class EditorWindow {
public:
    // The text of a field's box (UTF-8), and setting it.
    virtual std::string fieldText(gamefile::Field field) const = 0;
    virtual void setFieldText(gamefile::Field field, const std::string &text) = 0;

    // The "Have All Items" check box.
    virtual gamefile::CheckValue itemsValue() const = 0;

    // The wait cursor, shown while a file is in use.
    virtual void setBusy(bool busy) = 0;

    // The system's open dialog; nothing when the user cancels it.
    virtual std::optional<std::filesystem::path> chooseFileToOpen() = 0;

    // A modal box with one OK button.
    virtual void showMessage(const Message &message) = 0;

    // A modal box with Yes and No, No the default. True for Yes.
    virtual bool askYesNo(const Message &message) = 0;

    // Gives a field's box the focus, its whole text selected for typing over.
    virtual void focusField(gamefile::Field field) = 0;

    // Closes the window and ends the program, without asking.
    virtual void close() = 0;

protected:
    EditorWindow() = default;
    ~EditorWindow() = default;
    EditorWindow(const EditorWindow &) = default;
    EditorWindow &operator=(const EditorWindow &) = default;
};

class EditorSession final : private gamefile::EditorForm {
public:
    explicit EditorSession(EditorWindow &window, gamefile::Storage storage = {});

    // A menu entry chosen, or its shortcut pressed.
    void run(Command command);

    // Loads a save into the boxes; once it loaded, it is the file that Save
    // writes. Open, a name on the command line and a drop all come here.
    // Returns whether it loaded.
    bool openFile(const std::filesystem::path &fileName);

    // The save being edited: the last file that loaded. Empty before one did.
    const std::filesystem::path &currentFile() const { return m_currentFile; }

    // The menu commands.
    void mnuFileOpen_Click();
    void mnuFileSave_Click();
    void mnuFileExit_Click();
    void mnuFileAbout_Click();

private:
    // What the load and save procedures see: the window's boxes, through
    // this session, which words what they report and ask.
    std::string fieldText(gamefile::Field field) const override;
    void setFieldText(gamefile::Field field, const std::string &text) override;
    gamefile::CheckValue itemsValue() const override;
    void setBusy(bool busy) override;
    void reportFailure(const gamefile::Failure &failure) override;
    bool confirmOverwrite(const std::filesystem::path &fileName) override;

    EditorWindow &m_window;
    gamefile::Process m_process;
    std::filesystem::path m_currentFile;
    // The bytes the save writes over, as the last load or save left them:
    // a save first checks that the file still holds them.
    std::optional<gamefile::KeptBytes> m_kept;
};

}  // namespace kestrane::ui
