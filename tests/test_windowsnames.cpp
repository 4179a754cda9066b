// The grammar of Windows names, as plain string work: the same on every
// system, so it is checked in the Linux tests too, with the rules' own
// cases (prefixes, drives, shares, "." and "..", letter case).
#include "system/windowsnames.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace names = kestrane::system::windowsnames;

// One case for splitRoot: the name as given, the outcome expected, and, only when the outcome is
// Split, the root expected in its "\\?\" form and the whole name that joinComponents rebuilds from
// that root and the rest.
struct SplitCase {
    const char *label;
    std::wstring name;
    names::RootSplit split;
    // Left empty by the BadName and NotAFile cases, which the test never compares.
    std::wstring root{};       // when split
    std::wstring joined{};     // joinComponents(root, rest), when split
};

// Gives gtest the case's label to print in failure messages in place of the struct's bytes.
void PrintTo(const SplitCase &c, std::ostream *out) { *out << c.label; }

class RootOfAName : public ::testing::TestWithParam<SplitCase> {};

TEST_P(RootOfAName, IsADriveOrAShareAndNothingElse)
{
    const SplitCase &c = GetParam();
    std::wstring root;
    std::wstring_view rest;
    ASSERT_EQ(names::splitRoot(c.name, root, rest), c.split);
    // Only a Split yields a root and a rest worth comparing; any other outcome ends the case after
    // the status check.
    if (c.split != names::RootSplit::Split)
        return;
    EXPECT_TRUE(root == c.root);
    EXPECT_TRUE(names::joinComponents(root, rest) == c.joined);
}

using names::RootSplit;

// In DotsTakenOut, "a" is kept, "." is dropped, "b" is kept, and the first ".." removes "b" and
// the second removes "a". The third ".." finds nothing above the drive and is dropped, leaving
// "\\?\C:\slot.sav". Unlike extendedPath, splitRoot also takes ".." out of a verbatim name. It
// turns "unc" into "UNC" and gives a drive alone a closing backslash.
INSTANTIATE_TEST_SUITE_P(
    Names, RootOfAName,
    ::testing::Values(
        SplitCase{"Drive", L"C:\\games\\slot.sav", RootSplit::Split, L"\\\\?\\C:",
                  L"\\\\?\\C:\\games\\slot.sav"},
        SplitCase{"DriveAlone", L"C:", RootSplit::Split, L"\\\\?\\C:", L"\\\\?\\C:\\"},
        SplitCase{"DotsTakenOut", L"C:\\a\\.\\b\\..\\..\\..\\slot.sav", RootSplit::Split,
                  L"\\\\?\\C:", L"\\\\?\\C:\\slot.sav"},
        SplitCase{"TrailingDotsAndSpacesKept", L"C:\\games. \\slot. .", RootSplit::Split,
                  L"\\\\?\\C:", L"\\\\?\\C:\\games. \\slot. ."},
        SplitCase{"SeparatorsTwice", L"C:\\\\games\\\\slot.sav", RootSplit::Split, L"\\\\?\\C:",
                  L"\\\\?\\C:\\games\\slot.sav"},
        SplitCase{"Verbatim", L"\\\\?\\C:\\games\\..\\slot", RootSplit::Split, L"\\\\?\\C:",
                  L"\\\\?\\C:\\slot"},
        SplitCase{"Share", L"\\\\server\\share\\slot.sav", RootSplit::Split,
                  L"\\\\?\\UNC\\server\\share", L"\\\\?\\UNC\\server\\share\\slot.sav"},
        SplitCase{"VerbatimShare", L"\\\\?\\UNC\\server\\share\\slot.sav", RootSplit::Split,
                  L"\\\\?\\UNC\\server\\share", L"\\\\?\\UNC\\server\\share\\slot.sav"},
        SplitCase{"VerbatimShareInSmallLetters", L"\\\\?\\unc\\server\\share\\a", RootSplit::Split,
                  L"\\\\?\\UNC\\server\\share", L"\\\\?\\UNC\\server\\share\\a"},
        SplitCase{"ShareWithoutItsName", L"\\\\server", RootSplit::BadName},
        SplitCase{"ShareWithoutAServer", L"\\\\\\share\\a", RootSplit::BadName},
        SplitCase{"Relative", L"games\\slot.sav", RootSplit::BadName},
        SplitCase{"TheVolumeItself", L"\\\\?\\C:", RootSplit::NotAFile},
        SplitCase{"Device", L"\\\\.\\COM1", RootSplit::NotAFile},
        SplitCase{"Pipe", L"\\\\.\\pipe\\game", RootSplit::NotAFile},
        SplitCase{"ObjectName", L"\\??\\C:\\slot.sav", RootSplit::NotAFile},
        SplitCase{"GlobalRoot", L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\slot.sav",
                  RootSplit::NotAFile}),
    [](const auto &info) { return std::string(info.param.label); });

// What the user reads: no "\\?\" prefix, backslashes only; "UNC" in any
// letter case is the share's prefix.
TEST(WindowsNames, AreShownWithoutTheirPrefix)
{
    // The verbatim prefix goes, "UNC\" becomes a leading "\\", and slashes become backslashes,
    // while a relative name keeps its "..". withoutVerbatimPrefix only drops the prefix and leaves
    // slashes as they are.
    EXPECT_TRUE(names::shownName(L"\\\\?\\C:\\s\\slot. ") == L"C:\\s\\slot. ");
    EXPECT_TRUE(names::shownName(L"\\\\?\\UNC\\server\\share\\s") == L"\\\\server\\share\\s");
    EXPECT_TRUE(names::shownName(L"\\\\?\\Unc\\server\\share\\s") == L"\\\\server\\share\\s");
    EXPECT_TRUE(names::shownName(L"C:/s/slot.sav") == L"C:\\s\\slot.sav");
    EXPECT_TRUE(names::shownName(L"..\\slot.sav") == L"..\\slot.sav");
    EXPECT_TRUE(names::withoutVerbatimPrefix(L"\\\\?\\C:/s") == L"C:/s");
    EXPECT_TRUE(names::withoutVerbatimPrefix(L"\\\\server\\s") == L"\\\\server\\s");
}

// A drive's root and a share's root, and nothing else, as FileName takes
// names apart.
TEST(WindowsNames, HaveTheirRoots)
{
    // "C:\" counts its backslash (3) and "C:" or "\" stand alone (2, 1). "\\?\C:" is 6 characters,
    // "\\server\share" is 14 and "\\?\UNC\server\share" is 20. The separator after these three
    // roots is not counted.
    EXPECT_EQ(names::rootLength(L"C:\\games"), 3U);
    EXPECT_EQ(names::rootLength(L"C:games"), 2U);
    EXPECT_EQ(names::rootLength(L"\\games"), 1U);
    EXPECT_EQ(names::rootLength(L"games"), 0U);
    EXPECT_EQ(names::rootLength(L"\\\\?\\C:\\games"), 6U);
    EXPECT_EQ(names::rootLength(L"\\\\server\\share\\games"), 14U);
    EXPECT_EQ(names::rootLength(L"\\\\?\\UNC\\server\\share\\games"), 20U);
    EXPECT_EQ(names::rootLength(L"\\\\?\\unc\\server\\share"), 20U);
    // Only a drive followed by a separator, or a share, is absolute; "C:games" depends on the
    // drive's current folder and "\games" on the current drive.
    EXPECT_TRUE(names::isAbsoluteName(L"C:/games"));
    EXPECT_TRUE(names::isAbsoluteName(L"\\\\server\\share"));
    EXPECT_FALSE(names::isAbsoluteName(L"C:games"));
    EXPECT_FALSE(names::isAbsoluteName(L"\\games"));
}

// A name on a drive, in components, as the VirtualStore compares them.
TEST(WindowsNames, OnADriveComeApartInComponents)
{
    // The drive keeps its letter case, "." is dropped, ".." removes the component before it, and a
    // closing separator adds no empty component.
    std::vector<std::wstring_view> components;
    ASSERT_TRUE(names::splitDriveName(L"c:/Program Files\\.\\x\\..\\Game\\", components));
    EXPECT_EQ(components,
              (std::vector<std::wstring_view>{L"c:", L"Program Files", L"Game"}));
    // After "\\?\" the components are kept exactly, trailing dot and space included, so ".." or a
    // slash in such a name makes the split fail.
    ASSERT_TRUE(names::splitDriveName(L"\\\\?\\C:\\Program Files\\slot. ", components));
    EXPECT_EQ(components.back(), L"slot. ");
    EXPECT_FALSE(names::splitDriveName(L"\\\\?\\C:\\a\\..\\b", components))
        << "\"..\" is a name of its own after \"\\\\?\\\"";
    EXPECT_FALSE(names::splitDriveName(L"\\\\?\\C:\\a/b", components));
    EXPECT_FALSE(names::splitDriveName(L"C:relative", components));
    EXPECT_FALSE(names::splitDriveName(L"\\\\server\\share\\a", components));
}

// The administrative share of a drive, "C$", and its name on the drive.
TEST(WindowsNames, OfADrivesShareLeadToTheDrive)
{
    // A share named by one letter and "$", on any host, maps to that drive in the letter's own
    // case. The share alone maps to the drive's root with a backslash, and any other share name,
    // "C$x", or a drive name gives nullopt.
    EXPECT_EQ(names::driveNameOfShare(L"\\\\?\\UNC\\localhost\\C$\\Games\\slot.sav"),
              std::optional<std::wstring>(L"\\\\?\\C:\\Games\\slot.sav"));
    EXPECT_EQ(names::driveNameOfShare(L"\\\\?\\unc\\host\\d$"),
              std::optional<std::wstring>(L"\\\\?\\d:\\"));
    EXPECT_EQ(names::driveNameOfShare(L"\\\\?\\UNC\\host\\share\\slot.sav"), std::nullopt);
    EXPECT_EQ(names::driveNameOfShare(L"\\\\?\\UNC\\host\\C$x\\slot.sav"), std::nullopt);
    EXPECT_EQ(names::driveNameOfShare(L"\\\\?\\C:\\slot.sav"), std::nullopt);
}

}  // namespace
