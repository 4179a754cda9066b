// The Wine and Proton prefixes' user folders that the open dialog offers,
// found in a made-up home folder.
#include "openplaces.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using PrefixSearch = kestrane::ui::PlaceSearch;

// The places as the open dialog offers them, in the search's own words.
struct PrefixFolder {
    std::string name;
    fs::path path;
};

// Lists the places openPlaces finds on a SystemDisk built from nextEntry, keeping only each
// place's name and folder in the order given; a caller that passes no nextEntry hands SystemDisk
// an empty NextEntry.
std::vector<PrefixFolder> prefixFolders(const PrefixSearch &search,
                                        const kestrane::ui::NextEntry &nextEntry = {})
{
    std::vector<PrefixFolder> folders;
    for (const kestrane::ui::Place &place :
         kestrane::ui::openPlaces(search, kestrane::ui::SystemDisk(nextEntry)))
        folders.push_back({place.name, place.folder});
    return folders;
}

namespace {

// The user folder inside each Proton prefix: a compatdata entry counts as a game's prefix only
// when this whole path is there as a folder.
const std::string kSteamUser = "pfx/drive_c/users/steamuser";

// A home folder of its own for each case, removed afterwards.
class Home {
public:
    // mkdtemp fills in the six X's of the pattern in place, which is why it works on the string's
    // own buffer; throwing here keeps any case from running without its root.
    Home()
    {
        std::string pattern = (fs::temp_directory_path() / "kestrane4-home.XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_root = pattern;
    }
    // remove_all takes away links themselves rather than what they point to, so the loops and
    // dangling links some cases make are cleared too.
    ~Home() { fs::remove_all(m_root); }
    // Copying is refused because each copy's destructor would remove the one folder, under the
    // other copy.
    Home(const Home &) = delete;
    Home &operator=(const Home &) = delete;

    const fs::path &root() const { return m_root; }

    void folder(const std::string &relative) const { fs::create_directories(m_root / relative); }

    // Parent folders are made first; binary mode keeps "\n" as written, and the string's full
    // length is written, so an embedded NUL reaches the file.
    void file(const std::string &relative, const std::string &text) const
    {
        fs::create_directories((m_root / relative).parent_path());
        std::ofstream(m_root / relative, std::ios::binary) << text;
    }

    // The target is given as it is, so a case can point the link anywhere, including outside the
    // home folder.
    void link(const std::string &relative, const fs::path &target) const
    {
        fs::create_directories((m_root / relative).parent_path());
        fs::create_directory_symlink(target, m_root / relative);
    }

    // A Proton prefix in the library at LIBRARY, with the game's name in
    // its app manifest when NAME is given.
    void proton(const std::string &library, const std::string &appId,
                const std::string &name = {}) const
    {
        // The user folder is always made; the manifest only with a name, so a game without one
        // must be offered under its app ID.
        folder(library + "/steamapps/compatdata/" + appId + "/" + kSteamUser);
        if (!name.empty())
            file(library + "/steamapps/appmanifest_" + appId + ".acf",
                 "\"AppState\"\n{\n\t\"appid\"\t\t\"" + appId + "\"\n\t\"name\"\t\t\"" + name +
                     "\"\n\t\"StateFlags\"\t\t\"4\"\n}\n");
    }

private:
    fs::path m_root;
};

struct Expected {
    std::string name;
    // Kept relative so that an expected list can be written before the temporary root's name is
    // known.
    std::string path;  // relative to the home folder
};

struct Case {
    const char *label;
    // Builds the case's folders in the home and may change the search, such as its user names,
    // data folder or Wine prefix.
    std::function<void(const Home &, PrefixSearch &)> setUp;
    std::vector<Expected> expected;
};

// googletest prints a parameter through this, so a failing case shows its label rather than raw
// bytes.
void PrintTo(const Case &c, std::ostream *out) { *out << c.label; }

// Each expected list is in the exact order the search must offer its places.
const Case kCases[] = {
    {"NothingInstalled", [](const Home &, PrefixSearch &) {}, {}},
    {"DefaultWinePrefix",
     [](const Home &home, PrefixSearch &) {
         // Only the player folder is offered: Public exists but is not among the search's user
         // names.
         home.folder(".wine/drive_c/users/player/Documents");
         home.folder(".wine/drive_c/users/Public");
     },
     {{"Wine (default prefix)", ".wine/drive_c/users/player"}}},
    {"UserFolderUnderTheAccountsName",
     [](const Home &home, PrefixSearch &search) {
         home.folder(".wine/drive_c/users/account");
         // The default search names only player, so finding the account folder shows every listed
         // name is tried.
         search.userNames = {"player", "account"};
     },
     {{"Wine (default prefix)", ".wine/drive_c/users/account"}}},
    {"WinePrefixOfAnotherUserOnly",
     [](const Home &home, PrefixSearch &) { home.folder(".wine/drive_c/users/someone"); },
     {}},
    {"UserNameThatIsAPath",
     [](const Home &home, PrefixSearch &search) {
         home.folder(".wine/drive_c/users/player");
         // None of these may be used, though "../users/player" would resolve to a folder that
         // exists.
         search.userNames = {"../users/player", "..", ""};
     },
     {}},
    {"WinePrefixNamedByWinePrefixAndTheDefaultOnce",
     [](const Home &home, PrefixSearch &search) {
         home.folder(".wine/drive_c/users/player");
         home.folder("games/prefix/drive_c/users/player");
         // The default prefix is still searched, and comes before the one WINEPREFIX names.
         search.winePrefix = home.root() / "games/prefix";
     },
     {{"Wine (default prefix)", ".wine/drive_c/users/player"},
      {"Wine (WINEPREFIX)", "games/prefix/drive_c/users/player"}}},
    {"WinePrefixThatIsTheDefault",
     [](const Home &home, PrefixSearch &search) {
         home.folder(".wine/drive_c/users/player");
         // A trailing slash still names the default prefix, which must be offered just once.
         search.winePrefix = home.root() / ".wine/";
     },
     {{"Wine (default prefix)", ".wine/drive_c/users/player"}}},
    {"SteamGamesByNameThenUnnamedOnes",
     [](const Home &home, PrefixSearch &) {
         // Named games are offered before unnamed ones; "another game" precedes "Kestrane 4", so
         // the names are not in plain byte order, where 'K' (75) comes before 'a' (97).
         home.proton(".local/share/Steam", "2218750", "Kestrane 4");
         // This app ID is larger than 2147483647, the most a 32-bit signed int can hold, and has
         // no manifest, so its place is named from the ID.
         home.proton(".local/share/Steam", "3141592653");
         home.proton(".local/share/Steam", "1091500", "another game");
     },
     {{"Steam (Proton): another game", ".local/share/Steam/steamapps/compatdata/1091500/" + kSteamUser},
      {"Steam (Proton): Kestrane 4", ".local/share/Steam/steamapps/compatdata/2218750/" + kSteamUser},
      {"Steam (Proton): game 3141592653",
       ".local/share/Steam/steamapps/compatdata/3141592653/" + kSteamUser}}},
    {"PrefixNotYetMadeOrBroken",
     [](const Home &home, PrefixSearch &) {
         // A prefix with no users folder yet, a compatdata entry that is a file, and a steamuser
         // path that is a file rather than a folder: none is offered.
         home.folder(".local/share/Steam/steamapps/compatdata/2218750/pfx");  // first start
         home.file(".local/share/Steam/steamapps/compatdata/228980", "not a folder");
         home.file(".local/share/Steam/steamapps/compatdata/440/" + kSteamUser + "x", "");
     },
     {}},
    {"SteamInTheDataFolderSet",
     [](const Home &home, PrefixSearch &search) {
         home.proton("data/Steam", "2218750", "Kestrane 4");
         home.proton(".local/share/Steam", "440", "not looked at");
         // With the data folder set, the library under .local/share is never looked at.
         search.dataHome = home.root() / "data";
     },
     {{"Steam (Proton): Kestrane 4", "data/Steam/steamapps/compatdata/2218750/" + kSteamUser}}},
    {"DotSteamLinkedToTheDataFolderOnce",
     [](const Home &home, PrefixSearch &) {
         home.proton(".local/share/Steam", "2218750", "Kestrane 4");
         // Both names reach one library, so its game must appear once.
         home.link(".steam/steam", home.root() / ".local/share/Steam");
     },
     {{"Steam (Proton): Kestrane 4", ".local/share/Steam/steamapps/compatdata/2218750/" + kSteamUser}}},
    {"DotSteamOnly",
     [](const Home &home, PrefixSearch &) { home.proton(".steam/steam", "2218750", "Kestrane 4"); },
     {{"Steam (Proton): Kestrane 4", ".steam/steam/steamapps/compatdata/2218750/" + kSteamUser}}},
    {"FlatpakSteam",
     [](const Home &home, PrefixSearch &) {
         home.proton(".var/app/com.valvesoftware.Steam/.local/share/Steam", "2218750", "Kestrane 4");
     },
     {{"Steam (Proton): Kestrane 4",
       ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/2218750/" +
           kSteamUser}}},
    {"LibraryOnAnotherDrive",
     [](const Home &home, PrefixSearch &) {
         // The card's path has a space and quotes; each quote and backslash is escaped with a
         // backslash, as the VDF string format needs.
         const std::string card = (home.root() / "media/sd card \"1\"").string();
         std::string escaped;
         for (const char c : card)
             escaped += c == '"' || c == '\\' ? std::string{'\\', c} : std::string{c};
         // Entry 0 repeats the default library, and entry 1 spells its key "PATH", so the key must
         // be matched whatever its case.
         home.file(".local/share/Steam/steamapps/libraryfolders.vdf",
                   "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" +
                       (home.root() / ".local/share/Steam").string() +
                       "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"PATH\"\t\t\"" + escaped +
                       "\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"2218750\"\t\t\"123\"\n\t\t}\n\t}\n}\n");
         // Team Fortress 2 sits in the default library, which is also listed as entry 0, and must
         // still be offered only once.
         home.proton(".local/share/Steam", "440", "Team Fortress 2");
         home.proton("media/sd card \"1\"", "2218750", "Kestrane 4");
         home.folder("media/gone");
     },
     {{"Steam (Proton): Kestrane 4", "media/sd card \"1\"/steamapps/compatdata/2218750/" + kSteamUser},
      {"Steam (Proton): Team Fortress 2", ".local/share/Steam/steamapps/compatdata/440/" + kSteamUser}}},
    {"FoldersThatCannotBeListed",
     [](const Home &home, PrefixSearch &) {
         // a loop of links where compatdata should be, a prefix that is
         // one, and a prefix reached through a link that leads nowhere
         home.folder(".local/share/Steam/steamapps");
         // A relative link named compatdata that points to itself, so following it loops.
         fs::create_directory_symlink("compatdata",
                                      home.root() / ".local/share/Steam/steamapps/compatdata");
         home.folder(".steam/steam/steamapps/compatdata");
         // The prefix 440 is likewise a link to itself.
         fs::create_directory_symlink("440", home.root() / ".steam/steam/steamapps/compatdata/440");
         // 620 is a link whose target was never made.
         home.link(".steam/steam/steamapps/compatdata/620", home.root() / "gone");
         // Despite the failures above, the Flatpak library is still searched and its game offered.
         home.proton(".var/app/com.valvesoftware.Steam/.local/share/Steam", "2218750", "Kestrane 4");
     },
     {{"Steam (Proton): Kestrane 4",
       ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/2218750/" +
           kSteamUser}}},
    {"LibraryPathWithANul",
     [](const Home &home, PrefixSearch &) {
         // the system would look in "media" instead
         home.file(".local/share/Steam/steamapps/libraryfolders.vdf",
                   "\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" +
                       (home.root() / "media").string() + std::string(1, '\0') + "card\"\n\t}\n}\n");
         // Had the path been cut at the NUL, the search would have found this prefix in media;
         // offering nothing shows it was not.
         home.proton("media", "2218750", "Kestrane 4");
     },
     {}},
    {"WineBeforeSteam",
     [](const Home &home, PrefixSearch &) {
         home.proton(".local/share/Steam", "2218750", "A game");
         // Made after the Steam game, yet expected first: Wine prefixes are offered before
         // Steam's.
         home.folder(".wine/drive_c/users/player");
     },
     {{"Wine (default prefix)", ".wine/drive_c/users/player"},
      {"Steam (Proton): A game", ".local/share/Steam/steamapps/compatdata/2218750/" + kSteamUser}}},
};

class PrefixFoldersTest : public testing::TestWithParam<Case> {};

TEST_P(PrefixFoldersTest, OffersTheUserFoldersThatExist)
{
    const Home home;
    // The search starts with the temporary root as home and player as the only user name, every
    // other part left empty; each case changes what it needs.
    PrefixSearch search{home.root(), {}, {"player"}, {}};
    GetParam().setUp(home, search);

    std::vector<std::pair<std::string, std::string>> found;
    // Paths are made relative to the root, so the expected lists do not depend on the temporary
    // folder's name.
    for (const PrefixFolder &folder : prefixFolders(search))
        found.emplace_back(folder.name, folder.path.lexically_relative(home.root()).string());
    std::vector<std::pair<std::string, std::string>> expected;
    for (const Expected &e : GetParam().expected)
        expected.emplace_back(e.name, e.path);
    // The pairs are compared as sequences, so both order and duplicates count.
    EXPECT_EQ(found, expected);
}

// Each label becomes the test's name, so labels must be unique and valid googletest names.
INSTANTIATE_TEST_SUITE_P(Homes, PrefixFoldersTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.label; });

// A library on a failing SD card or a network share can fail to read part
// way through its listing. As root, and on a working disk, no folder can be
// made to do that, so the step that fails is put in through prefixFolders'
// own seam: the search offers what it read and goes on with the other
// libraries, and nothing is thrown.
TEST(PrefixFoldersTest, AListingThatFailsPartWayOffersWhatWasRead)
{
    const Home home;
    home.file(".local/share/Steam/steamapps/libraryfolders.vdf",
              "\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" +
                  (home.root() / "sd").string() + "\"\n\t}\n}\n");
    home.proton(".local/share/Steam", "440", "Team Fortress 2");
    home.proton("sd", "2218750", "Kestrane 4");
    home.proton("sd", "1091500", "Another game");
    home.proton(".var/app/com.valvesoftware.Steam/.local/share/Steam", "620", "Portal 2");

    int failures = 0;
    // Stands in for the directory iterator's advance: while it stands on an entry under sd it
    // reports an I/O error without moving, and everywhere else it advances as usual.
    const auto failOnTheCard = [&](fs::directory_iterator &entry, std::error_code &error) {
        // The first part of the entry's path, relative to the home folder, tells whether it lies
        // on the card.
        if (entry->path().lexically_relative(home.root()).begin()->string() == "sd") {
            ++failures;
            error = std::make_error_code(std::errc::io_error);
            return;
        }
        entry.increment(error);
    };
    std::vector<PrefixFolder> folders;
    ASSERT_NO_THROW(folders = prefixFolders(PrefixSearch{home.root(), {}, {"player"}, {}}, failOnTheCard));
    // One failure means the listing that failed was given up rather than tried again.
    EXPECT_EQ(failures, 1);

    std::vector<std::string> names;
    for (const PrefixFolder &folder : folders)
        names.push_back(folder.name);
    // The card's listing got as far as one of its two games, either one.
    ASSERT_EQ(names.size(), 3U) << testing::PrintToString(names);
    // Directory order is not fixed, so the one card game read before the failure may be either.
    EXPECT_TRUE(names[0] == "Steam (Proton): Another game" || names[0] == "Steam (Proton): Kestrane 4")
        << names[0];
    EXPECT_EQ(names[1], "Steam (Proton): Portal 2");
    EXPECT_EQ(names[2], "Steam (Proton): Team Fortress 2");
}

TEST(PrefixFoldersTest, NoHomeFolderNoPlaces)
{
    // Neither an empty home nor a relative one leads to any place.
    EXPECT_TRUE(prefixFolders(PrefixSearch{}).empty());
    EXPECT_TRUE(prefixFolders(PrefixSearch{"relative/home", {}, {"player"}, {}}).empty());
}

// What the program itself finds: the home folder, the data folder and the
// account's name come from the environment and the account.
TEST(PrefixFoldersTest, SearchFromTheEnvironment)
{
    const Home home;
    // HOME is saved as a string, since a later setenv may leave the pointer std::getenv returned
    // no longer valid.
    const char *oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", home.root().c_str(), 1);
    setenv("XDG_DATA_HOME", (home.root() / "data").c_str(), 1);
    setenv("WINEPREFIX", (home.root() / "prefix").c_str(), 1);
    const PrefixSearch search = kestrane::ui::placeSearchFromEnvironment();
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    // These two are removed outright, not put back as they were.
    unsetenv("XDG_DATA_HOME");
    unsetenv("WINEPREFIX");

    EXPECT_EQ(search.home, home.root());
    EXPECT_EQ(search.dataHome, home.root() / "data");
    EXPECT_EQ(search.winePrefix, home.root() / "prefix");
    ASSERT_FALSE(search.userNames.empty());
    // When USER is set and not empty, its value must be the first name the search tries.
    if (const char *user = std::getenv("USER"); user && *user) {
        EXPECT_EQ(search.userNames.front(), user);
    }
}

}  // namespace
