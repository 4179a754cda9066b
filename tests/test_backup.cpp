// The copy made before every save: where it goes, what it is called, what
// it holds, how many are kept, and that no copy means no save.
#include "gamefile/backup.h"
#include "gamefile/savefile.h"
#include "system/names.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

#include <cstdio>

#ifdef _WIN32
#include "system/windowsfiles.h"

#include <cwctype>
#else
#include "system/datafolder_posix.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace kestrane::testing;
using kestrane::gamefile::CheckValue;
using kestrane::gamefile::defaultBackupFolder;
using kestrane::gamefile::Failure;
using kestrane::gamefile::kBackupSizeLimit;
using kestrane::gamefile::kBackupsKept;
using kestrane::gamefile::pruneBackups;
using kestrane::gamefile::SaveRequest;
using kestrane::gamefile::SaveResult;
using kestrane::gamefile::saveValues;
using kestrane::gamefile::FileAccess;
using Status = kestrane::gamefile::SaveResult::Status;

// The copies' names, as the fixtures take them.
std::filesystem::path backupName(const std::filesystem::path &save, std::uint64_t counter,
                                 std::chrono::system_clock::time_point time)
{
    return toPath(kestrane::gamefile::backupName(save, counter, time));
}

std::error_code makeBackup(std::span<const std::uint8_t> contents, const std::filesystem::path &save,
                           const std::filesystem::path &folder,
                           std::chrono::system_clock::time_point time,
                           const kestrane::system::FileWrapper &wrap, std::filesystem::path &copy)
{
    kestrane::system::FileName made;
    const std::error_code error =
        kestrane::gamefile::makeBackup(contents, save, folder, time, wrap, made);
    copy = toPath(made);
    return error;
}

// 2026-12-12 23:45:01.123 UTC.
const std::chrono::system_clock::time_point kTime =
    std::chrono::sys_days{std::chrono::year{2026} / 12 / 12} + std::chrono::hours{23}
    + std::chrono::minutes{45} + std::chrono::seconds{1} + std::chrono::milliseconds{123};

std::string nameOf(const std::filesystem::path &file) { return file.filename().string(); }

// Makes `link` a link to the folder `target`.
std::error_code linkFolder(const std::filesystem::path &target, const std::filesystem::path &link)
{
#ifdef _WIN32
    // As a user who is not an administrator may make them (0x2).
    if (::CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | 0x2))
        return {};
    return {static_cast<int>(::GetLastError()), std::system_category()};
#else
    std::error_code error;
    std::filesystem::create_directory_symlink(target, link, error);
    return error;
#endif
}

// The save's tag, as its copies' names hold it.
std::string tagOf(const std::filesystem::path &save)
{
    const std::string name = nameOf(backupName(save, 1, kTime));
    return name.substr(nameOf(save).size() + 1, 16);
}

// How many of `files` are copies numbered `number`, of whichever save.
std::size_t numbered(const std::vector<std::filesystem::path> &files, std::uint64_t number)
{
    char text[32];
    std::snprintf(text, sizeof text, " %04llu ", static_cast<unsigned long long>(number));
    return static_cast<std::size_t>(std::count_if(files.begin(), files.end(), [&](const auto &file) {
        return nameOf(file).find(text) != std::string::npos;
    }));
}

// The name earlier versions gave the `n`th copy of `save` made within the
// millisecond of `time` (UTC), with the save's tag or another.
std::filesystem::path earlierName(const std::filesystem::path &save,
                                  std::chrono::system_clock::time_point time, int n = 0,
                                  std::string tag = {})
{
    using namespace std::chrono;
    const auto milliseconds = floor<std::chrono::milliseconds>(time);
    const auto day = floor<days>(milliseconds);
    const year_month_day date{day};
    const hh_mm_ss clock{milliseconds - day};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d-%02d-%02d.%03d",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()),
                  static_cast<int>(clock.subseconds().count()));
    std::string name = nameOf(save) + " " + text;
    if (n > 0)
        name += "-" + std::to_string(n);
    return name + " " + (tag.empty() ? tagOf(save) : tag) + ".bak";
}

class BackupTest : public SaveFileTest {
protected:
    // A save of the request's values, with copies in the test's backup
    // folder or as `other` says.
    SaveResult saveFile(const std::filesystem::path &file) { return saveFile(file, access); }
    SaveResult saveFile(const std::filesystem::path &file, const FileAccess &other)
    {
        return saveValues(file, request, other);
    }

    std::vector<std::filesystem::path> copies() const { return filesIn(backups); }

    TempDir data;
    std::filesystem::path backups = PrivateDataFolder::backups(data.path());
    FileAccess access{.backupFolder = backups};
    SaveRequest request{.values = {1, 2, 3, 4}};
};

TEST_F(BackupTest, NameHoldsTheSaveTheFolderTheNumberAndTheTime)
{
    const auto save = dir / "slot 1.sav";
    const TimeZone utc("UTC0");
    const std::string name = backupName(save, 21, kTime).string();
    EXPECT_TRUE(std::regex_match(name, std::regex("slot 1\\.sav [0-9a-f]{16} 0021 2026-12-12 23-45-01\\.bak")))
        << name;
    EXPECT_EQ(nameOf(backupName(save, 123456, kTime)),
              name.substr(0, 28) + "123456 2026-12-12 23-45-01.bak");
    {
        // The time as the user's clock shows it.
        const TimeZone ahead("XYZ-3");
        EXPECT_EQ(nameOf(backupName(save, 21, kTime)), name.substr(0, 33) + "2026-12-13 02-45-01.bak");
    }

    // The same folder however it is named; another folder, another tag.
    EXPECT_EQ(backupName(dir / "sub" / ".." / "slot 1.sav", 1, kTime), backupName(save, 1, kTime));
    EXPECT_NE(backupName(dir / "sub" / "slot 1.sav", 1, kTime), backupName(save, 1, kTime));
}

TEST_F(BackupTest, NameOfALongSaveStaysWithinTheSystemsLimit)
{
    // 254 bytes in UTF-8: "é" is two bytes there, one unit in UTF-16.
    std::u8string longName;
    for (int i = 0; i < 125; ++i)
        longName += u8"\u00E9";
    const auto save = dir.path() / (longName + u8".sav");
    const std::u8string name = backupName(save, 99'999'999, kTime).u8string();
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
    ASSERT_EQ(saveFile(save).status, Status::Done);
    ASSERT_EQ(copies().size(), 1U);
    EXPECT_EQ(readBytes(copies()[0]), original);
}

// Whether `text` is well-formed UTF-8: each character in its shortest
// form, no halves of surrogate pairs, nothing past U+10FFFF.
bool validUtf8(std::u8string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2
            : lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto unit = static_cast<unsigned char>(text[i + k]);
            if ((unit & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (unit & 0x3F);
        }
        const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < shortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// A long save name of characters of two, three or four bytes in UTF-8,
// after `lead` ASCII letters, so that the cut falls at every place within a
// character: the copy's name keeps whole characters, as many as fit, and
// stays within 255 bytes, and the copy is made.
struct LongName {
    std::string name;
    std::u8string character;
    std::size_t lead;
};

void PrintTo(const LongName &name, std::ostream *out) { *out << name.name; }

class LongNameTest : public BackupTest, public ::testing::WithParamInterface<LongName> {};

TEST_P(LongNameTest, IsCutBetweenCharacters)
{
    const std::u8string &character = GetParam().character;
    std::u8string saveName(GetParam().lead, u8'a');
    while (saveName.size() < 240)
        saveName += character;
    saveName += u8".sav";
    const auto save = dir.path() / saveName;

    // The highest number a copy is given, eight digits.
    const std::filesystem::path copyName = backupName(save, 99'999'999, kTime);
#ifdef _WIN32
    const std::wstring &units = copyName.native();
    for (std::size_t i = 0; i < units.size(); ++i) {
        const bool high = units[i] >= 0xD800 && units[i] <= 0xDBFF;
        const bool low = units[i] >= 0xDC00 && units[i] <= 0xDFFF;
        ASSERT_FALSE(low) << "half a character at " << i;
        if (high) {
            ASSERT_TRUE(i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
                << "half a character at " << i;
            ++i;
        }
    }
#endif
    const std::u8string name = copyName.u8string();
    EXPECT_TRUE(validUtf8(name));
    EXPECT_LE(name.size(), 255U);
    EXPECT_GT(name.size() + character.size(), 255U) << "a character more would have fit";
    const std::u8string part = name.substr(0, name.find(u8' '));
    EXPECT_TRUE(saveName.starts_with(part));
    EXPECT_EQ((part.size() - GetParam().lead) % character.size(), 0U) << "a character was cut";

    const Bytes original = patternBytes(kSaveSize);
    writeBytes(save, original);
    ASSERT_EQ(saveFile(save).status, Status::Done);
    ASSERT_EQ(copies().size(), 1U);
    EXPECT_EQ(readBytes(copies()[0]), original);
    EXPECT_TRUE(validUtf8(copies()[0].filename().u8string()));
}

std::vector<LongName> longNames()
{
    // "é" U+00E9, "あ" U+3042, "😀" U+1F600.
    const std::pair<const char *, std::u8string> characters[] = {
        {"U00E9", u8"\u00E9"}, {"U3042", u8"\u3042"}, {"U1F600", u8"\U0001F600"}};
    std::vector<LongName> names;
    for (const auto &[code, character] : characters) {
        for (std::size_t lead = 0; lead < character.size(); ++lead)
            names.push_back({std::string(code) + "After" + std::to_string(lead), character, lead});
    }
    return names;
}

INSTANTIATE_TEST_SUITE_P(Characters, LongNameTest, ::testing::ValuesIn(longNames()),
    [](const ::testing::TestParamInfo<LongName> &info) { return info.param.name; });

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
    const FileAccess watchedStorage{.backupFolder = backups, .wrapFile = faultsFor(save, plan)};
    ASSERT_EQ(saveFile(save, watchedStorage).status, Status::Done);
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
    // A folder link made first, and the folder it leads to; none if empty.
    std::filesystem::path link{};
    std::filesystem::path linked{};
};

void PrintTo(const TwoSaves &saves, std::ostream *out) { *out << saves.name; }

class TwoSavesTest : public BackupTest, public ::testing::WithParamInterface<TwoSaves> {};

TEST_P(TwoSavesTest, KeepTheirOwnCopies)
{
    const auto first = dir.path() / GetParam().first;
    const auto second = dir.path() / GetParam().second;
    if (!GetParam().link.empty()) {
#ifdef _WIN32
        GTEST_SKIP() << "Windows takes \"..\" out of a name before it follows a link";
#endif
        std::filesystem::create_directories(dir.path() / GetParam().linked);
        if (const std::error_code error =
                linkFolder(dir.path() / GetParam().linked, dir.path() / GetParam().link))
            GTEST_SKIP() << "no folder links here: " << error.message();
    }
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
             std::string(205, 'y'), std::string(205, 'y') + "z.sav"},
    // "current" leads to "games/kestrane": "current/.." is "games", as the
    // system opens it, and not the test's folder, as the name reads.
    TwoSaves{"DotsAfterAFolderLink", "slot 1.sav", std::filesystem::path("current") / ".." / "slot 1.sav",
             "current", std::filesystem::path("games") / "kestrane"}),
    [](const ::testing::TestParamInfo<TwoSaves> &info) { return std::string(info.param.name); });

// A folder reached through a link is the folder it leads to: one set of
// copies, however the save is named.
TEST_F(BackupTest, TheSameFolderThroughALinkIsOneSet)
{
    const auto real = dir.path() / "games" / "kestrane";
    std::filesystem::create_directories(real);
    if (const std::error_code error = linkFolder(real, dir.path() / "current"))
        GTEST_SKIP() << "no folder links here: " << error.message();
    writeBytes(real / "slot 1.sav", patternBytes(kSaveSize));
    if (!std::filesystem::exists(dir / "current" / "slot 1.sav"))
        GTEST_SKIP() << "folder links are made here, but not followed";  // Wine 8

    EXPECT_EQ(backupName(dir / "current" / "slot 1.sav", 1, kTime),
              backupName(real / "slot 1.sav", 1, kTime));
    EXPECT_NE(backupName(dir / "current" / "slot 1.sav", 1, kTime),
              backupName(dir / "slot 1.sav", 1, kTime));
    // The file as it was, and as the first save left it: the third save
    // finds that one the newest copy, through either name.
    ASSERT_EQ(saveFile(dir / "current" / "slot 1.sav").status, Status::Done)
       ;
    ASSERT_EQ(saveFile(real / "slot 1.sav").status, Status::Done);
    ASSERT_EQ(saveFile(dir / "current" / "slot 1.sav").status, Status::Done);
    EXPECT_EQ(copies().size(), 2U);
}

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
    const FileAccess failingStorage{.backupFolder = backups, .wrapFile = faultsFor(save, plan)};
    const SaveResult failed = saveFile(save, failingStorage);
    EXPECT_EQ(failed.status, Status::Failed);

    ASSERT_TRUE(failed.failure.has_value());
    EXPECT_EQ(failed.failure->kind, Failure::Kind::PartlyWritten);
    EXPECT_EQ(copies(), before);
    ASSERT_FALSE(failed.failure->backupPath.empty());
    EXPECT_EQ(readBytes(toPath(failed.failure->backupPath)), saved);
}

// A newest copy that cannot be read is no proof that its bytes are there:
// a new copy is made.
TEST_F(BackupTest, ACopyThatCannotBeReadIsNotTakenForTheFile)
{
    const auto save = makeSave(patternBytes(kSaveSize));
    FaultPlan plan{.failsRead = [](const FaultPlan &, std::uint64_t, std::size_t) { return true; }};
    const FileAccess unreadableStorage{.backupFolder = backups, .wrapFile = faultsFor(backups, plan)};
    ASSERT_EQ(saveFile(save, unreadableStorage).status, Status::Done);
    ASSERT_EQ(saveFile(save, unreadableStorage).status, Status::Done);
    ASSERT_EQ(saveFile(save, unreadableStorage).status, Status::Done);
    EXPECT_GE(plan.reads, 1);
    EXPECT_EQ(copies().size(), 3U);
}

// A newest copy that holds the save's bytes and more, or only some of
// them, is not the save: a new copy is made.
TEST_F(BackupTest, ANewestCopyOfAnotherLengthIsNotTakenForTheFile)
{
    const Bytes original = patternBytes(kSaveSize);
    const auto save = makeSave(original);
    std::filesystem::create_directories(backups);
    Bytes longer = original;
    longer.push_back(0);
    writeBytes(backups / backupName(save, 5, kTime), longer);
    ASSERT_EQ(saveFile(save).status, Status::Done);
    ASSERT_EQ(copies().size(), 2U) << "the longer copy was taken for the file";
    const std::string sixth = nameOf(save) + " " + tagOf(save) + " 0006 ";
    EXPECT_TRUE(nameOf(copies()[0]).starts_with(sixth) || nameOf(copies()[1]).starts_with(sixth))
        << "the new copy is not numbered after the newest";

    const Bytes firstSaved = readBytes(save);
    writeBytes(backups / backupName(save, 7, kTime), Bytes(firstSaved.begin(), firstSaved.end() - 1));
    request.values = {5, 6, 7, 8};
    ASSERT_EQ(saveFile(save).status, Status::Done);
    ASSERT_EQ(copies().size(), 4U) << "the shorter copy was taken for the file";
    std::size_t holdingIt = 0;
    for (const auto &copy : copies())
        holdingIt += readBytes(copy) == original || readBytes(copy) == firstSaved ? 1 : 0;
    EXPECT_EQ(holdingIt, 2U);
}

// The save's own bytes cannot be read for the copy: no copy, no save.
TEST_F(BackupTest, ASaveThatCannotBeReadForItsCopyIsRefused)
{
    const Bytes original = patternBytes(kSaveSize);
    const auto save = makeSave(original);
    FaultPlan plan{.failsRead = [](const FaultPlan &, std::uint64_t, std::size_t size) {
        return size == kSaveSize;  // the whole file
    }};
    const FileAccess failingStorage{.backupFolder = backups, .wrapFile = faultsFor(save, plan)};

    const SaveResult failed = saveFile(save, failingStorage);
    EXPECT_EQ(failed.status, Status::Failed);

    ASSERT_TRUE(failed.failure.has_value());
    EXPECT_EQ(failed.failure->kind, Failure::Kind::FileUnusable);
    EXPECT_EQ(failed.failure->reason, plan.error.message());
    EXPECT_EQ(plan.writes, 0);
    EXPECT_EQ(readBytes(save), original);
    EXPECT_TRUE(copies().empty());
}

// The save is cut short after it was opened: the read for its copy stops
// at the end, and that is a failure that names the file, not a copy of a
// part of it.
TEST_F(BackupTest, ASaveCutShortWhileItIsReadIsRefused)
{
    const Bytes original = patternBytes(kSaveSize);
    const auto save = makeSave(original);
    FaultPlan plan{.failsRead = [&](const FaultPlan &, std::uint64_t, std::size_t size) {
        if (size == kSaveSize)  // the whole file, for its copy
            resizeFile(save, kSaveSize - 100);
        return false;
    }};
    const FileAccess shrinkingStorage{.backupFolder = backups, .wrapFile = faultsFor(save, plan)};

    const SaveResult failed = saveFile(save, shrinkingStorage);
    EXPECT_EQ(failed.status, Status::Failed);

    ASSERT_TRUE(failed.failure.has_value());
    EXPECT_EQ(failed.failure->kind, Failure::Kind::FileUnusable);
    EXPECT_EQ(failed.failure->fileName, save);
    EXPECT_EQ(failed.failure->error, kestrane::system::FileError::UnexpectedEnd);
    EXPECT_EQ(failed.failure->reason, "Unexpected end of file");
    EXPECT_EQ(plan.writes, 0);
    EXPECT_EQ(readBytes(save), Bytes(original.begin(), original.end() - 100));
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
// it are closed to others.
TEST_F(BackupTest, CopiesAndTheirFoldersAreTheUsersAlone)
{
    const mode_t umask = ::umask(022);
    const auto save = makeSave(patternBytes(kSaveSize));
    ASSERT_FALSE(std::filesystem::exists(backups.parent_path()));
    ASSERT_EQ(saveFile(save).status, Status::Done);
    ::umask(umask);
    ASSERT_EQ(copies().size(), 1U);
    EXPECT_EQ(modeOf(copies()[0]), 0600U);
    EXPECT_EQ(modeOf(backups), 0700U);
    EXPECT_EQ(modeOf(backups.parent_path()), 0700U);
}

// A backup folder that an earlier version, or the user, left open to the
// group or to others is closed; a folder above it that was there already
// is not touched.
class OpenFolderTest : public BackupTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(OpenFolderTest, IsClosedToEveryoneElse)
{
    const auto save = makeSave(patternBytes(kSaveSize));
    std::filesystem::create_directories(backups);
    std::filesystem::permissions(backups.parent_path(), std::filesystem::perms(0755));
    std::filesystem::permissions(backups, std::filesystem::perms(GetParam()));
    ASSERT_EQ(saveFile(save).status, Status::Done);
    EXPECT_EQ(modeOf(backups), 0700U);
    EXPECT_EQ(modeOf(backups.parent_path()), 0755U);
    ASSERT_EQ(copies().size(), 1U);
    EXPECT_EQ(modeOf(copies()[0]), 0600U);
}

INSTANTIATE_TEST_SUITE_P(Modes, OpenFolderTest, ::testing::Values(0755U, 0750U, 0770U, 0777U, 0705U),
    [](const ::testing::TestParamInfo<unsigned> &info) {
        char mode[32];
        std::snprintf(mode, sizeof mode, "Mode%04o", info.param);
        return std::string(mode);
    });

// A backup folder that is a link, or another user's, and a folder above it
// that is a link, another user's, or open to writes by others, could send
// the copies where others read them, or let others take them away. The
// save is refused and says so; nothing is made or written through them.
struct UnsafeFolder {
    const char *name;
    // Makes the folders unsafe; `elsewhere` is a folder of the user's own
    // that links lead to. False when this user cannot make it so.
    std::function<bool(const std::filesystem::path &backups, const std::filesystem::path &elsewhere)>
        make;
};

void PrintTo(const UnsafeFolder &folder, std::ostream *out) { *out << folder.name; }

class UnsafeFolderTest : public BackupTest, public ::testing::WithParamInterface<UnsafeFolder> {};

TEST_P(UnsafeFolderTest, RefusesTheSaveAndSaysWhy)
{
    const Bytes original = patternBytes(kSaveSize);
    const auto save = makeSave(original);
    const TempDir elsewhere;
    if (!GetParam().make(backups, elsewhere.path()))
        GTEST_SKIP() << "only the superuser can give a folder to another user";

    const SaveResult failed = saveFile(save);
    EXPECT_EQ(failed.status, Status::Failed);

    ASSERT_TRUE(failed.failure.has_value());
    EXPECT_EQ(failed.failure->kind, Failure::Kind::BackupFailed);
    EXPECT_EQ(failed.failure->backupPath, backups);
    EXPECT_EQ(failed.failure->error, kestrane::system::FileError::UnsafeFolder);
    EXPECT_EQ(failed.failure->reason, "The folder, or the one that holds it, is a link, belongs "
                                        "to another user, or others can change it");
    EXPECT_EQ(readBytes(save), original);
    EXPECT_TRUE(filesIn(elsewhere.path()).empty()) << filesIn(elsewhere.path()).front();
    std::error_code ignored;
    if (std::filesystem::is_directory(backups, ignored)) {
        EXPECT_TRUE(copies().empty());
    }
}

bool linkTo(const std::filesystem::path &link, const std::filesystem::path &folder)
{
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_directory_symlink(folder, link);
    return true;
}

bool giveAway(const std::filesystem::path &folder)
{
    std::filesystem::create_directories(folder);
    return ::geteuid() == 0 && ::chown(folder.c_str(), 65534, 65534) == 0;
}

bool openTo(const std::filesystem::path &folder, unsigned mode)
{
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms(mode));
    return true;
}

INSTANTIATE_TEST_SUITE_P(Folders, UnsafeFolderTest, ::testing::Values(
    UnsafeFolder{"BackupFolderIsALink",
                 [](const auto &backups, const auto &elsewhere) { return linkTo(backups, elsewhere); }},
    UnsafeFolder{"FolderAboveIsALink",
                 [](const auto &backups, const auto &elsewhere) {
                     return linkTo(backups.parent_path(), elsewhere);
                 }},
    UnsafeFolder{"BackupFolderOfAnotherUser",
                 [](const auto &backups, const auto &) { return giveAway(backups); }},
    UnsafeFolder{"FolderAboveOfAnotherUser",
                 [](const auto &backups, const auto &) { return giveAway(backups.parent_path()); }},
    UnsafeFolder{"FolderAboveOpenToOthers",
                 [](const auto &backups, const auto &) { return openTo(backups.parent_path(), 0777); }},
    UnsafeFolder{"FolderAboveWritableByOthers",
                 [](const auto &backups, const auto &) { return openTo(backups.parent_path(), 01733); }}),
    [](const ::testing::TestParamInfo<UnsafeFolder> &info) { return std::string(info.param.name); });

// Run as root with another user's folder as its data folder (HOME kept by
// "sudo -E"), the save makes no folder there: root's folders would lock
// that user out of their own.
TEST_F(BackupTest, NoFolderIsMadeInAnotherUsersFolder)
{
    const auto save = makeSave(patternBytes(kSaveSize));
    if (!giveAway(data.path()))
        GTEST_SKIP() << "only the superuser can give a folder to another user";

    const SaveResult failed = saveFile(save);
    EXPECT_EQ(failed.status, Status::Failed);
    ASSERT_TRUE(failed.failure.has_value());
    EXPECT_EQ(failed.failure->kind, Failure::Kind::BackupFailed);
    EXPECT_EQ(failed.failure->error, kestrane::system::FileError::UnsafeFolder);
    EXPECT_TRUE(filesIn(data.path()).empty()) << filesIn(data.path()).front();
}

// Who else is in a group, as the system's account database tells it: the
// users who have it as their primary group, and its listed members.
std::vector<uid_t> othersIn(gid_t gid)
{
    std::vector<uid_t> others;
    ::setpwent();
    while (const passwd *account = ::getpwent()) {
        if (account->pw_gid == gid && account->pw_uid != ::geteuid())
            others.push_back(account->pw_uid);
    }
    ::endpwent();
    std::vector<std::string> members;
    if (const group *found = ::getgrgid(gid)) {
        for (char *const *member = found->gr_mem; *member; ++member)
            members.emplace_back(*member);
    }
    for (const auto &member : members) {
        const passwd *account = ::getpwnam(member.c_str());
        if (!account || account->pw_uid != ::geteuid())
            others.push_back(account ? account->pw_uid : 0);
    }
    return others;
}

// This user's own group, when no one else is in it (user private groups).
std::optional<gid_t> privateGroup()
{
    if (othersIn(::getegid()).empty())
        return ::getegid();
    return std::nullopt;
}

// A group that is another user's primary group; one that lists another user
// as a member, and is no one's primary group.
std::optional<gid_t> groupOfAnotherUser(bool listed)
{
    std::optional<gid_t> found;
    std::vector<gid_t> primary;
    ::setpwent();
    while (const passwd *account = ::getpwent()) {
        if (account->pw_uid != ::geteuid())
            primary.push_back(account->pw_gid);
    }
    ::endpwent();
    ::setgrent();
    while (const group *candidate = ::getgrent()) {
        const bool isPrimary = std::find(primary.begin(), primary.end(), candidate->gr_gid) != primary.end();
        const bool hasMembers = candidate->gr_mem && *candidate->gr_mem;
        if (candidate->gr_gid != ::getegid() && (listed ? hasMembers && !isPrimary : isPrimary)) {
            found = candidate->gr_gid;
            break;
        }
    }
    ::endgrent();
    if (found && othersIn(*found).empty())
        return std::nullopt;
    return found;
}

bool setGroup(const std::filesystem::path &folder, std::optional<gid_t> gid, unsigned mode)
{
    return gid && ::chown(folder.c_str(), static_cast<uid_t>(-1), *gid) == 0
        && ::chmod(folder.c_str(), mode) == 0;
}

// A user id that is not this user's (no account needs to have it).
unsigned anotherUser() { return ::geteuid() == 65534 ? 65533 : 65534; }

// Adds entries to the folder's ACL, as setfacl's -m takes them; "%u" stands
// for `id`, another user's by default.
bool setAcl(const std::filesystem::path &folder, const char *entries,
            std::optional<unsigned> id = anotherUser())
{
    if (!id || std::system("command -v setfacl >/dev/null") != 0)
        return false;
    char text[128];
    std::snprintf(text, sizeof text, entries, *id);
    const std::string command = "setfacl -m '" + std::string(text) + "' '" + folder.string() + "'";
    return std::system(command.c_str()) == 0;
}

// The folder that holds the backup folder, open to writes by a group or by
// entries of an ACL: safe when no one but the user can write through them,
// as with user private groups and umask 002; else the save is refused.
struct FolderAbove {
    const char *name;
    // Opens the folder; false when this user or system cannot.
    std::function<bool(const std::filesystem::path &folder)> open;
    bool safe;
};

void PrintTo(const FolderAbove &folder, std::ostream *out) { *out << folder.name; }

class FolderAboveTest : public BackupTest, public ::testing::WithParamInterface<FolderAbove> {};

TEST_P(FolderAboveTest, IsSafeWhenNoOneElseCanWrite)
{
    const Bytes original = patternBytes(kSaveSize);
    const auto save = makeSave(original);
    const auto above = backups.parent_path();
    std::filesystem::create_directories(above);
    std::filesystem::permissions(above, std::filesystem::perms(0700));
    if (!GetParam().open(above))
        GTEST_SKIP() << "this user cannot make the folder so, or no such group is here";

    const SaveResult result = saveFile(save);
    if (GetParam().safe) {
        ASSERT_EQ(result.status, Status::Done) << (result.failure ? result.failure->reason : "");
        ASSERT_EQ(copies().size(), 1U);
        EXPECT_EQ(readBytes(copies()[0]), original);
        EXPECT_EQ(modeOf(backups) & 0777U, 0700U);  // setgid, as the folder above, or not
    } else {
        EXPECT_EQ(result.status, Status::Failed);
        ASSERT_TRUE(result.failure.has_value());
        EXPECT_EQ(result.failure->kind, Failure::Kind::BackupFailed);
        EXPECT_EQ(result.failure->error, kestrane::system::FileError::UnsafeFolder);
        EXPECT_EQ(readBytes(save), original);
        EXPECT_FALSE(std::filesystem::exists(backups));
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, FolderAboveTest, ::testing::Values(
    FolderAbove{"OpenToItsOwnersPrivateGroup",
                [](const auto &folder) { return setGroup(folder, privateGroup(), 0770); }, true},
    FolderAbove{"SetgidOpenToItsOwnersPrivateGroup",
                [](const auto &folder) { return setGroup(folder, privateGroup(), 02775); }, true},
    FolderAbove{"OpenToAnotherUsersPrimaryGroup",
                [](const auto &folder) { return setGroup(folder, groupOfAnotherUser(false), 0770); },
                false},
    FolderAbove{"OpenToAGroupListingAnotherUser",
                [](const auto &folder) { return setGroup(folder, groupOfAnotherUser(true), 0770); },
                false},
    FolderAbove{"ReadableByAnotherUsersGroup",
                [](const auto &folder) { return setGroup(folder, groupOfAnotherUser(false), 0750); },
                true},
    FolderAbove{"AclLetsAnotherUserWrite",
                [](const auto &folder) { return setAcl(folder, "u:%u:rwx"); }, false},
    FolderAbove{"AclLetsAnotherUserWriteButItsMaskDoesNot",
                [](const auto &folder) { return setAcl(folder, "u:%u:rwx,m::rx"); }, true},
    FolderAbove{"AclLetsAnotherUserRead",
                [](const auto &folder) { return setAcl(folder, "u:%u:rx"); }, true},
    FolderAbove{"AclLetsItsOwnerWriteByName",
                [](const auto &folder) { return setAcl(folder, "u:%u:rwx", ::geteuid()); }, true},
    FolderAbove{"AclLetsAnotherUsersGroupWrite",
                [](const auto &folder) {
                    return setAcl(folder, "g:%u:rwx", groupOfAnotherUser(false));
                },
                false},
    FolderAbove{"AclLetsItsOwnersPrivateGroupWrite",
                [](const auto &folder) { return setAcl(folder, "g:%u:rwx", privateGroup()); }, true},
    FolderAbove{"AclLetsItsSharedOwningGroupWrite",
                [](const auto &folder) {
                    return setGroup(folder, groupOfAnotherUser(false), 0700)
                        && setAcl(folder, "g::rwx", 0U);
                },
                false}),
    [](const ::testing::TestParamInfo<FolderAbove> &info) { return std::string(info.param.name); });

// The data folder: $XDG_DATA_HOME or the home's ".local/share" when it is
// the effective user's own; else that user's own home in the password
// database, as for root run through "sudo -E" with the user's HOME; else
// none, and saves are refused for want of a backup folder.
struct DataFolderChoice {
    const char *name;
    kestrane::system::DataFolderSources sources;
    std::vector<std::string> own;  // the folders of the effective user's own
    std::string chosen;
};

void PrintTo(const DataFolderChoice &choice, std::ostream *out) { *out << choice.name; }

class DataFolderChoiceTest : public ::testing::TestWithParam<DataFolderChoice> {};

TEST_P(DataFolderChoiceTest, IsTheEffectiveUsersOwn)
{
    kestrane::system::DataFolderSources sources = GetParam().sources;
    const std::vector<std::string> &own = GetParam().own;
    sources.isOwn = [&](const std::string &folder) {
        return std::find(own.begin(), own.end(), folder) != own.end();
    };
    EXPECT_EQ(kestrane::system::chooseDataFolder(sources), GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(Choices, DataFolderChoiceTest, ::testing::Values(
    DataFolderChoice{"TheUsersOwnHome", {"", "/home/ann", "/home/ann", {}}, {"/home/ann"},
                     "/home/ann/.local/share"},
    DataFolderChoice{"TheUsersOwnDataHome", {"/data/ann", "/home/ann", "/home/ann", {}},
                     {"/data/ann", "/home/ann"}, "/data/ann"},
    DataFolderChoice{"ARelativeDataHome", {"data", "/home/ann", "/home/ann", {}}, {"/home/ann"},
                     "/home/ann/.local/share"},
    DataFolderChoice{"RootWithTheUsersHome", {"", "/home/ann", "/root", {}}, {"/root"},
                     "/root/.local/share"},
    DataFolderChoice{"RootWithTheUsersDataHome", {"/home/ann/.data", "/root", "/root", {}}, {"/root"},
                     "/root/.local/share"},
    DataFolderChoice{"RootWithTheUsersHomeAndNoHomeOfItsOwn", {"", "/home/ann", "/nonexistent", {}},
                     {}, ""},
    DataFolderChoice{"NoHomeInTheAccountDatabase", {"", "/home/ann", "", {}}, {}, ""},
    DataFolderChoice{"NoHomeOfItsOwnAtAll", {"", "", "relative", {}}, {"relative"}, ""}),
    [](const ::testing::TestParamInfo<DataFolderChoice> &info) { return std::string(info.param.name); });
#endif

// A save named in other letters: on Windows the same file, with one
// numbering, one check for a copy of the same bytes and one limit of 20
// copies, whichever name it was saved through; on Linux, where the names
// are two files, each has its own.
TEST_F(BackupTest, ASaveNamedInOtherLettersIsOneSetWhereItIsOneFile)
{
#ifdef _WIN32
    const bool oneFile = true;
#else
    const bool oneFile = false;
#endif
    const std::filesystem::path names[] = {dir.path() / "slot1.sav", dir.path() / "SLOT1.SAV"};
    for (const auto &name : names)
        writeBytes(name, patternBytes(kSaveSize));
    ASSERT_EQ(filesIn(dir.path()).size(), oneFile ? 1U : 2U);

    // Each save through the other name, with other values than the one
    // before: each finds the file changed, and makes a copy.
    for (int i = 0; i < 44; ++i) {
        request.values[0] = static_cast<std::uint8_t>(i);
        ASSERT_EQ(saveFile(names[i % 2]).status, Status::Done) << "save " << i;
    }
    EXPECT_EQ(copies().size(), oneFile ? 20U : 40U);
    EXPECT_EQ(numbered(copies(), oneFile ? 44 : 22), oneFile ? 1U : 2U) << "the copies are not numbered as one";
    EXPECT_EQ(numbered(copies(), oneFile ? 45 : 23), 0U);

    // The same values again, through one name and then the other: the
    // first copies what the last save left; the second finds that copy,
    // made through the other name, holding the file as it is, and makes none.
    ASSERT_EQ(saveFile(names[0]).status, Status::Done);
    ASSERT_EQ(saveFile(names[1]).status, Status::Done);
    EXPECT_EQ(copies().size(), oneFile ? 20U : 40U);
    EXPECT_EQ(numbered(copies(), oneFile ? 45 : 23), oneFile ? 1U : 2U);
    EXPECT_EQ(numbered(copies(), oneFile ? 46 : 24), 0U);
}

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
    EXPECT_EQ(backupName(std::filesystem::path(upper) / "Slot 1.sav", 1, kTime),
              backupName(save, 1, kTime));
    EXPECT_EQ(backupName(std::filesystem::path(lower) / "Slot 1.sav", 1, kTime),
              backupName(save, 1, kTime));
    EXPECT_NE(backupName(dir.path() / "other" / "Slot 1.sav", 1, kTime), backupName(save, 1, kTime));

    // And the newest copy made through one spelling is found through the other.
    writeBytes(save, patternBytes(kSaveSize));
    ASSERT_EQ(saveFile(std::filesystem::path(upper) / "Slot 1.sav").status, Status::Done);
    ASSERT_EQ(saveFile(std::filesystem::path(lower) / "Slot 1.sav").status, Status::Done);
    ASSERT_EQ(saveFile(save).status, Status::Done);
    EXPECT_EQ(copies().size(), 2U);
}

// 16 hex digits of the FNV-1a-64 hash of the UTF-16LE bytes of a name.
std::string fnvTag(std::wstring_view name)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const wchar_t unit : name) {
        for (const unsigned byte : {unit & 0xFFU, (unit >> 8) & 0xFFU}) {
            hash ^= byte;
            hash *= 1099511628211ULL;
        }
    }
    char tag[17];
    std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(hash));
    return tag;
}

// A save in a folder named plainly keeps the tag the released version gave
// its copies: the hash of its folder's "\\?\" name in capitals. Copies
// tagged with the folder as it was typed, not in capitals, were only ever
// made by versions that were not released: they are no copies of this
// save, and are left as they are.
TEST_F(BackupTest, APlainFolderKeepsItsTagAndOtherTagsAreLeftAlone)
{
    const auto save = makeSave(patternBytes(kSaveSize), "Slot 1.sav");
    std::wstring extended;
    ASSERT_FALSE(kestrane::system::extendedPath(save.native(), extended));
    const std::wstring folder = std::filesystem::path(extended).parent_path().native();
    EXPECT_EQ(tagOf(save), fnvTag(kestrane::system::upperCase(folder)));
    const std::string typed = fnvTag(folder);
    ASSERT_NE(tagOf(save), typed) << "the folder has no small letters";
    std::filesystem::create_directories(backups);
    for (int i = 0; i < 25; ++i) {
        writeBytes(backups / earlierName(save, kTime - std::chrono::hours{i + 1}, 0, typed),
                   {static_cast<std::uint8_t>(i)});
    }

    ASSERT_EQ(saveFile(save).status, Status::Done);
    EXPECT_EQ(copies().size(), 26U);
}
#endif

// Each copy is numbered after the newest there is. A name that is taken
// meanwhile, here by a folder, which is no copy, gives way to the next
// number: an existing file is never written over.
TEST_F(BackupTest, ATakenNameGivesWayToTheNextNumber)
{
    const auto save = dir / "slot 1.sav";
    std::filesystem::create_directories(backups);
    for (std::uint8_t n = 1; n <= 3; ++n)
        writeBytes(backups / backupName(save, n, kTime), {n});
    const auto taken = backups / backupName(save, 4, kTime);
    std::filesystem::create_directory(taken);

    const Bytes contents = patternBytes(100);
    std::filesystem::path copy;
    ASSERT_FALSE(makeBackup(contents, save, backups, kTime, {}, copy));
    EXPECT_EQ(copy, backups / backupName(save, 5, kTime));
    EXPECT_EQ(readBytes(copy), contents);
    EXPECT_TRUE(std::filesystem::is_directory(taken));
    for (std::uint8_t n = 1; n <= 3; ++n)
        EXPECT_EQ(readBytes(backups / backupName(save, n, kTime)), Bytes{n});

    const Bytes other = patternBytes(101);
    std::filesystem::path sixth;
    ASSERT_FALSE(makeBackup(other, save, backups, kTime, {}, sixth));
    EXPECT_EQ(sixth, backups / backupName(save, 6, kTime));
    EXPECT_EQ(readBytes(sixth), other);
}

// Twenty saves with the clock a year ahead, then ten at the right time: the
// copies of the last twenty saves are the ones kept, whatever the clock
// said when they were made.
TEST_F(BackupTest, CopiesMadeWithTheClockAheadDoNotPushOutLaterOnes)
{
    const auto save = dir / "slot 1.sav";
    std::vector<std::filesystem::path> made;
    for (int i = 0; i < 30; ++i) {
        const auto time = kTime + std::chrono::minutes{i}
            + (i < 20 ? std::chrono::days{365} : std::chrono::days{0});
        std::filesystem::path copy;
        ASSERT_FALSE(makeBackup(patternBytes(100 + static_cast<std::size_t>(i)), save, backups,
                                time, {}, copy));
        pruneBackups(backups, save, copy);
        made.push_back(copy);
    }
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(std::filesystem::exists(made[i]), i >= made.size() - kBackupsKept) << made[i];
    EXPECT_EQ(copies().size(), kBackupsKept);
}

// The 20 newest copies of a save are kept, however many saves there were,
// the newest by their numbers: copies named as earlier versions named them
// are older than any numbered one, and newer than each other by their
// times. The copy just made is always one of them, numbered after the
// newest there was.
struct Pruning {
    const char *name;
    // The 25 copies there before the save, oldest first.
    std::function<std::vector<std::filesystem::path>(const std::filesystem::path &save)> earlier;
    std::uint64_t next;  // the number of the copy the save makes
};

void PrintTo(const Pruning &pruning, std::ostream *out) { *out << pruning.name; }

class PruningTest : public BackupTest, public ::testing::WithParamInterface<Pruning> {};

TEST_P(PruningTest, KeepsTheNewestCopiesAndNothingElseIsTouched)
{
    const Bytes original = patternBytes(kSaveSize);
    const auto save = makeSave(original);
    std::filesystem::create_directories(backups);
    const std::vector<std::filesystem::path> earlier = GetParam().earlier(save);
    ASSERT_EQ(earlier.size(), 25U);
    for (std::size_t i = 0; i < earlier.size(); ++i)
        writeBytes(backups / earlier[i], {static_cast<std::uint8_t>(i)});
    // Copies of other saves: another name, the same name in another folder;
    // and files that only look like copies.
    const std::string tagged = nameOf(save) + " " + tagOf(save);
    const std::vector<std::filesystem::path> others{
        backups / backupName(dir / "slot 2.sav", 1, kTime),
        backups / backupName(dir / "elsewhere" / "slot 1.sav", 1, kTime),
        backups / (nameOf(backupName(save, 1, kTime)) + ".txt"),
        backups / (tagged + " 99 2026-12-12 23-45-01.bak"),
        backups / (tagged + " 0099 2026-12-12 23-45.bak"),
    };
    for (const auto &other : others)
        writeBytes(other, {9});
    // Folders named like the oldest copy of all, and like a newer one than
    // all, are no copies.
    const std::vector<std::filesystem::path> folders{
        backups / earlierName(save, std::chrono::sys_days{std::chrono::year{1990} / 1 / 1}),
        backups / backupName(save, 9999, kTime),
    };
    for (const auto &folder : folders)
        std::filesystem::create_directory(folder);

    ASSERT_EQ(saveFile(save).status, Status::Done);

    for (const auto &other : others)
        EXPECT_TRUE(std::filesystem::exists(other)) << other;
    for (const auto &folder : folders)
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    // 20 kept: the copy just made and the 19 newest of those before.
    for (std::size_t i = 0; i < earlier.size(); ++i) {
        const bool newest = i >= earlier.size() - 19;
        EXPECT_EQ(std::filesystem::exists(backups / earlier[i]), newest) << earlier[i];
    }
    EXPECT_EQ(copies().size(), 20U + others.size() + folders.size());
    char next[32];
    std::snprintf(next, sizeof next, " %04llu ", static_cast<unsigned long long>(GetParam().next));
    bool madeNow = false;
    for (const auto &copy : copies()) {
        madeNow = madeNow
            || (nameOf(copy).starts_with(tagged + next) && readBytes(copy) == original);
    }
    EXPECT_TRUE(madeNow) << "the copy of this save was deleted, or has another number";
}

std::chrono::system_clock::time_point inYear(int year, int minutes)
{
    return std::chrono::sys_days{std::chrono::year{year} / 1 / 1} + std::chrono::minutes{minutes};
}

INSTANTIATE_TEST_SUITE_P(Copies, PruningTest, ::testing::Values(
    Pruning{"Numbered",
            [](const auto &save) {
                std::vector<std::filesystem::path> names;
                for (int i = 0; i < 25; ++i)
                    names.push_back(backupName(save, 1 + i, inYear(2001, i)));
                return names;
            },
            26},
    // The clock went back: the newer copies carry the earlier times.
    Pruning{"NumberedWithTheClockGoingBack",
            [](const auto &save) {
                std::vector<std::filesystem::path> names;
                for (int i = 0; i < 25; ++i)
                    names.push_back(backupName(save, 1 + i, inYear(2099, -i)));
                return names;
            },
            26},
    Pruning{"NumberedWithGaps",
            [](const auto &save) {
                std::vector<std::filesystem::path> names;
                for (int i = 0; i < 25; ++i)
                    names.push_back(backupName(save, 1 + 2 * i, kTime));
                return names;
            },
            50},
    // Made by earlier versions, some within the same millisecond.
    Pruning{"Earlier",
            [](const auto &save) {
                std::vector<std::filesystem::path> names;
                for (int i = 0; i < 25; ++i)
                    names.push_back(earlierName(save, inYear(2001, i / 2), i % 2));
                return names;
            },
            1},
    Pruning{"EarlierFromALaterClockThenNumbered",
            [](const auto &save) {
                std::vector<std::filesystem::path> names;
                for (int i = 0; i < 10; ++i)
                    names.push_back(earlierName(save, inYear(2099, i)));
                for (int i = 0; i < 15; ++i)
                    names.push_back(backupName(save, 1 + i, inYear(2001, i)));
                return names;
            },
            16}),
    [](const ::testing::TestParamInfo<Pruning> &info) { return std::string(info.param.name); });

// A copy whose number no next one can follow (named by hand: saves never
// get there) is not the newest: saves go on, numbered after the newest
// copy that leaves room, and the odd copy is left as it is, even when it
// holds the very bytes of the save, and is not one of the 20 kept.
struct OddNumbers {
    const char *name;
    std::vector<std::uint64_t> numbers;
};

void PrintTo(const OddNumbers &odd, std::ostream *out) { *out << odd.name; }

class OddNumberTest : public BackupTest, public ::testing::WithParamInterface<OddNumbers> {};

TEST_P(OddNumberTest, NeitherBlocksTheSavesNorIsDeleted)
{
    const Bytes original = patternBytes(kSaveSize);
    const auto save = makeSave(original);
    std::filesystem::create_directories(backups);
    for (std::uint8_t n = 1; n <= 3; ++n)
        writeBytes(backups / backupName(save, n, kTime), {n});
    std::vector<std::filesystem::path> odd;
    for (const std::uint64_t number : GetParam().numbers) {
        const auto made = kTime + std::chrono::minutes{static_cast<int>(odd.size())};
        odd.push_back(backups / backupName(save, number, made));
        writeBytes(odd.back(), original);
    }

    const SaveResult first = saveFile(save);
    ASSERT_EQ(first.status, Status::Done) << (first.failure ? first.failure->reason : "");
    ASSERT_EQ(numbered(copies(), 4), 1U) << "not numbered after the newest that leaves room";
    for (const auto &copy : copies()) {
        if (numbered({copy}, 4)) {
            EXPECT_EQ(readBytes(copy), original);
        }
    }

    // 25 more saves, each with other values: the numbered copies are pruned
    // to 20, the odd ones stay.
    for (int i = 0; i < 25; ++i) {
        request.values[0] = static_cast<std::uint8_t>(10 + i);
        ASSERT_EQ(saveFile(save).status, Status::Done) << "save " << i;
    }
    for (const auto &copy : odd)
        EXPECT_EQ(readBytes(copy), original) << copy;
    EXPECT_EQ(copies().size(), 20U + odd.size());
    EXPECT_EQ(numbered(copies(), 29), 1U);
    EXPECT_EQ(numbered(copies(), 10), 1U);
    EXPECT_EQ(numbered(copies(), 9), 0U);
}

INSTANTIATE_TEST_SUITE_P(Numbers, OddNumberTest, ::testing::Values(
    OddNumbers{"TheLastThatFits", {99'999'999}},
    OddNumbers{"NineDigits", {100'000'000}},
    OddNumbers{"EighteenDigits", {999'999'999'999'999'999}},
    OddNumbers{"ARunEndingAtTheLast", {99'999'997, 99'999'998, 99'999'999}},
    OddNumbers{"TheLastTwiceAndMore", {99'999'999, 99'999'999, 123'456'789'012}}),
    [](const ::testing::TestParamInfo<OddNumbers> &info) { return std::string(info.param.name); });

// A copy numbered far ahead, that a next one can still follow, is the
// newest: the next copy is numbered after it.
TEST_F(BackupTest, AFarNumberThatLeavesRoomIsTheNewest)
{
    const auto save = makeSave(patternBytes(kSaveSize));
    std::filesystem::create_directories(backups);
    writeBytes(backups / backupName(save, 1, kTime), {1});
    writeBytes(backups / backupName(save, 99'999'997, kTime), {2});
    ASSERT_EQ(saveFile(save).status, Status::Done);
    EXPECT_EQ(numbered(copies(), 99'999'998), 1U);
    EXPECT_EQ(copies().size(), 3U);
}

// A save that fails deletes no copy: the older ones may be all that is
// left of the file as it was.
TEST_F(BackupTest, AFailedSaveDeletesNoCopy)
{
    const auto save = makeSave(patternBytes(kSaveSize));
    std::filesystem::create_directories(backups);
    for (int i = 0; i < 25; ++i) {
        writeBytes(backups / backupName(save, 1 + i, kTime - std::chrono::hours{i}),
                   {static_cast<std::uint8_t>(i)});
    }
    FaultPlan plan{.failingWrites = {{1, 0}}};
    const FileAccess failingStorage{.backupFolder = backups, .wrapFile = faultsFor(save, plan)};

    EXPECT_EQ(saveFile(save, failingStorage).status, Status::Failed);
    EXPECT_EQ(copies().size(), 26U) << "the 25 there before and the one just made";
}

TEST_F(BackupTest, LargeFilesAreSavedWithoutACopy)
{
    const auto save = dir / "large.sav";
    writeBytes(save, patternBytes(kSaveSize));
    resizeFile(save, kBackupSizeLimit + 1);

    ASSERT_EQ(saveFile(save).status, Status::Done);
    EXPECT_TRUE(copies().empty());
    EXPECT_EQ(std::filesystem::file_size(save), kBackupSizeLimit + 1);
    EXPECT_EQ(at(readHead(save, kSaveSize), 7117), 4);
}

// A file of up to 16 MiB is copied, a larger one is not; when its save
// then fails partway, the warning names the copy, or says why there is none.
struct SizeLimit {
    const char *name;
    std::uint64_t size;
    bool copied;
};

void PrintTo(const SizeLimit &limit, std::ostream *out) { *out << limit.name; }

class SizeLimitTest : public BackupTest, public ::testing::WithParamInterface<SizeLimit> {};

TEST_P(SizeLimitTest, FilesUpTo16MiBAreCopied)
{
    const auto save = makeSave(patternBytes(kSaveSize));
    resizeFile(save, GetParam().size);
    ASSERT_EQ(saveFile(save).status, Status::Done);
    ASSERT_EQ(copies().size(), GetParam().copied ? 1U : 0U);

    // Five bytes of the item block reach the file, and the put-back fails.
    request.items = CheckValue::Ticked;
    FaultPlan plan{.failingWrites = {{1, 5}, {2, 0}}};
    const FileAccess failingStorage{.backupFolder = backups, .wrapFile = faultsFor(save, plan)};
    const SaveResult failed = saveFile(save, failingStorage);
    EXPECT_EQ(failed.status, Status::Failed);
    ASSERT_TRUE(failed.failure.has_value());
    const Failure &failure = *failed.failure;
    ASSERT_EQ(failure.kind, Failure::Kind::PartlyWritten);
    // The warning names the copy to restore from, or says there is none
    // because of the file's size (the warnings' own tests).
    if (GetParam().copied) {
        ASSERT_FALSE(failure.backupPath.empty());
        EXPECT_EQ(std::filesystem::file_size(toPath(failure.backupPath)), GetParam().size);
    } else {
        EXPECT_TRUE(failure.backupPath.empty());
    }
    EXPECT_EQ(copies().size(), GetParam().copied ? 2U : 0U);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizeLimitTest, ::testing::Values(
    SizeLimit{"ExactlyTheLimit", 16 * 1024 * 1024, true},
    SizeLimit{"OneByteMore", 16 * 1024 * 1024 + 1, false}),
    [](const ::testing::TestParamInfo<SizeLimit> &info) { return std::string(info.param.name); });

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
    const FileAccess failingStorage{.backupFolder = backups, .wrapFile = faultsFor(backups, plan)};

    const SaveResult failed = saveFile(save, failingStorage);
    EXPECT_EQ(failed.status, Status::Failed);

    ASSERT_TRUE(failed.failure.has_value());
    EXPECT_EQ(failed.failure->kind, Failure::Kind::BackupFailed);
    EXPECT_EQ(failed.failure->backupPath, backups);
    EXPECT_EQ(failed.failure->reason, plan.error.message());
    EXPECT_EQ(readBytes(save), original);
    EXPECT_TRUE(copies().empty()) << copies().front();
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenBackupTest, ::testing::Values(
    BrokenBackup{"DiskFullHalfway",
                 FaultPlan{.failingWrites = {{1, kSaveSize / 2}},
                           .error = std::make_error_code(std::errc::no_space_on_device)}},
    BrokenBackup{"FlushFails", FaultPlan{.failingSyncs = {1}}},
    // Where a file system sends the bytes only as the file is closed.
    BrokenBackup{"CloseFails", FaultPlan{.failingCloses = {1}}}),
    [](const ::testing::TestParamInfo<BrokenBackup> &info) { return std::string(info.param.name); });

TEST_F(BackupTest, AFolderThatCannotBeMadeRefusesTheSave)
{
    const Bytes original = patternBytes(kSaveSize);
    const auto save = makeSave(original);
    writeBytes(data / "file", {0});
    const auto impossible = data / "file" / "backups";
    const FileAccess blockedStorage{.backupFolder = impossible};

    const SaveResult failed = saveFile(save, blockedStorage);
    EXPECT_EQ(failed.status, Status::Failed);

    ASSERT_TRUE(failed.failure.has_value());
    EXPECT_EQ(failed.failure->kind, Failure::Kind::BackupFailed);
    EXPECT_EQ(failed.failure->backupPath, impossible);
    EXPECT_FALSE(failed.failure->reason.empty());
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
    const FileAccess plain;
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
        const std::filesystem::path folder = toPath(defaultBackupFolder());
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

// Run as root with a home, or a data home, that belongs to another user (as
// "sudo -E" keeps them), the copies go under root's own home instead.
TEST_F(HomeFolderTest, AnotherUsersHomeGivesWayToTheUsersOwn)
{
    const passwd *const account = ::getpwuid(::geteuid());
    ASSERT_NE(account, nullptr);
    const auto own = std::filesystem::path(account->pw_dir) / ".local" / "share"
        / "kestrane4-editor" / "backups";
    if (!giveAway(data.path()))
        GTEST_SKIP() << "only the superuser can give a folder to another user";
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultBackupFolder(), own);
    ::setenv("XDG_DATA_HOME", (data.path() / "data").c_str(), 1);
    EXPECT_EQ(defaultBackupFolder(), own);
    EXPECT_TRUE(filesIn(data.path()).empty());
}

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
