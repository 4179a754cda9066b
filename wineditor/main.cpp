// The editor's start: its window, a save named on the command line (as
// when one is dropped onto the program's icon), and the message loop.
#include "frmeditor.h"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    // The open dialog and the screen-reader names are COM; without it both
    // still work, the dialog with fewer shell extensions.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    kestrane::wineditor::frmEditor window;
    if (!window.create(instance, showCommand))
        return 1;

    int argc = 0;
    if (PWSTR *argv = CommandLineToArgvW(GetCommandLineW(), &argc)) {
        if (argc > 1)
            window.loadFile(argv[1]);
        LocalFree(argv);
    }

    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (window.preTranslateMessage(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (SUCCEEDED(com))
        CoUninitialize();
    return static_cast<int>(message.wParam);
}
