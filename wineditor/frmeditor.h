// The editor's one window: three labelled rows of values, the "Have All
// Items" check box, and the File and Help menus, made with the Win32 API.
#pragma once

#include "formlayout.h"
#include "gamefile/editorform.h"
#include "gamefile/process.h"

#include <windows.h>

#include <shellapi.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace kestrane::wineditor {

class frmEditor : private gamefile::EditorForm {
public:
    frmEditor() = default;
    ~frmEditor();
    frmEditor(const frmEditor &) = delete;
    frmEditor &operator=(const frmEditor &) = delete;

    // Makes the window and shows it. Returns null if it could not be made.
    HWND create(HINSTANCE instance, int showCommand);

    // The window's keyboard handling ahead of the usual dispatch: the menu
    // shortcuts, then Tab and Shift+Tab between the controls. True if the
    // message was handled.
    bool preTranslateMessage(MSG &message);

    // Loads a save file into the boxes; on success it becomes the file that
    // Save writes. Returns whether it loaded.
    bool loadFile(const std::filesystem::path &fileName);
    // Writes the boxes into the file last loaded. Returns whether it wrote.
    bool saveFile();

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // One function for each message the window handles.
    bool OnCreate();
    void OnDestroy();
    void OnActivate(bool active);
    void OnSetFocus();
    void OnCommand(int id);
    HBRUSH OnCtlColorStatic(HDC dc);
    HBRUSH OnCtlColorEdit(HDC dc);
    void OnDpiChanged(int dpi, const RECT &suggested);
    void OnDropFiles(HDROP drop);

    // The menu commands.
    void mnuFileOpen_Click();
    void mnuFileSave_Click();
    void mnuFileExit_Click();
    void mnuFileAbout_Click();

    void createControls();
    void nameBoxes(bool clear);
    void createMenus();
    void layOut();
    void fitWindowToClient(int left, int top);
    HWND control(std::string_view name) const;
    HWND textBox(gamefile::Field field) const;
    std::wstring caption() const;

    // What the load and save procedures see of this window.
    std::string fieldText(gamefile::Field field) const override;
    void setFieldText(gamefile::Field field, const std::string &text) override;
    gamefile::CheckValue itemsValue() const override;
    void setBusy(bool busy) override;
    void reportFailure(const gamefile::Failure &failure) override;

    struct FontDeleter {
        void operator()(HFONT font) const { DeleteObject(font); }
    };
    using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

    HINSTANCE m_instance = nullptr;
    HWND m_window = nullptr;
    // The controls, in the order of ui::kControls.
    std::array<HWND, ui::kControls.size()> m_controls{};
    HMENU m_menu = nullptr;  // the window owns it once made
    HACCEL m_accelerators = nullptr;
    int m_dpi = 96;
    Font m_captionFont;  // labels and the check box
    Font m_valueFont;    // the four boxes
    HWND m_focus = nullptr;  // the control that has the focus when the window has
    HCURSOR m_idleCursor = nullptr;

    std::wstring m_lastFolder;  // where the open dialog opens
    gamefile::Process m_process{*this};
    std::filesystem::path m_currentFile;  // the last file that loaded; Save writes it
};

}  // namespace kestrane::wineditor
