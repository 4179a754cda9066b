// The system calls with which a restore puts the copy in the save's place,
// each made to fail as a full disk, a file system that refuses, or a
// failing device would: the save is as it was (or, once it has the
// restored contents, keeps them), and no file of the restore's own is left
// beside it. This program is linked with the linker's --wrap for each of
// those calls, so every call the file layer makes comes here first.
#include "gamefile/backup.h"
#include "gamefile/restore.h"
#include "system/fileerror.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern "C" {
int __real_open(const char *path, int flags, ...);
int __real_fchmod(int fd, mode_t mode);
int __real_fchown(int fd, uid_t owner, gid_t group);
int __real_rename(const char *from, const char *to);
int __real_renameat2(int fromFolder, const char *from, int toFolder, const char *to,
                     unsigned flags);
int __real_link(const char *from, const char *to);
int __real_fsync(int fd);
int __real_close(int fd);
}

namespace {

enum class Call { Create, Chmod, Chown, Rename, RenameWithoutReplacing, Link, Fsync, Close };

// Which calls fail, by the call and the file or folder it is about; a call
// that fails sets errno.
struct CallFaults {
    std::function<bool(Call call, const std::filesystem::path &path)> fails;
};

CallFaults *faults = nullptr;

std::filesystem::path pathOf(int fd)
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
}

bool failing(Call call, const std::filesystem::path &path)
{
    return faults && faults->fails(call, path);
}

}  // namespace

extern "C" int __wrap_open(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        std::va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if ((flags & O_CREAT) && failing(Call::Create, path))
        return -1;
    return __real_open(path, flags, mode);
}

extern "C" int __wrap_fchmod(int fd, mode_t mode)
{
    return failing(Call::Chmod, pathOf(fd)) ? -1 : __real_fchmod(fd, mode);
}

extern "C" int __wrap_fchown(int fd, uid_t owner, gid_t group)
{
    return failing(Call::Chown, pathOf(fd)) ? -1 : __real_fchown(fd, owner, group);
}

extern "C" int __wrap_rename(const char *from, const char *to)
{
    return failing(Call::Rename, to) ? -1 : __real_rename(from, to);
}

extern "C" int __wrap_renameat2(int fromFolder, const char *from, int toFolder, const char *to,
                                unsigned flags)
{
    return failing(Call::RenameWithoutReplacing, to)
        ? -1
        : __real_renameat2(fromFolder, from, toFolder, to, flags);
}

extern "C" int __wrap_link(const char *from, const char *to)
{
    return failing(Call::Link, to) ? -1 : __real_link(from, to);
}

extern "C" int __wrap_fsync(int fd)
{
    return failing(Call::Fsync, pathOf(fd)) ? -1 : __real_fsync(fd);
}

// A close that fails still lets the descriptor go, as Linux's does.
extern "C" int __wrap_close(int fd)
{
    if (!failing(Call::Close, pathOf(fd)))
        return __real_close(fd);
    const int error = errno;
    __real_close(fd);
    errno = error;
    return -1;
}

namespace {

using namespace kestrane::testing;
using kestrane::gamefile::Failure;
using kestrane::gamefile::FileState;
using kestrane::gamefile::RestoreResult;
using kestrane::gamefile::FileAccess;
using Outcome = RestoreResult::Status;

// A call that fails, and what becomes of the restore.
struct FailingCall {
    const char *name;
    Call call;
    int error;
    bool onTheFolder;   // the call is about the save's folder, not a file in it
    bool saveMissing;   // the save is gone; the copy is put in its place
    bool rootOnly;      // only root may give a file to another owner
    Outcome outcome;    // Done: the copy is the save now
    // The file system cannot rename without replacing either (EINVAL).
    bool noRenameWithoutReplacing = false;
    // The call fails only for the restore's own new file, not for the save.
    bool onlyTheNewFile = false;
    // What the restore reports; the call's own error when empty.
    std::error_code reported{};
};

void PrintTo(const FailingCall &f, std::ostream *out) { *out << f.name; }

class FailingCallTest : public ::testing::TestWithParam<FailingCall> {
protected:
    ~FailingCallTest() override { faults = nullptr; }

    TempDir dir;
    TempDir data;
    std::filesystem::path backups = PrivateDataFolder::backups(data.path());
    FileAccess access{.backupFolder = backups};
};

TEST_P(FailingCallTest, LeavesTheSaveWholeAndNothingBeside)
{
    const FailingCall &c = GetParam();
    if (c.rootOnly && ::geteuid() != 0)
        GTEST_SKIP() << "only root gives a file to another owner";
    const std::filesystem::path folder = std::filesystem::canonical(dir.path());
    const std::filesystem::path save = folder / "slot 1.sav";
    const Bytes now = withFields(patternBytes(kSaveSize), 1, 2, 3, 4);
    const Bytes earlier = withFields(patternBytes(kSaveSize), 5, 6, 7, 8);
    writeBytes(save, earlier);
    kestrane::system::FileName copy;
    ASSERT_FALSE(kestrane::gamefile::makeBackup(earlier, save, backups,
                                                std::chrono::system_clock::now(), {}, copy));
    writeBytes(save, now);
    if (c.rootOnly) {
        ASSERT_EQ(::chown(save.c_str(), 4321, 4322), 0);  // the new file must be given away
    }
    if (c.saveMissing)
        std::filesystem::remove(save);

    bool called = false;
    CallFaults plan{.fails = [&](Call call, const std::filesystem::path &path) {
                        const bool inFolder = c.onTheFolder ? path == folder
                                                            : path.parent_path() == folder;
                        if (inFolder && c.noRenameWithoutReplacing
                            && call == Call::RenameWithoutReplacing) {
                            errno = EINVAL;
                            return true;
                        }
                        if (call != c.call || !inFolder)
                            return false;
                        if (c.onlyTheNewFile
                            && !path.filename().string().starts_with(".kestrane4-editor-"))
                            return false;
                        called = true;
                        errno = c.error;
                        return true;
                    }};
    faults = &plan;
    const RestoreResult result = kestrane::gamefile::putCopyBack(save, {.copy = copy}, access);
    faults = nullptr;

    EXPECT_TRUE(called) << "the call was never made";
    EXPECT_EQ(result.status, c.outcome);
    if (c.outcome == Outcome::Done) {
        EXPECT_EQ(readBytes(save), earlier);
    } else {
        ASSERT_TRUE(result.failure);
        EXPECT_EQ(result.failure->kind, Failure::Kind::FileUnusable);
        EXPECT_EQ(result.failure->error,
                  c.reported ? c.reported : std::error_code(c.error, std::generic_category()));
        if (c.saveMissing) {
            EXPECT_FALSE(std::filesystem::exists(save));
        } else {
            EXPECT_EQ(readBytes(save), now);
        }
    }
    const std::vector<std::filesystem::path> beside = filesIn(folder);
    EXPECT_EQ(beside, (std::vector<std::filesystem::path>(
                          c.saveMissing && c.outcome != Outcome::Done ? 0 : 1, save)));
}

INSTANTIATE_TEST_SUITE_P(Calls, FailingCallTest, ::testing::Values(
    FailingCall{"NewFileCannotBeMade", Call::Create, ENOSPC, false, false, false, Outcome::Failed},
    FailingCall{"ModeCannotBeGiven", Call::Chmod, EPERM, false, false, false, Outcome::Failed},
    // The save's owner cannot be kept: the editor says why in its own words.
    FailingCall{"OwnerCannotBeGiven", Call::Chown, EPERM, false, false, true, Outcome::Failed,
                false, false,
                make_error_code(kestrane::system::FileError::OwnedByAnotherUser)},
    FailingCall{"NewFileFlushFails", Call::Fsync, EIO, false, false, false, Outcome::Failed},
    // Some file systems send what was written only at the close, and say
    // there that it failed.
    FailingCall{"NewFileCloseFails", Call::Close, EIO, false, false, false, Outcome::Failed,
                false, true},
    FailingCall{"RenameFails", Call::Rename, EIO, false, false, false, Outcome::Failed},
    // Once the name leads to the copy, a failed flush of the folder leaves
    // it there: a crash could at worst bring back the whole old save.
    FailingCall{"FolderFlushFails", Call::Fsync, EIO, true, false, false, Outcome::Done},
    // A file system that cannot rename without replacing: a second link to
    // the new file, and its first name taken away; one that cannot link
    // either leaves the save missing.
    FailingCall{"NoRenameWithoutReplacing", Call::RenameWithoutReplacing, EINVAL, false, true,
                false, Outcome::Done},
    FailingCall{"NeitherRenameWithoutReplacingNorLink", Call::Link, EPERM, false, true, false,
                Outcome::Failed, true}),
    [](const ::testing::TestParamInfo<FailingCall> &info) { return std::string(info.param.name); });

}  // namespace
