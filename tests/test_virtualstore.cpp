// Saves under the folders Windows protects: which copy in the VirtualStore
// belongs to a name, and, on Windows, that the editor loads, saves and
// backs up that copy and leaves the original alone.
#include "gamefile/process.h"
#include "system/virtualstore.h"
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
    StoreCase{"Verbatim", &kFolders, L"\\\\?\\C:\\Program Files (x86)\\Game\\slot.sav",
              kStore + L"\\Program Files (x86)\\Game\\slot.sav"},
    StoreCase{"VerbatimLong", &kFolders, L"\\\\?\\C:\\Program Files (x86)\\" + kLong + L"\\slot.sav",
              kStore + L"\\Program Files (x86)\\" + kLong + L"\\slot.sav"},
    StoreCase{"VerbatimWithDots", &kFolders, L"\\\\?\\C:\\Program Files\\Game\\..\\slot.sav",
              std::nullopt},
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
using kestrane::system::fileInUse;
using kestrane::gamefile::Outcome;
using kestrane::gamefile::Process;
using kestrane::system::refusedInProtectedFolder;
using kestrane::gamefile::Storage;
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
        form.texts = {"1", "2", "3", "4"};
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
    FakeForm form;
    Process process{form, Storage{.backupFolder = backups}};
};

std::wstring upperCase(std::wstring text)
{
    for (wchar_t &c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// The game's copy is what the editor shows and writes, however the save is
// named; the original in the game's folder stays as it was, and the backup
// is a copy of the game's copy.
TEST_F(VirtualStoreTest, LoadsSavesAndBacksUpTheGamesCopy)
{
    const auto original = gameFolder / "slot 1.sav";
    const auto copy = storeFolder / "slot 1.sav";
    const Bytes originalBytes = withFields(patternBytes(8192), 11, 12, 13, 14);
    const Bytes copyBytes = withFields(patternBytes(8200), 21, 22, 23, 24);
    writeBytes(original, originalBytes);
    ASSERT_TRUE(std::filesystem::create_directories(storeFolder));
    writeBytes(copy, copyBytes);

    const CurrentFolder inGameFolder(gameFolder);
    const std::filesystem::path names[] = {
        original,
        L"\\\\?\\" + original.native(),
        upperCase(original.native()),
        "slot 1.sav",
        std::filesystem::path("..") / gameFolder.filename() / "." / "slot 1.sav",
    };
    for (const std::filesystem::path &named : names) {
        SCOPED_TRACE(named.string());
        std::error_code ignored;
        std::filesystem::remove_all(backups, ignored);
        writeBytes(copy, copyBytes);
        form.texts = {};

        ASSERT_EQ(process.LoadFile(named), Outcome::Done);
        EXPECT_EQ(form.texts[0], "21");
        EXPECT_EQ(form.texts[3], "24");
        form.texts = {"1", "2", "3", "4"};
        ASSERT_EQ(process.SaveFile(named), Outcome::Done);

        EXPECT_EQ(readBytes(copy), withFields(copyBytes, 1, 2, 3, 4));
        EXPECT_EQ(readBytes(original), originalBytes);
        const auto copies = filesIn(backups);
        ASSERT_EQ(copies.size(), 1U);
        EXPECT_EQ(readBytes(copies[0]), copyBytes);
    }
    EXPECT_TRUE(form.failures.empty());
}

// Without a file at the copy's place the named file is used, and no copy
// is made.
TEST_F(VirtualStoreTest, WithoutTheGamesCopyTheNamedFileIsUsed)
{
    const auto original = gameFolder / "slot 1.sav";
    const Bytes originalBytes = withFields(patternBytes(8192), 11, 12, 13, 14);
    for (const bool folderInTheWay : {false, true}) {
        SCOPED_TRACE(folderInTheWay ? "a folder at the copy's place" : "nothing there");
        writeBytes(original, originalBytes);
        if (folderInTheWay) {
            ASSERT_TRUE(std::filesystem::create_directories(storeFolder / "slot 1.sav"));
        }

        EXPECT_EQ(fileInUse(original), original);
        ASSERT_EQ(process.LoadFile(original), Outcome::Done);
        EXPECT_EQ(form.texts[0], "11");
        form.texts = {"1", "2", "3", "4"};
        ASSERT_EQ(process.SaveFile(original), Outcome::Done);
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
    const Bytes originalBytes = withFields(patternBytes(8192), 11, 12, 13, 14);
    const Bytes copyBytes = withFields(patternBytes(8192), 21, 22, 23, 24);
    writeBytes(original, originalBytes);
    kestrane::gamefile::KeptBytes kept;
    ASSERT_EQ(process.LoadFile(original, &kept), Outcome::Done);
    ASSERT_TRUE(std::filesystem::create_directories(storeFolder));
    writeBytes(copy, copyBytes);

    form.texts = {"1", "2", "3", "4"};
    form.overwrite = false;
    EXPECT_EQ(process.SaveFile(original, &kept), Outcome::Declined);
    ASSERT_EQ(form.questions.size(), 1U);
    EXPECT_EQ(form.questions[0], copy);
    EXPECT_EQ(readBytes(copy), copyBytes);
    EXPECT_EQ(readBytes(original), originalBytes);

    form.overwrite = true;
    EXPECT_EQ(process.SaveFile(original, &kept), Outcome::Done);
    EXPECT_EQ(readBytes(copy), withFields(copyBytes, 1, 2, 3, 4));
    EXPECT_EQ(readBytes(original), originalBytes);
}

// A warning about the game's copy names the copy, the file that was used.
TEST_F(VirtualStoreTest, WarningNamesTheGamesCopy)
{
    const auto original = gameFolder / "slot 1.sav";
    const auto copy = storeFolder / "slot 1.sav";
    writeBytes(original, patternBytes(8192));
    ASSERT_TRUE(std::filesystem::create_directories(storeFolder));
    writeBytes(copy, patternBytes(100));

    EXPECT_EQ(fileInUse(original), copy);
    EXPECT_EQ(process.LoadFile(original), Outcome::Failed);
    ASSERT_EQ(form.failures.size(), 1U);
    EXPECT_EQ(form.failures[0].fileName, copy);
    EXPECT_NE(kestrane::ui::failureMessage(form.failures[0]).find(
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
    writeBytes(inGame, patternBytes(8192));
    TempDir elsewhere;
    writeBytes(elsewhere / "slot 1.sav", patternBytes(8192));

    EXPECT_TRUE(refusedInProtectedFolder(inGame, denied));
    EXPECT_FALSE(refusedInProtectedFolder(inGame, shared));
    EXPECT_FALSE(refusedInProtectedFolder(elsewhere / "slot 1.sav", denied));
    ASSERT_TRUE(::SetFileAttributesW(inGame.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(refusedInProtectedFolder(inGame, denied)) << "the read-only attribute is the reason";

    // As the save meets it: the read-only file is refused, for that reason.
    EXPECT_EQ(process.SaveFile(inGame), Outcome::Failed);
    ::SetFileAttributesW(inGame.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(form.failures.size(), 1U);
    EXPECT_EQ(form.failures[0].error, denied);
    EXPECT_FALSE(form.failures[0].protectedFolder);

    // Refused for the protection: the warning says what the player can do,
    // and that the file was not changed.
    FaultPlan plan{.failingWrites = {{1, 0}}, .error = denied};
    Process guarded{form, Storage{.backupFolder = backups, .wrapFile = faultsFor(inGame, plan)}};
    EXPECT_EQ(guarded.SaveFile(inGame), Outcome::Failed);
    ASSERT_EQ(form.failures.size(), 2U);
    EXPECT_TRUE(form.failures[1].protectedFolder);
    const std::string message = kestrane::ui::failureMessage(form.failures[1]);
    EXPECT_NE(message.find("Windows protects the game's folder"), std::string::npos) << message;
    EXPECT_NE(message.find("The file was not changed."), std::string::npos) << message;
    EXPECT_EQ(readBytes(inGame), patternBytes(8192));
}
#endif

}  // namespace
