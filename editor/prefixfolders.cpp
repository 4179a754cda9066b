#include "prefixfolders.h"

#include "formtexts.h"
#include "system/account.h"
#include "system/environment.h"
#include "translation.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace kestrane::editor {

namespace {

// Steam's text files (libraryfolders.vdf, appmanifest_*.acf) are quoted
// strings with backslash escapes between braces; only the strings matter
// here.
std::vector<std::string> quotedStrings(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> strings;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '"')
            continue;
        std::string value;
        for (++i; i < text.size() && text[i] != '"'; ++i) {
            if (text[i] == '\\' && i + 1 < text.size())
                ++i;
            value += text[i];
        }
        strings.push_back(std::move(value));
    }
    return strings;
}

bool sameKey(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The values of every KEY in the file (a key is followed by its value).
std::vector<std::string> valuesOf(const fs::path &file, std::string_view key)
{
    const std::vector<std::string> strings = quotedStrings(file);
    std::vector<std::string> values;
    for (std::size_t i = 0; i + 1 < strings.size(); ++i) {
        if (sameKey(strings[i], key))
            values.push_back(strings[++i]);
    }
    return values;
}

bool isFolder(const fs::path &path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

// One name per folder, however it was reached (~/.steam/steam is usually a
// link to the data folder's Steam).
std::string identity(const fs::path &path)
{
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    return error ? path.lexically_normal().native() : real.native();
}

// The libraries of one Steam installation: its own folder, and those its
// libraryfolders.vdf lists (other drives, an SD card).
std::vector<fs::path> steamLibraries(const fs::path &steamRoot)
{
    std::vector<fs::path> libraries{steamRoot};
    for (const std::string &path : valuesOf(steamRoot / "steamapps" / "libraryfolders.vdf", "path")) {
        // The system's calls would end a name at a NUL, and look in another
        // folder than the one named.
        if (!path.empty() && path.find('\0') == std::string::npos)
            libraries.emplace_back(path);
    }
    return libraries;
}

// A Proton prefix, named after its game where the library's app manifest
// names it; a game added to Steam by hand has none, only a number.
struct ProtonPrefix {
    PrefixFolder folder;
    bool named;
};

void addProtonPrefixes(const fs::path &library, const NextEntry &nextEntry,
                       std::vector<ProtonPrefix> &prefixes)
{
    const fs::path steamapps = library / "steamapps";
    // Stepped with an error code: a read error ends the listing here, with
    // the prefixes found so far, and never leaves as an exception.
    std::error_code error;
    for (fs::directory_iterator entry(steamapps / "compatdata", error);
         !error && entry != fs::directory_iterator(); nextEntry(entry, error)) {
        const fs::path user = entry->path() / "pfx" / "drive_c" / "users" / "steamuser";
        if (!isFolder(user))
            continue;
        const std::string appId = entry->path().filename().string();
        const std::vector<std::string> names =
            valuesOf(steamapps / ("appmanifest_" + appId + ".acf"), "name");
        if (!names.empty() && !names.front().empty())
            prefixes.push_back(
                {{ui::format(ui::translate(ui::kPrefixPlaces.steamGame), {names.front()}), user},
                 true});
        else
            prefixes.push_back(
                {{ui::format(ui::translate(ui::kPrefixPlaces.steamAppId), {appId}), user}, false});
    }
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

PrefixSearch prefixSearchFromEnvironment()
{
    PrefixSearch search;
    search.home = system::homeFolder().native();
    if (const auto dataHome = system::environmentVariable("XDG_DATA_HOME");
        dataHome && dataHome->starts_with('/'))
        search.dataHome = *dataHome;
    if (auto user = system::environmentVariable("USER"); user && !user->empty())
        search.userNames.push_back(std::move(*user));
    if (std::string account = system::accountName();
        !account.empty() && (search.userNames.empty() || search.userNames.front() != account))
        search.userNames.push_back(std::move(account));
    if (const auto prefix = system::environmentVariable("WINEPREFIX"); prefix && !prefix->empty())
        search.winePrefix = *prefix;
    return search;
}

std::vector<PrefixFolder> prefixFolders(const PrefixSearch &search, const NextEntry &nextEntry)
{
    const NextEntry next = nextEntry ? nextEntry
                                     : [](fs::directory_iterator &entry, std::error_code &error) {
                                           entry.increment(error);
                                       };
    std::vector<PrefixFolder> wine;
    std::vector<ProtonPrefix> proton;
    if (search.home.empty() || !search.home.is_absolute())
        return {};

    // A user folder is looked for only under a user name that is one
    // folder's name, not a path.
    for (const std::string &userName : search.userNames) {
        if (userName.empty() || userName == "." || userName == ".." ||
            userName.find('/') != std::string::npos)
            continue;
        const fs::path defaultUser = search.home / ".wine" / "drive_c" / "users" / userName;
        if (isFolder(defaultUser))
            wine.push_back({std::string(ui::translate(ui::kPrefixPlaces.wineDefault)), defaultUser});
        if (!search.winePrefix.empty()) {
            const fs::path user = search.winePrefix / "drive_c" / "users" / userName;
            if (isFolder(user))
                wine.push_back({std::string(ui::translate(ui::kPrefixPlaces.wineVariable)), user});
        }
    }

    const fs::path dataHome =
        search.dataHome.empty() ? search.home / ".local" / "share" : search.dataHome;
    const fs::path steamRoots[] = {
        dataHome / "Steam",
        search.home / ".steam" / "steam",
        search.home / ".var" / "app" / "com.valvesoftware.Steam" / ".local" / "share" / "Steam",
    };
    for (const fs::path &root : steamRoots) {
        if (!isFolder(root))
            continue;
        for (const fs::path &library : steamLibraries(root))
            addProtonPrefixes(library, next, proton);
    }
    // Games by name, then the unnamed ones.
    std::stable_sort(proton.begin(), proton.end(), [](const ProtonPrefix &a, const ProtonPrefix &b) {
        if (a.named != b.named)
            return a.named;
        return lowered(a.folder.name) < lowered(b.folder.name);
    });

    std::vector<PrefixFolder> folders;
    std::set<std::string> seen;
    const auto add = [&](PrefixFolder &folder) {
        if (seen.insert(identity(folder.path)).second)
            folders.push_back(std::move(folder));
    };
    for (PrefixFolder &folder : wine)
        add(folder);
    for (ProtonPrefix &prefix : proton)
        add(prefix.folder);
    return folders;
}

}  // namespace kestrane::editor
