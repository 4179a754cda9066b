// Putting an earlier copy back: the list of a save's copies and of the
// saves the backups folder knows by name, and the restore itself, which
// copies the save first, replaces it whole or not at all, and changes
// nothing when the game got there first.
#include "gamefile/backup.h"
#include "gamefile/restore.h"
#include "gamewrites.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace kestrane::testing;
using kestrane::gamefile::BackedUpSave;
using kestrane::gamefile::Failure;
using kestrane::gamefile::FileState;
using kestrane::gamefile::listBackedUpSaves;
using kestrane::gamefile::listSaveCopies;
using kestrane::gamefile::putCopyBack;
using kestrane::gamefile::RestoreRequest;
using kestrane::gamefile::RestoreResult;
using kestrane::gamefile::SaveCopies;
using kestrane::gamefile::FileAccess;
using Read = kestrane::gamefile::FileState::Status;
using Outcome = kestrane::gamefile::RestoreResult::Status;

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// A name for the test's output, whatever it holds.
std::string shown(const std::filesystem::path &path)
{
    const std::u8string name = path.u8string();
    return {name.begin(), name.end()};
}

std::string text(const kestrane::system::LocalTime &t)
{
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return out;
}

// The bytes the fixtures' saves and copies hold.
enum class Contents {
    Current,  // the save as it is now
    Older,    // as an earlier save left it
    Oldest,
    Items,    // Older, with the "Have All Items" block
    Short,    // cut short: 100 bytes, no values
    Progress,  // Current's values, but the game's progress elsewhere differs
    Longer,    // Current, with bytes after it
};

Bytes bytesOf(Contents contents)
{
    switch (contents) {
    case Contents::Current:
        return withFields(patternBytes(kSaveSize), 1, 2, 3, 4);
    case Contents::Older:
        return withFields(patternBytes(kSaveSize), 5, 6, 7, 8);
    case Contents::Oldest:
        return withFields(patternBytes(kSaveSize), 9, 9, 9, 9);
    case Contents::Items: {
        Bytes bytes = bytesOf(Contents::Older);
        for (std::uint32_t i = 0; i < 7; ++i)
            at(bytes, 7099 + i) = static_cast<std::uint8_t>(i < 6 ? i + 1 : 0);
        return bytes;
    }
    case Contents::Short:
        return patternBytes(100);
    case Contents::Progress: {
        Bytes bytes = bytesOf(Contents::Current);
        at(bytes, 100) ^= 0xFF;
        return bytes;
    }
    case Contents::Longer: {
        Bytes bytes = bytesOf(Contents::Current);
        bytes.resize(bytes.size() + 16, 0);
        return bytes;
    }
    }
    return {};
}

// A folder of backups of the test's own, and copies named by hand as the
// editor names them.
class CopiesTest : public ::testing::Test {
protected:
    // "<save's name> <tag>": how the save's numbered copies begin.
    static std::filesystem::path setOf(const std::filesystem::path &save)
    {
        const auto name =
            toPath(kestrane::gamefile::backupName(save, 1, std::chrono::system_clock::now()));
        const auto length = save.filename().native().size() + 1 + 16;
        return name.native().substr(0, length);
    }

    // A numbered copy made at a local time ("2026-12-12 23-45-01"), or
    // (number 0) a copy the 1.00 version made at a UTC time
    // ("2026-12-12 23-45-01.123").
    std::filesystem::path writeCopy(const std::filesystem::path &save, std::uint64_t number,
                                    const std::string &time, const Bytes &bytes)
    {
        std::filesystem::create_directories(backups);
        std::filesystem::path name;
        if (number > 0) {
            char counter[32];
            std::snprintf(counter, sizeof counter, " %04llu ",
                          static_cast<unsigned long long>(number));
            name = setOf(save);
            name += counter + time + ".bak";
        } else {
            const std::string tag = setOf(save).string().substr(save.filename().string().size() + 1);
            name = save.filename();
            name += " " + time + " " + tag + ".bak";
        }
        writeBytes(backups / name, bytes);
        return backups / name;
    }

    // Writes the record of the save's set, as a save does when it finds
    // its newest copy holding the file already.
    void record(const std::filesystem::path &save)
    {
        std::vector<kestrane::gamefile::BackupCopy> copies;
        ASSERT_FALSE(kestrane::gamefile::listBackups(backups, save, copies));
        ASSERT_FALSE(copies.empty());
        const Bytes newest = readBytes(toPath(copies.front().file));
        kestrane::system::FileName made;
        ASSERT_FALSE(kestrane::gamefile::makeBackup(newest, save, backups,
                                                    std::chrono::system_clock::now(), {}, made));
        ASSERT_EQ(made, copies.front().file) << "a copy was made where one stood for it";
    }

    TempDir dir;
    TempDir data;
    std::filesystem::path backups = PrivateDataFolder::backups(data.path());
    FileAccess access{.backupFolder = backups};
};

// --- the lists -----------------------------------------------------------

// How a fixture's save is on disk.
enum class SaveKind { Whole, Missing, CutShort, Folder, TooLarge, ReadFails };

struct SaveOnDisk {
    std::u8string path;  // under the test's folder; on Linux the system's bytes
    SaveKind kind = SaveKind::Whole;
    bool recorded = true;  // whether the backups folder has its record
};

struct CopyOnDisk {
    int save;             // which of the row's saves
    std::uint64_t number;  // 0: the 1.00 version's
    std::string time;     // local for numbered copies, UTC for the 1.00 version's
    Contents contents;
};

// What the list of a save's copies shows of the save or a copy.
enum class Shown { Values, NoValues, Missing, Unreadable };

struct ShownCopy {
    std::uint64_t number;  // 0: the 1.00 version's
    std::string made;      // in the user's time zone
    Shown shown;
    bool allItems = false;
    bool sameAsSave = false;
};

struct OfferedSave {
    int save;
    std::size_t copies;
    std::string newest;
};

struct ListingCase {
    const char *name;
    std::vector<SaveOnDisk> saves;
    std::vector<CopyOnDisk> copies;
    int listed;  // the save whose copies are listed
    Shown save;
    std::vector<ShownCopy> shown;
    std::vector<OfferedSave> offered;
    bool posixOnly = false;
};

void PrintTo(const ListingCase &c, std::ostream *out) { *out << c.name; }

class ListingTest : public CopiesTest, public ::testing::WithParamInterface<ListingCase> {};

Shown shownOf(const FileState &state)
{
    switch (state.status) {
    case Read::Read:
        return state.hasValues ? Shown::Values : Shown::NoValues;
    case Read::Missing:
        return Shown::Missing;
    case Read::Unreadable:
        return Shown::Unreadable;
    }
    return Shown::Unreadable;
}

TEST_P(ListingTest, ShowsEachCopyAndEachSaveThatHasCopies)
{
    const ListingCase &c = GetParam();
    if (c.posixOnly && kWindows)
        GTEST_SKIP() << "Windows names are UTF-16";
    // Three hours ahead of UTC: the 1.00 version's UTC times are shown
    // three hours later; numbered copies' local times as they are.
    const TimeZone ahead("XYZ-3");

    std::vector<std::filesystem::path> saves;
    FaultPlan unreadable{.failsRead = [](const FaultPlan &, std::uint64_t, std::size_t) { return true; }};
    for (const SaveOnDisk &onDisk : c.saves) {
        const std::filesystem::path save = dir.path() / onDisk.path;
        std::filesystem::create_directories(save.parent_path());
        switch (onDisk.kind) {
        case SaveKind::Whole:
        case SaveKind::ReadFails:
            writeBytes(save, bytesOf(Contents::Current));
            break;
        case SaveKind::Missing:
            break;
        case SaveKind::CutShort:
            writeBytes(save, Bytes(3, 0x11));
            break;
        case SaveKind::Folder:
            std::filesystem::create_directory(save);
            break;
        case SaveKind::TooLarge:
            writeBytes(save, bytesOf(Contents::Current));
            resizeFile(save, kestrane::gamefile::kBackupSizeLimit + 1);
            break;
        }
        if (onDisk.kind == SaveKind::ReadFails)
            access.wrapFile = faultsFor(save, unreadable);
        saves.push_back(save);
    }
    for (const CopyOnDisk &copy : c.copies)
        writeCopy(saves.at(copy.save), copy.number, copy.time, bytesOf(copy.contents));
    for (std::size_t i = 0; i < saves.size(); ++i) {
        if (c.saves[i].recorded) {
            record(saves[i]);
        }
    }

    const SaveCopies listed = listSaveCopies(saves.at(c.listed), access);
    EXPECT_EQ(toPath(listed.saveFile), saves.at(c.listed));
    EXPECT_EQ(shownOf(listed.save), c.save);
    if (c.save == Shown::Unreadable) {
        EXPECT_FALSE(listed.save.reason.empty());
    }
    ASSERT_EQ(listed.copies.size(), c.shown.size());
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
        SCOPED_TRACE("copy " + std::to_string(i) + ": " + shown(toPath(listed.copies[i].file)));
        const kestrane::gamefile::SaveCopy &copy = listed.copies[i];
        const ShownCopy &wanted = c.shown[i];
        EXPECT_EQ(copy.numbered, wanted.number != 0);
        EXPECT_EQ(copy.number, wanted.number);
        EXPECT_EQ(text(copy.made), wanted.made);
        EXPECT_EQ(shownOf(copy.state), wanted.shown);
        EXPECT_EQ(copy.state.allItems, wanted.allItems);
        EXPECT_EQ(copy.sameAsSave, wanted.sameAsSave);
        EXPECT_EQ(toPath(copy.file).parent_path(), backups);
        if (copy.state.status == Read::Read) {
            EXPECT_EQ(copy.state.contents, readBytes(toPath(copy.file)));
            if (copy.state.hasValues) {
                EXPECT_EQ(copy.state.values[0], at(copy.state.contents, 7113));
            }
        }
    }

    const std::vector<BackedUpSave> offered = listBackedUpSaves(access).saves;
    ASSERT_EQ(offered.size(), c.offered.size());
    for (std::size_t i = 0; i < c.offered.size(); ++i) {
        SCOPED_TRACE("offered " + std::to_string(i));
        // The very name the save was copied by, byte for byte.
        EXPECT_EQ(offered[i].saveFile.native(), saves.at(c.offered[i].save).native());
        EXPECT_EQ(offered[i].copies, c.offered[i].copies);
        EXPECT_EQ(text(offered[i].newest), c.offered[i].newest);
    }
}

const SaveOnDisk kSave{u8"slot 1.sav"};

INSTANTIATE_TEST_SUITE_P(Cases, ListingTest, ::testing::Values(
    // Numbered copies by their numbers, whatever their times say and
    // however many digits; the 1.00 version's copies after them, by time.
    ListingCase{"NewestFirstByNumberThenTheFirstVersionsByTime", {kSave},
                {{0, 2, "2026-01-02 10-00-00", Contents::Older},
                 {0, 10, "2026-01-01 09-00-00", Contents::Oldest},
                 {0, 123456, "2026-01-03 08-00-00", Contents::Items},
                 {0, 0, "2025-12-31 23-30-00.500", Contents::Oldest},
                 {0, 0, "2026-02-01 00-00-00.000", Contents::Older}},
                0, Shown::Values,
                {{123456, "2026-01-03 08:00:00", Shown::Values, true},
                 {10, "2026-01-01 09:00:00", Shown::Values},
                 {2, "2026-01-02 10:00:00", Shown::Values},
                 {0, "2026-02-01 03:00:00", Shown::Values},
                 {0, "2026-01-01 02:30:00", Shown::Values}},
                {{0, 5, "2026-01-03 08:00:00"}}},
    ListingCase{"CopiesIdenticalToTheSaveAreMarked", {kSave},
                {{0, 1, "2026-01-01 10-00-00", Contents::Current},
                 {0, 2, "2026-01-01 11-00-00", Contents::Older},
                 {0, 0, "2025-06-01 12-00-00.000", Contents::Current}},
                0, Shown::Values,
                {{2, "2026-01-01 11:00:00", Shown::Values, false, false},
                 {1, "2026-01-01 10:00:00", Shown::Values, false, true},
                 {0, "2025-06-01 15:00:00", Shown::Values, false, true}},
                {{0, 3, "2026-01-01 11:00:00"}}},
    // The same values are not the same save: the game's progress, the
    // item block or the length may be all that differs.
    ListingCase{"SameValuesOtherBytesAreNotTheSame", {kSave},
                {{0, 1, "2026-01-01 10-00-00", Contents::Progress},
                 {0, 2, "2026-01-01 11-00-00", Contents::Longer},
                 {0, 3, "2026-01-01 12-00-00", Contents::Current}},
                0, Shown::Values,
                {{3, "2026-01-01 12:00:00", Shown::Values, false, true},
                 {2, "2026-01-01 11:00:00", Shown::Values, false, false},
                 {1, "2026-01-01 10:00:00", Shown::Values, false, false}},
                {{0, 3, "2026-01-01 12:00:00"}}},
    // A save that is gone, or can no longer be read, still has its copies;
    // none of them is the same as it.
    ListingCase{"MissingSave", {{u8"slot 1.sav", SaveKind::Missing}},
                {{0, 1, "2026-01-01 10-00-00", Contents::Current}},
                0, Shown::Missing,
                {{1, "2026-01-01 10:00:00", Shown::Values}},
                {{0, 1, "2026-01-01 10:00:00"}}},
    ListingCase{"SaveCutShort", {{u8"slot 1.sav", SaveKind::CutShort}},
                {{0, 1, "2026-01-01 10-00-00", Contents::Current}},
                0, Shown::NoValues,
                {{1, "2026-01-01 10:00:00", Shown::Values}},
                {{0, 1, "2026-01-01 10:00:00"}}},
    ListingCase{"SaveIsAFolder", {{u8"slot 1.sav", SaveKind::Folder}},
                {{0, 1, "2026-01-01 10-00-00", Contents::Current}},
                0, Shown::Unreadable,
                {{1, "2026-01-01 10:00:00", Shown::Values}},
                {{0, 1, "2026-01-01 10:00:00"}}},
    ListingCase{"SaveTooLargeToBeASave", {{u8"slot 1.sav", SaveKind::TooLarge}},
                {{0, 1, "2026-01-01 10-00-00", Contents::Current}},
                0, Shown::Unreadable,
                {{1, "2026-01-01 10:00:00", Shown::Values}},
                {{0, 1, "2026-01-01 10:00:00"}}},
    ListingCase{"SaveThatCannotBeRead", {{u8"slot 1.sav", SaveKind::ReadFails}},
                {{0, 1, "2026-01-01 10-00-00", Contents::Current}},
                0, Shown::Unreadable,
                {{1, "2026-01-01 10:00:00", Shown::Values}},
                {{0, 1, "2026-01-01 10:00:00"}}},
    ListingCase{"CopyCutShort", {kSave},
                {{0, 1, "2026-01-01 10-00-00", Contents::Current},
                 {0, 2, "2026-01-01 11-00-00", Contents::Short}},
                0, Shown::Values,
                {{2, "2026-01-01 11:00:00", Shown::NoValues},
                 {1, "2026-01-01 10:00:00", Shown::Values, false, true}},
                {{0, 2, "2026-01-01 11:00:00"}}},
    // Named by hand: a number that no next one could follow is no copy
    // the editor made, and would stand first as the newest.
    ListingCase{"ANumberNoNextOneCanFollowIsNotListed", {kSave},
                {{0, 5, "2026-01-01 10-00-00", Contents::Older},
                 {0, 100000000, "2026-01-01 11-00-00", Contents::Oldest}},
                0, Shown::Values,
                {{5, "2026-01-01 10:00:00", Shown::Values}},
                {{0, 1, "2026-01-01 10:00:00"}}},
    // Saves of one name in two folders keep their own copies and records,
    // and the saves are offered by their newest copies, newest first.
    ListingCase{"SameNameInTwoFolders", {{u8"a/slot 1.sav"}, {u8"b/slot 1.sav"}},
                {{0, 1, "2026-01-01 10-00-00", Contents::Older},
                 {0, 2, "2026-01-01 11-00-00", Contents::Current},
                 {1, 1, "2026-02-01 10-00-00", Contents::Older},
                 {1, 2, "2026-02-01 11-00-00", Contents::Older},
                 {1, 3, "2026-02-01 12-00-00", Contents::Oldest}},
                0, Shown::Values,
                {{2, "2026-01-01 11:00:00", Shown::Values, false, true},
                 {1, "2026-01-01 10:00:00", Shown::Values}},
                {{1, 3, "2026-02-01 12:00:00"}, {0, 2, "2026-01-01 11:00:00"}}},
    // A set whose newest copy is the 1.00 version's is offered by that
    // copy's time.
    ListingCase{"SavesNewestFirst", {{u8"x/slot 1.sav"}, {u8"y/slot 2.sav"}, {u8"z/slot 1.sav"}},
                {{0, 1, "2026-03-01 10-00-00", Contents::Older},
                 {1, 0, "2026-04-01 10-00-00.000", Contents::Older},
                 {1, 0, "2026-03-01 10-00-00.000", Contents::Older},
                 {2, 7, "2026-02-01 10-00-00", Contents::Older}},
                1, Shown::Values,
                {{0, "2026-04-01 13:00:00", Shown::Values},
                 {0, "2026-03-01 13:00:00", Shown::Values}},
                {{1, 2, "2026-04-01 13:00:00"},
                 {0, 1, "2026-03-01 10:00:00"},
                 {2, 1, "2026-02-01 10:00:00"}}},
    // Copies that earlier versions made have no record: they are listed
    // under their save, which is not offered by name.
    ListingCase{"ASetWithoutARecordIsNotOffered",
                {{u8"slot 1.sav"}, {u8"slot 2.sav", SaveKind::Whole, false}},
                {{0, 1, "2026-01-01 10-00-00", Contents::Older},
                 {1, 1, "2026-05-01 10-00-00", Contents::Older},
                 {1, 0, "2026-01-01 10-00-00.000", Contents::Older}},
                1, Shown::Values,
                {{1, "2026-05-01 10:00:00", Shown::Values},
                 {0, "2026-01-01 13:00:00", Shown::Values}},
                {{0, 1, "2026-01-01 10:00:00"}}},
    ListingCase{"NoCopiesNoFolder", {{u8"slot 1.sav", SaveKind::Whole, false}}, {}, 0,
                Shown::Values, {}, {}},
    ListingCase{"NameInOtherScripts",
                {{u8"\u0441\u043E\u0445\u0440\u0430\u043D\u0435\u043D\u0438\u0435 \U0001F600/"
                  u8"\u30B9\u30ED\u30C3\u30C8 1.sav"}},
                {{0, 1, "2026-01-01 10-00-00", Contents::Current}},
                0, Shown::Values,
                {{1, "2026-01-01 10:00:00", Shown::Values, false, true}},
                {{0, 1, "2026-01-01 10:00:00"}}},
    // "slot \xE9.sav" in Latin-1: no UTF-8, and recorded as it is.
    ListingCase{"NameThatIsNoUtf8", {{u8"sl\xF6t/slot \xE9.sav"}},
                {{0, 1, "2026-01-01 10-00-00", Contents::Current}},
                0, Shown::Values,
                {{1, "2026-01-01 10:00:00", Shown::Values, false, true}},
                {{0, 1, "2026-01-01 10:00:00"}},
                true}),
    [](const ::testing::TestParamInfo<ListingCase> &info) { return std::string(info.param.name); });

// --- putting a copy back -------------------------------------------------

// A save as it is now, one copy of it as an earlier save left it, and the
// list the player chooses from.
class RestoreTest : public CopiesTest {
protected:
    void SetUp() override
    {
        writeBytes(save, bytesOf(Contents::Current));
        copy = writeCopy(save, 1, "2026-01-01 10-00-00", bytesOf(Contents::Older));
        record(save);
        listed = listSaveCopies(save, access);
        ASSERT_EQ(listed.copies.size(), 1U);
    }

    RestoreResult restore(const std::optional<FileState> &expected)
    {
        return putCopyBack(save, {.copy = copy, .expected = expected}, access);
    }
    RestoreResult restore() { return restore(listed.save); }

    // The files beside the save: the replace leaves none of its own.
    std::vector<std::filesystem::path> besideTheSave() const { return filesIn(dir.path()); }

    std::filesystem::path save = dir / "slot 1.sav";
    std::filesystem::path copy;
    SaveCopies listed;
};

// The copy's bytes take the save's place; the save as it was is the newest
// copy now, and putting that one back undoes the restore.
TEST_F(RestoreTest, PutsTheCopyBackAndCanBeUndone)
{
    const RestoreResult restored = restore();
    ASSERT_EQ(restored.status, Outcome::Done);
    EXPECT_EQ(readBytes(save), bytesOf(Contents::Older));
    EXPECT_EQ(toPath(restored.fileName), save);
    EXPECT_EQ(restored.values, (kestrane::gamefile::FieldValues{5, 6, 7, 8}));
    EXPECT_FALSE(restored.allItems);
    EXPECT_TRUE(std::equal(restored.bytes.begin(), restored.bytes.end(),
                           bytesOf(Contents::Older).begin() + 7098));
    EXPECT_EQ(besideTheSave(), std::vector<std::filesystem::path>{save});

    const SaveCopies after = listSaveCopies(save, access);
    ASSERT_EQ(after.copies.size(), 2U);
    EXPECT_EQ(after.copies[0].file, restored.backupPath);
    EXPECT_EQ(after.copies[0].number, 2U);
    EXPECT_EQ(after.copies[0].state.contents, bytesOf(Contents::Current));
    EXPECT_FALSE(after.copies[0].sameAsSave);
    EXPECT_TRUE(after.copies[1].sameAsSave);

    const RestoreResult undone =
        putCopyBack(save, {.copy = after.copies[0].file, .expected = after.save}, access);
    ASSERT_EQ(undone.status, Outcome::Done);
    EXPECT_EQ(readBytes(save), bytesOf(Contents::Current));
    const SaveCopies undoneCopies = listSaveCopies(save, access);
    ASSERT_EQ(undoneCopies.copies.size(), 3U);
    EXPECT_EQ(undoneCopies.copies[0].file, undone.backupPath);
    EXPECT_EQ(undoneCopies.copies[0].state.contents, bytesOf(Contents::Older));
}

// The item block and the four values of the copy are what the window shows
// afterwards.
TEST_F(RestoreTest, GivesTheCopysValuesAndItems)
{
    writeBytes(copy, bytesOf(Contents::Items));
    const RestoreResult restored = restore();
    ASSERT_EQ(restored.status, Outcome::Done);
    EXPECT_TRUE(restored.allItems);
    EXPECT_EQ(readBytes(save), bytesOf(Contents::Items));
}

// A save that is gone gets the copy under its name, with nothing to copy
// first.
TEST_F(RestoreTest, AMissingSaveGetsTheCopy)
{
    std::filesystem::remove(save);
    const RestoreResult restored = restore(FileState{.status = Read::Missing});
    ASSERT_EQ(restored.status, Outcome::Done);
    EXPECT_EQ(readBytes(save), bytesOf(Contents::Older));
    EXPECT_TRUE(restored.backupPath.empty());
    EXPECT_EQ(besideTheSave(), std::vector<std::filesystem::path>{save});
    EXPECT_EQ(listSaveCopies(save, access).copies.size(), 1U);
}

// The save is not what the list showed: nothing is copied or replaced, and
// the save as it is now comes back for the question.
struct Mismatch {
    const char *name;
    std::optional<Contents> expected;  // none: expected missing
    std::optional<Contents> onDisk;    // none: missing
};

void PrintTo(const Mismatch &m, std::ostream *out) { *out << m.name; }

class MismatchTest : public RestoreTest, public ::testing::WithParamInterface<Mismatch> {};

TEST_P(MismatchTest, ChangesNothingAndSaysWhatIsThere)
{
    const Mismatch &m = GetParam();
    FileState expected{.status = Read::Missing};
    if (m.expected)
        expected = {.status = Read::Read, .contents = bytesOf(*m.expected)};
    if (m.onDisk)
        writeBytes(save, bytesOf(*m.onDisk));
    else
        std::filesystem::remove(save);
    const auto copiesBefore = filesIn(backups);

    const RestoreResult result = restore(expected);
    EXPECT_EQ(result.status, Outcome::ChangedOnDisk);
    EXPECT_EQ(result.found.status, m.onDisk ? Read::Read : Read::Missing);
    if (m.onDisk) {
        EXPECT_EQ(readBytes(save), bytesOf(*m.onDisk));
        EXPECT_EQ(result.found.contents, bytesOf(*m.onDisk));
        EXPECT_EQ(result.found.hasValues, *m.onDisk != Contents::Short);
    } else {
        EXPECT_FALSE(std::filesystem::exists(save));
    }
    EXPECT_EQ(filesIn(backups), copiesBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, MismatchTest, ::testing::Values(
    Mismatch{"OtherBytes", Contents::Current, Contents::Oldest},
    Mismatch{"ShorterNow", Contents::Current, Contents::Short},
    Mismatch{"ThereButExpectedMissing", std::nullopt, Contents::Current},
    Mismatch{"MissingButExpectedThere", Contents::Current, std::nullopt}),
    [](const ::testing::TestParamInfo<Mismatch> &info) { return std::string(info.param.name); });

// Without an expectation, whatever the save holds is replaced.
TEST_F(RestoreTest, WithoutAnExpectationReplacesWhateverIsThere)
{
    writeBytes(save, bytesOf(Contents::Oldest));
    const RestoreResult restored = restore(std::nullopt);
    ASSERT_EQ(restored.status, Outcome::Done);
    EXPECT_EQ(readBytes(save), bytesOf(Contents::Older));
    EXPECT_EQ(readBytes(toPath(restored.backupPath)), bytesOf(Contents::Oldest));
}

// A copy that does not reach every value, or is gone, is refused, and
// nothing else is touched.
TEST_F(RestoreTest, ACopyThatIsNoSaveIsRefused)
{
    const auto copiesBefore = filesIn(backups);
    writeBytes(copy, bytesOf(Contents::Short));
    RestoreResult result = restore();
    EXPECT_EQ(result.status, Outcome::Failed);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->kind, Failure::Kind::CopyUnusable);
    EXPECT_EQ(result.failure->operation, kestrane::gamefile::Operation::Restore);
    EXPECT_EQ(toPath(result.failure->fileName), copy);
    EXPECT_EQ(result.failure->fileSize, 100U);

    std::filesystem::remove(copy);
    result = restore();
    EXPECT_EQ(result.status, Outcome::Failed);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->kind, Failure::Kind::CopyUnusable);
    EXPECT_FALSE(result.failure->reason.empty());

    EXPECT_EQ(readBytes(save), bytesOf(Contents::Current));
    EXPECT_EQ(filesIn(backups).size(), copiesBefore.size() - 1);
    EXPECT_EQ(besideTheSave(), std::vector<std::filesystem::path>{save});
}

// Putting back the oldest of a full set of copies keeps it: the prune after
// the restore keeps both the copy put back and the copy of the save as it
// was, and lets the oldest of the others go instead.
TEST_F(RestoreTest, TheOldestCopyPutBackIsKept)
{
    for (std::uint64_t number = 2; number <= kestrane::gamefile::kBackupsKept; ++number) {
        char time[32];
        std::snprintf(time, sizeof time, "2026-01-02 10-%02u-00", static_cast<unsigned>(number));
        writeCopy(save, number, time, withFields(bytesOf(Contents::Current), 0, 0, 0,
                                                 static_cast<std::uint8_t>(number)));
    }
    listed = listSaveCopies(save, access);
    ASSERT_EQ(listed.copies.size(), kestrane::gamefile::kBackupsKept);
    ASSERT_EQ(toPath(listed.copies.back().file), copy);

    const RestoreResult restored = restore();
    ASSERT_EQ(restored.status, Outcome::Done);
    EXPECT_EQ(readBytes(save), bytesOf(Contents::Older));
    const SaveCopies after = listSaveCopies(save, access);
    ASSERT_EQ(after.copies.size(), kestrane::gamefile::kBackupsKept);
    EXPECT_EQ(after.copies.front().file, restored.backupPath);
    EXPECT_EQ(toPath(after.copies.back().file), copy) << "the copy put back was deleted";
    EXPECT_TRUE(after.copies.back().sameAsSave);
    EXPECT_EQ(after.copies[after.copies.size() - 2].number, 3U) << "copy 2 was to go";
}

// The game makes its first save between the last look and the step that
// gives the copy the name: that is its save, kept, and the restore asks.
TEST_F(RestoreTest, TheGamesFirstSaveAtTheLastMomentIsAChangeOnDisk)
{
    std::filesystem::remove(save);
    access.replaceStep = [this](const kestrane::system::FileName &,
                                const kestrane::system::FileName &) {
        writeBytes(save, gamesNewSave());
        return std::make_error_code(std::errc::file_exists);
    };
    const RestoreResult result = restore(FileState{.status = Read::Missing});
    ASSERT_EQ(result.status, Outcome::ChangedOnDisk);
    EXPECT_EQ(result.found.status, Read::Read);
    EXPECT_EQ(result.found.contents, gamesNewSave());
    EXPECT_EQ(readBytes(save), gamesNewSave());
    EXPECT_EQ(besideTheSave(), std::vector<std::filesystem::path>{save});
}

// A save too large to keep a copy of (a damaged one) is only replaced once
// the player agreed to lose it.
TEST_F(RestoreTest, ASaveTooLargeToCopyIsReplacedOnlyWhenThePlayerAgrees)
{
    resizeFile(save, kestrane::gamefile::kBackupSizeLimit + 1);
    listed = listSaveCopies(save, access);
    ASSERT_EQ(listed.save.status, Read::Unreadable);
    const auto copiesBefore = filesIn(backups);

    RestoreResult result = restore();
    ASSERT_EQ(result.status, Outcome::TooLargeToCopy);
    EXPECT_EQ(result.found.size, kestrane::gamefile::kBackupSizeLimit + 1);
    EXPECT_EQ(std::filesystem::file_size(save), kestrane::gamefile::kBackupSizeLimit + 1);

    result = putCopyBack(save, {.copy = copy, .expected = listed.save, .withoutCopy = true},
                         access);
    ASSERT_EQ(result.status, Outcome::Done);
    EXPECT_EQ(readBytes(save), bytesOf(Contents::Older));
    EXPECT_TRUE(result.backupPath.empty());
    EXPECT_EQ(filesIn(backups), copiesBefore);
}

#ifndef _WIN32
// With the save missing there is no copy to make, but the backups folder
// is checked all the same: one that a save would refuse to keep copies in
// is no folder to take a copy from.
TEST_F(RestoreTest, AMissingSaveIsNotRestoredFromAFolderASaveRefuses)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the folder is given to another user as root only";
    std::filesystem::remove(save);
    ASSERT_EQ(::chown(backups.c_str(), 65534, 65534), 0);
    const RestoreResult result = restore(FileState{.status = Read::Missing});
    ASSERT_EQ(::chown(backups.c_str(), ::geteuid(), ::getegid()), 0);
    EXPECT_EQ(result.status, Outcome::Failed);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->kind, Failure::Kind::BackupFailed);
    EXPECT_EQ(toPath(result.failure->backupPath), backups);
    EXPECT_FALSE(std::filesystem::exists(save));
}
#endif

// A backups folder that cannot be read is said to be so, not taken for an
// empty one.
TEST_F(CopiesTest, AFolderThatCannotBeReadIsNoEmptyFolder)
{
    std::filesystem::create_directories(backups.parent_path());
    std::filesystem::remove_all(backups);
    writeBytes(backups, Bytes(10, 1));  // a file where the folder should be
    const std::filesystem::path save = dir / "slot 1.sav";
    writeBytes(save, bytesOf(Contents::Current));

    const SaveCopies copies = listSaveCopies(save, access);
    ASSERT_TRUE(copies.folderFailure);
    EXPECT_EQ(toPath(copies.folderFailure->folder), backups);
    EXPECT_TRUE(copies.folderFailure->error);
    EXPECT_FALSE(copies.folderFailure->reason.empty());
    EXPECT_TRUE(copies.copies.empty());
    const kestrane::gamefile::BackedUpSaves saves = listBackedUpSaves(access);
    ASSERT_TRUE(saves.folderFailure);
    EXPECT_EQ(toPath(saves.folderFailure->folder), backups);
    EXPECT_TRUE(saves.saves.empty());

    // A folder that is not there yet holds no copies, and that is no failure.
    std::filesystem::remove(backups);
    EXPECT_FALSE(listSaveCopies(save, access).folderFailure);
    EXPECT_FALSE(listBackedUpSaves(access).folderFailure);
}

#ifndef _WIN32
// The list of saves offers only what the list of that save's copies then
// shows, each save once: a record whose save no longer leads to its set is
// none of that save's.
struct RecordCase {
    const char *name;
    // Changes what the records name after the save was copied through the
    // link `linked` (dir/link/slot 1.sav, the link leading to dir/real).
    std::function<void(const std::filesystem::path &dir, const std::filesystem::path &backups)>
        change;
    std::size_t offered;
};

void PrintTo(const RecordCase &c, std::ostream *out) { *out << c.name; }

class RecordTest : public CopiesTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(RecordTest, OffersOnlyWhatTheSavesCopiesShow)
{
    const std::filesystem::path real = dir / "real";
    std::filesystem::create_directories(real);
    std::filesystem::create_directory_symlink("real", dir / "link");
    const std::filesystem::path linked = dir / "link" / "slot 1.sav";
    writeBytes(linked, bytesOf(Contents::Current));
    writeCopy(linked, 1, "2026-01-01 10-00-00", bytesOf(Contents::Older));
    record(linked);
    ASSERT_EQ(listBackedUpSaves(access).saves.size(), 1U);

    GetParam().change(dir.path(), backups);
    const std::vector<BackedUpSave> offered = listBackedUpSaves(access).saves;
    ASSERT_EQ(offered.size(), GetParam().offered);
    for (const BackedUpSave &save : offered) {
        const SaveCopies copies = listSaveCopies(save.saveFile, access);
        EXPECT_EQ(copies.copies.size(), save.copies) << shown(toPath(save.saveFile));
    }
}

// The record of the set the copies above are in.
std::filesystem::path recordOf(const std::filesystem::path &backups)
{
    for (const auto &entry : std::filesystem::directory_iterator(backups)) {
        if (entry.path().extension() == ".save")
            return entry.path();
    }
    return {};
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordTest, ::testing::Values(
    RecordCase{"Unchanged", [](const auto &, const auto &) {}, 1},
    // The link on the way was deleted: the name leads nowhere now.
    RecordCase{"LinkOnTheWayDeleted",
               [](const std::filesystem::path &dir, const std::filesystem::path &) {
                   std::filesystem::remove(dir / "link");
               },
               0},
    // The link leads elsewhere now, where the save was copied again: two
    // records name it, and only the one of its set now is its own.
    RecordCase{"LinkMovedAndCopiedAgain",
               [](const std::filesystem::path &dir, const std::filesystem::path &backups) {
                   std::filesystem::create_directories(dir / "other");
                   std::filesystem::remove(dir / "link");
                   std::filesystem::create_directory_symlink("other", dir / "link");
                   writeBytes(dir / "link" / "slot 1.sav", bytesOf(Contents::Oldest));
                   kestrane::system::FileName made;
                   ASSERT_FALSE(kestrane::gamefile::makeBackup(
                       bytesOf(Contents::Oldest), dir / "link" / "slot 1.sav", backups,
                       std::chrono::system_clock::now(), {}, made));
               },
               1},
    // A record that names a file its set was never of.
    RecordCase{"RecordNamesAnotherFile",
               [](const std::filesystem::path &, const std::filesystem::path &backups) {
                   const std::string other = "/etc/passwd";
                   writeBytes(recordOf(backups), Bytes(other.begin(), other.end()));
               },
               0}),
    [](const ::testing::TestParamInfo<RecordCase> &info) { return std::string(info.param.name); });
#endif

// No copy of the save as it is, no restore.
TEST_F(RestoreTest, NoCopyOfTheSaveNoRestore)
{
    FaultPlan plan{.failingSyncs = {1}};
    access.wrapFile = faultsFor(backups, plan);
    const RestoreResult result = restore();
    EXPECT_EQ(result.status, Outcome::Failed);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->kind, Failure::Kind::BackupFailed);
    EXPECT_EQ(toPath(result.failure->backupPath), backups);
    EXPECT_EQ(readBytes(save), bytesOf(Contents::Current));
    EXPECT_EQ(filesIn(backups), std::vector<std::filesystem::path>{copy});
}

// A step of the restore fails: the save is as it was, byte for byte, no
// file of the restore's own is left beside it, and the copy of the save as
// it was is there, the newest.
enum class Step { NewFileWrite, NewFileFlush, NewFileClose, LastRead, Replace };

struct FailingStep {
    const char *name;
    Step step;
};

void PrintTo(const FailingStep &f, std::ostream *out) { *out << f.name; }

class FailingStepTest : public RestoreTest, public ::testing::WithParamInterface<FailingStep> {};

TEST_P(FailingStepTest, LeavesTheSaveAsItWas)
{
    FaultPlan plan;
    const std::filesystem::path saveName = save;
    switch (GetParam().step) {
    case Step::NewFileWrite:
        plan.failingWrites = {{1, 100}};  // a part of it reaches the file
        break;
    case Step::NewFileFlush:
        plan.failingSyncs = {1};
        break;
    case Step::NewFileClose:
        plan.failingCloses = {1};
        break;
    case Step::LastRead:
        // The first read of the save is for its copy; the second, the last
        // look before the replace.
        plan.failsRead = [](const FaultPlan &p, std::uint64_t, std::size_t) { return p.reads == 2; };
        break;
    case Step::Replace:
        access.replaceStep = [&plan](const kestrane::system::FileName &,
                                      const kestrane::system::FileName &) { return plan.error; };
        break;
    }
    // The new file is any beside the save but the save itself; the last
    // read is the save's.
    const bool onSave = GetParam().step == Step::LastRead;
    access.wrapFile = [&plan, saveName, onSave, folder = dir.path()](
                           const kestrane::system::FileName &name,
                           std::unique_ptr<kestrane::system::OpenFile> file)
        -> std::unique_ptr<kestrane::system::OpenFile> {
        const std::filesystem::path path = toPath(name);
        if (path.parent_path() != folder || (path == saveName) != onSave)
            return file;
        return std::make_unique<FaultyFile>(std::move(file), plan);
    };

    const RestoreResult result = restore();
    EXPECT_EQ(result.status, Outcome::Failed);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->kind, Failure::Kind::FileUnusable);
    EXPECT_EQ(result.failure->error, plan.error);
    EXPECT_EQ(toPath(result.failure->fileName), save);
    EXPECT_EQ(readBytes(save), bytesOf(Contents::Current));
    EXPECT_EQ(besideTheSave(), std::vector<std::filesystem::path>{save});
    const SaveCopies after = listSaveCopies(save, access);
    ASSERT_EQ(after.copies.size(), 2U);
    EXPECT_TRUE(after.copies[0].sameAsSave) << "no copy of the save as it was";
}

INSTANTIATE_TEST_SUITE_P(Steps, FailingStepTest, ::testing::Values(
    FailingStep{"WriteOfTheNewFile", Step::NewFileWrite},
    FailingStep{"FlushOfTheNewFile", Step::NewFileFlush},
    FailingStep{"CloseOfTheNewFile", Step::NewFileClose},
    FailingStep{"LastLookAtTheSave", Step::LastRead},
    FailingStep{"TheReplaceItself", Step::Replace}),
    [](const ::testing::TestParamInfo<FailingStep> &info) { return std::string(info.param.name); });

// The game writes its save while the restore runs: the restore's last look
// finds it, and nothing of the game's is written over.
enum class RestoreMoment {
    NewFileWrite,  // as the new file is written
    NewFileFlush,  // as it is flushed
    LastRead,      // as the save is read for the last look
};

struct RestoreRace {
    const char *name;
    GameWrite write;
    RestoreMoment moment;
};

void PrintTo(const RestoreRace &r, std::ostream *out) { *out << r.name; }

class RestoreRaceTest : public RestoreTest, public ::testing::WithParamInterface<RestoreRace> {};

// The save after the game's write.
Bytes afterGame(GameWrite write, Bytes bytes)
{
    switch (write) {
    case GameWrite::RenameOver:
    case GameWrite::Rewrite:
        return gamesNewSave();
    case GameWrite::WriteInPlace:
        at(bytes, kGamesPosition) = kGamesByte;
        return bytes;
    case GameWrite::CutShort:
        bytes.resize(kCutShortSize);
        return bytes;
    case GameWrite::Append:
        bytes.insert(bytes.end(), kAppendedSize, kGamesByte);
        return bytes;
    }
    return bytes;
}

TEST_P(RestoreRaceTest, FindsTheGamesWriteAndChangesNothing)
{
    const RestoreRace &race = GetParam();
    bool done = false;
    std::error_code refused;
    int saveReads = 0;
    const auto game = [&] {
        if (!done) {
            done = true;
            refused = gameWrites(race.write, save);
        }
    };
    // Stands in front of the new file and of the save.
    class GameFile final : public ForwardingFile {
    public:
        GameFile(std::unique_ptr<OpenFile> file, std::function<void()> onWrite,
                 std::function<void()> onSync, std::function<void()> onRead)
            : ForwardingFile(std::move(file)), m_onWrite(std::move(onWrite)),
              m_onSync(std::move(onSync)), m_onRead(std::move(onRead))
        {
        }
        std::error_code readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override
        {
            m_onRead();
            return ForwardingFile::readAt(offset, buffer);
        }
        std::error_code writeAt(std::uint64_t offset, std::span<const std::uint8_t> buffer) override
        {
            m_onWrite();
            return ForwardingFile::writeAt(offset, buffer);
        }
        std::error_code sync() override
        {
            m_onSync();
            return ForwardingFile::sync();
        }

    private:
        std::function<void()> m_onWrite, m_onSync, m_onRead;
    };
    const auto when = [&](RestoreMoment moment) {
        return [&, moment] {
            if (race.moment == moment)
                game();
        };
    };
    access.wrapFile = [&, folder = dir.path()](const kestrane::system::FileName &name,
                                                std::unique_ptr<kestrane::system::OpenFile> file)
        -> std::unique_ptr<kestrane::system::OpenFile> {
        const std::filesystem::path path = toPath(name);
        if (path == save) {
            return std::make_unique<GameFile>(
                std::move(file), [] {}, [] {}, [&, read = when(RestoreMoment::LastRead)] {
                    if (++saveReads == 2)
                        read();
                });
        }
        if (path.parent_path() != folder || path == gamesNewFile(save))
            return file;
        return std::make_unique<GameFile>(std::move(file), when(RestoreMoment::NewFileWrite),
                                          when(RestoreMoment::NewFileFlush), [] {});
    };

    const Bytes before = readBytes(save);
    const RestoreResult result = restore();
    ASSERT_TRUE(done) << "the game never wrote";

    // Windows refuses to rename another file over the save while the
    // restore holds it: the game's rename fails, and the restore goes on.
    if (kWindows && race.write == GameWrite::RenameOver) {
        EXPECT_TRUE(refused);
        ASSERT_EQ(result.status, Outcome::Done);
        EXPECT_EQ(readBytes(save), bytesOf(Contents::Older));
        return;
    }
    ASSERT_FALSE(refused) << refused.message();
    const Bytes games = afterGame(race.write, before);
    EXPECT_EQ(result.status, Outcome::ChangedOnDisk);
    EXPECT_EQ(readBytes(save), games);
    EXPECT_EQ(result.found.status, Read::Read);
    EXPECT_EQ(result.found.contents, games);
    EXPECT_EQ(besideTheSave(), std::vector<std::filesystem::path>{save});
}

std::vector<RestoreRace> restoreRaces()
{
    const std::pair<const char *, GameWrite> writes[] = {
        {"RenameOver", GameWrite::RenameOver},   {"WriteInPlace", GameWrite::WriteInPlace},
        {"CutShort", GameWrite::CutShort},       {"Rewrite", GameWrite::Rewrite},
        {"Append", GameWrite::Append}};
    const std::pair<const char *, RestoreMoment> moments[] = {
        {"AsTheNewFileIsWritten", RestoreMoment::NewFileWrite},
        {"AsTheNewFileIsFlushed", RestoreMoment::NewFileFlush},
        {"AsTheSaveIsReadLast", RestoreMoment::LastRead}};
    static std::vector<std::string> names;
    std::vector<RestoreRace> races;
    names.reserve(std::size(writes) * std::size(moments));
    for (const auto &[writeName, write] : writes) {
        for (const auto &[momentName, moment] : moments) {
            names.push_back(std::string(writeName) + momentName);
            races.push_back({names.back().c_str(), write, moment});
        }
    }
    return races;
}

INSTANTIATE_TEST_SUITE_P(GameWritesDuringTheRestore, RestoreRaceTest,
    ::testing::ValuesIn(restoreRaces()),
    [](const ::testing::TestParamInfo<RestoreRace> &info) { return std::string(info.param.name); });

// The game writes its first save where there was none, as the restore
// writes the copy in its place: the game's is kept.
TEST_F(RestoreTest, ASaveTheGameMakesMeanwhileIsKept)
{
    std::filesystem::remove(save);
    access.wrapFile = [&, folder = dir.path()](const kestrane::system::FileName &name,
                                                std::unique_ptr<kestrane::system::OpenFile> file)
        -> std::unique_ptr<kestrane::system::OpenFile> {
        if (toPath(name).parent_path() == folder && toPath(name) != save
            && !std::filesystem::exists(save))
            writeBytes(save, gamesNewSave());
        return file;
    };
    const RestoreResult result = restore(FileState{.status = Read::Missing});
    EXPECT_EQ(result.status, Outcome::ChangedOnDisk);
    EXPECT_EQ(result.found.contents, gamesNewSave());
    EXPECT_EQ(readBytes(save), gamesNewSave());
    EXPECT_EQ(besideTheSave(), std::vector<std::filesystem::path>{save});
}

#ifndef _WIN32
// The replaced save keeps its mode, and its owner and group (those only
// where the test may give a file away, as root).
TEST_F(RestoreTest, KeepsTheModeOwnerAndGroup)
{
    ASSERT_EQ(::chmod(save.c_str(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(save.c_str(), 4321, 4322), 0);
    }
    const RestoreResult restored = restore();
    ASSERT_EQ(restored.status, Outcome::Done);
    struct stat info {};
    ASSERT_EQ(::stat(save.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640U);
    if (!root)
        GTEST_SKIP() << "the owner is checked as root only";
    EXPECT_EQ(info.st_uid, 4321U);
    EXPECT_EQ(info.st_gid, 4322U);
}

// A save reached through a link: the file the link leads to is replaced,
// and the link stays.
TEST_F(RestoreTest, ASaveThatIsALinkKeepsItsLink)
{
    const auto real = dir / "synced" / "slot 1.sav";
    std::filesystem::create_directories(real.parent_path());
    std::filesystem::rename(save, real);
    std::filesystem::create_symlink(real, save);
    const RestoreResult restored = restore();
    ASSERT_EQ(restored.status, Outcome::Done);
    EXPECT_TRUE(std::filesystem::is_symlink(save));
    EXPECT_EQ(readBytes(real), bytesOf(Contents::Older));
    EXPECT_EQ(filesIn(real.parent_path()), std::vector<std::filesystem::path>{real});
}

// The player's own link to a save that was deleted: the list shows the
// save missing, and the copy goes where the link leads, the link kept.
TEST_F(RestoreTest, ASaveThatIsALinkToADeletedFileGetsTheCopyWhereItLeads)
{
    const auto real = dir / "synced" / "slot 1.sav";
    std::filesystem::create_directories(real.parent_path());
    std::filesystem::remove(save);
    std::filesystem::create_symlink(real, save);
    listed = listSaveCopies(save, access);
    ASSERT_EQ(listed.save.status, Read::Missing);
    ASSERT_EQ(listed.copies.size(), 1U);
    const RestoreResult restored = restore();
    ASSERT_EQ(restored.status, Outcome::Done) << (restored.failure ? restored.failure->reason : "");
    EXPECT_TRUE(std::filesystem::is_symlink(save));
    EXPECT_EQ(readBytes(real), bytesOf(Contents::Older));
}

// A save in a Proton prefix, reached through the link that some prefixes
// have for the documents folder: the file in the prefix is what is
// replaced, and the save is offered by the name it was copied by.
TEST_F(CopiesTest, ASaveInAProtonPrefixIsReplacedThere)
{
    const auto users = dir / "steamapps" / "compatdata" / "1234560" / "pfx" / "drive_c" / "users"
        / "steamuser";
    std::filesystem::create_directories(users / "Documents" / "Kestrane 4");
    std::filesystem::create_directory_symlink("Documents", users / "My Documents");
    const auto save = users / "My Documents" / "Kestrane 4" / "slot 1.sav";
    writeBytes(save, bytesOf(Contents::Current));
    writeCopy(save, 1, "2026-01-01 10-00-00", bytesOf(Contents::Older));
    record(save);

    const SaveCopies listed = listSaveCopies(save, access);
    ASSERT_EQ(listed.copies.size(), 1U);
    const RestoreResult restored =
        putCopyBack(save, {.copy = listed.copies[0].file, .expected = listed.save}, access);
    ASSERT_EQ(restored.status, Outcome::Done);
    EXPECT_EQ(readBytes(users / "Documents" / "Kestrane 4" / "slot 1.sav"), bytesOf(Contents::Older));
    EXPECT_TRUE(std::filesystem::is_symlink(users / "My Documents"));
    EXPECT_EQ(filesIn(save.parent_path()), std::vector<std::filesystem::path>{save});
    const std::vector<BackedUpSave> offered = listBackedUpSaves(access).saves;
    ASSERT_EQ(offered.size(), 1U);
    EXPECT_EQ(toPath(offered[0].saveFile), save);
    EXPECT_EQ(offered[0].copies, 2U);
}
#else
// Another program holds the save open and does not share its deletion:
// Windows lets no file take its name, and the restore says the file is in
// use; nothing changes.
struct Held {
    const char *name;
    DWORD sharing;
};

void PrintTo(const Held &h, std::ostream *out) { *out << h.name; }

class HeldTest : public RestoreTest, public ::testing::WithParamInterface<Held> {};

TEST_P(HeldTest, IsInUseAndNothingChanges)
{
    HANDLE held = ::CreateFileW(save.c_str(), GENERIC_READ, GetParam().sharing, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const RestoreResult result = restore();
    ::CloseHandle(held);
    EXPECT_EQ(result.status, Outcome::Failed);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->kind, Failure::Kind::InUse) << result.failure->reason;
    EXPECT_EQ(readBytes(save), bytesOf(Contents::Current));
    EXPECT_EQ(besideTheSave(), std::vector<std::filesystem::path>{save});
}

INSTANTIATE_TEST_SUITE_P(Sharing, HeldTest, ::testing::Values(
    Held{"SharingNothing", 0},
    Held{"SharingReads", FILE_SHARE_READ},
    Held{"SharingReadsAndWrites", FILE_SHARE_READ | FILE_SHARE_WRITE}),
    [](const ::testing::TestParamInfo<Held> &info) { return std::string(info.param.name); });

// Windows keeps the hidden attribute on the file that takes the name; a
// read-only save is the player's wish, and is not replaced.
TEST_F(RestoreTest, KeepsTheAttributesAndLeavesAReadOnlySave)
{
    ASSERT_TRUE(::SetFileAttributesW(save.c_str(), FILE_ATTRIBUTE_HIDDEN));
    RestoreResult result = restore();
    ASSERT_EQ(result.status, Outcome::Done);
    EXPECT_EQ(readBytes(save), bytesOf(Contents::Older));
    EXPECT_TRUE(::GetFileAttributesW(save.c_str()) & FILE_ATTRIBUTE_HIDDEN);

    ASSERT_TRUE(::SetFileAttributesW(save.c_str(), FILE_ATTRIBUTE_READONLY));
    result = putCopyBack(save, {.copy = copy}, access);
    ::SetFileAttributesW(save.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(result.status, Outcome::Failed);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->kind, Failure::Kind::FileUnusable);
    EXPECT_EQ(result.failure->error, std::error_code(ERROR_ACCESS_DENIED, std::system_category()));
    EXPECT_FALSE(result.failure->protectedFolder);
    EXPECT_EQ(readBytes(save), bytesOf(Contents::Older));
    EXPECT_EQ(besideTheSave(), std::vector<std::filesystem::path>{save});
}

std::filesystem::path environmentFolder(const wchar_t *variable)
{
    wchar_t value[MAX_PATH * 2] = {};
    const DWORD length = ::GetEnvironmentVariableW(variable, value, MAX_PATH * 2);
    return length > 0 && length < MAX_PATH * 2 ? std::filesystem::path(value)
                                               : std::filesystem::path();
}

// A save in a game's folder under Program Files, which the game reads from
// its VirtualStore copy: that copy is listed, copied and replaced, and the
// file in the game's folder stays as it is. When the game's copy was
// deleted, its copies are still the save's, with the save open by the name
// in the game's folder, and the copy put back goes where the game reads it.
struct StoreCase {
    const char *name;
    bool inGameFolder;  // a file in the game's folder
    bool inStore;       // the game's copy in VirtualStore
};

void PrintTo(const StoreCase &c, std::ostream *out) { *out << c.name; }

class VirtualStoreTest : public CopiesTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(VirtualStoreTest, TheGamesVirtualStoreCopyIsWhatIsReplaced)
{
    const std::filesystem::path programFiles = environmentFolder(L"ProgramFiles(x86)");
    ASSERT_FALSE(programFiles.empty());
    const std::string game = "Kestrane test " + std::to_string(std::random_device()());
    const auto gameFolder = programFiles / game;
    const auto storeFolder = environmentFolder(L"LOCALAPPDATA") / "VirtualStore"
        / programFiles.relative_path() / game;
    struct Cleanup {
        std::vector<std::filesystem::path> folders;
        ~Cleanup()
        {
            std::error_code ignored;
            for (const auto &folder : folders)
                std::filesystem::remove_all(folder, ignored);
        }
    } cleanup{{gameFolder, storeFolder}};
    ASSERT_TRUE(std::filesystem::create_directories(gameFolder));
    ASSERT_TRUE(std::filesystem::create_directories(storeFolder));
    const auto original = gameFolder / "slot 1.sav";
    const auto stored = storeFolder / "slot 1.sav";
    if (GetParam().inGameFolder)
        writeBytes(original, bytesOf(Contents::Oldest));
    writeBytes(stored, bytesOf(Contents::Current));
    writeCopy(stored, 1, "2026-01-01 10-00-00", bytesOf(Contents::Older));
    record(stored);
    if (!GetParam().inStore)
        std::filesystem::remove(stored);

    const SaveCopies listed = listSaveCopies(original, access);
    EXPECT_EQ(toPath(listed.saveFile), stored);
    EXPECT_EQ(listed.save.status, GetParam().inStore ? Read::Read : Read::Missing);
    ASSERT_EQ(listed.copies.size(), 1U);

    const RestoreResult restored =
        putCopyBack(original, {.copy = listed.copies[0].file, .expected = listed.save}, access);
    ASSERT_EQ(restored.status, Outcome::Done);
    EXPECT_EQ(toPath(restored.fileName), stored);
    EXPECT_EQ(readBytes(stored), bytesOf(Contents::Older));
    if (GetParam().inGameFolder) {
        EXPECT_EQ(readBytes(original), bytesOf(Contents::Oldest));
    } else {
        EXPECT_FALSE(std::filesystem::exists(original));
    }
    if (GetParam().inStore) {
        EXPECT_EQ(readBytes(toPath(restored.backupPath)), bytesOf(Contents::Current));
    } else {
        EXPECT_TRUE(restored.backupPath.empty());
    }
    EXPECT_EQ(filesIn(storeFolder), std::vector<std::filesystem::path>{stored});
    const std::vector<BackedUpSave> offered = listBackedUpSaves(access).saves;
    ASSERT_EQ(offered.size(), 1U);
    EXPECT_EQ(toPath(offered[0].saveFile), stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, VirtualStoreTest, ::testing::Values(
    StoreCase{"BothThere", true, true},
    StoreCase{"GamesCopyDeleted", false, false},
    StoreCase{"GamesCopyDeletedFileInGameFolder", true, false}),
    [](const ::testing::TestParamInfo<StoreCase> &info) { return std::string(info.param.name); });
#endif

}  // namespace
