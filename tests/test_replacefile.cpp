// Replacing a file's contents whole: the new contents under the name, or
// the old ones and nothing else; no file of the replace's own is left
// behind; a file that takes a missing name meanwhile is not written over.
#include "system/rawfile.h"
#include "system/replacefile.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include "system/windowsfiles.h"

#include <windows.h>
#else
#include "system/fileerror.h"

#include <cerrno>
#include <functional>
#include <grp.h>
#include <memory>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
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
using kestrane::system::FileError;
using kestrane::system::OpenMode;
using kestrane::system::openFile;

// An account that is neither root nor the one running the tests.
constexpr uid_t kNobody = 65534;

// Whether the file `name` opens as `mode`; the error when it does not.
std::error_code openError(const std::filesystem::path &name, OpenMode mode)
{
    std::error_code error;
    const auto file = openFile(name, mode, {}, error);
    EXPECT_EQ(file == nullptr, static_cast<bool>(error));
    return error;
}

// Runs `work` in a child process that runs as the account kNobody, with no
// other group, and gives back what it said: empty when all was as it should
// be. Only root can become another account.
std::string asNobody(const std::function<std::string()> &work)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        std::string said;
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0
            || ::setresuid(kNobody, kNobody, kNobody) != 0)
            said = "could not run as another account";
        else
            said = work();
        if (!said.empty() && ::write(ends[1], said.data(), said.size()) < 0)
            ::_exit(2);
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string said;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
        if (n > 0)
            said.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(ends[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        said += " (the child did not end well)";
    return said;
}

// A link to another file, and the user it belongs to: a player's own link
// is followed; one another user put in the save's place (or on the way to
// it) could lead root, or anyone, to a file of someone else's, and is not.
struct LinkCase {
    const char *name;
    // Where the link is: "save", the save's own name; "folder", a folder on
    // the way; "inTarget", a folder on the way in what the save's link
    // (the user's own) leads to.
    std::string at;
    bool foreign;  // the link belongs to kNobody, not to the user
};

void PrintTo(const LinkCase &c, std::ostream *out) { *out << c.name; }

class LinkTest : public ::testing::TestWithParam<LinkCase> {
protected:
    TempDir dir;
};

TEST_P(LinkTest, IsFollowedOnlyWhenItIsTheUsersOrRoots)
{
    const LinkCase &c = GetParam();
    const std::filesystem::path real = dir / "real";
    std::filesystem::create_directory(real);
    const std::filesystem::path file = real / "slot.sav";
    writeBytes(file, kOld);

    std::filesystem::path name;
    std::filesystem::path link;  // the one whose owner counts
    if (c.at == "save") {
        name = link = dir / "slot 1.sav";
        std::filesystem::create_symlink(file, link);
    } else if (c.at == "folder") {
        link = dir / "via";
        std::filesystem::create_directory_symlink("real", link);
        name = link / "slot.sav";
    } else {
        link = dir / "hop";
        std::filesystem::create_directory_symlink("real", link);
        name = dir / "slot 1.sav";
        std::filesystem::create_symlink("hop/slot.sav", name);
    }
    if (c.foreign && ::lchown(link.c_str(), kNobody, kNobody) != 0)
        GTEST_SKIP() << "only root gives a link to another user";

    const std::error_code expected =
        c.foreign ? make_error_code(FileError::ForeignLink) : std::error_code();
    EXPECT_EQ(openError(name, OpenMode::Read), expected);
    EXPECT_EQ(openError(name, OpenMode::ReadWrite), expected);
    const ReplaceResult result = replaceContents(name, kNew);
    EXPECT_EQ(result.error, expected) << result.error.message();
    EXPECT_EQ(result.replaced, !c.foreign);
    EXPECT_EQ(readBytes(file), c.foreign ? kOld : kNew);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(filesIn(real), std::vector<std::filesystem::path>{file});
}

INSTANTIATE_TEST_SUITE_P(Links, LinkTest, ::testing::Values(
    LinkCase{"TheSaveIsTheUsersLink", "save", false},
    LinkCase{"TheSaveIsAnotherUsersLink", "save", true},
    LinkCase{"AFolderIsTheUsersLink", "folder", false},
    LinkCase{"AFolderIsAnotherUsersLink", "folder", true},
    LinkCase{"TheLinksTargetGoesThroughTheUsersLink", "inTarget", false},
    LinkCase{"TheLinksTargetGoesThroughAnotherUsersLink", "inTarget", true}),
    [](const ::testing::TestParamInfo<LinkCase> &info) { return std::string(info.param.name); });

// A save that is a link to a file that is gone, as a missing save is: it
// cannot be opened, and a copy put back makes the file the link leads to,
// the player's alone, and keeps the link. A link that leads to itself in
// the end is refused, not followed for ever.
TEST_F(ReplaceTest, ALinkToNoFileMakesTheFileItLeadsTo)
{
    struct Case {
        const char *name;
        std::string leadsTo;   // the save's link, as written in it
        std::string madeAt;    // the file then made, in dir; "" for none
    };
    const std::vector<Case> cases = {
        {"beside it", "gone.sav", "gone.sav"},
        {"in another folder, by a name with dots", "sub/../sub/gone.sav", "sub/gone.sav"},
        {"from the root", (dir / "sub" / "gone.sav").string(), "sub/gone.sav"},
        {"through a second link", "second", "gone.sav"},
        {"round in a loop", "loop", ""},
    };
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::create_symlink("gone.sav", dir / "second");
    std::filesystem::create_symlink("loop", dir / "loop");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(target);
        std::filesystem::create_symlink(c.leadsTo, target);
        const std::error_code opened = openError(target, OpenMode::ReadWrite);
        const ReplaceResult result = replace();
        EXPECT_TRUE(std::filesystem::is_symlink(target));
        if (c.madeAt.empty()) {
            EXPECT_EQ(opened, std::errc::too_many_symbolic_link_levels) << opened.message();
            EXPECT_EQ(result.error, std::errc::too_many_symbolic_link_levels)
                << result.error.message();
            EXPECT_FALSE(result.replaced);
            continue;
        }
        EXPECT_TRUE(isMissingFile(opened)) << opened.message();
        EXPECT_FALSE(result.error) << result.error.message();
        EXPECT_TRUE(result.replaced);
        const std::filesystem::path made = dir / c.madeAt;
        EXPECT_EQ(readBytes(made), kNew);
        EXPECT_EQ(std::filesystem::status(made).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        std::filesystem::remove(made);
    }
}

// A file no one may write is its owner's wish that it stays as it is: it
// can be read, but it is neither written in place nor replaced, by root
// either, before a byte is written.
TEST_F(ReplaceTest, AFileNoOneMayWriteIsNeitherWrittenNorReplaced)
{
    using std::filesystem::perms;
    struct Case {
        perms mode;
        bool readOnly;
    };
    for (const Case &c : {Case{perms(0444), true}, Case{perms(0400), true},
                          Case{perms(0644), false}, Case{perms(0604), false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        std::filesystem::remove(target);
        writeBytes(target, kOld);
        std::filesystem::permissions(target, c.mode);
        const std::error_code refused =
            c.readOnly ? std::make_error_code(std::errc::permission_denied) : std::error_code();
        EXPECT_FALSE(openError(target, OpenMode::Read));
        EXPECT_EQ(openError(target, OpenMode::ReadWrite), refused);
        const ReplaceResult result = replace();
        EXPECT_EQ(result.error, refused) << result.error.message();
        EXPECT_EQ(readBytes(target), c.readOnly ? kOld : kNew);
        EXPECT_EQ(std::filesystem::status(target).permissions(), c.mode);
        EXPECT_EQ(files(), onlyTarget);
    }
}

// The file that takes the name keeps the old one's access list and
// extended attributes, as cp -a keeps them: the group gains no write, and
// another user keeps the access the list gave.
TEST_F(ReplaceTest, KeepsTheAccessListAndTheExtendedAttributes)
{
    writeBytes(target, kOld);
    const std::string listText = "u::rw-,u:65534:rw-,g::r--,m::rw-,o::---";
    const std::unique_ptr<std::remove_pointer_t<acl_t>, int (*)(void *)> list(
        ::acl_from_text(listText.c_str()), &::acl_free);
    ASSERT_TRUE(list);
    if (::acl_set_file(target.c_str(), ACL_TYPE_ACCESS, list.get()) != 0)
        GTEST_SKIP() << "no access lists here: " << std::strerror(errno);
    const std::string value = "kept as it was";
    const bool attributes =
        ::setxattr(target.c_str(), "user.kestrane4.note", value.data(), value.size(), 0) == 0;
    const auto listOf = [](const std::filesystem::path &file) {
        const std::unique_ptr<std::remove_pointer_t<acl_t>, int (*)(void *)> got(
            ::acl_get_file(file.c_str(), ACL_TYPE_ACCESS), &::acl_free);
        if (!got)
            return std::string("none");
        const std::unique_ptr<char, int (*)(void *)> text(::acl_to_text(got.get(), nullptr),
                                                          &::acl_free);
        return std::string(text ? text.get() : "none");
    };
    const std::string before = listOf(target);
    const auto modeBefore = std::filesystem::status(target).permissions();

    const ReplaceResult result = replace();
    ASSERT_FALSE(result.error) << result.error.message();
    EXPECT_EQ(readBytes(target), kNew);
    EXPECT_EQ(listOf(target), before);
    EXPECT_EQ(std::filesystem::status(target).permissions(), modeBefore);
    EXPECT_EQ(files(), onlyTarget);
    if (!attributes)
        GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
    std::string got(value.size() + 8, '\0');
    const ssize_t length =
        ::getxattr(target.c_str(), "user.kestrane4.note", got.data(), got.size());
    ASSERT_GE(length, 0) << std::strerror(errno);
    got.resize(static_cast<std::size_t>(length));
    EXPECT_EQ(got, value);
}

// What another account, not root, meets where a copy cannot be put in the
// save's place: the editor's own reason, the save as it was and nothing
// beside it.
struct OtherAccountCase {
    const char *name;
    std::filesystem::perms folderMode;
    uid_t folderOwner;
    uid_t saveOwner;
    gid_t saveGroup;
    std::filesystem::perms saveMode;
    FileError reason;
};

TEST_F(ReplaceTest, AnotherAccountIsToldWhyACopyCannotBePutBack)
{
    using std::filesystem::perms;
    const std::vector<OtherAccountCase> cases = {
        {"a folder the user may not make files in", perms(0555), kNobody, kNobody, kNobody,
         perms(0644), FileError::FolderNotWritable},
        {"a save the user's group may write, another user's", perms(0777), 0, 0, kNobody,
         perms(0660), FileError::OwnedByAnotherUser},
    };
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can run the editor as another account";
    std::filesystem::permissions(dir.path(), perms(0755));
    for (const OtherAccountCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = dir / "folder";
        const std::filesystem::path save = folder / "slot 1.sav";
        std::filesystem::create_directory(folder);
        writeBytes(save, kOld);
        ASSERT_EQ(::chown(save.c_str(), c.saveOwner, c.saveGroup), 0);
        std::filesystem::permissions(save, c.saveMode);
        ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
        std::filesystem::permissions(folder, c.folderMode);

        EXPECT_EQ(asNobody([&] {
                      const ReplaceResult result = replaceContents(save, kNew);
                      if (result.error == make_error_code(c.reason) && !result.replaced)
                          return std::string();
                      return "the replace said: " + result.error.message();
                  }),
                  "");
        EXPECT_EQ(readBytes(save), kOld);
        EXPECT_EQ(std::filesystem::status(save).permissions(), c.saveMode);
        EXPECT_EQ(filesIn(folder), std::vector<std::filesystem::path>{save});
        std::filesystem::permissions(folder, perms(0755));
        std::filesystem::remove_all(folder);
    }
}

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

// A file with the read-only attribute is the player's wish that it stays
// as it is: it is not replaced, and nothing is written beside it.
TEST_F(ReplaceTest, AReadOnlyFileIsNotReplaced)
{
    writeBytes(target, kOld);
    ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    const ReplaceResult result = replace();
    ::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(result.error, std::error_code(ERROR_ACCESS_DENIED, std::system_category()));
    EXPECT_FALSE(result.replaced);
    EXPECT_EQ(readBytes(target), kOld);
    EXPECT_EQ(files(), onlyTarget);
}

// ReplaceFileW moves the old file to the spare name and then cannot move
// the new one in: the old file goes back under its name, or, when that
// fails too, the result says where it is.
std::filesystem::path blockedName;  // made a folder once the old file is moved aside

BOOL WINAPI failsAfterMovingTheOldFileAside(LPCWSTR replaced, LPCWSTR, LPCWSTR backup, DWORD,
                                            LPVOID, LPVOID)
{
    if (!::MoveFileExW(replaced, backup, 0))
        return FALSE;
    if (!blockedName.empty())
        ::CreateDirectoryW(blockedName.c_str(), nullptr);
    ::SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
    return FALSE;
}

TEST_F(ReplaceTest, AnOldFileLeftUnderTheSpareNameIsMovedBackOrNamed)
{
    const std::error_code failed(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, std::system_category());
    for (const bool movesBack : {true, false}) {
        SCOPED_TRACE(movesBack ? "moved back" : "left under the spare name");
        writeBytes(target, kOld);
        const std::filesystem::path newFile = dir / "new.tmp";
        writeBytes(newFile, kNew);
        std::wstring targetName;
        std::wstring newName;
        ASSERT_FALSE(kestrane::system::extendedPath(target.native(), targetName));
        ASSERT_FALSE(kestrane::system::extendedPath(newFile.native(), newName));
        blockedName = movesBack ? std::filesystem::path() : target;
        FileName strandedAt = fileName("left from before");
        const std::error_code error = kestrane::system::replaceThroughSpare(
            targetName, newName, dir.path(), strandedAt, &failsAfterMovingTheOldFileAside);
        blockedName.clear();

        EXPECT_EQ(error, failed);
        EXPECT_EQ(readBytes(newFile), kNew);
        if (movesBack) {
            EXPECT_TRUE(strandedAt.empty()) << strandedAt.toUtf8();
            EXPECT_EQ(readBytes(target), kOld);
        } else {
            ASSERT_FALSE(strandedAt.empty());
            EXPECT_EQ(toPath(strandedAt).parent_path(), dir.path());
            EXPECT_EQ(readBytes(toPath(strandedAt)), kOld);
            std::filesystem::remove(target);
            std::filesystem::remove(toPath(strandedAt));
        }
        std::filesystem::remove(newFile);
        EXPECT_EQ(files(), movesBack ? onlyTarget : std::vector<std::filesystem::path>{});
    }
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
