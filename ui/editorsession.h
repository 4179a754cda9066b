// What the editor does, once for every front end: which save is being
// edited, what each menu command does, the boxes' texts as the values the
// save file layer loads and saves, the earlier copies put back, what the
// user is told, asked and given to choose from, and the wait cursor while a
// file is in use. A window only draws and forwards: it implements
// EditorWindow, hands each menu command to EditorSession::run and a file
// named from outside (the command line, a drop) to EditorSession::loadFile.
#pragma once

#include "choicelist.h"
#include "menutexts.h"
#include "gamefile/fieldmap.h"
#include "gamefile/restore.h"
#include "gamefile/savefile.h"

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
    virtual std::optional<system::FileName> chooseFileToOpen() = 0;

    // A modal box with one OK button.
    virtual void showMessage(const Message &message) = 0;

    // A modal box with Yes and No, No the default. True for Yes.
    virtual bool askYesNo(const Message &message) = 0;

    // A modal list to choose one row from (choicelist.h): arrows move,
    // Enter or the accept button takes the row chosen, Esc or Cancel takes
    // none. The row's index; nothing when the user cancels.
    virtual std::optional<std::size_t> chooseFromList(const ChoiceList &list) = 0;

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

class EditorSession final {
public:
    explicit EditorSession(EditorWindow &window, gamefile::FileAccess access = {});

    // A menu entry chosen, or its shortcut pressed.
    void run(Command command);

    // Loads a save into the boxes; once it loaded, it is the file that Save
    // writes. Open, a name on the command line and a drop all come here.
    // Returns whether it loaded.
    bool loadFile(const system::FileName &fileName);

    // The save being edited: the last file that loaded, by the name it was
    // given. Empty before one did.
    system::FileName currentFile() const;

private:
    // The menu commands, reached through run.
    void openChosenFile();
    void save();
    void restoreEarlierCopy();
    void showAbout();

    bool mayReplaceTyped();
    bool chooseSaveToRestore(system::FileName &saveFile, gamefile::SaveCopies &copies);

    // The four boxes' values; nothing, once the warning is shown and the box
    // focused, when a box's text is no byte. `fileName` is the save's.
    std::optional<gamefile::FieldValues> valuesShown(const system::FileName &fileName);
    // The warning of a load or save that did not happen.
    void report(const gamefile::Failure &failure);
    void reportFolder(const gamefile::FolderFailure &failure);
    // Fills the boxes with values loaded, saved or put back.
    void showValues(const gamefile::FieldValues &values);

    EditorWindow &m_window;
    gamefile::FileAccess m_access;

    // The save being edited, by the name it was given, and the bytes a save
    // writes over as the last load or save of it left them: a save first
    // checks that the file still holds them.
    struct EditedFile {
        system::FileName fileName;
        gamefile::WriteSpan bytes{};
    };
    std::optional<EditedFile> m_file;
};

}  // namespace kestrane::ui
