// What a screen reader says each box of a window is: for the first visible
// top-level window of the given title, the accessible name of each edit box
// in it, one a line, in the order of the window's controls. It asks from
// its own process, through the system's accessibility interface, as a
// screen reader does.
//
// usage: accessible_names.exe TITLE
#include <windows.h>

#include <oleacc.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Search {
    std::wstring title;
    HWND found = nullptr;
};

BOOL CALLBACK findTitled(HWND window, LPARAM lParam)
{
    auto &search = *reinterpret_cast<Search *>(lParam);
    wchar_t title[256] = {};
    if (IsWindowVisible(window) && GetWindowTextW(window, title, 256) && search.title == title) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK collectEditBoxes(HWND control, LPARAM lParam)
{
    wchar_t className[64] = {};
    GetClassNameW(control, className, 64);
    if (CompareStringOrdinal(className, -1, L"Edit", -1, TRUE) == CSTR_EQUAL)
        reinterpret_cast<std::vector<HWND> *>(lParam)->push_back(control);
    return TRUE;
}

std::string utf8(const wchar_t *text, int length)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
    return result;
}

// The box's name, or a line that says why there is none.
std::string accessibleName(HWND box)
{
    IAccessible *object = nullptr;
    if (const HRESULT result = AccessibleObjectFromWindow(
            box, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
            reinterpret_cast<void **>(&object));
        FAILED(result)) {
        char text[64];
        std::snprintf(text, sizeof text, "(no accessible object: 0x%08lx)",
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
        return "(no name)";
    std::string text = utf8(name, static_cast<int>(SysStringLen(name)));
    SysFreeString(name);
    return text;
}

}  // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::fputs("usage: accessible_names.exe TITLE\n", stderr);
        return 2;
    }
    _setmode(_fileno(stdout), _O_BINARY);  // lines end in \n, as on Linux
    Search search{argv[1]};
    EnumWindows(findTitled, reinterpret_cast<LPARAM>(&search));
    if (!search.found) {
        std::fputs("no window of that title\n", stderr);
        return 1;
    }
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    std::vector<HWND> boxes;
    EnumChildWindows(search.found, collectEditBoxes, reinterpret_cast<LPARAM>(&boxes));
    for (HWND box : boxes) {
        const std::string line = accessibleName(box) + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    CoUninitialize();
    return 0;
}
