// What a person reads in the windows that carry a title: for each visible
// top-level window of that title, its window class, then each control's
// class and text, one a line. The keyboard test runs this under Wine next
// to the program to read the boxes and the warnings.
//
// usage: window_text.exe TITLE
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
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

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::fputs("usage: window_text.exe TITLE\n", stderr);
        return 2;
    }
    const std::wstring title = argv[1];
    _setmode(_fileno(stdout), _O_BINARY);  // lines end in \n, as on Linux
    EnumWindows(printIfTitled, reinterpret_cast<LPARAM>(&title));
    return 0;
}
