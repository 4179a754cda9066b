// Replacing a file's contents whole: the new contents under the name, or
// the old ones and nothing else; no file of the replace's own is left
// behind; a file that takes a missing name meanwhile is not written over.
#include "system/rawfile.h"
#include "system/replacefile.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

using namespace kestrane::testing;
using kestrane::system::FileName;
using kestrane::system::isHeldByAnotherProgram;
using kestrane::system::isMissingFile;
using kestrane::system::ReplaceOptions;
using kestrane::system::ReplaceResult;
using kestrane::system::replaceContents;
using kestrane::system::writeNewFile;

const Bytes kOld = patternBytes(300);
const Bytes kNew = patternBytes(500);

class ReplaceTest : public ::testing::Test {
protected:
    ReplaceResult replace(const ReplaceOptions &options = {})
    {
        return replaceContents(target, kNew, options);
    }
    std::vector<std::filesystem::path> files() const { return filesIn(dir.path()); }

    TempDir dir;
    std::filesystem::path target = dir / "slot 1.sav";
    const std::vector<std::filesystem::path> onlyTarget{target};
};

TEST_F(ReplaceTest, PutsTheNewContentsUnderTheNameAndNothingElse)
{
    writeBytes(target, kOld);
    const ReplaceResult result = replace();
    EXPECT_FALSE(result.error) << result.error.message();
    EXPECT_TRUE(result.replaced);
    EXPECT_EQ(readBytes(target), kNew);
    EXPECT_EQ(files(), onlyTarget);

    std::filesystem::remove(target);
    const ReplaceResult made = replace();
    EXPECT_FALSE(made.error) << made.error.message();
    EXPECT_TRUE(made.replaced);
    EXPECT_EQ(readBytes(target), kNew);
    EXPECT_EQ(files(), onlyTarget);
}

// The last check, and the step that gives the name, each fail: the file is
// as it was, or still missing, and the new file is gone again.
TEST_F(ReplaceTest, AFailureBeforeTheNameChangesLeavesTheFileAsItWas)
{
    const std::error_code refused = std::make_error_code(std::errc::io_error);
    for (const bool exists : {true, false}) {
        SCOPED_TRACE(exists ? "over a file" : "where there was none");
        std::filesystem::remove(target);
        if (exists)
            writeBytes(target, kOld);
        const std::vector<std::filesystem::path> before = files();
        std::vector<std::filesystem::path> besideAtTheCheck;
        ReplaceResult result = replace({.lastCheck = [&] {
            besideAtTheCheck = files();
            return refused;
        }});
        EXPECT_EQ(result.error, refused);
        EXPECT_FALSE(result.replaced);
        EXPECT_EQ(besideAtTheCheck.size(), before.size() + 1) << "no new file at the last check";
        EXPECT_EQ(files(), before);

        FileName stepNewFile;
        result = replace({.replaceStep = [&](const FileName &newFile, const FileName &name) {
            stepNewFile = newFile;
            EXPECT_EQ(toPath(name), target);
            EXPECT_EQ(readBytes(toPath(newFile)), kNew) << "not flushed whole before the step";
            return refused;
        }});
        EXPECT_EQ(result.error, refused);
        EXPECT_FALSE(result.replaced);
        EXPECT_EQ(toPath(stepNewFile).parent_path(), dir.path());
        EXPECT_EQ(files(), before);
        if (exists) {
            EXPECT_EQ(readBytes(target), kOld);
        }
    }
}

// The game writes its first save right after the last look found none:
// the new file does not take the game's.
TEST_F(ReplaceTest, AFileThatTookTheMissingNameIsKept)
{
    const ReplaceResult result = replace({.lastCheck = [&] {
        writeBytes(target, kOld);
        return std::error_code();
    }});
    EXPECT_EQ(result.error, std::errc::file_exists) << result.error.message();
    EXPECT_FALSE(result.replaced);
    EXPECT_EQ(readBytes(target), kOld);
    EXPECT_EQ(files(), onlyTarget);
}

TEST_F(ReplaceTest, AFolderThatIsNotThereIsAMissingFile)
{
    const std::filesystem::path nowhere = dir / "gone" / "slot 1.sav";
    const ReplaceResult result = replaceContents(nowhere, kNew);
    EXPECT_TRUE(isMissingFile(result.error)) << result.error.message();
    EXPECT_FALSE(std::filesystem::exists(nowhere.parent_path()));
}

// A new file takes the first free name of those offered and never a file
// already there; `made` names it whenever it was made, so that a caller
// removes its own file after a failed write and never another's.
TEST(NewFileTest, TakesTheFirstFreeNameAndNamesOnlyItsOwnFile)
{
    struct Case {
        const char *name;
        std::vector<std::string> offered;  // "gone/..." is in no folder
        std::vector<std::string> taken;
        FaultPlan faults;
        std::errc error;  // {} for none
        std::string made;  // "" for none
    };
    const std::vector<Case> cases = {
        {"the first name is free", {"a.tmp", "b.tmp"}, {}, {}, {}, "a.tmp"},
        {"a taken name gives way", {"a.tmp", "b.tmp"}, {"a.tmp"}, {}, {}, "b.tmp"},
        {"every name is taken", {"a.tmp", "b.tmp"}, {"a.tmp", "b.tmp"}, {}, std::errc::file_exists, ""},
        {"no folder for the name", {"gone/a.tmp", "b.tmp"}, {}, {},
         std::errc::no_such_file_or_directory, ""},
        {"the write fails", {"a.tmp"}, {}, {.failingWrites = {{1, 10}}}, std::errc::io_error, "a.tmp"},
        {"the flush fails", {"a.tmp"}, {}, {.failingSyncs = {1}}, std::errc::io_error, "a.tmp"},
        {"the close fails", {"a.tmp"}, {}, {.failingCloses = {1}}, std::errc::io_error, "a.tmp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const Bytes theirs = patternBytes(7);
        for (const std::string &taken : c.taken)
            writeBytes(dir / taken, theirs);
        std::size_t next = 0;
        const auto nextName = [&] {
            return next < c.offered.size() ? FileName((dir / c.offered[next++]).native())
                                           : FileName();
        };
        FaultPlan faults = c.faults;
        FileName made = fileName("left from before");
        const std::error_code error =
            writeNewFile(nextName, kNew, faultsFor(dir.path(), faults), made);

        if (c.error == std::errc{}) {
            EXPECT_FALSE(error) << error.message();
        } else {
            EXPECT_EQ(error, c.error) << error.message();
        }
        EXPECT_EQ(toPath(made), c.made.empty() ? std::filesystem::path() : dir / c.made);
        for (const std::string &taken : c.taken)
            EXPECT_EQ(readBytes(dir / taken), theirs) << taken;
        if (!c.made.empty() && !error) {
            EXPECT_EQ(readBytes(dir / c.made), kNew);
        }
    }
}

#ifndef _WIN32
// A second name of the file (a hard link) keeps the old contents: the name
// given is the one replaced.
TEST_F(ReplaceTest, AHardLinkKeepsTheOldContents)
{
    writeBytes(target, kOld);
    const auto other = dir / "other name";
    std::filesystem::create_hard_link(target, other);
    ASSERT_FALSE(replace().error);
    EXPECT_EQ(readBytes(target), kNew);
    EXPECT_EQ(readBytes(other), kOld);
    EXPECT_EQ(std::filesystem::hard_link_count(target), 1U);
}
#else
// A file another program holds without sharing its deletion cannot be
// replaced: the system says so in a way isHeldByAnotherProgram knows, and
// the file and its folder are as they were.
TEST_F(ReplaceTest, AFileHeldOpenIsNotReplaced)
{
    writeBytes(target, kOld);
    HANDLE held = ::CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const ReplaceResult result = replace();
    ::CloseHandle(held);
    EXPECT_TRUE(isHeldByAnotherProgram(result.error)) << result.error.message();
    EXPECT_FALSE(result.replaced);
    EXPECT_EQ(readBytes(target), kOld);
    EXPECT_EQ(files(), onlyTarget);
}

// Windows keeps the replaced file's attributes and creation time on the
// file that takes its name.
TEST_F(ReplaceTest, KeepsTheAttributesAndTheCreationTime)
{
    writeBytes(target, kOld);
    FILETIME created{.dwLowDateTime = 0x12345678, .dwHighDateTime = 0x01D00000};
    HANDLE file = ::CreateFileW(target.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(::SetFileTime(file, &created, nullptr, nullptr));
    ::CloseHandle(file);
    const DWORD attributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    ASSERT_TRUE(::SetFileAttributesW(target.c_str(), attributes));
    WIN32_FILE_ATTRIBUTE_DATA before{};
    ASSERT_TRUE(::GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &before));
    // Wine on a Linux file system keeps no creation time that can be set.
    const bool keepsCreationTime = before.ftCreationTime.dwLowDateTime == created.dwLowDateTime
        && before.ftCreationTime.dwHighDateTime == created.dwHighDateTime;

    const ReplaceResult result = replace();
    ASSERT_FALSE(result.error) << result.error.message();
    EXPECT_EQ(readBytes(target), kNew);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(::GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
              FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(files(), onlyTarget);
    if (!keepsCreationTime)
        GTEST_SKIP() << "no creation time to keep on this file system";
    EXPECT_EQ(data.ftCreationTime.dwHighDateTime, created.dwHighDateTime);
    EXPECT_EQ(data.ftCreationTime.dwLowDateTime, created.dwLowDateTime);
}
#endif

}  // namespace
