// The Windows program's window, made in the test's own process (under Wine
// in an X server of the test's own), in every language it speaks:
// - each label's and the check box's caption shows whole in the font the
//   control draws with (GetTextExtentPoint32W), at 100 % and, after the
//   window is told it moved to a monitor of that resolution, at 150 and
//   200 %; the boxes keep their sizes and their right edges in line with
//   the check box's; in English, the layout is today's to the pixel;
// - in the pseudo-language, every text of the window, its menus, the
//   About box and a warning is in brackets, and every caption and line of
//   the boxes shows whole;
// - the list the user chooses a row from: by keyboard and by a double
//   click; with no rows; and in every language at 100, 150 and 200 %,
//   every header, cell, line of the heading and caption whole, and the
//   dialog as wide as its columns where the screen has the room; with a
//   save's name or folder wider than the screen, the dialog on the screen.
#include "formlayout.h"
#include "menutexts.h"
#include "listdialog.h"
#include "mainwindow.h"
#include "restorelist.h"
#include "testfiles.h"
#include "translation.h"
#include "twips.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace kestrane::wineditor;
namespace ui = kestrane::ui;
namespace files = kestrane::testing;

constexpr int kResolutions[] = {96, 144, 192};

std::wstring windowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string utf8(const std::wstring &text)
{
    const int length = static_cast<int>(text.size());
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, result.data(), size, nullptr, nullptr);
    return result;
}

// A control's place in its parent's client area.
RECT placeOf(HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

// What a control's text needs in the font the control draws it with: on
// one line, or (wrap) broken into lines of the control's width.
SIZE textNeeds(HWND control, bool wrap)
{
    HDC dc = GetDC(control);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    const std::wstring text = windowText(control);
    SIZE size{};
    if (wrap) {
        RECT client{};
        GetClientRect(control, &client);
        RECT needed{0, 0, client.right, 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        size = {needed.right, needed.bottom};
    } else {
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    }
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size;
}

// The face and height of the font a control draws with, as the system
// chose it.
std::string captionFont(HWND control)
{
    HDC dc = GetDC(control);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return utf8(face) + " " + std::to_string(metrics.tmHeight) + " px";
}

// What Windows and Wine draw before a check box's caption, the box and a
// gap, at most.
int checkBoxIndicator(HWND control)
{
    using MetricForDpi = int(WINAPI *)(int, UINT);
    const auto metricForDpi = reinterpret_cast<MetricForDpi>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi")));
    using DpiForWindow = UINT(WINAPI *)(HWND);
    const auto dpiForWindow = reinterpret_cast<DpiForWindow>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const int dpi = dpiForWindow ? static_cast<int>(dpiForWindow(control)) : kDefaultDpi;
    const int box = metricForDpi ? metricForDpi(SM_CXMENUCHECK, static_cast<UINT>(dpi))
                                 : GetSystemMetrics(SM_CXMENUCHECK);
    return box + MulDiv(4, dpi, kDefaultDpi);
}

// The window's resolution changes as when it is moved to a monitor of
// another one; the layout follows.
void moveToResolution(HWND window, int dpi)
{
    RECT suggested{};
    GetWindowRect(window, &suggested);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));
}

// Each window ends the message loop as it goes; the next test's message
// boxes must not take that for theirs.
void forgetQuit()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

// The languages the program speaks: English (""), every catalog, and the
// pseudo-language.
std::vector<std::string> languages()
{
    std::vector<std::string> names{""};
    for (const ui::BuiltInCatalog &catalog : ui::builtInCatalogs())
        names.emplace_back(catalog.language);
#ifdef KESTRANE_PSEUDO_LANGUAGE
    names.emplace_back(ui::kPseudoLanguage);
#endif
    return names;
}

std::string rowName(const ::testing::TestParamInfo<std::string> &info)
{
    std::string name = info.param.empty() ? "en" : info.param;
    for (char &c : name) {
        if (c == '-')
            c = '_';
    }
    return name;
}

// The window in a language, made for the test and gone after it.
class WindowTest {
protected:
    bool open(std::string_view language)
    {
        forgetQuit();
        if (!ui::useLanguage(language))
            return false;
        m_window.emplace();
        // Made but not shown: its fonts and places are a shown one's, and
        // showing a window under Wine with no window manager takes seconds.
        if (!m_window->create(GetModuleHandleW(nullptr), SW_HIDE))
            return false;
        m_handle = GetParent(m_window->control(ui::Control::HealthLabel));
        return true;
    }
    void close()
    {
        m_window.reset();
        forgetQuit();
        ui::useLanguage("");
    }
    HWND control(std::size_t index) const
    {
        return m_window->control(ui::kControls[index].control);
    }

    std::optional<MainWindow> m_window;
    HWND m_handle = nullptr;
};

class WindowInLanguage : public ::testing::TestWithParam<std::string>, protected WindowTest {
protected:
    void SetUp() override { ASSERT_TRUE(open(GetParam())) << GetParam(); }
    void TearDown() override { close(); }
};

TEST_P(WindowInLanguage, EveryCaptionFitsAndTheBoxesLineUp)
{
    const bool english = GetParam().empty();
    for (const int dpi : kResolutions) {
        SCOPED_TRACE(std::to_string(dpi * 100 / kDefaultDpi) + " %");
        moveToResolution(m_handle, dpi);
        RECT client{};
        GetClientRect(m_handle, &client);
        std::printf("%d dpi: captions in %s, client area %ldx%ld\n", dpi,
                    captionFont(control(0)).c_str(), client.right, client.bottom);
        int rightEdge = -1;
        for (std::size_t i = 0; i < ui::kControls.size(); ++i) {
            const ui::ControlLayout &layout = ui::kControls[i];
            SCOPED_TRACE(std::string(layout.name));
            HWND window = control(i);
            const RECT place = placeOf(window);
            EXPECT_LE(place.right, client.right);
            EXPECT_LE(place.bottom, client.bottom);
            const PixelRect today = toPixels(layout.rect, dpi);
            if (english) {
                EXPECT_EQ(place.left, today.left);
                EXPECT_EQ(place.top, today.top);
                EXPECT_EQ(place.right - place.left, today.width);
                EXPECT_EQ(place.bottom - place.top, today.height);
            }
            switch (layout.kind) {
            case ui::ControlKind::TextBox:
                // Moved right at most, as they were; each edge rounded on
                // its own.
                EXPECT_NEAR(place.right - place.left, today.width, 1);
                EXPECT_EQ(place.bottom - place.top, today.height);
                break;
            case ui::ControlKind::Label:
            case ui::ControlKind::CheckBox: {
                const std::wstring text = windowText(window);
                SCOPED_TRACE(utf8(text));
                EXPECT_EQ(utf8(text), ui::translate(layout.caption));
                RECT inside{};
                GetClientRect(window, &inside);
                int room = inside.right;
                if (layout.kind == ui::ControlKind::CheckBox)
                    room -= checkBoxIndicator(window);
                const SIZE needs = textNeeds(window, false);
                EXPECT_LE(needs.cx, room);
                EXPECT_LE(needs.cy, inside.bottom);
                if (layout.kind == ui::ControlKind::Label) {  // clear of its box
                    EXPECT_LT(place.right, placeOf(control(i + 1)).left);
                }
                break;
            }
            }
            if (layout.control == ui::Control::HPRBox)
                rightEdge = place.right;
            if (layout.control == ui::Control::ItemBox || layout.control == ui::Control::ArmorBox
                || layout.control == ui::Control::ItemsCheckBox) {
                EXPECT_EQ(place.right, rightEdge);
            }
        }
        if (english) {
            EXPECT_EQ(client.right, twipsToPixels(ui::kClientWidth, dpi));
            EXPECT_EQ(client.bottom, twipsToPixels(ui::kClientHeight, dpi));
        } else {
            EXPECT_EQ(client.bottom, twipsToPixels(ui::kClientHeight, dpi));
            EXPECT_GE(client.right, twipsToPixels(ui::kClientWidth, dpi));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowInLanguage, ::testing::ValuesIn(languages()), rowName);

// The file name, without its folder, of the module that holds a window's
// procedure: user32.dll for the classic controls, comctl32.dll for those
// of the common controls' version 6, which draw in the theme.
std::wstring procedureModule(HWND window)
{
    HMODULE module = nullptr;
    wchar_t path[MAX_PATH] = {};
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS
                                | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(GetWindowLongPtrW(window, GWLP_WNDPROC)),
                            &module)
        || !GetModuleFileNameW(module, path, MAX_PATH))
        return {};
    const std::wstring name = path;
    return name.substr(name.find_last_of(L'\\') + 1);
}

// What a message box of the window says: its title, and each text of its
// controls other than the buttons. The box is shown by `show` and closed
// once read, from a second thread.
struct MessageBoxTexts {
    std::wstring title;
    std::vector<std::wstring> texts;
    bool whole = true;  // every text fits its control
    std::wstring buttonModule;  // procedureModule() of its OK button
};

template <typename Show>
MessageBoxTexts readMessageBox(HWND owner, Show show)
{
    MessageBoxTexts read;
    std::atomic<bool> found = false;
    std::thread reader([&] {
        for (int tries = 0; tries < 1000 && !found; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            HWND box = nullptr;
            while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr))) {
                if (GetWindow(box, GW_OWNER) != owner || !IsWindowVisible(box))
                    continue;
                read.title = windowText(box);
                for (HWND child = GetWindow(box, GW_CHILD); child;
                     child = GetWindow(child, GW_HWNDNEXT)) {
                    wchar_t className[32] = {};
                    GetClassNameW(child, className, 32);
                    if (GetDlgCtrlID(child) == IDOK)
                        read.buttonModule = procedureModule(child);
                    if (_wcsicmp(className, L"Static") != 0 || windowText(child).empty())
                        continue;
                    read.texts.push_back(windowText(child));
                    RECT inside{};
                    GetClientRect(child, &inside);
                    const SIZE needs = textNeeds(child, true);
                    read.whole = read.whole && needs.cx <= inside.right && needs.cy <= inside.bottom;
                }
                found = true;
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                break;
            }
        }
    });
    show();
    reader.join();
    return read;
}

// The window's message boxes in the look of the user's theme: their
// buttons are the common controls' version 6, which the window takes for
// its message boxes and its open dialog only. A control made after the box
// is closed is classic again, as the window's own are.
class EnglishWindow : public ::testing::Test, protected WindowTest {
protected:
    void SetUp() override { ASSERT_TRUE(open("")); }
    void TearDown() override { close(); }
};

TEST_F(EnglishWindow, MessageBoxesTakeTheThemeAndNothingAfterThem)
{
    files::TempDir dir;
    const std::filesystem::path file = dir.path() / "short.sav";
    files::writeBytes(file, files::Bytes(3, 0));
    const MessageBoxTexts box = readMessageBox(m_handle, [&] { m_window->loadFile(file); });
    ASSERT_FALSE(box.texts.empty()) << "no message box";
    EXPECT_EQ(_wcsicmp(box.buttonModule.c_str(), L"comctl32.dll"), 0)
        << utf8(box.buttonModule);

    HWND after = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD, 0, 0, 10, 10, m_handle, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(after);
    const std::wstring classic = procedureModule(after);
    EXPECT_EQ(_wcsicmp(classic.c_str(), L"user32.dll"), 0) << utf8(classic);
    DestroyWindow(after);
}

// The File menu as a player sees it in English: the entry that puts a copy
// back after Save, before the line above Exit, with a key of its own.
TEST_F(EnglishWindow, FileMenuOffersTheCopiesAfterSave)
{
    HMENU file = GetSubMenu(GetMenu(m_handle), 0);
    ASSERT_TRUE(file);
    std::vector<std::wstring> entries;
    for (int i = 0; i < GetMenuItemCount(file); ++i) {
        wchar_t text[256] = {};
        if (GetMenuState(file, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR)
            wcscpy(text, L"-");
        else
            GetMenuStringW(file, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        entries.emplace_back(text);
    }
    const std::vector<std::wstring> expected{L"&Open\tCtrl+O", L"&Save\tCtrl+S",
                                             L"&Restore Earlier Copy\u2026", L"-", L"&Exit"};
    EXPECT_EQ(entries, expected);
}

// --- the list the user chooses a row from ----------------------------------

// The lists as the editor words them in the language in use, with their
// texts at their longest: a save in a long folder, its twenty numbered
// copies (as many as the editor keeps) and one the 1.00 version made, the
// values at their widest, late in the evening on the last day of the year;
// one copy the same as the save, one cut short, one that cannot be read.
constexpr std::size_t kSampleCopies = 21;

kestrane::system::FileName sampleSave()
{
    return kestrane::system::FileName::fromUtf8(
        "C:\\Users\\Player\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Kestrane "
        "4\\Saves\\slot 1.sav");
}

kestrane::gamefile::FileState sampleState(std::uint8_t value, bool allItems)
{
    kestrane::gamefile::FileState state;
    state.status = kestrane::gamefile::FileState::Status::Read;
    state.contents.assign(kestrane::gamefile::kMinimumFileSize, 0);
    state.hasValues = true;
    state.values = {255, 255, 255, value};
    state.allItems = allItems;
    return state;
}

ui::ChoiceList copiesSample()
{
    using kestrane::gamefile::FileState;
    kestrane::gamefile::SaveCopies copies;
    copies.saveFile = sampleSave();
    copies.save = sampleState(255, true);
    for (std::size_t i = 0; i < kSampleCopies; ++i) {
        kestrane::gamefile::SaveCopy &copy = copies.copies.emplace_back();
        copy.numbered = i + 1 < kSampleCopies;
        copy.number = copy.numbered ? 120 - i : 0;
        copy.file = copies.saveFile.parent() / ("slot 1.sav." + std::to_string(copy.number));
        copy.made = {2026, 12, 31, 23, static_cast<int>(59 - i), 59};
        copy.state = sampleState(static_cast<std::uint8_t>(255 - i), i % 2 == 0);
        copy.sameAsSave = i == 0;
    }
    copies.copies[3].state.hasValues = false;
    copies.copies[3].state.contents.assign(7116, 0);
    copies.copies[4].state = {};
    copies.copies[4].state.status = FileState::Status::Unreadable;
    copies.copies[4].state.reason = "Access is denied.";
    return ui::copiesList(copies);
}

// The saves that have copies, the open one cut short.
ui::ChoiceList savesSample(const kestrane::system::FileName &saveFile = sampleSave())
{
    kestrane::gamefile::SaveCopies unusable;
    unusable.saveFile = saveFile;
    unusable.save.status = kestrane::gamefile::FileState::Status::Read;
    unusable.save.contents.assign(7116, 0);
    std::vector<kestrane::gamefile::BackedUpSave> saves;
    for (int i = 0; i < 4; ++i) {
        kestrane::gamefile::BackedUpSave &save = saves.emplace_back();
        save.saveFile = i == 0 ? saveFile
                               : sampleSave().parent() / ("slot " + std::to_string(i + 1) + ".sav");
        save.copies = 20;
        save.newest = {2026, 12, 31, 23, 59 - i, 0};
    }
    return ui::savesList(saves, &unusable, 0);
}

// The dialog over `owner` once it is up: made, filled and shown.
HWND shownDialog(HWND owner)
{
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, L"#32770", nullptr))) {
        if (GetWindow(window, GW_OWNER) == owner && IsWindowVisible(window))
            return window;
    }
    return nullptr;
}

// Shows the list over the window, on this thread as the window would, while
// `user` acts on the dialog from a second thread once it is up, as a person
// would, and closes it. The row taken, and whether the dialog came up.
struct ListShown {
    std::optional<std::size_t> chosen;
    bool cameUp = false;
};

ListShown showList(HWND owner, const ui::ChoiceList &list, const std::function<void(HWND)> &user)
{
    ListShown shown;
    std::thread person([&] {
        HWND dialog = nullptr;
        for (int tries = 0; tries < 1000 && !dialog; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            dialog = shownDialog(owner);
        }
        if (dialog) {
            shown.cameUp = true;
            user(dialog);
        }
    });
    shown.chosen = showChoiceList(owner, list);
    person.join();
    return shown;
}

HWND dialogControl(HWND dialog, int id) { return GetDlgItem(dialog, id); }

// A key pressed with the focus on the list; the dialog's own keys (Enter,
// Esc) reach it through the list, as they do from a keyboard.
void press(HWND dialog, UINT key)
{
    PostMessageW(dialogControl(dialog, choiceids::lstChoices), WM_KEYDOWN, key, 1);
    PostMessageW(dialogControl(dialog, choiceids::lstChoices), WM_KEYUP, key, 0xC0000001);
}

// The window that has the keyboard focus on the dialog's thread.
HWND focusOf(HWND dialog)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
    return info.hwndFocus;
}

int listRow(HWND dialog, UINT which)
{
    return static_cast<int>(SendMessageW(dialogControl(dialog, choiceids::lstChoices),
                                         LVM_GETNEXTITEM, static_cast<WPARAM>(-1), which));
}

struct KeyboardCase {
    const char *name;
    std::size_t initialRow;
    std::vector<UINT> keys;
    std::optional<std::size_t> chosen;
};

class ListByKeyboard : public ::testing::TestWithParam<KeyboardCase>, protected WindowTest {
protected:
    void SetUp() override { ASSERT_TRUE(open("")); }
    void TearDown() override { close(); }
};

// The focus starts on the list, on the row the list chooses first, which is
// also the one chosen; the arrows move; Enter takes the row, Esc none.
TEST_P(ListByKeyboard, TakesTheRowChosen)
{
    ui::ChoiceList list = copiesSample();
    list.initialRow = GetParam().initialRow;
    HWND focus = nullptr;
    int focused = -2;
    int selected = -2;
    const ListShown shown = showList(m_handle, list, [&](HWND dialog) {
        focus = focusOf(dialog);
        focused = listRow(dialog, LVNI_FOCUSED);
        selected = listRow(dialog, LVNI_SELECTED);
        if (focus != dialogControl(dialog, choiceids::lstChoices))
            focus = nullptr;
        for (const UINT key : GetParam().keys)
            press(dialog, key);
    });
    ASSERT_TRUE(shown.cameUp);
    EXPECT_TRUE(focus) << "the focus is not on the list";
    EXPECT_EQ(focused, static_cast<int>(list.initialRow));
    EXPECT_EQ(selected, static_cast<int>(list.initialRow));
    EXPECT_EQ(shown.chosen, GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ListByKeyboard,
    ::testing::Values(KeyboardCase{"DownDownEnter", 0, {VK_DOWN, VK_DOWN, VK_RETURN}, 2},
                      KeyboardCase{"Esc", 0, {VK_ESCAPE}, std::nullopt},
                      KeyboardCase{"DownEsc", 0, {VK_DOWN, VK_ESCAPE}, std::nullopt},
                      KeyboardCase{"InitialRowEnter", 3, {VK_RETURN}, 3},
                      KeyboardCase{"InitialRowUpEnter", 3, {VK_UP, VK_RETURN}, 2},
                      KeyboardCase{"EndEnter", 0, {VK_END, VK_RETURN}, kSampleCopies - 1},
                      KeyboardCase{"DownPastTheLastRowEnter", kSampleCopies - 1,
                                   {VK_DOWN, VK_RETURN}, kSampleCopies - 1}),
    [](const ::testing::TestParamInfo<KeyboardCase> &info) { return info.param.name; });

class EnglishList : public ::testing::Test, protected WindowTest {
protected:
    void SetUp() override { ASSERT_TRUE(open("")); }
    void TearDown() override { close(); }
};

// A double click takes the row clicked.
TEST_F(EnglishList, DoubleClickTakesTheRow)
{
    const ListShown shown = showList(m_handle, copiesSample(), [](HWND dialog) {
        HWND list = dialogControl(dialog, choiceids::lstChoices);
        RECT row{};
        row.left = LVIR_LABEL;
        SendMessageW(list, LVM_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&row));
        const LPARAM at = MAKELPARAM((row.left + row.right) / 2, (row.top + row.bottom) / 2);
        for (const UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
            PostMessageW(list, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
    });
    ASSERT_TRUE(shown.cameUp);
    EXPECT_EQ(shown.chosen, 4u);
}

// The buttons are the common controls' version 6, in the theme's look as
// the message boxes' are; so is the list view then.
TEST_F(EnglishList, TakesTheTheme)
{
    std::wstring buttonModule;
    const ListShown shown = showList(m_handle, copiesSample(), [&](HWND dialog) {
        buttonModule = procedureModule(dialogControl(dialog, choiceids::cmdAccept));
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    ASSERT_TRUE(shown.cameUp);
    EXPECT_EQ(_wcsicmp(buttonModule.c_str(), L"comctl32.dll"), 0) << utf8(buttonModule);
}

// With no rows, the list's place says so; nothing can be taken, and Enter,
// like Esc, closes the dialog.
TEST_F(EnglishList, NoRowsSaysSoAndTakesNone)
{
    ui::ChoiceList list = copiesSample();
    list.rows.clear();
    for (const UINT key : {VK_RETURN, VK_ESCAPE}) {
        bool noList = false;
        bool acceptDisabled = false;
        std::wstring shownText;
        const ListShown shown = showList(m_handle, list, [&](HWND dialog) {
            noList = !dialogControl(dialog, choiceids::lstChoices);
            acceptDisabled = !IsWindowEnabled(dialogControl(dialog, choiceids::cmdAccept));
            HWND empty = dialogControl(dialog, choiceids::lblEmpty);
            if (empty && IsWindowVisible(empty))
                shownText = windowText(empty);
            HWND focus = focusOf(dialog);
            PostMessageW(focus ? focus : dialog, WM_KEYDOWN, key, 1);
        });
        ASSERT_TRUE(shown.cameUp);
        EXPECT_TRUE(noList);
        EXPECT_TRUE(acceptDisabled);
        EXPECT_EQ(utf8(shownText), list.emptyText);
        EXPECT_EQ(shown.chosen, std::nullopt);
    }
}

// What a control's text needs in the font the control draws it with, on
// one line (wrapAt 0), or broken into lines of that width as a label with
// SS_EDITCONTROL breaks it.
SIZE textExtent(HWND control, HFONT font, const std::wstring &text, int wrapAt = 0)
{
    HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    if (wrapAt > 0) {
        RECT needed{0, 0, wrapAt, 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
                  DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS);
        size = {needed.right, needed.bottom};
    } else {
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    }
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size;
}

HFONT fontOf(HWND control)
{
    return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
}

// A button's caption as it shows: its access key's "&" left out.
std::wstring withoutAccessKey(const std::wstring &caption)
{
    std::wstring shown;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == L'&' && ++i == caption.size())
            break;
        shown += caption[i];
    }
    return shown;
}

std::string sizeOf(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top);
}

// Each text of the dialog that does not show whole at the resolution it was
// last given, as a line that says where: every header and cell with the room
// a list view keeps either side of a text (6 pixels at 96 dpi, its header's
// three edges' widths), the heading's lines, the buttons' captions. Also
// the dialog outside the screen's work area, and columns wider than the
// list where the dialog could still grow.
std::vector<std::string> clippedTexts(HWND dialog, int dpi)
{
    std::vector<std::string> clipped;
    const auto report = [&](const std::string &what, const SIZE &needs, const RECT &room) {
        if (needs.cx > room.right - room.left || needs.cy > room.bottom - room.top) {
            clipped.push_back(what + " needs " + std::to_string(needs.cx) + "x"
                              + std::to_string(needs.cy) + ", has "
                              + std::to_string(room.right - room.left) + "x"
                              + std::to_string(room.bottom - room.top));
        }
    };
    const int pad = MulDiv(6, dpi, kDefaultDpi);

    for (const int id : {choiceids::lblHeading, choiceids::lblEmpty}) {
        HWND label = dialogControl(dialog, id);
        if (!label)
            continue;
        RECT room{};
        GetClientRect(label, &room);
        report("the label " + utf8(windowText(label)),
               textExtent(label, fontOf(label), windowText(label), room.right), room);
    }
    for (const int id : {choiceids::cmdAccept, choiceids::cmdCancel}) {
        HWND button = dialogControl(dialog, id);
        RECT room{};
        GetClientRect(button, &room);
        InflateRect(&room, -MulDiv(4, dpi, kDefaultDpi), -MulDiv(2, dpi, kDefaultDpi));
        const std::wstring caption = withoutAccessKey(windowText(button));
        report("the button " + utf8(caption), textExtent(button, fontOf(button), caption), room);
    }

    RECT dialogRect{};
    GetWindowRect(dialog, &dialogRect);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT &area = monitor.rcWork;
    if (dialogRect.left < area.left || dialogRect.top < area.top
        || dialogRect.right > area.right || dialogRect.bottom > area.bottom)
        clipped.push_back("the dialog is outside the work area");

    HWND list = dialogControl(dialog, choiceids::lstChoices);
    if (!list)
        return clipped;
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    int columnsWidth = 0;
    for (int c = 0; c < columns; ++c) {
        wchar_t text[256] = {};
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT;
        column.pszText = text;
        column.cchTextMax = 256;
        SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(c),
                     reinterpret_cast<LPARAM>(&column));
        RECT room{};
        SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(c),
                     reinterpret_cast<LPARAM>(&room));
        InflateRect(&room, -pad, 0);
        report("the header " + utf8(text), textExtent(header, fontOf(header), text), room);
        columnsWidth +=
            static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
        for (int r = 0; r < rows; ++r) {
            wchar_t cell[1024] = {};
            LVITEMW item{};
            item.iSubItem = c;
            item.pszText = cell;
            item.cchTextMax = 1024;
            SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(r),
                         reinterpret_cast<LPARAM>(&item));
            RECT cellRoom{};
            cellRoom.top = c;
            cellRoom.left = LVIR_LABEL;
            SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(r),
                         reinterpret_cast<LPARAM>(&cellRoom));
            InflateRect(&cellRoom, -pad, 0);
            report("the cell " + utf8(cell), textExtent(list, fontOf(list), cell), cellRoom);
        }
    }
    RECT inside{};
    GetClientRect(list, &inside);
    RECT firstRow{};
    firstRow.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&firstRow));
    std::printf("  list %s, client %ldx%ld, header %s, row %ld, columns %d, scroll bars%s%s\n",
                sizeOf(list).c_str(), inside.right, inside.bottom, sizeOf(header).c_str(),
                firstRow.bottom - firstRow.top, columnsWidth,
                (GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL) ? " down" : "",
                (GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL) ? " across" : "");
    if (columnsWidth > inside.right && dialogRect.right - dialogRect.left < area.right - area.left)
        clipped.push_back("the columns need " + std::to_string(columnsWidth)
                          + " pixels, the list has " + std::to_string(inside.right)
                          + ", and the dialog could grow");
    return clipped;
}

class ListInLanguage : public ::testing::TestWithParam<std::string>, protected WindowTest {
protected:
    void SetUp() override { ASSERT_TRUE(open(GetParam())) << GetParam(); }
    void TearDown() override { close(); }
    void expectWhole(const ui::ChoiceList &list);
};

// Both lists at 100 %, then as moved to monitors at 150 and 200 % and back:
// every text whole, and the dialog the same size at 100 % before and after.
TEST_P(ListInLanguage, EveryTextShowsWhole)
{
    for (const ui::ChoiceList &list : {copiesSample(), savesSample()})
        expectWhole(list);
}

void ListInLanguage::expectWhole(const ui::ChoiceList &list)
{
    SCOPED_TRACE(list.name);
    std::printf("%s\n", list.name.c_str());
    std::vector<std::string> clipped;
    std::string before;
    std::string after;
    const ListShown shown = showList(m_handle, list, [&](HWND dialog) {
        before = sizeOf(dialog);
        // As made at 100 %, then moved.
        for (const int move : {0, 144, 192, 96}) {
            const int dpi = move ? move : kDefaultDpi;
            if (move)
                moveToResolution(dialog, dpi);
            std::printf("%d dpi: dialog %s\n", dpi, sizeOf(dialog).c_str());
            for (std::string &line : clippedTexts(dialog, dpi))
                clipped.push_back(std::to_string(dpi) + " dpi: " + line);
        }
        after = sizeOf(dialog);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    ASSERT_TRUE(shown.cameUp);
    for (const std::string &line : clipped)
        ADD_FAILURE() << line;
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Languages, ListInLanguage, ::testing::ValuesIn(languages()), rowName);

// A save's name or folder far wider than the screen, with nowhere to break
// it, in the list of saves: in the heading and in the save's cells.
struct LongNameCase {
    const char *name;
    std::string saveFile;
};

const std::string kLongPart = [] {
    std::string part;
    for (int i = 0; i < 30; ++i)
        part += "Kestrane4_";
    return part;
}();

class ListWithLongNames : public ::testing::TestWithParam<LongNameCase>, protected WindowTest {
protected:
    void SetUp() override { ASSERT_TRUE(open("")); }
    void TearDown() override { close(); }
};

// The dialog and its controls stay in the screen's work area; the heading
// breaks the name where it must, and the list scrolls sideways to show it
// whole.
TEST_P(ListWithLongNames, StayOnTheScreen)
{
    const ui::ChoiceList list =
        savesSample(kestrane::system::FileName::fromUtf8(GetParam().saveFile));
    std::vector<std::string> clipped;
    std::vector<std::string> outside;
    const ListShown shown = showList(m_handle, list, [&](HWND dialog) {
        std::printf("dialog %s\n", sizeOf(dialog).c_str());
        clipped = clippedTexts(dialog, kDefaultDpi);
        RECT inside{};
        GetClientRect(dialog, &inside);
        MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT *>(&inside), 2);
        for (const int id : {choiceids::lblHeading, choiceids::lstChoices, choiceids::cmdAccept,
                             choiceids::cmdCancel}) {
            RECT part{};
            GetWindowRect(dialogControl(dialog, id), &part);
            RECT both{};
            IntersectRect(&both, &part, &inside);
            if (!EqualRect(&both, &part)) {
                outside.push_back("control " + std::to_string(id) + " at "
                                  + std::to_string(part.left) + "," + std::to_string(part.top)
                                  + " " + sizeOf(dialogControl(dialog, id)));
            }
        }
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    ASSERT_TRUE(shown.cameUp);
    for (const std::string &line : clipped)
        ADD_FAILURE() << line;
    for (const std::string &line : outside)
        ADD_FAILURE() << line << " is outside the dialog";
}

INSTANTIATE_TEST_SUITE_P(
    Names, ListWithLongNames,
    ::testing::Values(
        LongNameCase{"Name", "C:\\Users\\Player\\Saves\\" + kLongPart + ".sav"},
        LongNameCase{"Folder", "C:\\" + kLongPart + "\\slot 1.sav"}),
    [](const ::testing::TestParamInfo<LongNameCase> &info) { return info.param.name; });

#ifdef KESTRANE_PSEUDO_LANGUAGE
bool bracketed(std::wstring_view text)
{
    return text.size() >= 2 && text.front() == L'[' && text.back() == L']';
}

// Every line of a message box's text starts in brackets: a text of the
// program's own that is shown untranslated lacks them.
void expectBracketedLines(const MessageBoxTexts &box)
{
    ASSERT_FALSE(box.texts.empty()) << "no message box";
    EXPECT_TRUE(box.whole);
    for (const std::wstring &text : box.texts) {
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find(L'\n', start);
            if (end == std::wstring::npos)
                end = text.size();
            std::wstring line = text.substr(start, end - start);
            if (!line.empty() && line.back() == L'\r')
                line.pop_back();
            // A line starts with a text of the program's; a name may follow
            // (the About box's credits).
            if (!line.empty()) {
                EXPECT_TRUE(line.front() == L'[' && line.find(L']') != std::wstring::npos)
                    << utf8(line);
            }
            start = end + 1;
        }
    }
}

class PseudoLanguageWindow : public ::testing::Test, protected WindowTest {
protected:
    void SetUp() override { ASSERT_TRUE(open(ui::kPseudoLanguage)); }
    void TearDown() override { close(); }
};

// The captions, the names the boxes are read by, the menus and their
// entries and shortcuts; the window's own title is the game's name.
TEST_F(PseudoLanguageWindow, EveryTextOfTheWindowIsBracketed)
{
    EXPECT_EQ(windowText(m_handle), L"S. Kestrane 4");
    int texts = 0;
    for (HWND child = GetWindow(m_handle, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[32] = {};
        GetClassNameW(child, className, 32);
        if (_wcsicmp(className, L"Edit") == 0)
            continue;
        EXPECT_TRUE(bracketed(windowText(child))) << utf8(windowText(child));
        ++texts;
    }
    EXPECT_EQ(texts, 4 + 2);  // three labels, the check box, two names never shown

    HMENU bar = GetMenu(m_handle);
    ASSERT_TRUE(bar);
    int entries = 0;
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        wchar_t text[256] = {};
        GetMenuStringW(bar, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        EXPECT_TRUE(bracketed(text)) << utf8(text);
        HMENU menu = GetSubMenu(bar, i);
        for (int j = 0; j < GetMenuItemCount(menu); ++j) {
            if (GetMenuState(menu, static_cast<UINT>(j), MF_BYPOSITION) & MF_SEPARATOR)
                continue;
            GetMenuStringW(menu, static_cast<UINT>(j), text, 256, MF_BYPOSITION);
            const std::wstring entry = text;
            const std::size_t tab = entry.find(L'\t');
            EXPECT_TRUE(bracketed(entry.substr(0, tab))) << utf8(entry);
            if (tab != std::wstring::npos) {  // the shortcut's keys
                EXPECT_TRUE(bracketed(entry.substr(tab + 1))) << utf8(entry);
            }
            ++entries;
        }
    }
    std::size_t expected = 0;
    for (const ui::Menu &menu : ui::kMenus) {
        for (const ui::MenuEntry &entry : menu.entries)
            expected += !entry.name.empty() && entry.caption != "-";
    }
    EXPECT_EQ(entries, static_cast<int>(expected));
}

// The About box, as the Help menu's last entry shows it.
TEST_F(PseudoLanguageWindow, AboutBoxIsBracketedAndWhole)
{
    HMENU help = GetSubMenu(GetMenu(m_handle), 1);
    const UINT about = GetMenuItemID(help, GetMenuItemCount(help) - 1);
    const MessageBoxTexts box = readMessageBox(
        m_handle, [&] { SendMessageW(m_handle, WM_COMMAND, MAKEWPARAM(about, 0), 0); });
    EXPECT_TRUE(bracketed(box.title)) << utf8(box.title);
    expectBracketedLines(box);
}

// A warning of the program's own words only: a file too short to be a
// save. Its title is the window's.
TEST_F(PseudoLanguageWindow, WarningIsBracketedAndWhole)
{
    files::TempDir dir;
    const std::filesystem::path file = dir.path() / "short.sav";
    files::writeBytes(file, files::Bytes(3, 0));
    const MessageBoxTexts box = readMessageBox(m_handle, [&] { m_window->loadFile(file); });
    EXPECT_EQ(box.title, L"S. Kestrane 4");
    expectBracketedLines(box);
}

#endif  // KESTRANE_PSEUDO_LANGUAGE

}  // namespace

int main(int argc, char **argv)
{
    // The window's fonts and places follow the resolution it is given, not
    // one the system scales it to.
    SetProcessDPIAware();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
