// The copy made before every save: where it goes, what it is called, what
// it holds, how many are kept, and that no copy means no save.
#include "gamefile/backup.h"
#include "gamefile/savefile.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

#ifdef _WIN32
#include <cstdio>
#include <cwctype>
#else
#include <sys/stat.h>
#endif

namespace {

using namespace kestrane::testing;
using kestrane::gamefile::backupName;
using kestrane::gamefile::CheckValue;
using kestrane::gamefile::defaultBackupFolder;
using kestrane::gamefile::Failure;
using kestrane::gamefile::kBackupSizeLimit;
using kestrane::gamefile::makeBackup;
using kestrane::gamefile::SaveRequest;
using kestrane::gamefile::SaveResult;
using kestrane::gamefile::saveValues;
using kestrane::gamefile::Storage;
using Status = kestrane::gamefile::SaveResult::Status;

// 2026-12-12 23:45:01.123 UTC.
const std::chrono::system_clock::time_point kTime =
    std::chrono::sys_days{std::chrono::year{2026} / 12 / 12} + std::chrono::hours{23}
    + std::chrono::minutes{45} + std::chrono::seconds{1} + std::chrono::milliseconds{123};

std::string nameOf(const std::filesystem::path &file) { return file.filename().string(); }

class BackupTest : public SaveFileTest {
protected:
    // A save of the request's values, with copies in the test's backup
    // folder or as `other` says.
    SaveResult saveFile(const std::filesystem::path &file) { return saveFile(file, storage); }
    SaveResult saveFile(const std::filesystem::path &file, const Storage &other)
    {
        return saveValues(file, request, other);
    }

    std::vector<std::filesystem::path> copies() const { return filesIn(backups); }

    TempDir data;
    std::filesystem::path backups = PrivateDataFolder::backups(data.path());
    Storage storage{.backupFolder = backups};
    SaveRequest request{.values = {1, 2, 3, 4}};
};

TEST_F(BackupTest, NameHoldsTheSaveTheTimeAndTheFolder)
{
    const auto save = dir / "slot 1.sav";
    const std::string name = backupName(save, kTime).string();
    EXPECT_TRUE(std::regex_match(name, std::regex("slot 1\\.sav 2026-12-12 23-45-01\\.123 [0-9a-f]{16}\\.bak")))
        << name;
    EXPECT_EQ(nameOf(backupName(save, kTime, 2)),
              "slot 1.sav 2026-12-12 23-45-01.123-2 " + name.substr(name.size() - 20));

    // The same folder however it is named; another folder, another tag.
    EXPECT_EQ(backupName(dir / "sub" / ".." / "slot 1.sav", kTime), backupName(save, kTime));
    EXPECT_NE(backupName(dir / "sub" / "slot 1.sav", kTime), backupName(save, kTime));
}

TEST_F(BackupTest, NameOfALongSaveStaysWithinTheSystemsLimit)
{
    // 254 bytes in UTF-8: "é" is two bytes there, one unit in UTF-16.
    std::u8string longName;
    for (int i = 0; i < 125; ++i)
        longName += u8"\u00E9";
    const auto save = dir.path() / (longName + u8".sav");
    const std::u8string name = backupName(save, kTime, 9999).u8string();
    EXPECT_LE(name.size(), 255U);
    EXPECT_TRUE(name.ends_with(u8".bak"));
    // The save's part of the name is a run of whole characters, as long as
    // fits: no "é" is cut in two, whatever the system's names are made of.
    const std::u8string part = name.substr(0, name.find(u8' '));
    EXPECT_GE(part.size(), 200U);
    EXPECT_TRUE(longName.starts_with(part)) << "a character was cut in two";
    EXPECT_EQ(part.size() % 2, 0U) << "a character was cut in two";
    // And the save itself can be written, its copy made.
    const Bytes original = patternBytes(kSaveSize);
    writeBytes(save, original);
    const SaveResult saved = saveFile(save);
    ASSERT_EQ(saved.status, Status::Done) << saved.failure->reason;
    ASSERT_EQ(copies().size(), 1U);
    EXPECT_EQ(readBytes(copies()[0]), original);
}

TEST_F(BackupTest, EverySaveFirstCopiesTheWholeFileAsItWas)
{
    const Bytes original = patternBytes(kSaveSize);
    const auto save = makeSave(original);

    // The copy is on disk, whole, before the save writes its first byte.
    FaultPlan plan;
    bool copiedFirst = false;
    plan.beforeWrite = [&] {
        if (plan.writes == 0)
            copiedFirst = copies().size() == 1 && readBytes(copies()[0]) == original;
    };
    const Storage watched{.backupFolder = backups, .wrapFile = faultsFor(save, plan)};
    ASSERT_EQ(saveFile(save, watched).status, Status::Done);
    EXPECT_TRUE(copiedFirst) << "no whole copy before the save wrote to the file";
    EXPECT_EQ(plan.writes, 3) << "the item count, the two health values and the armor";

    const auto made = copies();
    ASSERT_EQ(made.size(), 1U);
    EXPECT_EQ(readBytes(made[0]), original);
    EXPECT_TRUE(nameOf(made[0]).starts_with("slot 1.sav ")) << made[0];
    EXPECT_NE(readBytes(save), original);

    // The next save copies the file as the first save left it.
    const Bytes firstSaved = readBytes(save);
    request.items = CheckValue::Ticked;
    ASSERT_EQ(saveFile(save).status, Status::Done);
    const auto both = copies();
    ASSERT_EQ(both.size(), 2U);
    EXPECT_EQ(readBytes(both[0]), original);
    EXPECT_EQ(readBytes(both[1]), firstSaved);
}

// Two saves that would share their copies if the names of the copies did
// not tell them apart: the first one's only copy outlives any number of
// saves of the second, and the second does not take the first one's copy,
// of the very same bytes, for its own.
struct TwoSaves {
    const char *name;
    std::filesystem::path first;   // relative to the test's folder
    std::filesystem::path second;
};

void PrintTo(const TwoSaves &saves, std::ostream *out) { *out << saves.name; }

class TwoSavesTest : public BackupTest, public ::testing::WithParamInterface<TwoSaves> {};

TEST_P(TwoSavesTest, KeepTheirOwnCopies)
{
    const auto first = dir.path() / GetParam().first;
    const auto second = dir.path() / GetParam().second;
    std::filesystem::create_directories(first.parent_path());
    std::filesystem::create_directories(second.parent_path());
    const Bytes original = patternBytes(kSaveSize);
    writeBytes(first, original);
    writeBytes(second, original);

    ASSERT_EQ(saveFile(first).status, Status::Done);
    ASSERT_EQ(copies().size(), 1U);
    const auto firstCopy = copies()[0];
    ASSERT_EQ(saveFile(second).status, Status::Done);
    EXPECT_EQ(copies().size(), 2U) << "the second save's file as it was has no copy of its own";
    // 20 more saves of the second, each with other values: more than are kept.
    for (int i = 0; i < 20; ++i) {
        request.values[0] = static_cast<std::uint8_t>(i);
        ASSERT_EQ(saveFile(second).status, Status::Done);
    }

    EXPECT_TRUE(std::filesystem::exists(firstCopy)) << "the first save's only copy was deleted";
    EXPECT_EQ(readBytes(firstCopy), original);
    EXPECT_EQ(copies().size(), 21U) << "the first save's copy and 20 of the second";
}

const std::string kLongStart(220, 'x');

INSTANTIATE_TEST_SUITE_P(Saves, TwoSavesTest, ::testing::Values(
    TwoSaves{"SameNameInOtherFolders", "a/slot 1.sav", "b/slot 1.sav"},
    TwoSaves{"LongNamesThatBeginAlike", kLongStart + " first.sav", kLongStart + " second.sav"},
    TwoSaves{"ALongNameThatBeginsWithAnother",
             std::string(205, 'y'), std::string(205, 'y') + "z.sav"}),
    [](const ::testing::TestParamInfo<TwoSaves> &info) { return std::string(info.param.name); });

// Saving again with nothing changed makes no new copy: the newest copy
// holds those bytes already. Any other bytes, even of the same size, or
// bytes that only an older copy holds, make a new one.
TEST_F(BackupTest, ACopyIsMadeOnlyOfBytesTheNewestCopyDoesNotHold)
{
    const Bytes original = patternBytes(kSaveSize);
    const auto save = makeSave(original);
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(saveFile(save).status, Status::Done);
    // The original, and the file as the first save left it.
    ASSERT_EQ(copies().size(), 2U);

    request.values = {5, 6, 7, 8};
    ASSERT_EQ(saveFile(save).status, Status::Done);
    ASSERT_EQ(copies().size(), 2U) << "the file as the saves left it has a copy already";
    request.values = {1, 2, 3, 4};
    ASSERT_EQ(saveFile(save).status, Status::Done);
    EXPECT_EQ(copies().size(), 3U) << "same size, other bytes";
    ASSERT_EQ(saveFile(save).status, Status::Done);
    EXPECT_EQ(copies().size(), 4U) << "bytes that only an older copy holds";
}

// When the save then fails, the warning names the copy that holds the file
// as it was, whether or not that copy was made by this save.
TEST_F(BackupTest, AFailedSaveNamesTheNewestCopyWhenItMadeNone)
{
    const auto save = makeSave(patternBytes(kSaveSize));
    ASSERT_EQ(saveFile(save).status, Status::Done);
    ASSERT_EQ(saveFile(save).status, Status::Done);
    const auto before = copies();
    ASSERT_EQ(before.size(), 2U);
    const Bytes saved = readBytes(save);

    // Five bytes of the item block reach the file, and the put-back fails.
    request.items = CheckValue::Ticked;
    FaultPlan plan{.failingWrites = {{1, 5}, {2, 0}}};
    const Storage failing{.backupFolder = backups, .wrapFile = faultsFor(save, plan)};
    const SaveResult result = saveFile(save, failing);
    EXPECT_EQ(result.status, Status::Failed);

    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->kind, Failure::Kind::PartlyWritten);
    EXPECT_EQ(copies(), before);
    ASSERT_FALSE(result.failure->backupPath.empty());
    EXPECT_EQ(readBytes(result.failure->backupPath), saved);
}

// A newest copy that cannot be read is no proof that its bytes are there:
// a new copy is made.
TEST_F(BackupTest, ACopyThatCannotBeReadIsNotTakenForTheFile)
{
    const auto save = makeSave(patternBytes(kSaveSize));
    FaultPlan plan{.failsRead = [](const FaultPlan &, std::uint64_t, std::size_t) { return true; }};
    const Storage unreadable{.backupFolder = backups, .wrapFile = faultsFor(backups, plan)};
    ASSERT_EQ(saveFile(save, unreadable).status, Status::Done);
    ASSERT_EQ(saveFile(save, unreadable).status, Status::Done);
    ASSERT_EQ(saveFile(save, unreadable).status, Status::Done);
    EXPECT_GE(plan.reads, 1);
    EXPECT_EQ(copies().size(), 3U);
}

// The save's own bytes cannot be read for the copy: no copy, no save.
TEST_F(BackupTest, ASaveThatCannotBeReadForItsCopyIsRefused)
{
    const Bytes original = patternBytes(kSaveSize);
    const auto save = makeSave(original);
    FaultPlan plan{.failsRead = [](const FaultPlan &, std::uint64_t, std::size_t size) {
        return size == kSaveSize;  // the whole file
    }};
    const Storage failing{.backupFolder = backups, .wrapFile = faultsFor(save, plan)};

    const SaveResult result = saveFile(save, failing);
    EXPECT_EQ(result.status, Status::Failed);

    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->kind, Failure::Kind::FileUnusable);
    EXPECT_EQ(result.failure->reason, plan.error.message());
    EXPECT_EQ(plan.writes, 0);
    EXPECT_EQ(readBytes(save), original);
    EXPECT_TRUE(copies().empty());
}

#ifndef _WIN32
unsigned modeOf(const std::filesystem::path &path)
{
    return static_cast<unsigned>(std::filesystem::status(path).permissions())
        & static_cast<unsigned>(std::filesystem::perms::mask);
}

// A save is private, and so are its copies: made under the usual umask
// (022), a copy may be read by its owner alone, and the folders made for
// it are closed to others. A backup folder that an earlier version left
// open is closed; a folder above it that was there already is not touched.
TEST_F(BackupTest, CopiesAndTheirFoldersAreTheUsersAlone)
{
    const mode_t umask = ::umask(022);
    const auto save = makeSave(patternBytes(kSaveSize));
    ASSERT_FALSE(std::filesystem::exists(backups.parent_path()));
    ASSERT_EQ(saveFile(save).status, Status::Done);
    ASSERT_EQ(copies().size(), 1U);
    EXPECT_EQ(modeOf(copies()[0]), 0600U);
    EXPECT_EQ(modeOf(backups), 0700U);
    EXPECT_EQ(modeOf(backups.parent_path()), 0700U);

    const TempDir other;
    const auto open = PrivateDataFolder::backups(other.path());
    std::filesystem::create_directories(open);
    std::filesystem::permissions(open.parent_path(), std::filesystem::perms(0755));
    std::filesystem::permissions(open, std::filesystem::perms(0755));
    const Storage elsewhere{.backupFolder = open};
    ASSERT_EQ(saveFile(save, elsewhere).status, Status::Done);
    EXPECT_EQ(modeOf(open), 0700U);
    EXPECT_EQ(modeOf(open.parent_path()), 0755U);
    ASSERT_EQ(filesIn(open).size(), 1U);
    EXPECT_EQ(modeOf(filesIn(open)[0]), 0600U);
    ::umask(umask);
}
#endif

#ifdef _WIN32
// Windows takes names regardless of letter case: the same folder, however
// its letters are typed, keeps one set of copies.
TEST_F(BackupTest, TheSameFolderInOtherLettersIsOneSet)
{
    std::wstring upper = dir.path().native();
    std::wstring lower = upper;
    for (auto &c : upper)
        c = static_cast<wchar_t>(std::towupper(c));
    for (auto &c : lower)
        c = static_cast<wchar_t>(std::towlower(c));
    const std::filesystem::path save = dir.path() / "Slot 1.sav";
    EXPECT_EQ(backupName(std::filesystem::path(upper) / "Slot 1.sav", kTime),
              backupName(save, kTime));
    EXPECT_EQ(backupName(std::filesystem::path(lower) / "Slot 1.sav", kTime),
              backupName(save, kTime));
    EXPECT_NE(backupName(dir.path() / "other" / "Slot 1.sav", kTime), backupName(save, kTime));

    // And the newest copy made through one spelling is found through the other.
    writeBytes(save, patternBytes(kSaveSize));
    ASSERT_EQ(saveFile(std::filesystem::path(upper) / "Slot 1.sav").status, Status::Done);
    ASSERT_EQ(saveFile(std::filesystem::path(lower) / "Slot 1.sav").status, Status::Done);
    ASSERT_EQ(saveFile(save).status, Status::Done);
    EXPECT_EQ(copies().size(), 2U);
}

// Earlier versions tagged a copy with the hash of the folder as it was
// typed: those copies still count as the save's, and are pruned with it.
TEST_F(BackupTest, CopiesTaggedWithTheFolderAsTypedStillCount)
{
    const auto save = makeSave(patternBytes(kSaveSize), "Slot 1.sav");
    std::wstring extended;
    ASSERT_FALSE(kestrane::system::extendedPath(save.native(), extended));
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a-64 of the UTF-16LE bytes
    const std::wstring folder = std::filesystem::path(extended).parent_path().native();
    for (const wchar_t unit : folder) {
        for (const unsigned byte : {unit & 0xFFU, (unit >> 8) & 0xFFU}) {
            hash ^= byte;
            hash *= 1099511628211ULL;
        }
    }
    char tag[17];
    std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(hash));
    ASSERT_NE(nameOf(backupName(save, kTime)).substr(35, 16), tag) << "the folder has no capitals";
    std::filesystem::create_directories(backups);
    for (int i = 0; i < 25; ++i) {
        const auto name = nameOf(backupName(save, kTime - std::chrono::hours{i + 1}));
        writeBytes(backups / (name.substr(0, 35) + tag + ".bak"), {static_cast<std::uint8_t>(i)});
    }

    ASSERT_EQ(saveFile(save).status, Status::Done);
    EXPECT_EQ(copies().size(), 20U);
}
#endif

TEST_F(BackupTest, AnExistingCopyIsNeverWrittenOver)
{
    const auto save = dir / "slot 1.sav";
    std::filesystem::create_directories(backups);
    const auto taken = backups / backupName(save, kTime);
    writeBytes(taken, {1, 2, 3});

    const Bytes contents = patternBytes(100);
    std::filesystem::path copy;
    ASSERT_FALSE(makeBackup(contents, save, backups, kTime, {}, copy));
    EXPECT_EQ(copy, backups / backupName(save, kTime, 1));
    EXPECT_EQ(readBytes(copy), contents);
    EXPECT_EQ(readBytes(taken), (Bytes{1, 2, 3}));

    const Bytes other = patternBytes(101);
    std::filesystem::path third;
    ASSERT_FALSE(makeBackup(other, save, backups, kTime, {}, third));
    EXPECT_EQ(third, backups / backupName(save, kTime, 2));
    EXPECT_EQ(readBytes(third), other);
}

// The 20 newest copies of a save are kept, however many saves there were;
// the copy just made is always one of them, even when older copies carry
// later times because the clock was put back.
struct Pruning {
    const char *name;
    int year;  // of the copies there before the save
    std::size_t earlierKept;  // how many of those are kept: the newest ones
};

void PrintTo(const Pruning &pruning, std::ostream *out) { *out << pruning.name; }

class PruningTest : public BackupTest, public ::testing::WithParamInterface<Pruning> {};

TEST_P(PruningTest, KeepsTheNewestCopiesAndNothingElseIsTouched)
{
    const Bytes original = patternBytes(kSaveSize);
    const auto save = makeSave(original);
    std::filesystem::create_directories(backups);
    std::vector<std::filesystem::path> earlier;
    for (int i = 0; i < 25; ++i) {
        const auto time = std::chrono::sys_days{std::chrono::year{GetParam().year} / 1 / 1}
            + std::chrono::minutes{i};
        earlier.push_back(backups / backupName(save, time));
        writeBytes(earlier.back(), {static_cast<std::uint8_t>(i)});
    }
    // Copies of other saves: another name, the same name in another folder,
    // and a file that only looks like a copy.
    const std::vector<std::filesystem::path> others{
        backups / backupName(dir / "slot 2.sav", kTime),
        backups / backupName(dir / "elsewhere" / "slot 1.sav", kTime),
        backups / (nameOf(backupName(save, kTime)) + ".txt"),
    };
    for (const auto &other : others)
        writeBytes(other, {9});
    // A folder named like the oldest copy of all is no copy.
    const auto folder =
        backups / backupName(save, std::chrono::sys_days{std::chrono::year{1990} / 1 / 1});
    std::filesystem::create_directory(folder);

    ASSERT_EQ(saveFile(save).status, Status::Done);

    for (const auto &other : others)
        EXPECT_TRUE(std::filesystem::exists(other)) << other;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    std::size_t kept = 0;
    for (std::size_t i = 0; i < earlier.size(); ++i) {
        const bool newest = i >= earlier.size() - GetParam().earlierKept;
        EXPECT_EQ(std::filesystem::exists(earlier[i]), newest) << earlier[i];
        kept += std::filesystem::exists(earlier[i]) ? 1 : 0;
    }
    EXPECT_EQ(kept, GetParam().earlierKept);
    EXPECT_EQ(copies().size(), 20 + others.size() + 1);  // and the folder
    bool madeNow = false;
    for (const auto &copy : copies())
        madeNow = madeNow || (copy != folder && readBytes(copy) == original);
    EXPECT_TRUE(madeNow) << "the copy of this save was deleted";
}

INSTANTIATE_TEST_SUITE_P(Copies, PruningTest, ::testing::Values(
    Pruning{"Older", 2001, 19},
    Pruning{"FromALaterClock", 2099, 19}),
    [](const ::testing::TestParamInfo<Pruning> &info) { return std::string(info.param.name); });

// A save that fails deletes no copy: the older ones may be all that is
// left of the file as it was.
TEST_F(BackupTest, AFailedSaveDeletesNoCopy)
{
    const auto save = makeSave(patternBytes(kSaveSize));
    std::filesystem::create_directories(backups);
    for (int i = 0; i < 25; ++i) {
        writeBytes(backups / backupName(save, kTime - std::chrono::hours{i}),
                   {static_cast<std::uint8_t>(i)});
    }
    FaultPlan plan{.failingWrites = {{1, 0}}};
    const Storage failing{.backupFolder = backups, .wrapFile = faultsFor(save, plan)};

    EXPECT_EQ(saveFile(save, failing).status, Status::Failed);
    EXPECT_EQ(copies().size(), 26U) << "the 25 there before and the one just made";
}

TEST_F(BackupTest, LargeFilesAreSavedWithoutACopy)
{
    const auto save = dir / "large.sav";
    writeBytes(save, patternBytes(kSaveSize));
    std::filesystem::resize_file(save, kBackupSizeLimit + 1);

    ASSERT_EQ(saveFile(save).status, Status::Done);
    EXPECT_TRUE(copies().empty());
    EXPECT_EQ(std::filesystem::file_size(save), kBackupSizeLimit + 1);
    EXPECT_EQ(at(readHead(save, kSaveSize), 7117), 4);
}

// When no copy can be made, the save does not start: the user is told which
// folder failed and why, the file is as it was, and no part of a copy is
// left behind.
struct BrokenBackup {
    const char *name;
    FaultPlan plan;
};

void PrintTo(const BrokenBackup &broken, std::ostream *out) { *out << broken.name; }

class BrokenBackupTest : public BackupTest, public ::testing::WithParamInterface<BrokenBackup> {};

TEST_P(BrokenBackupTest, RefusesTheSaveAndLeavesNothingBehind)
{
    const Bytes original = patternBytes(kSaveSize);
    const auto save = makeSave(original);
    FaultPlan plan = GetParam().plan;
    const Storage failing{.backupFolder = backups, .wrapFile = faultsFor(backups, plan)};

    const SaveResult result = saveFile(save, failing);
    EXPECT_EQ(result.status, Status::Failed);

    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->kind, Failure::Kind::BackupFailed);
    EXPECT_EQ(result.failure->backupPath, backups);
    EXPECT_EQ(result.failure->reason, plan.error.message());
    EXPECT_EQ(readBytes(save), original);
    EXPECT_TRUE(copies().empty()) << copies().front();
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenBackupTest, ::testing::Values(
    BrokenBackup{"DiskFullHalfway",
                 FaultPlan{.failingWrites = {{1, kSaveSize / 2}},
                           .error = std::make_error_code(std::errc::no_space_on_device)}},
    BrokenBackup{"FlushFails", FaultPlan{.failingSyncs = {1}}}),
    [](const ::testing::TestParamInfo<BrokenBackup> &info) { return std::string(info.param.name); });

TEST_F(BackupTest, AFolderThatCannotBeMadeRefusesTheSave)
{
    const Bytes original = patternBytes(kSaveSize);
    const auto save = makeSave(original);
    writeBytes(data / "file", {0});
    const auto impossible = data / "file" / "backups";
    const Storage blocked{.backupFolder = impossible};

    const SaveResult result = saveFile(save, blocked);
    EXPECT_EQ(result.status, Status::Failed);

    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->kind, Failure::Kind::BackupFailed);
    EXPECT_EQ(result.failure->backupPath, impossible);
    EXPECT_FALSE(result.failure->reason.empty());
    EXPECT_EQ(readBytes(save), original);
}

// The program keeps its copies in the user's data folder, as the system
// names it.
class DataFolderTest : public BackupTest {
protected:
    ~DataFolderTest() override { PrivateDataFolder::set(kDataFolder.path()); }
};

TEST_F(DataFolderTest, CopiesGoToTheDataFolderTheSystemNames)
{
    PrivateDataFolder::set(data.path());
    EXPECT_EQ(defaultBackupFolder(), backups);

    const Bytes original = patternBytes(kSaveSize);
    const auto save = makeSave(original);
    const Storage plain;
    ASSERT_EQ(saveFile(save, plain).status, Status::Done);
    ASSERT_EQ(copies().size(), 1U);
    EXPECT_EQ(readBytes(copies()[0]), original);
}

#ifdef _WIN32
// Without an absolute LOCALAPPDATA, the copies go to the folder Windows
// knows as the local application data folder.
TEST_F(DataFolderTest, WithoutLocalAppDataTheKnownFolderIsUsed)
{
    for (const wchar_t *value : {static_cast<const wchar_t *>(nullptr), L"relative\\data"}) {
        ::SetEnvironmentVariableW(L"LOCALAPPDATA", value);
        const auto folder = defaultBackupFolder();
        EXPECT_TRUE(folder.is_absolute()) << folder;
        EXPECT_TRUE(folder.native().ends_with(L"\\kestrane4-editor\\backups")) << folder;
        EXPECT_NE(folder, backups);
    }
}
#else
// XDG_DATA_HOME counts only when it is an absolute path; otherwise the
// copies go under the home folder.
class HomeFolderTest : public DataFolderTest {
protected:
    HomeFolderTest()
    {
        if (const char *home = std::getenv("HOME"))
            m_home = home;
        ::setenv("HOME", data.path().c_str(), 1);
    }
    ~HomeFolderTest() override
    {
        if (m_home)
            ::setenv("HOME", m_home->c_str(), 1);
        else
            ::unsetenv("HOME");
    }

private:
    std::optional<std::string> m_home;
};

TEST_F(HomeFolderTest, WithoutAnAbsoluteDataHomeCopiesGoUnderHome)
{
    const auto expected = data.path() / ".local" / "share" / "kestrane4-editor" / "backups";
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultBackupFolder(), expected);
    ::setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(defaultBackupFolder(), expected);
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(defaultBackupFolder(), expected);
}
#endif

}  // namespace
