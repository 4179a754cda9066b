// The editor's start: the user's language, its window, a save named on the
// command line (as when one is dropped onto the program's icon), and the
// message loop.
#include "language.h"
#include "mainwindow.h"

#include <windows.h>

#include <cstdlib>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    // Before any text is shown. The system words its own dialogs and
    // buttons in the user's language by itself.
    kestrane::ui::useUsersLanguage();

    kestrane::wineditor::MainWindow window;
    if (!window.create(instance, showCommand))
        return 1;

    // The C runtime has split the command line by the system's rules.
    if (__argc > 1)
        window.loadFile(kestrane::system::FileName(__wargv[1]));

    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (window.preTranslateMessage(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
