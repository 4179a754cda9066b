// Saves under the folders Windows protects: which copy in the VirtualStore
// belongs to a name, and, on Windows, that the editor loads, saves and
// backs up that copy and leaves the original alone.
#include "gamefile/savefile.h"
#include "system/virtualstore.h"
#include "system/windowsnames.h"
#include "messages.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using kestrane::system::inVirtualizedFolder;
using kestrane::system::VirtualizedFolders;
using kestrane::system::virtualStoreName;

const VirtualizedFolders kFolders{.programFiles = L"C:\\Program Files",
                                  .programFilesX86 = L"C:\\Program Files (x86)",
                                  .systemRoot = L"C:\\Windows",
                                  .programData = L"C:\\ProgramData",
                                  .localAppData = L"C:\\Users\\p\\AppData\\Local"};

// The same folders as a user may have them set: other letter case, trailing
// separators, forward slashes, Cyrillic names.
const VirtualizedFolders kOddFolders{.programFiles = L"c:\\program files\\",
                                     .programFilesX86 = L"D:/\u041F\u0440\u043E\u0433\u0440\u0430"
                                                        L"\u043C\u043C\u044B (x86)/",
                                     .systemRoot = L"",
                                     .programData = L"C:\\",
                                     .localAppData = L"E:\\Data\\Local\\"};

const VirtualizedFolders kNoLocalAppData{.programFiles = L"C:\\Program Files",
                                         .programFilesX86 = L"C:\\Program Files (x86)",
                                         .systemRoot = L"C:\\Windows",
                                         .programData = L"C:\\ProgramData",
                                         .localAppData = L""};

// A local data folder named with "/", "." and "..", which a "\\?\" name
// would keep as they are.
const VirtualizedFolders kDottedLocalAppData{.programFiles = L"C:\\Program Files",
                                             .localAppData = L"C:/Users/p/../q/./AppData/Local/"};

const std::wstring kStore = L"C:\\Users\\p\\AppData\\Local\\VirtualStore";
const std::wstring kLong(300, L'x');

struct StoreCase {
    const char *name;
    const VirtualizedFolders *folders;
    std::wstring named;
    std::optional<std::wstring> expected;  // none: the named file is used
};

void PrintTo(const StoreCase &c, std::ostream *out) { *out << c.name; }

class VirtualStoreName : public ::testing::TestWithParam<StoreCase> {};

TEST_P(VirtualStoreName, IsTheNameWithoutItsDriveUnderTheStore)
{
    const StoreCase &c = GetParam();
    const std::optional<std::wstring> store = virtualStoreName(c.named, *c.folders);
    EXPECT_EQ(store.has_value(), c.expected.has_value());
    if (store && c.expected) {
        EXPECT_TRUE(*store == *c.expected) << std::filesystem::path(*store);
    }
    EXPECT_EQ(inVirtualizedFolder(c.named, *c.folders), c.expected.has_value());
}

INSTANTIATE_TEST_SUITE_P(Names, VirtualStoreName, ::testing::Values(
    StoreCase{"ProgramFilesX86", &kFolders, L"C:\\Program Files (x86)\\Kestrane 4\\slot 1.sav",
              kStore + L"\\Program Files (x86)\\Kestrane 4\\slot 1.sav"},
    StoreCase{"ProgramFiles", &kFolders, L"C:\\Program Files\\Kestrane 4\\slot 1.sav",
              kStore + L"\\Program Files\\Kestrane 4\\slot 1.sav"},
    StoreCase{"SystemRoot", &kFolders, L"C:\\Windows\\Kestrane\\slot.sav",
              kStore + L"\\Windows\\Kestrane\\slot.sav"},
    StoreCase{"ProgramData", &kFolders, L"C:\\ProgramData\\Kestrane\\slot.sav",
              kStore + L"\\ProgramData\\Kestrane\\slot.sav"},
    StoreCase{"RightInTheFolder", &kFolders, L"C:\\Program Files\\slot.sav",
              kStore + L"\\Program Files\\slot.sav"},
    StoreCase{"OtherLetterCaseKeepsTheNamesSpelling", &kFolders,
              L"c:\\PROGRAM FILES (X86)\\Game\\Slot.SAV",
              kStore + L"\\PROGRAM FILES (X86)\\Game\\Slot.SAV"},
    StoreCase{"CyrillicFolderInOtherCase", &kOddFolders,
              L"d:\\\u043F\u0420\u041E\u0413\u0420\u0410\u041C\u041C\u042B (X86)\\Game\\slot.sav",
              L"E:\\Data\\Local\\VirtualStore\\\u043F\u0420\u041E\u0413\u0420\u0410\u041C\u041C"
              L"\u042B (X86)\\Game\\slot.sav"},
    StoreCase{"FolderWithTrailingSeparator", &kOddFolders, L"C:\\Program Files\\Game\\slot.sav",
              L"E:\\Data\\Local\\VirtualStore\\Program Files\\Game\\slot.sav"},
    StoreCase{"ForwardSlashes", &kFolders, L"C:/Program Files (x86)/Game/slot.sav",
              kStore + L"\\Program Files (x86)\\Game\\slot.sav"},
    StoreCase{"DotsTakenOut", &kFolders, L"C:\\Games\\..\\Program Files\\Game\\.\\slot.sav",
              kStore + L"\\Program Files\\Game\\slot.sav"},
    StoreCase{"DotsLeadingOut", &kFolders, L"C:\\Program Files (x86)\\..\\Games\\slot.sav",
              std::nullopt},
    StoreCase{"TrailingDotAndSpaceKept", &kFolders, L"C:\\Program Files\\Game\\slot. ",
              kStore + L"\\Program Files\\Game\\slot. "},
    // A "\\?\" name, as the system gives a file's final name: its copy's
    // name is one too, so that nothing of it is taken out afterwards.
    StoreCase{"Verbatim", &kFolders, L"\\\\?\\C:\\Program Files (x86)\\Game\\slot.sav",
              L"\\\\?\\" + kStore + L"\\Program Files (x86)\\Game\\slot.sav"},
    StoreCase{"VerbatimLong", &kFolders, L"\\\\?\\C:\\Program Files (x86)\\" + kLong + L"\\slot.sav",
              L"\\\\?\\" + kStore + L"\\Program Files (x86)\\" + kLong + L"\\slot.sav"},
    StoreCase{"VerbatimTrailingDotAndSpaceKept", &kFolders,
              L"\\\\?\\C:\\Program Files\\Game. \\slot. ",
              L"\\\\?\\" + kStore + L"\\Program Files\\Game. \\slot. "},
    StoreCase{"VerbatimWithOddLocalAppData", &kOddFolders,
              L"\\\\?\\C:\\Program Files\\Game\\slot.sav",
              L"\\\\?\\E:\\Data\\Local\\VirtualStore\\Program Files\\Game\\slot.sav"},
    StoreCase{"VerbatimWithDottedLocalAppData", &kDottedLocalAppData,
              L"\\\\?\\C:\\Program Files\\Game\\slot.sav",
              L"\\\\?\\C:\\Users\\q\\AppData\\Local\\VirtualStore\\Program Files\\Game\\slot.sav"},
    StoreCase{"DottedLocalAppDataAsItIs", &kDottedLocalAppData,
              L"C:\\Program Files\\Game\\slot.sav",
              L"C:/Users/p/../q/./AppData/Local\\VirtualStore\\Program Files\\Game\\slot.sav"},
    StoreCase{"VerbatimWithDots", &kFolders, L"\\\\?\\C:\\Program Files\\Game\\..\\slot.sav",
              std::nullopt},
    // "/" is no separator in a "\\?\" name: a component that holds one,
    // with ".." after it, must not lead out of the store.
    StoreCase{"VerbatimSlashesLeadingOut", &kFolders,
              L"\\\\?\\C:\\Program Files (x86)\\Kestrane 4/../../../../Users\\ann\\Documents"
              L"\\letter.doc",
              std::nullopt},
    StoreCase{"VerbatimSlashInAName", &kFolders,
              L"\\\\?\\C:\\Program Files (x86)\\Game/slot.sav", std::nullopt},
    StoreCase{"VerbatimUnc", &kFolders, L"\\\\?\\UNC\\server\\share\\Program Files\\slot.sav",
              std::nullopt},
    StoreCase{"Unc", &kFolders, L"\\\\server\\share\\Program Files (x86)\\Game\\slot.sav",
              std::nullopt},
    StoreCase{"Device", &kFolders, L"\\\\.\\C:\\Program Files\\Game\\slot.sav", std::nullopt},
    StoreCase{"FolderNamedAlike", &kFolders, L"C:\\Program Files Extra\\slot.sav", std::nullopt},
    StoreCase{"FolderNamedAlikeX86", &kFolders, L"C:\\Program Files (x86)2\\slot.sav",
              std::nullopt},
    StoreCase{"OtherDrive", &kFolders, L"D:\\Program Files\\Game\\slot.sav", std::nullopt},
    StoreCase{"OtherFolder", &kFolders, L"C:\\Users\\p\\Documents\\slot.sav", std::nullopt},
    StoreCase{"TheFolderItself", &kFolders, L"C:\\Program Files", std::nullopt},
    StoreCase{"NameOfAFolder", &kFolders, L"C:\\Program Files\\Game\\", std::nullopt},
    StoreCase{"Relative", &kFolders, L"Program Files\\Game\\slot.sav", std::nullopt},
    StoreCase{"DriveRelative", &kFolders, L"C:Program Files\\Game\\slot.sav", std::nullopt},
    StoreCase{"DriveRootIsNoProtectedFolder", &kOddFolders, L"C:\\Games\\slot.sav",
              std::nullopt}),
    [](const ::testing::TestParamInfo<StoreCase> &info) { return std::string(info.param.name); });

// A name on a drive's administrative share, as the system gives the final
// name of a file opened by "\\localhost\C$\...", and its name on the drive.
struct ShareCase {
    const char *name;
    std::wstring named;
    std::optional<std::wstring> expected;
};

void PrintTo(const ShareCase &c, std::ostream *out) { *out << c.name; }

class DriveNameOfShare : public ::testing::TestWithParam<ShareCase> {};

TEST_P(DriveNameOfShare, IsTheNameOnTheDrive)
{
    const ShareCase &c = GetParam();
    const std::optional<std::wstring> drive = kestrane::system::windowsnames::driveNameOfShare(c.named);
    EXPECT_EQ(drive.has_value(), c.expected.has_value());
    if (drive && c.expected) {
        EXPECT_TRUE(*drive == *c.expected) << std::filesystem::path(*drive);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, DriveNameOfShare, ::testing::Values(
    ShareCase{"Localhost", L"\\\\?\\UNC\\localhost\\C$\\Program Files (x86)\\Kestrane 4\\slot.sav",
              L"\\\\?\\C:\\Program Files (x86)\\Kestrane 4\\slot.sav"},
    ShareCase{"OtherCase", L"\\\\?\\unc\\PC-ANN\\d$\\Games\\slot.sav",
              L"\\\\?\\d:\\Games\\slot.sav"},
    ShareCase{"TheShareItself", L"\\\\?\\UNC\\localhost\\C$", L"\\\\?\\C:\\"},
    ShareCase{"TheSharesRoot", L"\\\\?\\UNC\\localhost\\C$\\", L"\\\\?\\C:\\"},
    ShareCase{"OtherShare", L"\\\\?\\UNC\\localhost\\Games\\slot.sav", std::nullopt},
    ShareCase{"ShareNamedAlike", L"\\\\?\\UNC\\localhost\\C$x\\slot.sav", std::nullopt},
    ShareCase{"TwoLetters", L"\\\\?\\UNC\\localhost\\CD$\\slot.sav", std::nullopt},
    ShareCase{"NoLetter", L"\\\\?\\UNC\\localhost\\1$\\slot.sav", std::nullopt},
    ShareCase{"NoServer", L"\\\\?\\UNC\\\\C$\\slot.sav", std::nullopt},
    ShareCase{"NoShare", L"\\\\?\\UNC\\localhost", std::nullopt},
    ShareCase{"NotVerbatim", L"\\\\localhost\\C$\\slot.sav", std::nullopt},
    ShareCase{"Drive", L"\\\\?\\C:\\slot.sav", std::nullopt}),
    [](const ::testing::TestParamInfo<ShareCase> &info) { return std::string(info.param.name); });

// Where the environment names no folder, nothing is virtualized; where it
// names no local data folder, there is no copy to go to.
TEST(VirtualStoreName, NoneWhenAFolderIsNotSet)
{
    const VirtualizedFolders none{.localAppData = L"C:\\Users\\p\\AppData\\Local"};
    EXPECT_FALSE(virtualStoreName(L"C:\\Program Files\\Game\\slot.sav", none));
    EXPECT_FALSE(inVirtualizedFolder(L"C:\\Program Files\\Game\\slot.sav", none));
    EXPECT_FALSE(virtualStoreName(L"C:\\slot.sav", none));

    EXPECT_FALSE(virtualStoreName(L"C:\\Program Files\\Game\\slot.sav", kNoLocalAppData));
    EXPECT_TRUE(inVirtualizedFolder(L"C:\\Program Files\\Game\\slot.sav", kNoLocalAppData));
}

#ifdef _WIN32
#include <winioctl.h>

using kestrane::system::fileInUse;
using kestrane::gamefile::LoadResult;
using kestrane::gamefile::loadValues;
using kestrane::gamefile::SaveRequest;
using kestrane::gamefile::SaveResult;
using kestrane::gamefile::saveValues;
using kestrane::system::refusedInProtectedFolder;
using kestrane::gamefile::FileAccess;
using Status = kestrane::gamefile::SaveResult::Status;
using namespace kestrane::testing;

std::filesystem::path environmentFolder(const wchar_t *variable)
{
    wchar_t value[MAX_PATH * 2] = {};
    const DWORD length = ::GetEnvironmentVariableW(variable, value, MAX_PATH * 2);
    return length > 0 && length < MAX_PATH * 2 ? std::filesystem::path(value)
                                               : std::filesystem::path();
}

// A game folder of the test's own under the Wine prefix's Program Files
// (x86), and the place of its saves' copies in the VirtualStore of the
// user's local data folder (the test run's own, see PrivateDataFolder).
class VirtualStoreTest : public ::testing::Test {
protected:
    VirtualStoreTest()
    {
        const std::filesystem::path programFiles = environmentFolder(L"ProgramFiles(x86)");
        const std::string game = "Kestrane test " + std::to_string(std::random_device()());
        gameFolder = programFiles / game;
        storeFolder = environmentFolder(L"LOCALAPPDATA") / "VirtualStore"
            / programFiles.relative_path() / game;
    }
    void SetUp() override
    {
        ASSERT_FALSE(gameFolder.empty());
        ASSERT_TRUE(std::filesystem::create_directories(gameFolder));
    }
    ~VirtualStoreTest() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(gameFolder, ignored);
        std::filesystem::remove_all(storeFolder.parent_path().parent_path(), ignored);
    }

    std::filesystem::path gameFolder;
    std::filesystem::path storeFolder;
    TempDir data;
    std::filesystem::path backups = PrivateDataFolder::backups(data.path());
    FileAccess access{.backupFolder = backups};
    SaveRequest request{.values = {1, 2, 3, 4}};
};

std::wstring upperCase(std::wstring text)
{
    for (wchar_t &c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// The short name of an existing file or folder; its own name where the file
// system keeps none.
std::filesystem::path shortName(const std::filesystem::path &name)
{
    std::wstring buffer(MAX_PATH * 4, L'\0');
    const DWORD length =
        ::GetShortPathNameW(name.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0 || length >= buffer.size())
        return name;
    buffer.resize(length);
    return buffer;
}

// Whether both names lead to the same existing file or folder.
bool sameFile(const std::filesystem::path &a, const std::filesystem::path &b)
{
    const auto information = [](const std::filesystem::path &name,
                                BY_HANDLE_FILE_INFORMATION &info) {
        const HANDLE handle =
            ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        const bool known = ::GetFileInformationByHandle(handle, &info);
        ::CloseHandle(handle);
        return known;
    };
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return information(a, first) && information(b, second)
        && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber
        && first.nFileIndexHigh == second.nFileIndexHigh
        && first.nFileIndexLow == second.nFileIndexLow;
}

// Makes `junction`, an empty folder, lead to `target` (an absolute name on
// a drive), as "mklink /J" does.
bool makeJunction(const std::filesystem::path &junction, const std::filesystem::path &target)
{
    const std::wstring substitute = L"\\??\\" + target.native();
    const std::wstring &print = target.native();
    struct {
        DWORD tag;
        WORD dataLength;
        WORD reserved;
        WORD substituteOffset;
        WORD substituteLength;
        WORD printOffset;
        WORD printLength;
        wchar_t names[2 * MAX_PATH + 2];
    } buffer{};
    if (substitute.size() + print.size() + 2 > std::size(buffer.names))
        return false;
    std::copy(substitute.begin(), substitute.end(), buffer.names);
    std::copy(print.begin(), print.end(), buffer.names + substitute.size() + 1);
    buffer.tag = IO_REPARSE_TAG_MOUNT_POINT;
    buffer.substituteLength = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
    buffer.printOffset = static_cast<WORD>(buffer.substituteLength + sizeof(wchar_t));
    buffer.printLength = static_cast<WORD>(print.size() * sizeof(wchar_t));
    buffer.dataLength = static_cast<WORD>(4 * sizeof(WORD) + buffer.printOffset
                                          + buffer.printLength + sizeof(wchar_t));
    const HANDLE handle =
        ::CreateFileW(junction.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    DWORD returned = 0;
    const bool made = ::DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, &buffer,
                                        8 + buffer.dataLength, nullptr, 0, &returned, nullptr);
    ::CloseHandle(handle);
    return made;
}

// A folder by the other names that lead to it, each where this system has
// it: its short name (a file system may keep none), a drive that leads
// into it as "subst" makes one, a junction to it, and this computer's
// administrative share of its drive (for those who may use that). Each is
// only listed where it does lead to the folder.
class OtherNames {
public:
    struct Name {
        std::string form;
        std::filesystem::path folder;
    };

    explicit OtherNames(const std::filesystem::path &folder) : m_folder(folder)
    {
        const std::filesystem::path shortFolder = shortName(folder);
        if (shortFolder != folder) {
            add("short name", shortFolder);
            add("short name after \\\\?\\", L"\\\\?\\" + shortFolder.native());
        }

        const DWORD drives = ::GetLogicalDrives();
        for (wchar_t letter = L'Y'; letter >= L'G' && m_drive.empty(); --letter) {
            if (!(drives & (1u << (letter - L'A'))))
                m_drive = {letter, L':'};
        }
        if (!m_drive.empty() && ::DefineDosDeviceW(0, m_drive.c_str(), folder.c_str())) {
            if (!add("drive made by subst", m_drive + L"\\")) {
                removeDrive();
            }
        } else {
            m_drive.clear();
        }

        const std::filesystem::path junction = m_junctionPlace / "junction to the game";
        std::error_code error;
        if (std::filesystem::create_directory(junction, error) && makeJunction(junction, folder))
            add("junction", junction);

        const std::wstring &name = folder.native();
        if (name.size() > 3 && name[1] == L':')
            add("administrative share",
                L"\\\\localhost\\" + name.substr(0, 1) + L"$" + name.substr(2));
    }
    ~OtherNames()
    {
        removeDrive();
        // The junction goes before its place, so that nothing is removed
        // through it.
        ::RemoveDirectoryW((m_junctionPlace / "junction to the game").c_str());
    }
    OtherNames(const OtherNames &) = delete;
    OtherNames &operator=(const OtherNames &) = delete;

    const std::vector<Name> &names() const { return m_names; }

    // Which forms this system has, for the test's output.
    std::string forms() const
    {
        std::string text;
        for (const Name &name : m_names)
            text += (text.empty() ? "" : ", ") + name.form;
        return text.empty() ? "none" : text;
    }

private:
    bool add(const std::string &form, const std::filesystem::path &name)
    {
        if (!sameFile(name, m_folder))
            return false;
        m_names.push_back({form, name});
        return true;
    }
    void removeDrive()
    {
        if (!m_drive.empty())
            ::DefineDosDeviceW(DDD_REMOVE_DEFINITION, m_drive.c_str(), nullptr);
        m_drive.clear();
    }

    std::filesystem::path m_folder;
    std::wstring m_drive;  // "K:" while it is defined
    TempDir m_junctionPlace;
    std::vector<Name> m_names;
};

// The name that the editor gives a copy, for the name the user gave: a
// "\\?\" name only for a "\\?\" name.
std::filesystem::path asNamed(const std::filesystem::path &copy, const std::filesystem::path &named)
{
    if (named.native().starts_with(L"\\\\?\\"))
        return L"\\\\?\\" + copy.native();
    return copy;
}

// The game's copy is what the editor shows and writes, however the save is
// named; the original in the game's folder stays as it was, and the backup
// is a copy of the game's copy.
TEST_F(VirtualStoreTest, LoadsSavesAndBacksUpTheGamesCopy)
{
    const auto original = gameFolder / "slot 1.sav";
    const auto copy = storeFolder / "slot 1.sav";
    const Bytes originalBytes = withFields(patternBytes(kSaveSize), 11, 12, 13, 14);
    const Bytes copyBytes = withFields(patternBytes(8200), 21, 22, 23, 24);
    writeBytes(original, originalBytes);
    ASSERT_TRUE(std::filesystem::create_directories(storeFolder));
    writeBytes(copy, copyBytes);

    const CurrentFolder inGameFolder(gameFolder);
    std::vector<std::filesystem::path> names = {
        original,
        L"\\\\?\\" + original.native(),
        upperCase(original.native()),
        "slot 1.sav",
        std::filesystem::path("..") / gameFolder.filename() / "." / "slot 1.sav",
        shortName(original),
    };
    const OtherNames others(gameFolder);
    for (const OtherNames::Name &other : others.names())
        names.push_back(other.folder / "slot 1.sav");
    for (const std::filesystem::path &named : names) {
        SCOPED_TRACE(named.string());
        std::error_code ignored;
        std::filesystem::remove_all(backups, ignored);
        writeBytes(copy, copyBytes);

        const LoadResult loaded = loadValues(named, access);
        ASSERT_FALSE(loaded.failure) << loaded.failure->reason;
        EXPECT_EQ(loaded.values[0], 21);
        EXPECT_EQ(loaded.values[3], 24);
        const SaveResult saved = saveValues(named, request, access);
        ASSERT_EQ(saved.status, Status::Done) << saved.failure->reason;

        EXPECT_EQ(readBytes(copy), withFields(copyBytes, 1, 2, 3, 4));
        EXPECT_EQ(readBytes(original), originalBytes);
        const auto copies = filesIn(backups);
        ASSERT_EQ(copies.size(), 1U);
        EXPECT_EQ(readBytes(copies[0]), copyBytes);
    }
}

// Where the game only ever wrote its copy, there is no original: the copy
// is still found, by every name of the game's folder.
TEST_F(VirtualStoreTest, CopyWithoutAnOriginalIsFoundByEveryNameOfTheFolder)
{
    const auto original = gameFolder / "slot 1.sav";
    const auto copy = storeFolder / "slot 1.sav";
    const Bytes copyBytes = withFields(patternBytes(8192), 21, 22, 23, 24);
    ASSERT_TRUE(std::filesystem::create_directories(storeFolder));
    const OtherNames others(gameFolder);
    std::printf("Other names of the game's folder on this system: %s\n", others.forms().c_str());
    std::vector<std::filesystem::path> names = {original};
    for (const OtherNames::Name &other : others.names())
        names.push_back(other.folder / "slot 1.sav");
    for (const std::filesystem::path &named : names) {
        SCOPED_TRACE(named.string());
        writeBytes(copy, copyBytes);

        EXPECT_EQ(fileInUse(named), asNamed(copy, named));
        const LoadResult loaded = loadValues(named, access);
        ASSERT_FALSE(loaded.failure) << loaded.failure->reason;
        EXPECT_EQ(loaded.values[0], 21);
        const SaveResult saved = saveValues(named, request, access);
        ASSERT_EQ(saved.status, Status::Done) << saved.failure->reason;
        EXPECT_EQ(readBytes(copy), withFields(copyBytes, 1, 2, 3, 4));
        EXPECT_FALSE(std::filesystem::exists(original));
    }
}

// The environment may name the protected folder by its short name.
TEST_F(VirtualStoreTest, FolderNamedShortInTheEnvironment)
{
    const auto original = gameFolder / "slot 1.sav";
    const auto copy = storeFolder / "slot 1.sav";
    writeBytes(original, patternBytes(8192));
    ASSERT_TRUE(std::filesystem::create_directories(storeFolder));
    writeBytes(copy, patternBytes(8192));
    const std::filesystem::path programFiles = environmentFolder(L"ProgramFiles(x86)");
    const std::filesystem::path shortFolder = shortName(programFiles);
    if (shortFolder == programFiles)
        GTEST_SKIP() << "no short name for " << programFiles.string();

    ::SetEnvironmentVariableW(L"ProgramFiles(x86)", shortFolder.c_str());
    const std::filesystem::path inUse = toPath(fileInUse(original));
    const bool refused =
        refusedInProtectedFolder(original, {ERROR_ACCESS_DENIED, std::system_category()});
    ::SetEnvironmentVariableW(L"ProgramFiles(x86)", programFiles.c_str());
    EXPECT_EQ(inUse, copy) << shortFolder.string();
    EXPECT_TRUE(refused);
}

// "/" is no separator in a "\\?\" name, nor is ".." taken out: such a
// name leads nowhere outside the game's folder, and its copy's name must
// not either. It once led to a file of the user's outside the store, and
// the save wrote into it.
TEST_F(VirtualStoreTest, CraftedVerbatimNameReachesNoOtherFile)
{
    // From the game's folder in the store, three folders up is the local
    // data folder.
    const auto letter = storeFolder.parent_path().parent_path().parent_path() / "letter.doc";
    const Bytes letterBytes = withFields(patternBytes(8192), 31, 32, 33, 34);
    ASSERT_TRUE(std::filesystem::create_directories(storeFolder));
    writeBytes(letter, letterBytes);
    const std::filesystem::path named = L"\\\\?\\" + gameFolder.native() + L"/../../..\\letter.doc";

    EXPECT_EQ(fileInUse(named), named);
    EXPECT_TRUE(loadValues(named, access).failure.has_value());
    EXPECT_NE(saveValues(named, request, access).status, Status::Done);
    EXPECT_EQ(readBytes(letter), letterBytes);
    std::filesystem::remove(letter);
}

// Without a file at the copy's place the named file is used, and no copy
// is made.
TEST_F(VirtualStoreTest, WithoutTheGamesCopyTheNamedFileIsUsed)
{
    const auto original = gameFolder / "slot 1.sav";
    const Bytes originalBytes = withFields(patternBytes(kSaveSize), 11, 12, 13, 14);
    for (const bool folderInTheWay : {false, true}) {
        SCOPED_TRACE(folderInTheWay ? "a folder at the copy's place" : "nothing there");
        writeBytes(original, originalBytes);
        if (folderInTheWay) {
            ASSERT_TRUE(std::filesystem::create_directories(storeFolder / "slot 1.sav"));
        }

        EXPECT_EQ(fileInUse(original), original);
        const LoadResult loaded = loadValues(original, access);
        ASSERT_FALSE(loaded.failure) << loaded.failure->reason;
        EXPECT_EQ(loaded.values[0], 11);
        ASSERT_EQ(saveValues(original, request, access).status, Status::Done);
        EXPECT_EQ(readBytes(original), withFields(originalBytes, 1, 2, 3, 4));
        EXPECT_EQ(std::filesystem::exists(storeFolder), folderInTheWay);
    }
}

// The game saved for the first time since the load, and so made its copy:
// the copy changed on disk, and the user is asked before it is written.
TEST_F(VirtualStoreTest, CopyMadeSinceTheLoadIsAChangeOnDisk)
{
    const auto original = gameFolder / "slot 1.sav";
    const auto copy = storeFolder / "slot 1.sav";
    const Bytes originalBytes = withFields(patternBytes(kSaveSize), 11, 12, 13, 14);
    const Bytes copyBytes = withFields(patternBytes(kSaveSize), 21, 22, 23, 24);
    writeBytes(original, originalBytes);
    const LoadResult loaded = loadValues(original, access);
    ASSERT_FALSE(loaded.failure);
    ASSERT_TRUE(std::filesystem::create_directories(storeFolder));
    writeBytes(copy, copyBytes);

    request.expected = loaded.bytes;
    const SaveResult changed = saveValues(original, request, access);
    EXPECT_EQ(changed.status, Status::ChangedOnDisk);
    EXPECT_EQ(changed.fileName, copy) << "the question names the copy";
    EXPECT_EQ(readBytes(copy), copyBytes);
    EXPECT_EQ(readBytes(original), originalBytes);

    request.expected = changed.bytes;
    EXPECT_EQ(saveValues(original, request, access).status, Status::Done);
    EXPECT_EQ(readBytes(copy), withFields(copyBytes, 1, 2, 3, 4));
    EXPECT_EQ(readBytes(original), originalBytes);
}

// A warning about the game's copy names the copy, the file that was used.
TEST_F(VirtualStoreTest, WarningNamesTheGamesCopy)
{
    const auto original = gameFolder / "slot 1.sav";
    const auto copy = storeFolder / "slot 1.sav";
    writeBytes(original, patternBytes(kSaveSize));
    ASSERT_TRUE(std::filesystem::create_directories(storeFolder));
    writeBytes(copy, patternBytes(100));

    EXPECT_EQ(fileInUse(original), copy);
    const LoadResult loaded = loadValues(original, access);
    ASSERT_TRUE(loaded.failure);
    EXPECT_EQ(loaded.failure->fileName, copy);
    EXPECT_NE(kestrane::ui::failureMessage(*loaded.failure).find(
                  kestrane::ui::displayName(copy)),
              std::string::npos);
}

// Refusals that the warning explains as Windows protecting the folder, and
// those it does not.
TEST_F(VirtualStoreTest, AccessDeniedInTheGamesFolderIsWindowsProtectingIt)
{
    const std::error_code denied(ERROR_ACCESS_DENIED, std::system_category());
    const std::error_code shared(ERROR_SHARING_VIOLATION, std::system_category());
    const auto inGame = gameFolder / "slot 1.sav";
    writeBytes(inGame, patternBytes(kSaveSize));
    TempDir elsewhere;
    writeBytes(elsewhere / "slot 1.sav", patternBytes(kSaveSize));

    EXPECT_TRUE(refusedInProtectedFolder(inGame, denied));
    EXPECT_TRUE(refusedInProtectedFolder(shortName(inGame), denied));
    const OtherNames others(gameFolder);
    for (const OtherNames::Name &other : others.names()) {
        EXPECT_TRUE(refusedInProtectedFolder(other.folder / "slot 1.sav", denied)) << other.form;
    }
    EXPECT_FALSE(refusedInProtectedFolder(inGame, shared));
    EXPECT_FALSE(refusedInProtectedFolder(elsewhere / "slot 1.sav", denied));
    ASSERT_TRUE(::SetFileAttributesW(inGame.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(refusedInProtectedFolder(inGame, denied)) << "the read-only attribute is the reason";

    // As the save meets it: the read-only file is refused, for that reason.
    const SaveResult readOnly = saveValues(inGame, request, access);
    ::SetFileAttributesW(inGame.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(readOnly.status, Status::Failed);
    ASSERT_TRUE(readOnly.failure);
    EXPECT_EQ(readOnly.failure->error, denied);
    EXPECT_FALSE(readOnly.failure->protectedFolder);

    // Refused for the protection: the warning says what the player can do,
    // and that the file was not changed.
    FaultPlan plan{.failingWrites = {{1, 0}}, .error = denied};
    const FileAccess guarded{.backupFolder = backups, .wrapFile = faultsFor(inGame, plan)};
    const SaveResult refused = saveValues(inGame, request, guarded);
    EXPECT_EQ(refused.status, Status::Failed);
    ASSERT_TRUE(refused.failure);
    EXPECT_TRUE(refused.failure->protectedFolder);
    const std::string message = kestrane::ui::failureMessage(*refused.failure);
    EXPECT_NE(message.find("Windows protects the game's folder"), std::string::npos) << message;
    EXPECT_NE(message.find("The file was not changed."), std::string::npos) << message;
    EXPECT_EQ(readBytes(inGame), patternBytes(kSaveSize));
}
#endif

}  // namespace
