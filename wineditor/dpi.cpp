/*
 * Gives a window's DPI and sizes and metrics scaled to it. The per-DPI user32 functions are looked
 * up by name at run time, so the program still runs where they are missing and falls back to the
 * older, system-wide calls. Each function is looked up only once, in a function-local static.
 */
#include "dpi.h"

#include "twips.h"

namespace kestrane::wineditor {

namespace {

using GetDpiForWindowFn = UINT(WINAPI *)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI *)(LPRECT, DWORD, BOOL, DWORD, UINT);
using GetSystemMetricsForDpiFn = int(WINAPI *)(int, UINT);
using SetDialogDpiChangeBehaviorFn = BOOL(WINAPI *)(HWND, DIALOG_DPI_CHANGE_BEHAVIORS,
                                                    DIALOG_DPI_CHANGE_BEHAVIORS);

template <typename Function>
Function user32Function(const char *name)
{
    // GetModuleHandleW is enough because user32 is already loaded by this file's own calls into
    // it; no reference is taken.
    static const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    // GetProcAddress returns a generic function pointer; each caller names
    // the real type.
    return user32 ? reinterpret_cast<Function>(
                        reinterpret_cast<void (*)()>(GetProcAddress(user32, name)))
                  : nullptr;
}

int screenDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kDefaultDpi;
    if (screen)
        ReleaseDC(nullptr, screen);
    // Falls back to kDefaultDpi when there is no screen DC or the reported DPI is not positive.
    return dpi > 0 ? dpi : kDefaultDpi;
}

}  // namespace

int windowDpi(HWND window)
{
    static const auto getDpiForWindow = user32Function<GetDpiForWindowFn>("GetDpiForWindow");
    // A null window, a missing function or a result of 0 all fall back to the screen's DPI.
    if (getDpiForWindow && window) {
        if (const UINT dpi = getDpiForWindow(window); dpi > 0)
            return static_cast<int>(dpi);
    }
    return screenDpi();
}

RECT windowRectForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle,
                         bool hasMenu, int dpi)
{
    static const auto adjustForDpi =
        user32Function<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
    // The rect starts at 0,0, so after adjusting, its left and top are negative, and right minus
    // left is the full window width.
    RECT rect{0, 0, clientWidth, clientHeight};
    if (!adjustForDpi || !adjustForDpi(&rect, style, hasMenu, exStyle, static_cast<UINT>(dpi)))
        AdjustWindowRectEx(&rect, style, hasMenu, exStyle);
    return rect;
}

int systemMetric(int index, int dpi)
{
    static const auto metricForDpi =
        user32Function<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi");
    if (metricForDpi)
        return metricForDpi(index, static_cast<UINT>(dpi));
    // The system's metrics are for its own resolution; scale them to ours.
    return MulDiv(GetSystemMetrics(index), dpi, screenDpi());
}

void keepDialogLayout(HWND dialog)
{
    static const auto setBehavior =
        user32Function<SetDialogDpiChangeBehaviorFn>("SetDialogDpiChangeBehavior");
    if (setBehavior)
        setBehavior(dialog, DDC_DISABLE_ALL, DDC_DISABLE_ALL);
}

RECT workArea(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        return monitor.rcWork;
    // Starts from the whole primary screen; SPI_GETWORKAREA overwrites it with the work area when
    // it succeeds.
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

}  // namespace kestrane::wineditor
