// The lists "Restore Earlier Copy…" shows, row by row, as a window and a
// screen reader get them, and what the user is told after a copy went back.
#include "restorelist.h"

#include "messages.h"
#include "system/clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using kestrane::gamefile::FileState;
using kestrane::gamefile::RestoreResult;
using kestrane::gamefile::SaveCopies;
using kestrane::gamefile::SaveCopy;
using kestrane::system::FileName;
using kestrane::system::LocalTime;
using namespace kestrane::ui;

constexpr LocalTime kMade{2026, 12, 13, 13, 4, 59};

// The save and its folder, as the user reads them on this system.
const FileName kSave = FileName::fromUtf8("/games/k4/slot 1.sav");
const std::string kSaveShown = displayName(kSave);
const std::string kFolderShown = displayName(kSave.parent());

FileState readState(std::uint8_t hpl, bool allItems = false, std::size_t size = 7200)
{
    FileState state{.status = FileState::Status::Read};
    state.contents.assign(size, 0);
    state.hasValues = true;
    state.values = {hpl, 20, 3, 4};
    state.allItems = allItems;
    return state;
}

FileState cutShort(std::size_t size)
{
    FileState state{.status = FileState::Status::Read};
    state.contents.assign(size, 0);
    return state;
}

// One row of the list of copies: its cells, and what a screen reader reads.
struct CopyRow {
    const char *name;
    SaveCopy copy;
    std::vector<std::string> cells;  // "<made>" stands for the date and time
    std::string spoken;              // "<made:s>" for them with the seconds
    std::vector<LocalTime> othersMade{};  // when the other copies in the list were made
};

void PrintTo(const CopyRow &row, std::ostream *out) { *out << row.name; }

// The date and time in `text` where it names them.
std::string withMade(std::string text)
{
    using kestrane::system::TimePrecision;
    using kestrane::system::userDateTime;
    for (const auto &[name, precision] : {std::pair{std::string_view("<made>"),
                                                    TimePrecision::Minutes},
                                          std::pair{std::string_view("<made:s>"),
                                                    TimePrecision::Seconds}}) {
        if (const std::size_t at = text.find(name); at != std::string::npos)
            text.replace(at, name.size(), userDateTime(kMade, precision));
    }
    return text;
}

class CopiesListRow : public ::testing::TestWithParam<CopyRow> {};

TEST_P(CopiesListRow, ShowsTheCopyAndReadsItInOneGo)
{
    SaveCopies copies{.saveFile = kSave,
                      .save = readState(10),
                      .copies = {GetParam().copy}};
    for (const LocalTime &made : GetParam().othersMade)
        copies.copies.push_back(SaveCopy{{.numbered = true, .number = 1, .made = made}});
    const ChoiceList list = copiesList(copies);
    ASSERT_EQ(list.rows.size(), 1u + GetParam().othersMade.size());
    std::vector<std::string> cells = GetParam().cells;
    for (std::string &cell : cells)
        cell = withMade(cell);
    EXPECT_EQ(list.rows[0].cells, cells);
    EXPECT_EQ(list.rows[0].cells.size(), list.columns.size());
    EXPECT_EQ(list.rows[0].spoken, withMade(GetParam().spoken));
}

INSTANTIATE_TEST_SUITE_P(EachKindOfCopy, CopiesListRow, ::testing::Values(
    CopyRow{"Numbered",
            {{.numbered = true, .number = 12345, .made = kMade}, readState(9, true)},
            {"12345", "<made>", "9", "20", "3", "4", "Yes", ""},
            "Copy 12345, made <made>. Health 9 (left) and 20 (right), items left 3, armor hits "
            "left 4, all items: Yes."},
    CopyRow{"SameAsNow",
            {{.numbered = true, .number = 2, .made = kMade}, readState(10), true},
            {"2", "<made>", "10", "20", "3", "4", "No", "Same as now"},
            "Copy 2, made <made>. Health 10 (left) and 20 (right), items left 3, armor hits "
            "left 4, all items: No. Same as now."},
    // Copies the released version made have no number.
    CopyRow{"EarlierVersion",
            {{.numbered = false, .made = kMade}, readState(1)},
            {"earlier version", "<made>", "1", "20", "3", "4", "No", ""},
            "Copy made <made> by an earlier version. Health 1 (left) and 20 (right), items left "
            "3, armor hits left 4, all items: No."},
    // What a copy without values shows in their place.
    CopyRow{"CutShort",
            {{.numbered = true, .number = 3, .made = kMade}, cutShort(100)},
            {"3", "<made>", "", "", "", "", "", "Cut short: 100 bytes"},
            "Copy 3, made <made>. Cut short: 100 bytes."},
    CopyRow{"Unreadable",
            {{.numbered = true, .number = 4, .made = kMade},
             {.status = FileState::Status::Unreadable, .reason = "Permission denied"}},
            {"4", "<made>", "", "", "", "", "", "Cannot be read"},
            "Copy 4, made <made>. Cannot be read."},
    // Copies made in the same minute are told apart by their seconds as
    // well as by their numbers; an earlier version's have no number.
    CopyRow{"SameMinuteAsAnother",
            {{.numbered = true, .number = 2, .made = kMade}, readState(9)},
            {"2", "<made:s>", "9", "20", "3", "4", "No", ""},
            "Copy 2, made <made:s>. Health 9 (left) and 20 (right), items left 3, armor hits "
            "left 4, all items: No.",
            {{2026, 12, 13, 13, 4, 0}}},
    CopyRow{"EarlierVersionSameMinute",
            {{.numbered = false, .made = kMade}, readState(1)},
            {"earlier version", "<made:s>", "1", "20", "3", "4", "No", ""},
            "Copy made <made:s> by an earlier version. Health 1 (left) and 20 (right), items "
            "left 3, armor hits left 4, all items: No.",
            {{2026, 12, 13, 14, 0, 0}, {2026, 12, 13, 13, 4, 59}}},
    // A second apart, but in minutes that read apart.
    CopyRow{"NextMinute",
            {{.numbered = true, .number = 2, .made = kMade}, readState(9)},
            {"2", "<made>", "9", "20", "3", "4", "No", ""},
            "Copy 2, made <made>. Health 9 (left) and 20 (right), items left 3, armor hits "
            "left 4, all items: No.",
            {{2026, 12, 13, 13, 5, 0}, {2026, 12, 14, 13, 4, 59}}}),
    [](const ::testing::TestParamInfo<CopyRow> &info) { return std::string(info.param.name); });

// Above the copies: the save by name and folder, and as it is now.
struct SaveNow {
    const char *name;
    FileState save;
    std::string line;
};

void PrintTo(const SaveNow &c, std::ostream *out) { *out << c.name; }

class CopiesListHeading : public ::testing::TestWithParam<SaveNow> {};

TEST_P(CopiesListHeading, NamesTheSaveAndShowsItAsItIsNow)
{
    const ChoiceList list = copiesList({.saveFile = kSave, .save = GetParam().save});
    EXPECT_EQ(list.heading, "Save: slot 1.sav\nFolder: " + kFolderShown + "\n" + GetParam().line);
    EXPECT_EQ(list.name, "frmRestore");
    EXPECT_TRUE(list.rows.empty());
    EXPECT_FALSE(list.emptyText.empty());
}

INSTANTIATE_TEST_SUITE_P(EachState, CopiesListHeading, ::testing::Values(
    SaveNow{"Values", readState(255, true),
            "Now: Health 255 (left) and 20 (right), items left 3, armor hits left 4, all items: "
            "Yes."},
    SaveNow{"Missing", {}, "The save is missing now."},
    SaveNow{"CutShort", cutShort(0), "The save is cut short now: it is 0 bytes long."},
    SaveNow{"Unreadable", {.status = FileState::Status::Unreadable, .reason = "File too large"},
            "The save cannot be read now:\nFile too large."}),
    [](const ::testing::TestParamInfo<SaveNow> &info) { return std::string(info.param.name); });

// The list of saves: when each one's newest copy was made, to the second
// where two saves' would read alike.
struct NewestCopies {
    const char *name;
    LocalTime first;
    LocalTime second;
    bool seconds;  // whether both show their seconds
};

void PrintTo(const NewestCopies &c, std::ostream *out) { *out << c.name; }

class SavesListNewest : public ::testing::TestWithParam<NewestCopies> {};

TEST_P(SavesListNewest, ShowsSecondsOnlyWhereTwoReadAlike)
{
    using kestrane::system::TimePrecision;
    using kestrane::system::userDateTime;
    const NewestCopies &c = GetParam();
    const std::vector<kestrane::gamefile::BackedUpSave> saves{
        {.saveFile = kSave, .copies = 3, .newest = c.first},
        {.saveFile = FileName::fromUtf8("/games/k4/slot 2.sav"), .copies = 1,
         .newest = c.second}};
    const ChoiceList list = savesList(saves, nullptr, 0);
    ASSERT_EQ(list.rows.size(), 2u);
    const TimePrecision precision = c.seconds ? TimePrecision::Seconds : TimePrecision::Minutes;
    EXPECT_EQ(list.rows[0].cells[3], userDateTime(c.first, precision));
    EXPECT_EQ(list.rows[1].cells[3], userDateTime(c.second, precision));
    EXPECT_EQ(list.rows[1].spoken, "slot 2.sav in the folder " + kFolderShown
                                       + ". Copies: 1, the newest made "
                                       + userDateTime(c.second, precision) + ".");
}

INSTANTIATE_TEST_SUITE_P(EachPair, SavesListNewest, ::testing::Values(
    NewestCopies{"SameMinute", kMade, {2026, 12, 13, 13, 4, 1}, true},
    NewestCopies{"SameSecond", kMade, kMade, true},
    NewestCopies{"OtherMinute", kMade, {2026, 12, 13, 13, 3, 59}, false},
    NewestCopies{"OtherDay", kMade, {2026, 12, 12, 13, 4, 59}, false}),
    [](const ::testing::TestParamInfo<NewestCopies> &info) {
        return std::string(info.param.name);
    });

// After a copy went back: which copy the save is now, and where the save as
// it was went, unless there was none to keep.
TEST(RestoredText, SaysWhichCopyTheSaveIsAndWhereTheOldOneIs)
{
    const std::string made = kestrane::system::userDateTime(kMade);
    const RestoreResult kept{.fileName = kSave,
                             .backupPath = FileName::fromUtf8(
                                 "/b/slot 1.sav 0123456789abcdef 0013 2026-12-13 13-05-00.bak")};
    const auto restoredText = [](const SaveCopy &copy, const RestoreResult &result) {
        return kestrane::ui::restoredText({.saveFile = kSave, .copies = {copy}}, 0, result);
    };
    EXPECT_EQ(restoredText({{.numbered = true, .number = 12, .made = kMade}}, kept),
              "Copy 12, made " + made + ", is now the save:\n" + kSaveShown + "\n\nThe save "
              "as it was is kept as a copy, which \u201cFile \u2192 Restore Earlier "
              "Copy\u2026\u201d can put back:\nslot 1.sav 0123456789abcdef 0013 2026-12-13 "
              "13-05-00.bak");
    RestoreResult none = kept;
    none.backupPath.clear();
    EXPECT_EQ(restoredText({{.numbered = false, .made = kMade}}, none),
              "The copy made " + made + " by an earlier version is now the save:\n"
                  + kSaveShown);
}

// A copy the list showed to the second is named so after it went back too.
TEST(RestoredText, NamesTheCopyAsTheListShowedIt)
{
    const SaveCopies copies{.saveFile = kSave,
                            .copies = {SaveCopy{{.numbered = true, .number = 2, .made = kMade}},
                                       SaveCopy{{.numbered = true, .number = 1,
                                                 .made = {2026, 12, 13, 13, 4, 0}}}}};
    const std::string made = copiesList(copies).rows[1].cells[1];
    EXPECT_EQ(made, kestrane::system::userDateTime(copies.copies[1].made,
                                                   kestrane::system::TimePrecision::Seconds));
    EXPECT_EQ(restoredText(copies, 1, {.fileName = kSave}),
              "Copy 1, made " + made + ", is now the save:\n" + kSaveShown);
}

TEST(WithoutAccessKey, LeavesTheWords)
{
    EXPECT_EQ(withoutAccessKey("&Restore Earlier Copy\u2026"), "Restore Earlier Copy\u2026");
    EXPECT_EQ(withoutAccessKey("Fr\u00fchere Kopie &wiederherstellen\u2026"),
              "Fr\u00fchere Kopie wiederherstellen\u2026");
    EXPECT_EQ(withoutAccessKey("\u30d5\u30a1\u30a4\u30eb(&F)"), "\u30d5\u30a1\u30a4\u30eb");
    EXPECT_EQ(withoutAccessKey("\u5fa9\u5143(&R)\u2026"), "\u5fa9\u5143\u2026");
    EXPECT_EQ(withoutAccessKey("Save (&S)"), "Save");
    EXPECT_EQ(withoutAccessKey("R&&D"), "R&D");
    EXPECT_EQ(withoutAccessKey("(&&)"), "(&)");
}

}  // namespace
