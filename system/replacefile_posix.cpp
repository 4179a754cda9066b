#include "replacefile.h"

#include "fileerror.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrane::system {

namespace {

// How many names are tried for the new file before giving up; each is
// taken only if no file has it yet.
constexpr int kNameAttempts = 100;

// A name for the new file that no save, copy or record has: hidden, after
// the program, with 16 hex digits that differ from one try to the next and
// from one process to another, and ".tmp", which is what it is if a crash
// leaves it behind.
std::string newFileName()
{
    static std::atomic<std::uint64_t> counter{0};
    const auto now = static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    std::uint64_t value = now ^ (static_cast<std::uint64_t>(::getpid()) << 40)
        ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
    // SplitMix64's finish, so that close values give unlike names.
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    value ^= value >> 31;
    char name[64];
    std::snprintf(name, sizeof name, ".kestrane4-editor-%016llx.tmp",
                  static_cast<unsigned long long>(value));
    return name;
}

// What is known of the file to be replaced before the new one is made.
struct Target {
    FileName name;  // the file itself: where a link led
    bool exists = false;
    struct stat info {};
};

// The file that `target` names. A link is followed to the file it leads
// to, which is the one replaced: replacing the link itself would leave the
// file behind it as it was, and the link, which the player made for a
// reason (a save kept in a synced folder), gone.
std::error_code findTarget(const FileName &target, Target &found)
{
    if (hasNul(target))
        return FileError::NulInName;
    found.name = target;
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return {};
        return lastSystemError();
    }
    if (S_ISLNK(info.st_mode)) {
        std::unique_ptr<char, decltype(&std::free)> real(::realpath(target.c_str(), nullptr),
                                                         &std::free);
        if (!real)
            return lastSystemError();
        found.name = FileName(real.get());
        if (::stat(real.get(), &info) != 0)
            return lastSystemError();
    }
    if (!S_ISREG(info.st_mode))
        return FileError::NotRegularFile;
    found.exists = true;
    found.info = info;
    return {};
}

// Gives the new file the owner, group and mode of the file it replaces.
// The owner and group first, since changing them may take the set-user and
// set-group bits away. Only what differs is changed: a user may not give a
// file away, but keeps what is already the same.
std::error_code copyAttributes(const FileName &newFile, const struct stat &old)
{
    const int fd = ::open(newFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return lastSystemError();
    std::error_code error;
    struct stat mine {};
    if (::fstat(fd, &mine) != 0)
        error = lastSystemError();
    else if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid)
             && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        error = lastSystemError();
    else if (::fchmod(fd, old.st_mode & 07777) != 0)
        error = lastSystemError();
    ::close(fd);
    return error;
}

// Gives the new file the name that no file has, and fails with
// std::errc::file_exists if one took it meanwhile: a file that appeared
// there is someone's, and is not written over. Where the file system
// cannot rename so, a second link to the new file is made and its first
// name taken away, which fails in the same way.
std::error_code renameWithoutReplacing(const FileName &newFile, const FileName &target)
{
    if (::renameat2(AT_FDCWD, newFile.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return lastSystemError();
    if (::link(newFile.c_str(), target.c_str()) != 0)
        return lastSystemError();
    ::unlink(newFile.c_str());
    return {};
}

}  // namespace

// The file that is replaced loses its name to the new one: whoever has it
// open keeps the old contents, and another name of it (a hard link) keeps
// them too. A save file with a second hard link is rare, and the name the
// game reads is the one replaced, so that is accepted rather than writing
// the file over in place, which could leave it half written. A new file
// where there was none is its owner's alone (0600), as the backup copies
// are: the game runs as the same user.
ReplaceResult replaceContents(const FileName &target, std::span<const std::uint8_t> contents,
                              const ReplaceOptions &options)
{
    ReplaceResult result;
    Target found;
    if ((result.error = findTarget(target, found)))
        return result;
    FileName folder = found.name.parent();
    if (folder.empty())
        folder = FileName(".");

    FileName newFile;
    int attempts = 0;
    const auto nextName = [&folder, &attempts] {
        return attempts++ < kNameAttempts ? folder / FileName(newFileName()) : FileName();
    };
    result.error = writeNewFile(nextName, contents, options.wrap, newFile);
    if (!result.error && found.exists)
        result.error = copyAttributes(newFile, found.info);
    if (!result.error && options.lastCheck)
        result.error = options.lastCheck();
    if (!result.error) {
        if (options.replaceStep)
            result.error = options.replaceStep(newFile, found.name);
        else if (found.exists)
            result.error = ::rename(newFile.c_str(), found.name.c_str()) == 0
                ? std::error_code()
                : lastSystemError();
        else
            result.error = renameWithoutReplacing(newFile, found.name);
    }
    if (result.error) {
        if (!newFile.empty())
            ::unlink(newFile.c_str());
        return result;
    }
    result.replaced = true;
    result.error = syncFolder(folder);
    return result;
}

bool isHeldByAnotherProgram(std::error_code) { return false; }

bool isMissingFile(std::error_code error)
{
    return error == std::errc::no_such_file_or_directory;
}

}  // namespace kestrane::system
