// The places an open dialog offers beside the user's own folders: where a
// save may be. The Windows user folders of Wine and Proton prefixes, the
// folders of Steam games in every library, and the folders of the saves
// edited before, each named as a player knows it, in the user's language.
//
// The search itself is plain logic over what a PlaceDisk says: the texts of
// Steam's files and the folders' listings in, the places out. SystemDisk is
// the disk as it is.
#pragma once

#include "translation.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kestrane::ui {

// The places the Linux open dialog offers beside the user's own folders:
// Windows user folders of the game in Wine and Proton prefixes.
struct PrefixPlaceTexts {
    std::string_view steamGame;      // %1: the game's name, as Steam gives it
    std::string_view steamAppId;     // %1: the game's number in Steam
    std::string_view wineDefault;    // ~/.wine
    std::string_view wineVariable;   // the prefix WINEPREFIX names
};

inline constexpr PrefixPlaceTexts kPrefixPlaces{
    // TRANSLATORS: The open dialog's places for the Windows folders of
    // games run through Steam's Proton or Wine. "Steam", "Proton", "Wine"
    // and "WINEPREFIX" are names: keep them. %1 is a game's name.
    marked("Steam (Proton): %1"),
    // TRANSLATORS: %1 is a game's number in Steam, for a game without a
    // name.
    marked("Steam (Proton): game %1"),
    // TRANSLATORS: Wine's own prefix, ~/.wine.
    marked("Wine (default prefix)"),
    // TRANSLATORS: The prefix the variable WINEPREFIX names.
    marked("Wine (WINEPREFIX)"),
};

enum class PlaceKind {
    WinePrefix,    // a Wine prefix's user folder
    ProtonPrefix,  // a Proton prefix's user folder (steamuser)
    GameFolder,    // a Steam game's own folder, steamapps/common/<installdir>
    EditedBefore,  // the folder of a save edited before
};

struct Place {
    PlaceKind kind;
    std::string name;  // as a player knows it, in the user's language, UTF-8
    std::filesystem::path folder;
};

// Where to look: the home folder, the XDG data folder (empty for the
// default, HOME/.local/share), the user's names (a Wine prefix's user folder
// is named after the user: USER, and the account's name where that differs),
// WINEPREFIX (empty when unset), and the saves edited before, newest first.
struct PlaceSearch {
    std::filesystem::path home{};
    std::filesystem::path dataHome{};
    std::vector<std::string> userNames{};
    std::filesystem::path winePrefix{};
    std::vector<std::filesystem::path> editedSaves{};
};

// What this process's environment says, and the saves the backups folder
// keeps copies of (gamefile::listBackedUpSaves).
PlaceSearch placeSearchFromEnvironment();

// What Steam's text files say. libraryfolders.vdf: the folder of each
// library ("path"; the numbered values of older files), as written, in
// order. appmanifest_<id>.acf: the game's name and its folder's name under
// steamapps/common, empty where missing.
std::vector<std::string> steamLibraryPaths(std::string_view vdfText);

struct AppManifest {
    std::string name;
    std::string installDir;
};
AppManifest appManifest(std::string_view acfText);

// The disk as the search sees it. Nothing here throws.
class PlaceDisk {
public:
    virtual ~PlaceDisk() = default;
    // A small text file's contents; empty when it cannot be read or is not a
    // regular file.
    virtual std::string readText(const std::filesystem::path &file) const = 0;
    // The names in a folder (its entries' last parts), as far as it could be
    // listed.
    virtual std::vector<std::filesystem::path>
    names(const std::filesystem::path &folder) const = 0;
    virtual bool isFolder(const std::filesystem::path &path) const = 0;
    // Whether the user may list the folder.
    virtual bool mayOpen(const std::filesystem::path &folder) const = 0;
    // One name per folder, however it is reached (links resolved).
    virtual std::filesystem::path identity(const std::filesystem::path &path) const = 0;

protected:
    PlaceDisk() = default;
    PlaceDisk(const PlaceDisk &) = default;
    PlaceDisk &operator=(const PlaceDisk &) = default;
};

// The places that exist, each folder once however many ways lead to it:
// - a Wine prefix's drive_c/users/<user>: the default one (~/.wine) and the
//   one WINEPREFIX names;
// - in every Steam library (the installation's own and those its
//   steamapps/libraryfolders.vdf lists) of Steam installed natively (XDG
//   data folder or ~/.steam/steam) or as a Flatpak: every Proton prefix's
//   drive_c/users/steamuser, named after its game where the library's app
//   manifest names it, and the own folder of each game that has a Proton
//   prefix, in every library that holds it;
// - the folders of the saves edited before, newest first, named after the
//   folder, where they exist and the user may open them.
// Wine first; then the games by name, each game's prefix before its
// folders, then the games without a name; then the folders edited before.
std::vector<Place> openPlaces(const PlaceSearch &search, const PlaceDisk &disk);

// The disk as it is. Each step through a folder's entries is `nextEntry`,
// by default the iterator's own increment with an error code; tests put in
// one that fails part way (a failing SD card, a network library), which no
// folder on a working disk can be made to do. A listing that fails gives
// what was read before.
using NextEntry = std::function<void(std::filesystem::directory_iterator &, std::error_code &)>;

class SystemDisk : public PlaceDisk {
public:
    explicit SystemDisk(NextEntry nextEntry = {});
    std::string readText(const std::filesystem::path &file) const override;
    std::vector<std::filesystem::path> names(const std::filesystem::path &folder) const override;
    bool isFolder(const std::filesystem::path &path) const override;
    bool mayOpen(const std::filesystem::path &folder) const override;
    std::filesystem::path identity(const std::filesystem::path &path) const override;

private:
    NextEntry m_nextEntry;
};

}  // namespace kestrane::ui
