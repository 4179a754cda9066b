// The smallest Win32 program with a window and a menu bar, carrying the
// editor's manifest (per-monitor resolution, long names):
// what the Windows program's start-up time and memory are measured against
// (startup-windows.sh).
#include <windows.h>

namespace {

// The class name both registers the window class and creates the window, so the two calls must use
// the same value.
constexpr wchar_t kClassName[] = L"MinimalWindow";
// Only this command is handled; Open, Save and About (ids 2 to 4) reach WM_COMMAND and return 0
// without doing anything.
constexpr UINT kExitId = 1;

// Exit destroys the window, and WM_DESTROY posts the quit message that ends the loop in wWinMain
// with code 0.
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == kExitId)
            DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

HMENU makeMenu()
{
    HMENU file = CreatePopupMenu();
    // The text after the tab is only shown; no accelerator table is loaded, so the keys do
    // nothing.
    AppendMenuW(file, MF_STRING, 2, L"&Open\tCtrl+O");
    AppendMenuW(file, MF_STRING, 3, L"&Save\tCtrl+S");
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING, kExitId, L"&Exit");
    HMENU help = CreatePopupMenu();
    AppendMenuW(help, MF_STRING, 4, L"&About");
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), L"&Help");
    return bar;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass))
        return 1;

    // The editor's client area at 96 dots per inch.
    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, 141, 110};
    // TRUE counts the menu bar in the frame, so the window's outer size leaves the client area
    // exactly 141 by 110.
    AdjustWindowRectEx(&frame, style, TRUE, 0);
    HWND window = CreateWindowExW(0, kClassName, L"Minimal window", style, CW_USEDEFAULT,
                                  CW_USEDEFAULT, frame.right - frame.left,
                                  frame.bottom - frame.top, nullptr, makeMenu(), instance,
                                  nullptr);
    if (!window)
        return 1;
    ShowWindow(window, showCommand);
    UpdateWindow(window);

    MSG message{};
    // GetMessageW gives 0 for WM_QUIT and -1 on error, and both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // WM_QUIT carries the code given to PostQuitMessage.
    return static_cast<int>(message.wParam);
}
