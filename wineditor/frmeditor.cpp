#include "frmeditor.h"

#include "dpi.h"
#include "formtexts.h"
#include "messages.h"
#include "resource.h"
#include "twips.h"
#include "wintext.h"

#include <commdlg.h>
#include <oleacc.h>
#include <shellapi.h>
#include <uxtheme.h>

#include <cstdint>
#include <cwchar>
#include <limits>
#include <vector>

namespace kestrane::wineditor {

using gamefile::CheckValue;
using gamefile::Failure;
using gamefile::Field;
using gamefile::Outcome;

namespace {

constexpr wchar_t kClassName[] = L"Kestrane4Editor";

// A fixed-size window: no sizing border and no maximize box. Tab and
// Shift+Tab move between its controls as in a dialog.
constexpr DWORD kStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

// Menu commands have identifiers of their own, apart from the controls'
// and from IDOK and IDCANCEL, which the dialog keys Enter and Esc send.
constexpr int kFirstCommandId = 100;
constexpr int kFirstControlId = 1000;

constexpr int commandId(ui::Command command)
{
    return kFirstCommandId + static_cast<int>(command);
}

struct KeyBinding {
    WORD key;               // virtual key, pressed with Ctrl
    std::wstring_view text;  // as the menu shows it
};

constexpr KeyBinding keyBinding(ui::Shortcut shortcut)
{
    switch (shortcut) {
    case ui::Shortcut::CtrlO:
        return {'O', L"Ctrl+O"};
    case ui::Shortcut::CtrlS:
        return {'S', L"Ctrl+S"};
    case ui::Shortcut::None:
        break;
    }
    return {0, {}};
}

// Room for the longest name Windows takes, \\?\ prefix and all.
constexpr std::size_t kPathBufferLength = 32768;

// Stand-ins for the small dialog fonts the layout was drawn for. Tahoma is
// narrow, reads well when small, and is there on every Windows since XP
// and under Wine.
constexpr wchar_t kFontFace[] = L"Tahoma";
constexpr int kLargestPoints = 8;
constexpr int kSmallestPoints = 6;

HFONT makeFont(int emPixels, int weight)
{
    LOGFONTW font{};
    font.lfHeight = -emPixels;
    font.lfWeight = weight;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
    wcsncpy(font.lfFaceName, kFontFace, LF_FACESIZE - 1);
    return CreateFontIndirectW(&font);
}

// Selects a font into a device context for as long as it lives.
class SelectedFont {
public:
    SelectedFont(HDC dc, HFONT font) : m_dc(dc), m_old(SelectObject(dc, font)) {}
    ~SelectedFont() { SelectObject(m_dc, m_old); }
    SelectedFont(const SelectedFont &) = delete;
    SelectedFont &operator=(const SelectedFont &) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

SIZE textExtent(HDC dc, std::wstring_view text)
{
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    return size;
}

// The width a box gives its text: its own less the small margins set on it.
int boxMargin(int dpi) { return MulDiv(2, dpi, kDefaultDpi); }

// Whether every label and the check box show their whole caption in the
// given font.
bool captionsFit(HDC dc, HFONT font, int dpi)
{
    const SelectedFont selected(dc, font);
    for (const ui::ControlSpec &spec : ui::kControls) {
        if (spec.kind == ui::ControlKind::TextBox)
            continue;
        const PixelRect rect = toPixels(spec.rect, dpi);
        // A caption that fills its width to the last pixel can lose its
        // last letter to the control's clipping: keep one pixel free.
        int room = rect.width - MulDiv(1, dpi, kDefaultDpi);
        if (spec.kind == ui::ControlKind::CheckBox)  // the box and the gap after it
            room -= systemMetric(SM_CXMENUCHECK, dpi) + MulDiv(6, dpi, kDefaultDpi);
        const SIZE size = textExtent(dc, widen(spec.caption));
        if (size.cx > room || size.cy > rect.height)
            return false;
    }
    return true;
}

// Whether the largest value shows whole in every box: all of its digits
// above the baseline inside the box's height, and its width inside the
// margins.
bool valuesFit(HDC dc, HFONT font, int dpi)
{
    const SelectedFont selected(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const SIZE size =
        textExtent(dc, std::to_wstring(std::numeric_limits<std::uint8_t>::max()));
    for (const ui::ControlSpec &spec : ui::kControls) {
        if (spec.kind != ui::ControlKind::TextBox)
            continue;
        const PixelRect rect = toPixels(spec.rect, dpi);
        if (metrics.tmAscent > rect.height || size.cx > rect.width - 2 * boxMargin(dpi))
            return false;
    }
    return true;
}

// The largest font, from 8 points down to 6, in which everything fits.
HFONT fittingFont(HWND window, int dpi, int weight, bool (*fits)(HDC, HFONT, int))
{
    HDC dc = GetDC(window);
    const int smallest = MulDiv(kSmallestPoints, dpi, 72);
    for (int em = MulDiv(kLargestPoints, dpi, 72);; --em) {
        HFONT font = makeFont(em, weight);
        if (em <= smallest || !font || fits(dc, font, dpi)) {
            ReleaseDC(window, dc);
            return font;
        }
        DeleteObject(font);
    }
}

}  // namespace

frmEditor::~frmEditor()
{
    if (m_window)
        DestroyWindow(m_window);
    if (m_accelerators)
        DestroyAcceleratorTable(m_accelerators);
}

HWND frmEditor::create(HINSTANCE instance, int showCommand)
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
    if (!RegisterClassExW(&windowClass))
        return nullptr;

    createMenus();
    // The window is sized to its client area once it knows its resolution,
    // in OnCreate.
    HWND window = CreateWindowExW(kExStyle, kClassName, caption().c_str(), kStyle,
                                  CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr, m_menu,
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

bool frmEditor::preTranslateMessage(MSG &message)
{
    if (!m_window)
        return false;
    if (m_accelerators && TranslateAcceleratorW(m_window, m_accelerators, &message))
        return true;
    return IsDialogMessageW(m_window, &message) != FALSE;
}

LRESULT CALLBACK frmEditor::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *self = static_cast<frmEditor *>(
            reinterpret_cast<const CREATESTRUCTW *>(lParam)->lpCreateParams);
        self->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto *self = reinterpret_cast<frmEditor *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->m_window = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->handleMessage(message, wParam, lParam);
}

LRESULT frmEditor::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate() ? 0 : -1;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE || !HIWORD(wParam))  // not while minimized
            OnActivate(LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_SETFOCUS:
        OnSetFocus();
        return 0;
    case WM_COMMAND:
        if (lParam == 0)  // a menu entry or its shortcut, not a control
            OnCommand(LOWORD(wParam));
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return reinterpret_cast<LRESULT>(OnCtlColorStatic(reinterpret_cast<HDC>(wParam)));
    case WM_CTLCOLOREDIT:
        return reinterpret_cast<LRESULT>(OnCtlColorEdit(reinterpret_cast<HDC>(wParam)));
    case WM_DPICHANGED:
        OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    default:
        return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

bool frmEditor::OnCreate()
{
    m_dpi = windowDpi(m_window);
    createControls();
    nameBoxes(false);
    layOut();
    RECT placed{};
    GetWindowRect(m_window, &placed);
    fitWindowToClient(placed.left, placed.top);
    DragAcceptFiles(m_window, TRUE);
    m_focus = control("txtHPL");
    return true;
}

void frmEditor::OnDestroy()
{
    nameBoxes(true);
    PostQuitMessage(0);
}

// The focus leaves with the window and comes back with it to the same
// control, after a dialog or a message box as after a switch of windows.
void frmEditor::OnActivate(bool active)
{
    if (!active) {
        HWND focus = GetFocus();
        if (focus && IsChild(m_window, focus))
            m_focus = focus;
    } else if (m_focus) {
        SetFocus(m_focus);
    }
}

void frmEditor::OnSetFocus()
{
    if (m_focus)
        SetFocus(m_focus);
}

void frmEditor::OnCommand(int id)
{
    switch (static_cast<ui::Command>(id - kFirstCommandId)) {
    case ui::Command::Open:
        mnuFileOpen_Click();
        break;
    case ui::Command::Save:
        mnuFileSave_Click();
        break;
    case ui::Command::Exit:
        mnuFileExit_Click();
        break;
    case ui::Command::About:
        mnuFileAbout_Click();
        break;
    case ui::Command::Help:  // there to be seen; does nothing
    case ui::Command::None:
    default:                 // Enter and Esc, which do nothing here either
        break;
    }
}

// White captions on the black window: the labels and the check box.
HBRUSH frmEditor::OnCtlColorStatic(HDC dc)
{
    SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
    SetBkColor(dc, RGB(0x00, 0x00, 0x00));
    return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
}

// Black digits on white, whatever the desktop's colours.
HBRUSH frmEditor::OnCtlColorEdit(HDC dc)
{
    SetTextColor(dc, RGB(0x00, 0x00, 0x00));
    SetBkColor(dc, RGB(0xFF, 0xFF, 0xFF));
    return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

// Moved to a monitor of another resolution: new fonts, the controls at
// their new places, and the client area the same size in twips.
void frmEditor::OnDpiChanged(int dpi, const RECT &suggested)
{
    m_dpi = dpi;
    layOut();
    fitWindowToClient(suggested.left, suggested.top);
}

// A file dropped onto the window opens as if chosen through Open; of
// several, the first.
void frmEditor::OnDropFiles(HDROP drop)
{
    std::wstring name;
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
        const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
        name.resize(length + 1);
        name.resize(DragQueryFileW(drop, 0, name.data(), length + 1));
    }
    DragFinish(drop);
    if (!name.empty())
        loadFile(name);
}

void frmEditor::mnuFileOpen_Click()
{
    std::wstring name(kPathBufferLength, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_window;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrInitialDir = m_lastFolder.empty() ? nullptr : m_lastFolder.c_str();
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_NOCHANGEDIR
        | OFN_HIDEREADONLY;
    // Cancel, or a dialog that failed, leaves everything as it was: the
    // boxes keep their edits and Save keeps writing the file loaded last.
    if (!GetOpenFileNameW(&dialog))
        return;
    name.resize(std::wcslen(name.c_str()));
    const std::filesystem::path fileName(name);
    m_lastFolder = fileName.parent_path().native();
    loadFile(fileName);
}

void frmEditor::mnuFileSave_Click()
{
    saveFile();
}

void frmEditor::mnuFileExit_Click()
{
    DestroyWindow(m_window);
}

void frmEditor::mnuFileAbout_Click()
{
    std::wstring credits;
    for (const std::string_view line : ui::kAboutLines) {
        if (!credits.empty())
            credits += L"\r\n";
        credits += widen(line);
    }
    MessageBoxW(m_window, credits.c_str(), widen(ui::kAboutTitle).c_str(),
                MB_OK | MB_ICONINFORMATION);
}

bool frmEditor::loadFile(const std::filesystem::path &fileName)
{
    if (m_process.LoadFile(fileName) != Outcome::Done)
        return false;
    m_currentFile = fileName;
    return true;
}

bool frmEditor::saveFile()
{
    return m_process.SaveFile(m_currentFile) == Outcome::Done;
}

void frmEditor::createControls()
{
    // Each box comes right after its label, so that screen readers name it
    // by that label; the focus still moves through the boxes, then the
    // check box.
    constexpr std::array<std::string_view, ui::kControls.size()> kCreationOrder{
        "lblEditor_0", "txtHPL", "txtHPR", "lblEditor_1",
        "txtItem", "lblEditor_2", "txtArmor", "chkItem",
    };
    for (const std::string_view name : kCreationOrder) {
        std::size_t index = 0;
        while (ui::kControls[index].name != name)
            ++index;
        const ui::ControlSpec &spec = ui::kControls[index];

        const wchar_t *className = L"STATIC";
        DWORD style = WS_CHILD | WS_VISIBLE;
        switch (spec.kind) {
        case ui::ControlKind::Label:
            style |= SS_LEFT | SS_NOPREFIX;
            break;
        case ui::ControlKind::TextBox:
            className = L"EDIT";
            style |= WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
            break;
        case ui::ControlKind::CheckBox:
            className = L"BUTTON";
            style |= WS_TABSTOP | BS_AUTOCHECKBOX;
            break;
        }
        m_controls[index] = CreateWindowExW(
            0, className, widen(spec.caption).c_str(), style, 0, 0, 0, 0, m_window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + index)), m_instance,
            nullptr);
    }
    // A themed check box draws its caption in the theme's colour, which is
    // black; the classic one takes the white of WM_CTLCOLORSTATIC.
    SetWindowTheme(control("chkItem"), L"", L"");
}

// Screen readers name an edit box by the label before it, which leaves the
// second health box without one: each box is given the name a user knows
// its value by. Where the service is missing, the labels still name three.
void frmEditor::nameBoxes(bool clear)
{
    IAccPropServices *services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices, reinterpret_cast<void **>(&services))))
        return;
    for (const gamefile::FieldInfo &info : gamefile::kFieldMap) {
        HWND box = textBox(info.field);
        if (clear) {
            services->ClearHwndProps(box, OBJID_CLIENT, CHILDID_SELF, &PROPID_ACC_NAME, 1);
        } else {
            services->SetHwndPropStr(box, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME,
                                     widen(ui::fieldName(info.field)).c_str());
        }
    }
    services->Release();
}

void frmEditor::createMenus()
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
            std::wstring text = widen(entry.caption);
            if (const KeyBinding binding = keyBinding(entry.shortcut); binding.key) {
                text += L'\t';
                text += binding.text;
                shortcuts.push_back({FVIRTKEY | FCONTROL, binding.key, static_cast<WORD>(id)});
            }
            AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(id), text.c_str());
        }
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), widen(menu.caption).c_str());
    }
    m_menu = bar;
    m_accelerators = CreateAcceleratorTableW(shortcuts.data(), static_cast<int>(shortcuts.size()));
}

// Places the controls and sets their fonts for the window's resolution.
void frmEditor::layOut()
{
    Font captionFont(fittingFont(m_window, m_dpi, FW_NORMAL, captionsFit));
    Font valueFont(fittingFont(m_window, m_dpi, FW_BOLD, valuesFit));
    const int margin = boxMargin(m_dpi);

    for (std::size_t i = 0; i < ui::kControls.size(); ++i) {
        const ui::ControlSpec &spec = ui::kControls[i];
        HWND window = m_controls[i];
        const PixelRect rect = toPixels(spec.rect, m_dpi);
        SetWindowPos(window, nullptr, rect.left, rect.top, rect.width, rect.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        const bool box = spec.kind == ui::ControlKind::TextBox;
        SendMessageW(window, WM_SETFONT,
                     reinterpret_cast<WPARAM>(box ? valueFont.get() : captionFont.get()), TRUE);
        if (box)  // setting the font resets them
            SendMessageW(window, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                         MAKELPARAM(margin, margin));
    }
    // The controls hold the new fonts now; the old ones can go.
    m_captionFont = std::move(captionFont);
    m_valueFont = std::move(valueFont);
}

// Sizes the window so that its client area is the layout's, with its top
// left corner where asked.
void frmEditor::fitWindowToClient(int left, int top)
{
    const int width = twipsToPixels(ui::kClientWidth, m_dpi);
    const int height = twipsToPixels(ui::kClientHeight, m_dpi);
    RECT frame = windowRectForClient(width, height, kStyle, kExStyle, true, m_dpi);
    int outerWidth = frame.right - frame.left;
    int outerHeight = frame.bottom - frame.top;
    SetWindowPos(m_window, nullptr, left, top, outerWidth, outerHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);

    // The frame's sums miss a menu bar that wraps onto a second line, and
    // systems that draw their frames differently: measure and correct.
    RECT client{};
    GetClientRect(m_window, &client);
    if (client.right != width || client.bottom != height) {
        outerWidth += width - client.right;
        outerHeight += height - client.bottom;
        SetWindowPos(m_window, nullptr, 0, 0, outerWidth, outerHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
}

HWND frmEditor::control(std::string_view name) const
{
    for (std::size_t i = 0; i < ui::kControls.size(); ++i) {
        if (ui::kControls[i].name == name)
            return m_controls[i];
    }
    return nullptr;
}

HWND frmEditor::textBox(Field field) const
{
    return control(gamefile::fieldInfo(field).control);
}

std::wstring frmEditor::caption() const
{
    return widen(ui::kWindowCaption);
}

std::string frmEditor::fieldText(Field field) const
{
    HWND box = textBox(field);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
    return narrow(text);
}

void frmEditor::setFieldText(Field field, const std::string &text)
{
    SetWindowTextW(textBox(field), widen(text).c_str());
}

CheckValue frmEditor::itemsValue() const
{
    switch (SendMessageW(control("chkItem"), BM_GETCHECK, 0, 0)) {
    case BST_CHECKED:
        return CheckValue::Ticked;
    case BST_INDETERMINATE:
        return CheckValue::Greyed;
    default:
        return CheckValue::Clear;
    }
}

void frmEditor::setBusy(bool busy)
{
    if (busy) {
        m_idleCursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    } else {
        SetCursor(m_idleCursor ? m_idleCursor : LoadCursorW(nullptr, IDC_ARROW));
        m_idleCursor = nullptr;
    }
}

void frmEditor::reportFailure(const Failure &failure)
{
    std::wstring text;
    for (const wchar_t c : widen(ui::failureMessage(failure))) {
        if (c == L'\n')
            text += L'\r';
        text += c;
    }
    MessageBoxW(m_window, text.c_str(), caption().c_str(), MB_OK | MB_ICONWARNING);

    // The box whose value cannot be saved takes the focus, its text
    // selected for typing over.
    if (failure.kind == Failure::Kind::ValueOutOfRange) {
        HWND box = textBox(failure.field);
        m_focus = box;
        SetFocus(box);
        SendMessageW(box, EM_SETSEL, 0, -1);
    }
}

}  // namespace kestrane::wineditor
