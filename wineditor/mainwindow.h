// The editor's one window: three labelled rows of values, the "Have All
// Items" check box, and the File and Help menus, made with the Win32 API.
// What the menu commands do is the editor session's; the window draws,
// asks the system for files and boxes, and forwards.
#pragma once

#include "boxnames.h"
#include "editorsession.h"
#include "layout.h"

#include <windows.h>

#include <shellapi.h>

#include <optional>
#include <string>

namespace kestrane::wineditor {

class MainWindow final : public ui::EditorWindow {
public:
    MainWindow() = default;
    ~MainWindow();
    MainWindow(const MainWindow &) = delete;
    MainWindow &operator=(const MainWindow &) = delete;

    // Makes the window and shows it. Returns null if it could not be made.
    HWND create(HINSTANCE instance, int showCommand);

    // The window's keyboard handling ahead of the usual dispatch: the menu
    // shortcuts, then Tab and Shift+Tab between the controls. True if the
    // message was handled.
    bool preTranslateMessage(MSG &message);

    // Opens a save named from outside the window: on the command line.
    void loadFile(const system::FileName &fileName) { m_session.loadFile(fileName); }

    // A control's window.
    HWND control(ui::Control control) const;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // One function for each message the window handles.
    bool onCreate();
    void onDestroy();
    void onActivate(bool active);
    void onSetFocus();
    void onCommand(int id);
    HBRUSH onCtlColorStatic(HDC dc);
    HBRUSH onCtlColorEdit(HDC dc);
    void onDpiChanged(int dpi, const RECT &suggested);
    void onDropFiles(HDROP drop);
    void onSettingChange(UINT action);

    void createMenus();
    void createControls();
    void nameBoxes();
    bool startCom();
    HWND textBox(gamefile::Field field) const;
    BoxWindows boxes() const;

    // What the editor session sees of this window.
    std::string fieldText(gamefile::Field field) const override;
    void setFieldText(gamefile::Field field, const std::string &text) override;
    gamefile::CheckValue itemsValue() const override;
    void setBusy(bool busy) override;
    std::optional<system::FileName> chooseFileToOpen() override;
    void showMessage(const ui::Message &message) override;
    bool askYesNo(const ui::Message &message) override;
    std::optional<std::size_t> chooseFromList(const ui::ChoiceList &list) override;
    void focusField(gamefile::Field field) override;
    void close() override;

    HINSTANCE m_instance = nullptr;
    HWND m_window = nullptr;
    ControlWindows m_controls{};
    HMENU m_menu = nullptr;  // the window owns it once made
    HACCEL m_accelerators = nullptr;
    int m_dpi = 96;
    ControlFonts m_fonts;
    HWND m_focus = nullptr;  // the control that has the focus when the window has
    HCURSOR m_idleCursor = nullptr;
    bool m_comStarted = false;
    bool m_boxesNamed = false;  // through the accessibility service

    std::wstring m_lastFolder;  // where the open dialog opens
    ui::EditorSession m_session{*this};
};

}  // namespace kestrane::wineditor
