// What a person reads in the windows that carry a title: for each visible
// top-level window of that title, its window class, then each control's
// class and text, one a line. The Wine tests run this next to the program
// to read the boxes and the warnings.
//
// With --names, what a screen reader says each edit box is instead: its
// accessible name, one a line, in the order of the window's controls,
// asked for through the system's accessibility interface from this
// process, as a screen reader does.
//
// usage: window_text.exe [--names] TITLE
#include <windows.h>

#include <oleacc.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring &text)
{
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, result.data(), size, nullptr, nullptr);
    return result;
}

std::wstring className(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// The text as the window itself gives it: WM_GETTEXT reaches controls of
// another process, where GetWindowText only sees their first caption.
std::wstring text(HWND window)
{
    std::vector<wchar_t> buffer(4096);
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                             SMTO_ABORTIFHUNG, 5000, &copied))
        return L"?";
    return std::wstring(buffer.data(), copied);
}

// The box's name, or a line that says why there is none.
std::wstring accessibleName(HWND box)
{
    IAccessible *object = nullptr;
    if (const HRESULT result = AccessibleObjectFromWindow(
            box, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
            reinterpret_cast<void **>(&object));
        FAILED(result)) {
        wchar_t text[64];
        std::swprintf(text, 64, L"(no accessible object: 0x%08lx)",
                      static_cast<unsigned long>(result));
        return text;
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    const HRESULT result = object->get_accName(self, &name);
    object->Release();
    if (result != S_OK || !name)
        return L"(no name)";
    std::wstring text(name, SysStringLen(name));
    SysFreeString(name);
    return text;
}

void print(const std::wstring &line)
{
    const std::string bytes = utf8(line) + "\n";
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

BOOL CALLBACK printControl(HWND control, LPARAM)
{
    print(L"  " + className(control) + L": " + text(control));
    return TRUE;
}

BOOL CALLBACK printIfTitled(HWND window, LPARAM title)
{
    if (IsWindowVisible(window) && text(window) == *reinterpret_cast<const std::wstring *>(title)) {
        print(L"window " + className(window));
        EnumChildWindows(window, printControl, 0);
    }
    return TRUE;
}

BOOL CALLBACK printEditBoxName(HWND control, LPARAM)
{
    if (className(control) == L"Edit")
        print(accessibleName(control));
    return TRUE;
}

BOOL CALLBACK printNamesIfTitled(HWND window, LPARAM title)
{
    if (IsWindowVisible(window) && text(window) == *reinterpret_cast<const std::wstring *>(title))
        EnumChildWindows(window, printEditBoxName, 0);
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    const bool names = argc == 3 && std::wstring(argv[1]) == L"--names";
    if (argc != 2 && !names) {
        std::fputs("usage: window_text.exe [--names] TITLE\n", stderr);
        return 2;
    }
    const std::wstring title = argv[argc - 1];
    _setmode(_fileno(stdout), _O_BINARY);  // lines end in \n, as on Linux
    if (!names) {
        EnumWindows(printIfTitled, reinterpret_cast<LPARAM>(&title));
        return 0;
    }
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    EnumWindows(printNamesIfTitled, reinterpret_cast<LPARAM>(&title));
    CoUninitialize();
    return 0;
}
