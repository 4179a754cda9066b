// The places an open dialog offers, found in a made-up home folder: Steam
// libraries inside it, on a card elsewhere and in the Flatpak, app
// manifests with odd names and folders, and the folders of saves edited
// before.
#include "openplaces.h"
#include "translation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;
using kestrane::ui::Place;
using kestrane::ui::PlaceKind;
using kestrane::ui::PlaceSearch;

namespace {

// Builds the path from UTF-8 bytes through std::u8string, so names such as "Ödland 日本" become the
// same file names whatever narrow encoding the locale has.
fs::path u8path(const std::string &utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// The inverse of u8path with generic separators, giving "/"-joined UTF-8 text that can be compared
// across cases and written into the .vdf listing.
std::string u8text(const fs::path &path)
{
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

// Steam's own way of writing a string: quotes and backslashes escaped.
std::string quoted(const std::string &text)
{
    std::string out = "\"";
    for (const char c : text)
        out += c == '"' || c == '\\' ? std::string{'\\', c} : std::string{c};
    return out + "\"";
}

// The three constants are relative paths: kSteam and kFlatpak are resolved under the home by
// Home::at, and kPrefixUser is appended after compatdata/<appid> by both Home::prefix and
// proton().
const std::string kSteam = ".local/share/Steam";
const std::string kFlatpak = ".var/app/com.valvesoftware.Steam/.local/share/Steam";
const std::string kPrefixUser = "pfx/drive_c/users/steamuser";

// A home folder of its own for each case, removed afterwards; the card is
// a folder beside it, outside the home.
class Home {
public:
    // A number from std::random_device names the top folder under the temp directory, so each Home
    // gets its own tree, with home and card as siblings so that the card lies outside root().
    Home()
    {
        std::random_device random;
        const std::string name = "kestrane4-places." + std::to_string(random());
        m_top = fs::temp_directory_path() / name;
        fs::create_directories(m_top / "home");
        fs::create_directories(m_top / "card");
    }
    // Errors go into error_code and are dropped, so the destructor never throws, even when a case
    // left pipes behind.
    ~Home()
    {
        std::error_code error;
        fs::remove_all(m_top, error);
    }
    // Copying is deleted because each copy would remove the same tree in its destructor.
    Home(const Home &) = delete;
    Home &operator=(const Home &) = delete;

    fs::path root() const { return m_top / "home"; }
    fs::path card() const { return m_top / "card"; }

    // RELATIVE is under the home, or under the card when it starts "card/".
    fs::path at(const std::string &relative) const
    {
        // Paths starting "card/" are joined to m_top, so "card/lib" is m_top/card/lib and "card/"
        // is the card itself with a trailing separator. Every other path lands under the home.
        return relative.starts_with("card/") ? m_top / u8path(relative)
                                             : root() / u8path(relative);
    }

    void folder(const std::string &relative) const { fs::create_directories(at(relative)); }

    void file(const std::string &relative, const std::string &text) const
    {
        // Parent folders are made first, so a file at any depth takes one call. The binary stream
        // writes the text byte for byte; empty text gives an empty file.
        fs::create_directories(at(relative).parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // openPlaces reads it.
        std::ofstream(at(relative), std::ios::binary) << text;
    }

    // The libraries a Steam installation's libraryfolders.vdf lists.
    void libraries(const std::string &steam, const std::vector<fs::path> &paths) const
    {
        // Each path becomes a numbered block "0", "1", … whose "path" key holds its escaped UTF-8
        // text. The label's value is the word "path", and the nested "apps" block has keys of its
        // own, so a reader must pick the path by its key at this level.
        std::string vdf = "\"libraryfolders\"\n{\n";
        for (std::size_t i = 0; i < paths.size(); ++i)
            vdf += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t" +
                   quoted(u8text(paths[i])) +
                   "\n\t\t\"label\"\t\t\"path\"\n"
                   "\t\t\"apps\"\n\t\t{\n\t\t\t\"2218750\"\t\t\"123\"\n"
                   "\t\t}\n\t}\n";
        // The listing always goes to steamapps/libraryfolders.vdf of the given installation.
        file(steam + "/steamapps/libraryfolders.vdf", vdf + "}\n");
    }

    // An app manifest as Steam writes it; a value left out when empty.
    void manifest(const std::string &library, const std::string &appId, const std::string &name,
                  const std::string &installDir) const
    {
        // The appid key always comes first; name and installdir are written only when non-empty,
        // and that is how cases test manifests missing either.
        std::string acf = "\"AppState\"\n{\n\t\"appid\"\t\t\"" + appId + "\"\n";
        if (!name.empty())
            acf += "\t\"name\"\t\t" + quoted(name) + "\n";
        if (!installDir.empty())
            acf += "\t\"installdir\"\t\t" + quoted(installDir) + "\n";
        // The nested UserConfig block carries its own "name", and no expected name ever reads "not
        // this", so only the top-level name may count.
        acf += "\t\"UserConfig\"\n\t{\n\t\t\"name\"\t\t\"not this\"\n\t}\n}\n";
        file(library + "/steamapps/appmanifest_" + appId + ".acf", acf);
    }

    void prefix(const std::string &library, const std::string &appId) const
    {
        // Creates the whole chain down to the user folder, which is the exact folder proton()
        // returns.
        folder(library + "/steamapps/compatdata/" + appId + "/" + kPrefixUser);
    }

    void gameFolder(const std::string &library, const std::string &installDir) const
    {
        // With an empty installDir this creates steamapps/common itself, which the "Empty" case
        // relies on.
        folder(library + "/steamapps/common/" + installDir);
    }

    // A game run through Proton, with its own folder in the same library.
    void game(const std::string &library, const std::string &appId, const std::string &name,
              const std::string &installDir) const
    {
        // All three parts go into the same library; cases that split them across libraries call
        // the parts one by one.
        manifest(library, appId, name, installDir);
        prefix(library, appId);
        gameFolder(library, installDir);
    }

private:
    // The single temp folder holding both home and card; removing it removes everything the case
    // made.
    fs::path m_top;
};

struct Expected {
    PlaceKind kind;
    std::string name;
    // Written in Home::at's notation, so that test code can turn it into an absolute path.
    std::string folder;  // relative to the home, or "card/..."
};

struct Case {
    const char *label;
    // Builds the files and may also set fields of the search before openPlaces runs.
    std::function<void(const Home &, PlaceSearch &)> setUp;
    // Compared as a whole vector, so both order and count must match.
    std::vector<Expected> expected;
};

// Lets gtest print a failing case by its label instead of by the bytes of a std::function.
void PrintTo(const Case &c, std::ostream *out) { *out << c.label; }

std::string proton(const std::string &library, const std::string &appId)
{
    // Mirrors Home::prefix and keeps any "card/" start, so Home::at resolves the result to the
    // same folder.
    return library + "/steamapps/compatdata/" + appId + "/" + kPrefixUser;
}

std::string common(const std::string &library, const std::string &installDir)
{
    // Mirrors Home::gameFolder the same way.
    return library + "/steamapps/common/" + installDir;
}

constexpr PlaceKind kProton = PlaceKind::ProtonPrefix;
constexpr PlaceKind kGame = PlaceKind::GameFolder;
constexpr PlaceKind kEdited = PlaceKind::EditedBefore;

// Across the cases, Steam places are ordered by name without regard to case ("another game" before
// "Kestrane 4"), each game's prefix comes before its folder, nameless games come after named ones,
// and edited folders come last.
const Case kCases[] = {
    {"GameFolderBesideItsPrefixByName",
     [](const Home &home, PlaceSearch &) {
         home.game(kSteam, "2218750", "Kestrane 4", "Kestrane 4");
         home.game(kSteam, "1091500", "another game", "Another");
         // a Linux game and one of Steam's own tools: no prefix, not offered
         home.manifest(kSteam, "1493710", "Proton Experimental", "Proton - Experimental");
         home.gameFolder(kSteam, "Proton - Experimental");
     },
     {{kProton, "Steam (Proton): another game", proton(kSteam, "1091500")},
      {kGame, "Steam (game folder): another game", common(kSteam, "Another")},
      {kProton, "Steam (Proton): Kestrane 4", proton(kSteam, "2218750")},
      {kGame, "Steam (game folder): Kestrane 4", common(kSteam, "Kestrane 4")}}},
    {"LibraryOnACardThatTheVdfNames",
     [](const Home &home, PlaceSearch &) {
         // The second library's name holds a quote and a backslash, written escaped by quoted(),
         // so the reader must unescape it to reach the folder created on the next line.
         home.libraries(kSteam, {home.root() / kSteam, home.card() / "Steam \"SD\" \\ 1"});
         home.game("card/Steam \"SD\" \\ 1", "2218750", "Kestrane 4", "Kestrane 4");
         home.game(kSteam, "440", "Team Fortress 2", "Team Fortress 2");
     },
     {{kProton, "Steam (Proton): Kestrane 4", proton("card/Steam \"SD\" \\ 1", "2218750")},
      {kGame, "Steam (game folder): Kestrane 4", common("card/Steam \"SD\" \\ 1", "Kestrane 4")},
      {kProton, "Steam (Proton): Team Fortress 2", proton(kSteam, "440")},
      {kGame, "Steam (game folder): Team Fortress 2", common(kSteam, "Team Fortress 2")}}},
    {"GameOnTheCardPrefixInside",
     [](const Home &home, PlaceSearch &) {
         // Steam keeps the prefix in its own library, the game on the card
         home.libraries(kSteam, {home.card() / "lib"});
         // The manifest is in both libraries, the prefix only in the home library and the folder
         // only on the card. The expected pair joins the home prefix with the card folder under
         // one name.
         home.manifest(kSteam, "2218750", "Kestrane 4", "Kestrane 4");
         home.prefix(kSteam, "2218750");
         home.manifest("card/lib", "2218750", "Kestrane 4", "Kestrane 4");
         home.gameFolder("card/lib", "Kestrane 4");
     },
     {{kProton, "Steam (Proton): Kestrane 4", proton(kSteam, "2218750")},
      {kGame, "Steam (game folder): Kestrane 4", common("card/lib", "Kestrane 4")}}},
    {"FlatpakSteamWithACard",
     [](const Home &home, PlaceSearch &) {
         // The Flatpak listing names the card itself, so "card/" is a library root, while kFlatpak
         // is searched without being listed.
         home.libraries(kFlatpak, {home.card()});
         home.game(kFlatpak, "620", "Portal 2", "Portal 2");
         home.game("card/", "2218750", "Kestrane 4", "Kestrane 4");
     },
     {{kProton, "Steam (Proton): Kestrane 4", proton("card/", "2218750")},
      {kGame, "Steam (game folder): Kestrane 4", common("card/", "Kestrane 4")},
      {kProton, "Steam (Proton): Portal 2", proton(kFlatpak, "620")},
      {kGame, "Steam (game folder): Portal 2", common(kFlatpak, "Portal 2")}}},
    {"OddNames",
     [](const Home &home, PlaceSearch &) {
         // The names keep their quotes, backslashes, slash and ".." as shown; the folders come
         // from installdir, which is why "AC/DC ../Live" still maps to "ACDC Live".
         home.game(kSteam, "1", "Kestrane \"4\" \\ Director's Cut", "Kestrane \"4\" DC");
         home.game(kSteam, "2", "Kestrane 4 — Ödland 日本語版", "Kestrane 4 Ödland 日本");
         home.game(kSteam, "3", "AC/DC ../Live", "ACDC Live");
     },
     {{kProton, "Steam (Proton): AC/DC ../Live", proton(kSteam, "3")},
      {kGame, "Steam (game folder): AC/DC ../Live", common(kSteam, "ACDC Live")},
      {kProton, "Steam (Proton): Kestrane \"4\" \\ Director's Cut", proton(kSteam, "1")},
      {kGame, "Steam (game folder): Kestrane \"4\" \\ Director's Cut",
       common(kSteam, "Kestrane \"4\" DC")},
      {kProton, "Steam (Proton): Kestrane 4 — Ödland 日本語版", proton(kSteam, "2")},
      {kGame, "Steam (game folder): Kestrane 4 — Ödland 日本語版",
       common(kSteam, "Kestrane 4 Ödland 日本")}}},
    {"InstallDirThatIsNoneOrLeadsOut",
     [](const Home &home, PlaceSearch &) {
         // each of these folders exists, but none is the game's own
         home.gameFolder(kSteam, "a/b");
         // Only prefixes are expected here. An empty installdir, ".", "..", a path through "/" or
         // through "\\", which on this system is a literal folder name made by gameFolder, gives
         // no game folder even where that folder exists.
         home.game(kSteam, "1", "Empty", "");
         home.game(kSteam, "2", "Dot dot", "..");
         home.game(kSteam, "3", "Out", "../compatdata");
         home.game(kSteam, "4", "Deeper", "a/b");
         home.game(kSteam, "5", "Dot", ".");
         home.game(kSteam, "7", "Windows way out", "..\\compatdata");
         home.prefix(kSteam, "6");
         // A manifest in brace-only form with no appid or installdir still gives its name,
         // "Missing", to prefix 6.
         home.file(kSteam + "/steamapps/appmanifest_6.acf", "\"AppState\"{\"name\" \"Missing\"}");
     },
     {{kProton, "Steam (Proton): Deeper", proton(kSteam, "4")},
      {kProton, "Steam (Proton): Dot", proton(kSteam, "5")},
      {kProton, "Steam (Proton): Dot dot", proton(kSteam, "2")},
      {kProton, "Steam (Proton): Empty", proton(kSteam, "1")},
      {kProton, "Steam (Proton): Missing", proton(kSteam, "6")},
      {kProton, "Steam (Proton): Out", proton(kSteam, "3")},
      {kProton, "Steam (Proton): Windows way out", proton(kSteam, "7")}}},
    {"InstallDirNotThere",
     [](const Home &home, PlaceSearch &) {
         home.manifest(kSteam, "2218750", "Kestrane 4", "Kestrane 4");
         home.prefix(kSteam, "2218750");
         // "Kestrane 4" has no folder and "Kestrane 5" is a regular file, so neither gets a game
         // folder; both keep their prefixes.
         home.file(common(kSteam, "Kestrane 5"), "a file, not a folder");
         home.manifest(kSteam, "2218751", "Kestrane 5", "Kestrane 5");
         home.prefix(kSteam, "2218751");
     },
     {{kProton, "Steam (Proton): Kestrane 4", proton(kSteam, "2218750")},
      {kProton, "Steam (Proton): Kestrane 5", proton(kSteam, "2218751")}}},
    {"SteamFilesThatAreNotFiles",
     [](const Home &home, PlaceSearch &) {
         // a pipe would keep a reader waiting for ever, the open dialog with it
         home.folder(kSteam + "/steamapps");
         // Named pipes with mode 0600 stand where the listing and the manifest would be. ASSERT_EQ
         // here returns only from the lambda. Since the manifest is never read, the prefix falls
         // back to "game <appid>", and the existing "Kestrane 4" folder is not offered because no
         // installdir is known.
         ASSERT_EQ(mkfifo(home.at(kSteam + "/steamapps/libraryfolders.vdf").c_str(), 0600), 0);
         ASSERT_EQ(mkfifo(home.at(kSteam + "/steamapps/appmanifest_2218750.acf").c_str(), 0600), 0);
         home.prefix(kSteam, "2218750");
         home.gameFolder(kSteam, "Kestrane 4");
     },
     {{kProton, "Steam (Proton): game 2218750", proton(kSteam, "2218750")}}},
    {"GameWithoutANameAfterTheNamedOnes",
     [](const Home &home, PlaceSearch &) {
         // Without a name the prefix is called "game <appid>" and sorted after named games, while
         // its game folder is named after installdir, "My Mod".
         home.game(kSteam, "3141592653", "", "My Mod");
         home.game(kSteam, "2218750", "Kestrane 4", "Kestrane 4");
     },
     {{kProton, "Steam (Proton): Kestrane 4", proton(kSteam, "2218750")},
      {kGame, "Steam (game folder): Kestrane 4", common(kSteam, "Kestrane 4")},
      {kProton, "Steam (Proton): game 3141592653", proton(kSteam, "3141592653")},
      {kGame, "Steam (game folder): My Mod", common(kSteam, "My Mod")}}},
    {"OlderLibraryFoldersFile",
     [](const Home &home, PlaceSearch &) {
         // The older layout has the top key "LibraryFolders", numbered keys mapping straight to a
         // path string, and a non-numeric key that must not be taken for a library.
         home.file(kSteam + "/steamapps/libraryfolders.vdf",
                   "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1700000000\"\n"
                   "\t\"1\"\t\t" + quoted(u8text(home.card())) + "\n}\n");
         home.game("card/", "2218750", "Kestrane 4", "Kestrane 4");
     },
     {{kProton, "Steam (Proton): Kestrane 4", proton("card/", "2218750")},
      {kGame, "Steam (game folder): Kestrane 4", common("card/", "Kestrane 4")}}},
    {"EachFolderOnceHoweverReached",
     [](const Home &home, PlaceSearch &search) {
         // the library listed as itself, the card twice and once relative
         home.libraries(kSteam, {home.root() / kSteam, home.card(), home.card() / "." / "",
                                 fs::path("card")});
         // The card is listed absolute, with "./" and a trailing separator, and as bare relative
         // "card", yet each place appears once.
         home.game("card/", "2218750", "Kestrane 4", "Kestrane 4");
         // a save edited in the game's folder: the game's place already
         search.editedSaves = {home.at(common("card/", "Kestrane 4")) / "slot 1.sav"};
     },
     {{kProton, "Steam (Proton): Kestrane 4", proton("card/", "2218750")},
      {kGame, "Steam (game folder): Kestrane 4", common("card/", "Kestrane 4")}}},
    {"SavesEditedBeforeNewestFirst",
     [](const Home &home, PlaceSearch &search) {
         // Edited folders keep the order of editedSaves. A missing folder, a repeat of a folder
         // (also through "./") and a path through a file are dropped, and each folder is named by
         // its last component.
         home.folder("Documents/My Games/Kestrane 4");
         home.folder("backup saves");
         home.file("a file/slot 1.sav", "");
         search.editedSaves = {
             home.at("Documents/My Games/Kestrane 4/slot 2.sav"),
             home.at("gone/slot 1.sav"),                            // its folder is gone
             home.at("backup saves/slot 1.sav"),
             home.at("Documents/My Games/Kestrane 4/slot 1.sav"),  // the same folder
             home.at("Documents/My Games/Kestrane 4/./slot 3.sav"),
             home.at("a file/slot 1.sav/x.sav"),                    // not a folder
         };
     },
     {{kEdited, "Edited before: Kestrane 4", "Documents/My Games/Kestrane 4"},
      {kEdited, "Edited before: backup saves", "backup saves"}}},
    {"SteamBeforeEdited",
     [](const Home &home, PlaceSearch &search) {
         home.folder("saves");
         // Set before the game is created, yet the Steam places still come first, so output order
         // does not follow setup order.
         search.editedSaves = {home.at("saves/slot 1.sav")};
         home.game(kSteam, "2218750", "Kestrane 4", "Kestrane 4");
     },
     {{kProton, "Steam (Proton): Kestrane 4", proton(kSteam, "2218750")},
      {kGame, "Steam (game folder): Kestrane 4", common(kSteam, "Kestrane 4")},
      {kEdited, "Edited before: saves", "saves"}}},
};

class OpenPlacesTest : public testing::TestWithParam<Case> {
protected:
    // Each case starts and ends in the default language, whose names the expected lists hold.
    void SetUp() override { ASSERT_TRUE(kestrane::ui::useLanguage("")); }
    void TearDown() override { kestrane::ui::useLanguage(""); }
};

std::string relative(const Home &home, const fs::path &folder)
{
    // Both sides of the comparison pass through here, so absolute and "card/" notations meet. For
    // example, m_top/card/lib/x gives "card/lib/x", while m_top/home/a is "../home/a" from the
    // card and so falls through to "a".
    const fs::path normal = folder.lexically_normal();
    const fs::path underCard = normal.lexically_relative(home.card());
    // lexically_relative is empty when no relative path exists, and starts with ".." when the
    // folder lies outside the card; both go to the home branch.
    if (!underCard.empty() && !underCard.native().starts_with(fs::path("..").native()))
        return u8text(fs::path("card") / underCard);
    return u8text(normal.lexically_relative(home.root()));
}

TEST_P(OpenPlacesTest, OffersThePlacesThatExist)
{
    const Home home;
    // Only the home root and the third field are filled here; a case's setUp may add editedSaves.
    PlaceSearch search{home.root(), {}, {"player"}, {}, {}};
    GetParam().setUp(home, search);

    std::vector<std::tuple<PlaceKind, std::string, std::string>> found;
    // SystemDisk reads the real temporary tree built by setUp.
    for (const Place &place : kestrane::ui::openPlaces(search, kestrane::ui::SystemDisk()))
        found.emplace_back(place.kind, place.name, relative(home, place.folder));
    std::vector<std::tuple<PlaceKind, std::string, std::string>> expected;
    for (const Expected &e : GetParam().expected)
        expected.emplace_back(e.kind, e.name, relative(home, home.at(e.folder)));
    EXPECT_EQ(found, expected);
}

// Labels become test names, so they must be letters and digits only.
INSTANTIATE_TEST_SUITE_P(Homes, OpenPlacesTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.label; });

// A folder the user may not open (as root, every folder may be opened, so
// the disk says so here): not offered.
TEST(OpenPlacesEditedTest, FolderTheUserMayNotOpenIsLeftOut)
{
    // Refuses one folder by exact path equality and defers the rest, so m_closed must be spelled
    // as openPlaces passes it; home.at("closed") is.
    class Closed : public kestrane::ui::SystemDisk {
    public:
        explicit Closed(fs::path closed) : m_closed(std::move(closed)) {}
        bool mayOpen(const fs::path &folder) const override
        {
            return folder != m_closed && SystemDisk::mayOpen(folder);
        }

    private:
        fs::path m_closed;
    };
    // Not a fixture test, so the language is set here by hand.
    ASSERT_TRUE(kestrane::ui::useLanguage(""));
    const Home home;
    home.folder("closed");
    home.folder("open");
    PlaceSearch search{home.root(), {}, {}, {}, {}};
    search.editedSaves = {home.at("closed/slot 1.sav"), home.at("open/slot 1.sav")};

    // The disk is passed as a temporary Closed, so mayOpen dispatches to the override.
    const std::vector<Place> places = kestrane::ui::openPlaces(search, Closed(home.at("closed")));
    ASSERT_EQ(places.size(), 1U);
    EXPECT_EQ(places[0].folder, home.at("open"));
    EXPECT_EQ(places[0].name, "Edited before: open");
}

}  // namespace

namespace {

// The names are the user's language's, the game's name as Steam gives it.
TEST(OpenPlacesLanguageTest, NamedInTheUsersLanguage)
{
    const Home home;
    home.game(kSteam, "2218750", "Kestrane 4", "Kestrane 4");
    home.folder("saves");
    PlaceSearch search{home.root(), {}, {}, {}, {home.at("saves/slot 1.sav")}};
    // Switched after setup, so only the names openPlaces builds depend on it.
    ASSERT_TRUE(kestrane::ui::useLanguage("de"));
    std::vector<std::string> names;
    for (const Place &place : kestrane::ui::openPlaces(search, kestrane::ui::SystemDisk()))
        names.push_back(place.name);
    // Reset before the expectation so that a failure cannot leave German for later tests. The
    // expected names show that the "Steam (Proton)" label is kept as is, while the game-folder and
    // edited labels are translated and the game's own name is left alone.
    kestrane::ui::useLanguage("");
    EXPECT_EQ(names, (std::vector<std::string>{"Steam (Proton): Kestrane 4",
                                               "Steam (Spielordner): Kestrane 4",
                                               "Zuvor bearbeitet: saves"}));
}

}  // namespace
