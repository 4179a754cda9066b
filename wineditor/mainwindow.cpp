#include "mainwindow.h"

#include "boxnames.h"
#include "dialogs.h"
#include "dpi.h"
#include "menutexts.h"
#include "listdialog.h"
#include "resource.h"
#include "wintext.h"

#include <objbase.h>
#include <shellapi.h>
#include <uxtheme.h>

#include <utility>
#include <vector>

namespace kestrane::wineditor {

using gamefile::CheckValue;
using gamefile::Field;

namespace {

constexpr wchar_t kClassName[] = L"Kestrane4Editor";

// A fixed-size window: no sizing border and no maximize box. Tab and
// Shift+Tab move between its controls as in a dialog; files can be dropped
// onto it.
constexpr DWORD kStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES;

// Menu commands have identifiers of their own, apart from the controls'
// and from IDOK and IDCANCEL, which the dialog keys Enter and Esc send.
constexpr int kFirstCommandId = 100;
constexpr int kFirstControlId = 1000;

constexpr int commandId(ui::Command command)
{
    return kFirstCommandId + static_cast<int>(command);
}

}  // namespace

MainWindow::~MainWindow()
{
    if (m_window)
        DestroyWindow(m_window);
    if (m_accelerators)
        DestroyAcceleratorTable(m_accelerators);
    if (m_comStarted)
        CoUninitialize();
}

HWND MainWindow::create(HINSTANCE instance, int showCommand)
{
    m_instance = instance;

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(IDI_EDITOR), IMAGE_ICON,
                   GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_SHARED));
    windowClass.hIconSm = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(IDI_EDITOR), IMAGE_ICON,
                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kClassName;
    // The class stays registered for a second window of the process.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return nullptr;

    createMenus();
    // The window is sized to its client area once it knows its resolution,
    // in onCreate.
    HWND window = CreateWindowExW(kExStyle, kClassName, widen(ui::kWindowCaption).c_str(),
                                  kStyle, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr, m_menu,
                                  instance, this);
    if (!window) {
        DestroyMenu(m_menu);
        m_menu = nullptr;
        return nullptr;
    }
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    return window;
}

bool MainWindow::preTranslateMessage(MSG &message)
{
    if (!m_window)
        return false;
    if (m_accelerators && TranslateAcceleratorW(m_window, m_accelerators, &message))
        return true;
    return IsDialogMessageW(m_window, &message) != FALSE;
}

LRESULT CALLBACK MainWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *self = static_cast<MainWindow *>(
            reinterpret_cast<const CREATESTRUCTW *>(lParam)->lpCreateParams);
        self->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto *self = reinterpret_cast<MainWindow *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->m_window = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->handleMessage(message, wParam, lParam);
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return onCreate() ? 0 : -1;
    case WM_DESTROY:
        onDestroy();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE || !HIWORD(wParam))  // not while minimized
            onActivate(LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_SETFOCUS:
        onSetFocus();
        return 0;
    case WM_COMMAND:
        if (lParam == 0)  // a menu entry or its shortcut, not a control
            onCommand(LOWORD(wParam));
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return reinterpret_cast<LRESULT>(onCtlColorStatic(reinterpret_cast<HDC>(wParam)));
    case WM_CTLCOLOREDIT:
        return reinterpret_cast<LRESULT>(onCtlColorEdit(reinterpret_cast<HDC>(wParam)));
    case WM_DPICHANGED:
        onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_DROPFILES:
        onDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_SETTINGCHANGE:
        onSettingChange(static_cast<UINT>(wParam));
        return DefWindowProcW(m_window, message, wParam, lParam);
    default:
        return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

bool MainWindow::onCreate()
{
    m_dpi = windowDpi(m_window);
    createControls();
    Placement placement = layOut(m_window, m_controls, m_dpi);
    m_fonts = std::move(placement.fonts);
    RECT placed{};
    GetWindowRect(m_window, &placed);
    fitWindowToClient(m_window, placement.layout, m_dpi, placed.left, placed.top);
    m_focus = control(ui::Control::HPLBox);
    BOOL screenReader = FALSE;
    if (SystemParametersInfoW(SPI_GETSCREENREADER, 0, &screenReader, 0) && screenReader)
        nameBoxes();
    return true;
}

void MainWindow::onDestroy()
{
    if (m_boxesNamed)
        clearAccessibleNames(boxes());
    PostQuitMessage(0);
}

// The focus leaves with the window and comes back with it to the same
// control, after a dialog or a message box as after a switch of windows.
void MainWindow::onActivate(bool active)
{
    if (!active) {
        HWND focus = GetFocus();
        if (focus && IsChild(m_window, focus))
            m_focus = focus;
    } else if (m_focus) {
        SetFocus(m_focus);
    }
}

void MainWindow::onSetFocus()
{
    if (m_focus)
        SetFocus(m_focus);
}

// A menu entry or its shortcut; Enter and Esc (IDOK, IDCANCEL) do nothing.
void MainWindow::onCommand(int id)
{
    if (id >= kFirstCommandId)
        m_session.run(static_cast<ui::Command>(id - kFirstCommandId));
}

// White captions on the black window: the labels and the check box.
HBRUSH MainWindow::onCtlColorStatic(HDC dc)
{
    SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
    SetBkColor(dc, RGB(0x00, 0x00, 0x00));
    return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
}

// Black digits on white, whatever the desktop's colours.
HBRUSH MainWindow::onCtlColorEdit(HDC dc)
{
    SetTextColor(dc, RGB(0x00, 0x00, 0x00));
    SetBkColor(dc, RGB(0xFF, 0xFF, 0xFF));
    return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

// Moved to a monitor of another resolution: new fonts, the controls at
// their new places, and the client area the same size in twips (in
// another language, the size its captions need at this resolution).
void MainWindow::onDpiChanged(int dpi, const RECT &suggested)
{
    m_dpi = dpi;
    Placement placement = layOut(m_window, m_controls, m_dpi);
    m_fonts = std::move(placement.fonts);
    fitWindowToClient(m_window, placement.layout, m_dpi, suggested.left, suggested.top);
}

// A file dropped onto the window opens as if chosen through Open; of
// several, the first.
void MainWindow::onDropFiles(HDROP drop)
{
    std::wstring name;
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
        const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
        name.resize(length + 1);
        name.resize(DragQueryFileW(drop, 0, name.data(), length + 1));
    }
    DragFinish(drop);
    if (!name.empty())
        m_session.loadFile(system::FileName(std::move(name)));
}

// A screen reader started after the window.
void MainWindow::onSettingChange(UINT action)
{
    if (action == SPI_SETSCREENREADER && !m_boxesNamed)
        nameBoxes();
}

void MainWindow::createMenus()
{
    HMENU bar = CreateMenu();
    std::vector<ACCEL> shortcuts;
    for (const ui::Menu &menu : ui::kMenus) {
        HMENU popup = CreatePopupMenu();
        for (const ui::MenuEntry &entry : menu.entries) {
            if (entry.name.empty())
                continue;
            if (entry.caption == "-") {
                AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
                continue;
            }
            const int id = commandId(entry.command);
            std::wstring text = widen(ui::translate(entry.caption));
            if (const ui::KeyChord chord = ui::keyChord(entry.shortcut); chord.key) {
                text += L'\t';
                text += widen(ui::translate(chord.text));
                shortcuts.push_back(
                    {FVIRTKEY | FCONTROL, static_cast<WORD>(chord.key), static_cast<WORD>(id)});
            }
            AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(id), text.c_str());
        }
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                    widen(ui::translate(menu.caption)).c_str());
    }
    m_menu = bar;
    m_accelerators = CreateAcceleratorTableW(shortcuts.data(), static_cast<int>(shortcuts.size()));
}

// The controls in the layout's order, which is the tab order and puts each
// label just before the boxes it names, for screen readers; a box that
// shares its label gets one of its own, never shown.
void MainWindow::createControls()
{
    for (std::size_t i = 0; i < ui::kControls.size(); ++i) {
        const ui::ControlLayout &layout = ui::kControls[i];
        const wchar_t *className = L"STATIC";
        DWORD style = WS_CHILD | WS_VISIBLE;
        switch (layout.kind) {
        case ui::ControlKind::Label:
            style |= SS_LEFT | SS_NOPREFIX;
            break;
        case ui::ControlKind::TextBox:
            className = L"EDIT";
            style |= WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
            if (sharesItsLabel(i))
                createNameLabel(m_window, *ui::fieldShownBy(layout.control));
            break;
        case ui::ControlKind::CheckBox:
            className = L"BUTTON";
            style |= WS_TABSTOP | BS_AUTOCHECKBOX;
            break;
        }
        const std::wstring caption =
            layout.caption.empty() ? std::wstring() : widen(ui::translate(layout.caption));
        m_controls[i] = CreateWindowExW(
            0, className, caption.c_str(), style, 0, 0, 0, 0, m_window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + i)), m_instance,
            nullptr);
    }
    // A themed check box draws its caption in the theme's colour, which is
    // black; the classic one takes the white of WM_CTLCOLORSTATIC.
    SetWindowTheme(control(ui::Control::ItemsCheckBox), L"", L"");
}

// Where a screen reader runs, the boxes are also named through the
// system's accessibility service, which is COM.
void MainWindow::nameBoxes()
{
    m_boxesNamed = startCom() && setAccessibleNames(boxes());
}

// COM, for the open dialog and the accessibility service, started when
// first needed. Without it the dialog still works, with fewer shell
// extensions.
bool MainWindow::startCom()
{
    if (!m_comStarted)
        m_comStarted = SUCCEEDED(
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    return m_comStarted;
}

HWND MainWindow::control(ui::Control control) const
{
    return m_controls[ui::indexOf(control)];
}

HWND MainWindow::textBox(Field field) const
{
    return control(ui::boxOf(field));
}

BoxWindows MainWindow::boxes() const
{
    BoxWindows result{};
    for (const gamefile::FieldInfo &info : gamefile::kFieldMap)
        result[static_cast<std::size_t>(info.field)] = textBox(info.field);
    return result;
}

std::string MainWindow::fieldText(Field field) const
{
    HWND box = textBox(field);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
    return narrow(text);
}

void MainWindow::setFieldText(Field field, const std::string &text)
{
    SetWindowTextW(textBox(field), widen(text).c_str());
}

CheckValue MainWindow::itemsValue() const
{
    return SendMessageW(control(ui::Control::ItemsCheckBox), BM_GETCHECK, 0, 0) == BST_CHECKED
        ? CheckValue::Ticked
        : CheckValue::Clear;
}

void MainWindow::setBusy(bool busy)
{
    if (busy) {
        m_idleCursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    } else {
        SetCursor(m_idleCursor ? m_idleCursor : LoadCursorW(nullptr, IDC_ARROW));
        m_idleCursor = nullptr;
    }
}

std::optional<system::FileName> MainWindow::chooseFileToOpen()
{
    startCom();
    return chooseFile(m_window, m_lastFolder);
}

void MainWindow::showMessage(const ui::Message &message)
{
    messageBox(m_window, message, MB_OK);
}

// No is the default button: Enter pressed out of habit writes nothing.
bool MainWindow::askYesNo(const ui::Message &message)
{
    return messageBox(m_window, message, MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

std::optional<std::size_t> MainWindow::chooseFromList(const ui::ChoiceList &list)
{
    return showChoiceList(m_window, list);
}

// The box takes the focus, and keeps it when the window is activated
// again, its text selected for typing over.
void MainWindow::focusField(Field field)
{
    HWND box = textBox(field);
    m_focus = box;
    SetFocus(box);
    SendMessageW(box, EM_SETSEL, 0, -1);
}

void MainWindow::close()
{
    DestroyWindow(m_window);
}

}  // namespace kestrane::wineditor
