/*
 * Shows the system's open dialog and message boxes, each with a ThemedDialogs object held for the
 * whole time the dialog is up. chooseFile also remembers the last folder between calls through its
 * caller's string.
 */
#include "dialogs.h"

#include "themeddialogs.h"
#include "wintext.h"

#include <commdlg.h>

#include <cwchar>
#include <utility>

namespace kestrane::wineditor {

namespace {

// Room for the longest name Windows takes, \\?\ prefix and all.
constexpr std::size_t kPathBufferLength = 32768;

UINT messageIcon(ui::MessageIcon icon)
{
    switch (icon) {
    case ui::MessageIcon::Information:
        return MB_ICONINFORMATION;
    case ui::MessageIcon::Warning:
        return MB_ICONWARNING;
    }
    // Any other icon value gives no icon flag, so the box shows no icon.
    return 0;
}

}  // namespace

std::optional<system::FileName> chooseFile(HWND owner, std::wstring &lastFolder)
{
    // The buffer starts all zeros, so the dialog starts with no file name filled in.
    std::wstring name(kPathBufferLength, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrInitialDir = lastFolder.empty() ? nullptr : lastFolder.c_str();
    // OFN_NOCHANGEDIR keeps the process's current directory as it was after browsing.
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_NOCHANGEDIR
        | OFN_HIDEREADONLY;
    const ThemedDialogs themed;
    if (!GetOpenFileNameW(&dialog))
        return std::nullopt;
    // Cuts the buffer back to the name before its first null.
    name.resize(std::wcslen(name.c_str()));
    system::FileName fileName(std::move(name));
    // Only a file actually chosen changes lastFolder; a cancel leaves it as it was.
    lastFolder = fileName.parent().native();
    return fileName;
}

int messageBox(HWND owner, const ui::Message &message, UINT buttons)
{
    const ThemedDialogs themed;
    return MessageBoxW(owner, widenLines(message.text).c_str(), widen(message.title).c_str(),
                       buttons | messageIcon(message.icon));
}

}  // namespace kestrane::wineditor
