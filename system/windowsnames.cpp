/*
 * Works out Windows name rules from the strings alone. rootLength finds the root that parentName
 * and lastPartName stop at. splitRoot and joinComponents together turn an absolute name into a
 * "\\?\" name with "." and ".." taken out by hand. splitDriveName breaks a drive name into
 * components that can be compared, and driveNameOfShare maps an administrative share to its drive.
 * Outside "\\?\" names '/' is a separator as well as '\'.
 */
#include "windowsnames.h"

#include "names.h"

#include <algorithm>

namespace kestrane::system::windowsnames {

namespace {

constexpr std::wstring_view kShareAfterPrefix = L"UNC\\";

bool startsWithNoCase(std::wstring_view text, std::wstring_view prefix)
{
    return text.size() >= prefix.size()
        && sameNameIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// The end of "server\share" at the start of `unc`: the position after the
// share's name, or of the server's when there is no share.
std::size_t serverAndShareEnd(std::wstring_view unc, bool (*separator)(wchar_t))
{
    const auto next = [&](std::size_t from) {
        const auto found = std::find_if(unc.begin() + static_cast<std::ptrdiff_t>(from), unc.end(),
                                        separator);
        return static_cast<std::size_t>(found - unc.begin());
    };
    // Each search returns the next separator at or after its start, or the length of `unc` when
    // there is none. With "srv\sh\x" the server ends at 3 and the share at 6. With "srv" alone the
    // result is its length, 3.
    const std::size_t serverEnd = next(0);
    return serverEnd == unc.size() ? serverEnd : next(serverEnd + 1);
}

bool isBackslash(wchar_t c) { return c == L'\\'; }

}  // namespace

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool startsWithDrive(std::wstring_view name)
{
    return name.size() >= 2 && isDriveLetter(name[0]) && name[1] == L':';
}

bool isVerbatim(std::wstring_view name) { return name.starts_with(kVerbatimPrefix); }

bool isVerbatimShare(std::wstring_view name)
{
    return isVerbatim(name) && startsWithNoCase(name.substr(kVerbatimPrefix.size()), kShareAfterPrefix);
}

std::size_t rootLength(std::wstring_view name)
{
    if (isVerbatim(name)) {
        const std::wstring_view body = name.substr(kVerbatimPrefix.size());
        if (startsWithDrive(body))
            return kVerbatimPrefix.size() + 2;
        if (isVerbatimShare(name)) {
            const std::size_t start = kVerbatimPrefix.size() + kShareAfterPrefix.size();
            // Example: "\\?\UNC\srv\sh\a" gives 8 + 6 = 14, the length of "\\?\UNC\srv\sh". Only
            // '\' counts here.
            return start + serverAndShareEnd(name.substr(start), isBackslash);
        }
        return kVerbatimPrefix.size();  // a device or a volume: no more is known
    }
    if (startsWithDrive(name))
        return name.size() > 2 && isSeparator(name[2]) ? 3 : 2;
    if (name.size() >= 2 && isSeparator(name[0]) && isSeparator(name[1]))
        return 2 + serverAndShareEnd(name.substr(2), isSeparator);
    return !name.empty() && isSeparator(name[0]) ? 1 : 0;
}

std::wstring parentName(std::wstring_view name)
{
    const std::size_t root = rootLength(name);
    std::size_t last = name.size();
    // This walks back over the last component. For "C:\a\b", `last` stops at 5, so the head is
    // "C:\a". For "C:\a" it stops at the root, 3, and the parent is "C:\".
    while (last > root && !isSeparator(name[last - 1]))
        --last;
    if (last == root)
        return std::wstring(name.substr(0, root));  // no folder after the root
    std::wstring_view head = name.substr(0, last - 1);
    // Repeated separators go too, so "C:\a\\b" also gives "C:\a", but the trimming never reaches
    // into the root.
    while (head.size() > root && isSeparator(head.back()))
        head.remove_suffix(1);
    return std::wstring(head);
}

std::wstring lastPartName(std::wstring_view name)
{
    std::size_t start = name.size();
    while (start > 0 && !isSeparator(name[start - 1]))
        --start;
    // "C:x" has no separator, so the scan reaches 0. The drive is then skipped to give "x", and
    // "C:" alone gives an empty part.
    if (start < 2 && startsWithDrive(name))
        start = 2;
    return std::wstring(name.substr(start));
}

bool isAbsoluteName(std::wstring_view name)
{
    return (startsWithDrive(name) && name.size() > 2 && isSeparator(name[2]))
        || (name.size() >= 2 && isSeparator(name[0]) && isSeparator(name[1]));
}

std::wstring joinedName(std::wstring_view folder, std::wstring_view part)
{
    if (folder.empty() || isAbsoluteName(part) || startsWithDrive(part)
        || (!part.empty() && isSeparator(part[0])))
        return std::wstring(part);
    std::wstring joined(folder);
    // No '\' goes after a bare drive: "C:" and "x" give the drive-relative "C:x", while "C:\a" and
    // "b" give "C:\a\b".
    if (!isSeparator(folder.back()) && !(folder.size() == 2 && startsWithDrive(folder)))
        joined += L'\\';
    joined += part;
    return joined;
}

std::wstring withoutVerbatimPrefix(std::wstring_view name)
{
    if (isVerbatimShare(name))
        return L"\\\\" + std::wstring(name.substr(kVerbatimPrefix.size() + kShareAfterPrefix.size()));
    if (isVerbatim(name))
        return std::wstring(name.substr(kVerbatimPrefix.size()));
    return std::wstring(name);
}

std::wstring shownName(std::wstring_view name)
{
    std::wstring shown = withoutVerbatimPrefix(name);
    std::replace(shown.begin(), shown.end(), L'/', L'\\');
    return shown;
}

RootSplit splitRoot(std::wstring_view name, std::wstring &root, std::wstring_view &rest)
{
    std::wstring_view body = name;
    const bool verbatim = isVerbatim(name);
    if (verbatim)
        body.remove_prefix(kVerbatimPrefix.size());
    else if (name.starts_with(L"\\\\.\\") || name.starts_with(L"\\??\\") || name == L"\\\\."
             || name == L"\\\\?")
        return RootSplit::NotAFile;

    // "X:" alone names the volume itself, not a file on it.
    if (startsWithDrive(body) && body.size() == 2 && verbatim)
        return RootSplit::NotAFile;
    // Only a backslash after the drive splits here, so "C:a" ends as BadName below. "C:\a" gives
    // root "\\?\C:" and rest "\a", and a plain "C:" gives an empty rest.
    if (startsWithDrive(body) && (body.size() == 2 || body[2] == L'\\')) {
        root = std::wstring(kVerbatimPrefix) + std::wstring(body.substr(0, 2));
        rest = body.substr(2);
        return RootSplit::Split;
    }
    std::wstring_view unc;
    if (verbatim) {
        if (!isVerbatimShare(name))
            return RootSplit::NotAFile;  // \\?\GLOBALROOT, \\?\Volume{...}, ...
        unc = body.substr(kShareAfterPrefix.size());
    } else if (body.starts_with(L"\\\\")) {
        unc = body.substr(2);
    } else {
        return RootSplit::BadName;
    }
    // For "\\srv\sh\a" the server ends at 3 and the share at 6, which gives root "\\?\UNC\srv\sh"
    // and rest "\a". "\\srv" has no share, and "\\srv\" or "\\srv\\x" has an empty one: each is
    // BadName.
    const std::size_t serverEnd = unc.find(L'\\');
    if (serverEnd == 0 || serverEnd == std::wstring_view::npos)
        return RootSplit::BadName;
    const std::size_t shareEnd = std::min(unc.find(L'\\', serverEnd + 1), unc.size());
    if (shareEnd == serverEnd + 1)
        return RootSplit::BadName;
    root = std::wstring(kVerbatimPrefix) + std::wstring(kShareAfterPrefix)
        + std::wstring(unc.substr(0, shareEnd));
    rest = unc.substr(shareEnd);
    return RootSplit::Split;
}

std::wstring joinComponents(std::wstring root, std::wstring_view rest)
{
    std::vector<std::wstring_view> components;
    std::size_t start = 0;
    // The `<=` reads the component after the last separator. "\a\.\b\..\c" after "\\?\C:" gives
    // "\\?\C:\a\c". A ".." with nothing left to drop is ignored, so the name never climbs above
    // its root.
    while (start <= rest.size()) {
        const std::size_t end = std::min(rest.find(L'\\', start), rest.size());
        const std::wstring_view component = rest.substr(start, end - start);
        if (component == L"..") {
            if (!components.empty())
                components.pop_back();
        } else if (!component.empty() && component != L".") {
            components.push_back(component);
        }
        start = end + 1;
    }
    std::wstring joined = std::move(root);
    for (const std::wstring_view component : components) {
        joined += L'\\';
        joined += component;
    }
    if (components.empty())
        joined += L'\\';
    return joined;
}

bool splitDriveName(std::wstring_view name, std::vector<std::wstring_view> &components)
{
    components.clear();
    const bool verbatim = isVerbatim(name);
    if (verbatim)
        name.remove_prefix(kVerbatimPrefix.size());
    // Inside a "\\?\" name a '/' stays in its component, and that makes the whole name false
    // below.
    const auto separator = [verbatim](wchar_t c) { return c == L'\\' || (!verbatim && c == L'/'); };
    if (name.size() < 3 || !startsWithDrive(name) || !separator(name[2]))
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
            // The drive, components[0], is never popped, so "C:\a\..\..\b" gives "C:" and "b".
            if (component == L".." && components.size() > 1)
                components.pop_back();
        } else if (!component.empty()) {
            components.push_back(component);
        }
        start = end + 1;
    }
    return true;
}

std::optional<std::wstring> driveNameOfShare(std::wstring_view name)
{
    if (!isVerbatimShare(name))
        return std::nullopt;
    name.remove_prefix(kVerbatimPrefix.size() + kShareAfterPrefix.size());
    const std::size_t serverEnd = name.find(L'\\');
    if (serverEnd == 0 || serverEnd == std::wstring_view::npos)
        return std::nullopt;
    // After the server there must be a letter and '$', then nothing or '\'. "\\?\UNC\srv\C$\x"
    // gives "\\?\C:\x", "...\C$" alone gives "\\?\C:\", and "...\C$x" gives none. The server's
    // name is not looked at here.
    const std::wstring_view share = name.substr(serverEnd + 1, 2);
    // The min keeps substr from starting past the end when the name stops inside the share.
    const std::wstring_view rest = name.substr(std::min(serverEnd + 3, name.size()));
    if (share.size() != 2 || !isDriveLetter(share[0]) || share[1] != L'$'
        || !(rest.empty() || rest.starts_with(L'\\')))
        return std::nullopt;
    std::wstring drive(kVerbatimPrefix);
    drive += share[0];
    drive += L':';
    drive += rest.empty() ? std::wstring_view(L"\\") : rest;
    return drive;
}

}  // namespace kestrane::system::windowsnames
