#include "virtualstore.h"

#include "names.h"

#include <algorithm>
#include <vector>

namespace kestrane::system {

namespace {

bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

constexpr std::wstring_view kVerbatim = L"\\\\?\\";

// An absolute name on a drive, as its drive ("C:") and its components.
// False for anything else: a relative name, a share, a device, or a "\\?\"
// name with a component that holds "/" or is "." or "..", which the system
// takes literally there and the same name without "\\?\" would not.
bool splitName(std::wstring_view name, std::vector<std::wstring_view> &components)
{
    components.clear();
    const bool verbatim = name.starts_with(kVerbatim);
    if (verbatim)
        name.remove_prefix(kVerbatim.size());
    const auto separator = [verbatim](wchar_t c) { return c == L'\\' || (!verbatim && c == L'/'); };
    if (name.size() < 3 || !isDriveLetter(name[0]) || name[1] != L':' || !separator(name[2]))
        return false;
    components.push_back(name.substr(0, 2));
    std::size_t start = 3;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !separator(name[end]))
            ++end;
        const std::wstring_view component = name.substr(start, end - start);
        if (verbatim && component.find(L'/') != std::wstring_view::npos)
            return false;
        if (component == L"." || component == L"..") {
            if (verbatim)
                return false;
            if (component == L".." && components.size() > 1)
                components.pop_back();
        } else if (!component.empty()) {
            components.push_back(component);
        }
        start = end + 1;
    }
    return true;
}

bool endsInSeparator(std::wstring_view name)
{
    return !name.empty() && (name.back() == L'\\' || name.back() == L'/');
}

// The components of `named` after its drive, when it lies under one of the
// folders (the drive is components[0]).
bool underFolder(std::wstring_view named, const VirtualizedFolders &folders,
                 std::vector<std::wstring_view> &components)
{
    if (endsInSeparator(named) || !splitName(named, components))
        return false;
    std::vector<std::wstring_view> folder;
    for (const std::wstring *value : {&folders.programFiles, &folders.programFilesX86,
                                      &folders.systemRoot, &folders.programData}) {
        if (!splitName(*value, folder) || folder.size() < 2 || folder.size() >= components.size())
            continue;  // not set, a drive's root, or the file is not below it
        bool under = true;
        for (std::size_t i = 0; under && i < folder.size(); ++i)
            under = sameNameIgnoringCase(folder[i], components[i]);
        if (under)
            return true;
    }
    return false;
}

}  // namespace

bool inVirtualizedFolder(std::wstring_view named, const VirtualizedFolders &folders)
{
    std::vector<std::wstring_view> components;
    return underFolder(named, folders, components);
}

std::optional<std::wstring> virtualStoreName(std::wstring_view named,
                                             const VirtualizedFolders &folders)
{
    std::vector<std::wstring_view> components;
    if (folders.localAppData.empty() || !underFolder(named, folders, components))
        return std::nullopt;
    std::wstring store;
    if (named.starts_with(kVerbatim)) {
        // Its components go to the system as they are, so they must not
        // follow a name that the system still takes "/" and ".." out of.
        std::vector<std::wstring_view> base;
        if (!splitName(folders.localAppData, base))
            return std::nullopt;
        store = kVerbatim;
        store += base[0];
        for (std::size_t i = 1; i < base.size(); ++i) {
            store += L'\\';
            store += base[i];
        }
    } else {
        store = folders.localAppData;
        while (endsInSeparator(store))
            store.pop_back();
    }
    store += L"\\VirtualStore";
    for (std::size_t i = 1; i < components.size(); ++i) {
        store += L'\\';
        store += components[i];
    }
    return store;
}

std::optional<std::wstring> driveNameOfShare(std::wstring_view name)
{
    if (!name.starts_with(kVerbatim))
        return std::nullopt;
    name.remove_prefix(kVerbatim.size());
    const auto upper = [](wchar_t c) {
        return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 0x20) : c;
    };
    if (name.size() < 4 || upper(name[0]) != L'U' || upper(name[1]) != L'N'
        || upper(name[2]) != L'C' || name[3] != L'\\')
        return std::nullopt;
    name.remove_prefix(4);
    const std::size_t serverEnd = name.find(L'\\');
    if (serverEnd == 0 || serverEnd == std::wstring_view::npos)
        return std::nullopt;
    const std::wstring_view share = name.substr(serverEnd + 1, 2);
    const std::wstring_view rest = name.substr(std::min(serverEnd + 3, name.size()));
    if (share.size() != 2 || !isDriveLetter(share[0]) || share[1] != L'$'
        || !(rest.empty() || rest.starts_with(L'\\')))
        return std::nullopt;
    std::wstring drive(kVerbatim);
    drive += share[0];
    drive += L':';
    drive += rest.empty() ? std::wstring_view(L"\\") : rest;
    return drive;
}

#ifndef _WIN32
FileName fileInUse(const FileName &named) { return named; }

bool refusedInProtectedFolder(const FileName &, std::error_code) { return false; }
#endif

}  // namespace kestrane::system
