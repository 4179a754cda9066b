#include "openplaces.h"

#include "menutexts.h"
#include "gamefile/restore.h"
#include "system/account.h"
#include "system/environment.h"
#include "system/filename.h"
#include "system/rawfile.h"
#include "translation.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>

namespace fs = std::filesystem;

namespace kestrane::ui {

namespace {

// TRANSLATORS: The open dialog's place for a Steam game's own folder
// (steamapps/common/…), where some games keep their saves; it comes after
// the place "Steam (Proton): %1" of the same game. "Steam" is a name: keep
// it. %1 is the game's name, as Steam gives it.
constexpr std::string_view kGameFolder = marked("Steam (game folder): %1");
// TRANSLATORS: The open dialog's place for the folder of a save the editor
// changed before (it keeps copies of it). %1 is the folder's name.
constexpr std::string_view kEditedBefore = marked("Edited before: %1");

// Steam's larger text file, libraryfolders.vdf, lists every game of every
// library by number: some tens of kilobytes.
constexpr std::uint64_t kTextLimit = 4 * 1024 * 1024;

// Steam's text files are keys and values, each a quoted string with
// backslash escapes, and blocks of them between braces after a key.
struct KeyValue {
    int depth;  // 0 outside every block
    std::string key;
    std::string value;
};

std::vector<KeyValue> keyValues(std::string_view text)
{
    std::vector<KeyValue> entries;
    int depth = 0;
    std::string key;
    bool haveKey = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == '{') {
            ++depth;
            haveKey = false;
        } else if (c == '}') {
            depth = std::max(depth - 1, 0);
            haveKey = false;
        } else if (c == '"') {
            std::string token;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) {
                    ++i;
                    token += text[i] == 'n' ? '\n' : text[i] == 't' ? '\t' : text[i];
                } else {
                    token += text[i];
                }
            }
            if (haveKey)
                entries.push_back({depth, std::move(key), std::move(token)});
            else
                key = std::move(token);
            haveKey = !haveKey;
        }
    }
    return entries;
}

bool sameKey(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

bool isNumber(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isdigit(c) != 0;
    });
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string utf8(const fs::path &path)
{
    return system::FileName(path).toUtf8();
}

// The system's calls would end a name at a NUL, and look in another folder
// than the one named; a relative one would be looked for in whatever folder
// is current.
bool isUsableFolderName(const std::string &path)
{
    return !path.empty() && path.find('\0') == std::string::npos &&
           fs::path(system::FileName::fromUtf8(path).native()).is_absolute();
}

// A folder's name under steamapps/common: one name, never a way out of it.
bool isUsableInstallDir(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

// The libraries of one Steam installation: its own folder, and those its
// libraryfolders.vdf lists (other drives, an SD card).
std::vector<fs::path> steamLibraries(const fs::path &steamRoot, const PlaceDisk &disk)
{
    std::vector<fs::path> libraries{steamRoot};
    const std::string vdf = disk.readText(steamRoot / "steamapps" / "libraryfolders.vdf");
    for (const std::string &path : steamLibraryPaths(vdf)) {
        if (isUsableFolderName(path))
            libraries.emplace_back(system::FileName::fromUtf8(path).native());
    }
    return libraries;
}

// A Steam place with what orders it: the games by name, then the unnamed
// ones by number; a game's prefix before its folders.
struct SteamPlace {
    Place place;
    bool named;
    std::string key;
    int order;
};

SteamPlace gamePlace(PlaceKind kind, const AppManifest &manifest, const std::string &appId,
                     fs::path folder)
{
    const bool named = !manifest.name.empty();
    std::string name;
    if (kind == PlaceKind::ProtonPrefix)
        name = named ? format(translate(kPrefixPlaces.steamGame), {manifest.name})
                     : format(translate(kPrefixPlaces.steamAppId), {appId});
    else
        name = format(translate(kGameFolder), {named ? manifest.name : manifest.installDir});
    return {{kind, std::move(name), std::move(folder)},
            named,
            named ? lowered(manifest.name) : appId,
            kind == PlaceKind::ProtonPrefix ? 0 : 1};
}

void addSteamPlaces(const std::vector<fs::path> &libraries, const PlaceDisk &disk,
                    std::vector<SteamPlace> &places)
{
    const auto manifestOf = [&](const fs::path &library, const std::string &appId) {
        return appManifest(
            disk.readText(library / "steamapps" / ("appmanifest_" + appId + ".acf")));
    };
    // The games run through Proton: those with a prefix in any library.
    std::set<std::string> protonGames;
    for (const fs::path &library : libraries) {
        const fs::path compatdata = library / "steamapps" / "compatdata";
        for (const fs::path &entry : disk.names(compatdata)) {
            const fs::path user = compatdata / entry / "pfx" / "drive_c" / "users" / "steamuser";
            if (!disk.isFolder(user))
                continue;
            const std::string appId = utf8(entry);
            protonGames.insert(appId);
            places.push_back(
                gamePlace(PlaceKind::ProtonPrefix, manifestOf(library, appId), appId, user));
        }
    }
    // Their own folders, in whichever library holds them.
    for (const fs::path &library : libraries) {
        for (const std::string &appId : protonGames) {
            const AppManifest manifest = manifestOf(library, appId);
            if (!isUsableInstallDir(manifest.installDir))
                continue;
            const fs::path folder = library / "steamapps" / "common" /
                                    system::FileName::fromUtf8(manifest.installDir).native();
            if (disk.isFolder(folder))
                places.push_back(gamePlace(PlaceKind::GameFolder, manifest, appId, folder));
        }
    }
}

}  // namespace

std::vector<std::string> steamLibraryPaths(std::string_view vdfText)
{
    std::vector<std::string> paths;
    for (KeyValue &entry : keyValues(vdfText)) {
        // "path" in a library's block; older files give each library's
        // folder as a numbered value of their one block.
        if (sameKey(entry.key, "path") || (entry.depth == 1 && isNumber(entry.key)))
            paths.push_back(std::move(entry.value));
    }
    return paths;
}

AppManifest appManifest(std::string_view acfText)
{
    AppManifest manifest;
    bool haveName = false;
    bool haveInstallDir = false;
    for (KeyValue &entry : keyValues(acfText)) {
        if (entry.depth != 1)
            continue;
        if (!haveName && sameKey(entry.key, "name")) {
            manifest.name = std::move(entry.value);
            haveName = true;
        } else if (!haveInstallDir && sameKey(entry.key, "installdir")) {
            manifest.installDir = std::move(entry.value);
            haveInstallDir = true;
        }
    }
    return manifest;
}

PlaceSearch placeSearchFromEnvironment()
{
    PlaceSearch search;
    search.home = system::homeFolder().native();
    if (const auto dataHome = system::environmentVariable("XDG_DATA_HOME");
        dataHome && dataHome->starts_with('/'))
        search.dataHome = system::FileName::fromUtf8(*dataHome).native();
    if (auto user = system::environmentVariable("USER"); user && !user->empty())
        search.userNames.push_back(std::move(*user));
    if (std::string account = system::accountName();
        !account.empty() && (search.userNames.empty() || search.userNames.front() != account))
        search.userNames.push_back(std::move(account));
    if (const auto prefix = system::environmentVariable("WINEPREFIX"); prefix && !prefix->empty())
        search.winePrefix = system::FileName::fromUtf8(*prefix).native();
    for (const gamefile::BackedUpSave &save : gamefile::listBackedUpSaves().saves)
        search.editedSaves.emplace_back(save.saveFile.native());
    return search;
}

std::vector<Place> openPlaces(const PlaceSearch &search, const PlaceDisk &disk)
{
    std::vector<Place> wine;
    std::vector<SteamPlace> steam;
    if (!search.home.empty() && search.home.is_absolute()) {
        // A user folder is looked for only under a user name that is one
        // folder's name, not a path.
        for (const std::string &userName : search.userNames) {
            if (userName.empty() || userName == "." || userName == ".." ||
                userName.find('/') != std::string::npos)
                continue;
            const fs::path user = system::FileName::fromUtf8(userName).native();
            const fs::path defaultUser = search.home / ".wine" / "drive_c" / "users" / user;
            if (disk.isFolder(defaultUser))
                wine.push_back({PlaceKind::WinePrefix,
                                std::string(translate(kPrefixPlaces.wineDefault)), defaultUser});
            if (!search.winePrefix.empty()) {
                const fs::path prefixUser = search.winePrefix / "drive_c" / "users" / user;
                if (disk.isFolder(prefixUser))
                    wine.push_back({PlaceKind::WinePrefix,
                                    std::string(translate(kPrefixPlaces.wineVariable)),
                                    prefixUser});
            }
        }

        const fs::path dataHome =
            search.dataHome.empty() ? search.home / ".local" / "share" : search.dataHome;
        const fs::path steamRoots[] = {
            dataHome / "Steam",
            search.home / ".steam" / "steam",
            search.home / ".var" / "app" / "com.valvesoftware.Steam" / ".local" / "share" /
                "Steam",
        };
        for (const fs::path &root : steamRoots) {
            if (disk.isFolder(root))
                addSteamPlaces(steamLibraries(root, disk), disk, steam);
        }
        std::stable_sort(steam.begin(), steam.end(), [](const SteamPlace &a, const SteamPlace &b) {
            if (a.named != b.named)
                return a.named;
            if (a.key != b.key)
                return a.key < b.key;
            return a.order < b.order;
        });
    }

    std::vector<Place> edited;
    for (const fs::path &save : search.editedSaves) {
        const fs::path folder = save.parent_path();
        if (folder.empty() || !save.has_filename() || !disk.isFolder(folder) ||
            !disk.mayOpen(folder))
            continue;
        std::string name = utf8(folder.filename());
        if (name.empty())
            name = utf8(folder);
        edited.push_back({PlaceKind::EditedBefore, format(translate(kEditedBefore), {name}),
                          folder});
    }

    std::vector<Place> places;
    std::set<fs::path> seen;
    const auto add = [&](Place &place) {
        if (seen.insert(disk.identity(place.folder)).second)
            places.push_back(std::move(place));
    };
    for (Place &place : wine)
        add(place);
    for (SteamPlace &place : steam)
        add(place.place);
    for (Place &place : edited)
        add(place);
    return places;
}

SystemDisk::SystemDisk(NextEntry nextEntry) : m_nextEntry(std::move(nextEntry))
{
    if (!m_nextEntry)
        m_nextEntry = [](fs::directory_iterator &entry, std::error_code &error) {
            entry.increment(error);
        };
}

std::string SystemDisk::readText(const fs::path &file) const
{
    // Through the one way into a file: a pipe or a device named like one of
    // Steam's files is refused before it could block the dialog.
    std::error_code error;
    std::unique_ptr<system::OpenFile> open =
        system::openFile(system::FileName(file), system::OpenMode::Read, {}, error);
    if (!open || open->size() > kTextLimit)
        return {};
    std::string text(static_cast<std::size_t>(open->size()), '\0');
    const auto bytes = std::span(reinterpret_cast<std::uint8_t *>(text.data()), text.size());
    if (open->readAt(0, bytes))
        return {};
    return text;
}

std::vector<fs::path> SystemDisk::names(const fs::path &folder) const
{
    // Stepped with an error code: a read error ends the listing here, with
    // the names found so far, and never leaves as an exception.
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error);
         !error && entry != fs::directory_iterator(); m_nextEntry(entry, error))
        found.push_back(entry->path().filename());
    return found;
}

bool SystemDisk::isFolder(const fs::path &path) const
{
    std::error_code error;
    return fs::is_directory(path, error);
}

bool SystemDisk::mayOpen(const fs::path &folder) const
{
    // Listing it takes the right to read it; looking at "." in it, the right
    // to go into it.
    std::error_code error;
    const fs::directory_iterator listing(folder, error);
    if (error)
        return false;
    return fs::is_directory(folder / ".", error) && !error;
}

fs::path SystemDisk::identity(const fs::path &path) const
{
    std::error_code error;
    fs::path real = fs::canonical(path, error);
    return error ? path.lexically_normal() : real;
}

}  // namespace kestrane::ui
