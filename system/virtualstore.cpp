#include "virtualstore.h"

#include "names.h"
#include "windowsnames.h"

#include <vector>

namespace kestrane::system {

namespace names = windowsnames;

namespace {

bool endsInSeparator(std::wstring_view name)
{
    return !name.empty() && names::isSeparator(name.back());
}

// The components of `named` after its drive, when it lies under one of the
// folders (the drive is components[0]).
bool underFolder(std::wstring_view named, const VirtualizedFolders &folders,
                 std::vector<std::wstring_view> &components)
{
    if (endsInSeparator(named) || !names::splitDriveName(named, components))
        return false;
    std::vector<std::wstring_view> folder;
    for (const std::wstring *value : {&folders.programFiles, &folders.programFilesX86,
                                      &folders.systemRoot, &folders.programData}) {
        if (!names::splitDriveName(*value, folder) || folder.size() < 2
            || folder.size() >= components.size())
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
    if (names::isVerbatim(named)) {
        // Its components go to the system as they are, so they must not
        // follow a name that the system still takes "/" and ".." out of.
        std::vector<std::wstring_view> base;
        if (!names::splitDriveName(folders.localAppData, base))
            return std::nullopt;
        store = names::kVerbatimPrefix;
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

}  // namespace kestrane::system
