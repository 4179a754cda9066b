// The system's own dialogs that the window shows: the open dialog and
// message boxes.
#pragma once

#include "editorsession.h"

#include <windows.h>

#include <optional>
#include <string>

namespace kestrane::wineditor {

// The open dialog, in lastFolder when one is given, which is then set to
// the folder of the file chosen. Nothing when cancelled, or when the dialog
// could not be shown.
std::optional<system::FileName> chooseFile(HWND owner, std::wstring &lastFolder);

// A message box with the message's icon and the given buttons (MB_OK,
// MB_YESNO | MB_DEFBUTTON2, ...). Returns the button pressed (IDOK, IDYES,
// ...).
int messageBox(HWND owner, const ui::Message &message, UINT buttons);

}  // namespace kestrane::wineditor
