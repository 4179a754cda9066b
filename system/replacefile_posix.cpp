#include "replacefile.h"

#include "fileerror.h"
#include "resolvename_posix.h"

#include <sys/acl.h>
#include <acl/libacl.h>
#include <attr/libattr.h>
#include <sys/xattr.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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
// reason (a save kept in a synced folder), gone. Only the user's own links
// and root's are followed (resolvename_posix.h); a link that leads to no
// file leads to where the new one is made. A file no one may write is the
// owner's wish that it stays as it is, and is refused as openFile refuses
// it.
std::error_code findTarget(const FileName &target, Target &found)
{
    if (hasNul(target))
        return FileError::NulInName;
    if (target.empty())
        return std::make_error_code(std::errc::no_such_file_or_directory);
    if (const std::error_code error = resolveName(target, found.name))
        return error;
    struct stat info {};
    if (::lstat(found.name.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return {};
        return lastSystemError();
    }
    if (S_ISLNK(info.st_mode))  // put there since the name was followed
        return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    if (!S_ISREG(info.st_mode))
        return FileError::NotRegularFile;
    if ((info.st_mode & 0222) == 0)
        return std::make_error_code(std::errc::permission_denied);
    found.exists = true;
    found.info = info;
    return {};
}

bool isUnsupported(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

// Gives the file open on `fd` the access list of `old` where that holds
// more than the mode says (entries for named users and groups, a mask),
// as cp -a does. A file system without access lists has none to give.
std::error_code copyAccessList(const FileName &old, int fd)
{
    const acl_t list = ::acl_get_file(old.c_str(), ACL_TYPE_ACCESS);
    if (!list)
        return isUnsupported(errno) ? std::error_code() : lastSystemError();
    std::error_code error;
    if (::acl_equiv_mode(list, nullptr) != 0 && ::acl_set_fd(fd, list) != 0)
        error = lastSystemError();
    ::acl_free(list);
    return error;
}

// Reads the list of names, or the value of one, that a sizing call gives:
// `call(buffer, size)` returns the length, or -1 with ERANGE when the buffer
// is too small (the attribute grew meanwhile).
template <typename Call>
std::error_code readSized(std::vector<char> &bytes, Call call)
{
    for (;;) {
        const ssize_t needed = call(nullptr, 0);
        if (needed < 0)
            return lastSystemError();
        bytes.resize(static_cast<std::size_t>(needed) + 1);
        const ssize_t length = call(bytes.data(), bytes.size());
        if (length >= 0) {
            bytes.resize(static_cast<std::size_t>(length));
            return {};
        }
        if (errno != ERANGE)
            return lastSystemError();
    }
}

// Gives the file open on `fd` the extended attributes of `old`, but those
// that cp -a leaves too (the access lists, copied above, and what
// /etc/xattr.conf names). An attribute the new file cannot be given fails
// the replace, unless it has it already with the same value (a security
// label the system gives every file in the folder).
std::error_code copyExtendedAttributes(const FileName &old, int fd)
{
    std::vector<char> names;
    if (const std::error_code error = readSized(names, [&](char *buffer, std::size_t size) {
            return ::llistxattr(old.c_str(), buffer, size);
        }))
        return isUnsupported(error.value()) ? std::error_code() : error;
    std::vector<char> value;
    std::vector<char> has;
    for (std::size_t at = 0; at < names.size(); at += std::strlen(&names[at]) + 1) {
        const char *name = &names[at];
        if (!::attr_copy_check_permissions(name, nullptr))
            continue;
        if (const std::error_code error = readSized(value, [&](char *buffer, std::size_t size) {
                return ::lgetxattr(old.c_str(), name, buffer, size);
            })) {
            if (error == std::errc::no_message_available)
                continue;  // taken away meanwhile
            return error;
        }
        if (::fsetxattr(fd, name, value.data(), value.size(), 0) == 0)
            continue;
        const std::error_code error = lastSystemError();
        if (readSized(has, [&](char *buffer, std::size_t size) {
                return ::fgetxattr(fd, name, buffer, size);
            })
            || has != value)
            return error;
    }
    return {};
}

// Gives the new file the owner, group, access list, mode and extended
// attributes of the file it replaces, `old` with its `info`. The owner and
// group first, since changing them may take the set-user and set-group
// bits away; the access list before the mode, so that the new file is
// never more open than the old one, not even for a moment. Only what
// differs is changed: a user may not give a file away, but keeps what is
// already the same.
std::error_code copyAttributes(const FileName &newFile, const FileName &old,
                               const struct stat &info)
{
    const int fd = ::open(newFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return lastSystemError();
    std::error_code error;
    struct stat mine {};
    if (::fstat(fd, &mine) != 0) {
        error = lastSystemError();
    } else if ((mine.st_uid != info.st_uid || mine.st_gid != info.st_gid)
               && ::fchown(fd, info.st_uid, info.st_gid) != 0) {
        error = errno == EPERM && mine.st_uid != info.st_uid
            ? make_error_code(FileError::OwnedByAnotherUser)
            : lastSystemError();
    }
    if (!error)
        error = copyAccessList(old, fd);
    if (!error && ::fchmod(fd, info.st_mode & 07777) != 0)
        error = lastSystemError();
    if (!error)
        error = copyExtendedAttributes(old, fd);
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
    // The folder was found, so it is the making of a file in it that was
    // refused (root is refused too where a network file system says so).
    if (result.error == std::errc::permission_denied && newFile.empty())
        result.error = FileError::FolderNotWritable;
    if (!result.error && found.exists)
        result.error = copyAttributes(newFile, found.name, found.info);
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
