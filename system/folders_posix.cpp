#include "folders.h"

#include "account.h"
#include "datafolder_posix.h"
#include "environment.h"
#include "rawfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <grp.h>
#include <memory>
#include <optional>
#include <pwd.h>
#include <string>
#include <string_view>
#include <vector>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace kestrane::system {

namespace {

// Makes the one folder `name`; `made` tells whether it is new or was there
// already.
std::error_code makeFolder(const FileName &name, bool &made)
{
    made = ::mkdir(name.c_str(), 0700) == 0;  // the user's own, as the data they hold
    if (made)
        return {};
    if (errno != EEXIST)
        return lastSystemError();
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0)
        return lastSystemError();
    if (!S_ISDIR(info.st_mode))
        return std::make_error_code(std::errc::not_a_directory);
    return {};
}

// `name` after the current folder, unless it is absolute already; an empty
// name is refused. Nothing else is changed: "." and ".." stay, links are not
// followed.
std::error_code absoluteName(const FileName &name, FileName &absolute)
{
    if (name.empty())
        return std::make_error_code(std::errc::invalid_argument);
    if (name.isAbsolute()) {
        absolute = name;
        return {};
    }
    // getcwd allocates a buffer of the size needed when given none.
    const std::unique_ptr<char, decltype(&std::free)> current(::getcwd(nullptr, 0), &std::free);
    if (!current)
        return lastSystemError();
    absolute = FileName(current.get()) / name;
    return {};
}

// `name` with "." and ".." and repeated separators taken out by its text
// alone, links not followed: "a/./b/../c" is "a/c", "a/b/.." is "a/", "a/.."
// is ".", and ".." above the root is the root.
FileName lexicallyNormal(const FileName &name)
{
    const std::string_view text = name.native();
    if (text.empty())
        return name;
    const bool absolute = text.starts_with('/');
    std::vector<std::string_view> parts;
    bool endsInFolder = false;  // the name ends in a separator, "." or ".."
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        const std::string_view part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        if (part == "." || (part == ".." && !parts.empty() && parts.back() != "..")) {
            if (part == "..")
                parts.pop_back();
            endsInFolder = true;
        } else if (part == ".." && absolute) {
            endsInFolder = true;
        } else {
            parts.push_back(part);
            endsInFolder = part != ".." && end < text.size();
        }
    }
    std::string normal = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        normal += parts[i];
        if (i + 1 < parts.size() || endsInFolder)
            normal += '/';
    }
    return FileName(normal.empty() ? std::string(".") : normal);
}

// "a/b/" is the folder "a/b".
FileName withoutTrailingSeparator(FileName name)
{
    while (name.lastPart().empty() && name.parent() != name)
        name = name.parent();
    return name;
}

struct FolderCloser {
    void operator()(DIR *folder) const { ::closedir(folder); }
};

// The owner of `folder`, or where it does not exist of the nearest folder
// above it that does, as the system reaches it (links followed).
bool ownerOfNearest(const FileName &folder, uid_t &owner)
{
    FileName name = folder;
    for (;;) {
        struct stat info {};
        if (::stat(name.c_str(), &info) == 0) {
            owner = info.st_uid;
            return true;
        }
        FileName above = name.parent();
        if (errno != ENOENT || above.empty() || above == name)
            return false;
        name = std::move(above);
    }
}

// Whether a user other than `user` is in the group: has it as their
// primary group, or is listed as one of its members. With user private
// groups (umask 002), each user's group has no one else in it.
bool groupHasOthers(gid_t gid, uid_t user)
{
    std::vector<std::string> members;
    if (const group *const found = ::getgrgid(gid)) {
        for (char *const *member = found->gr_mem; member && *member; ++member)
            members.emplace_back(*member);
    }
    for (const std::string &member : members) {
        const passwd *const account = ::getpwnam(member.c_str());
        if (!account || account->pw_uid != user)
            return true;  // an unknown name may still be someone's
    }
    bool others = false;
    ::setpwent();
    while (const passwd *const account = ::getpwent()) {
        if (account->pw_gid == gid && account->pw_uid != user) {
            others = true;
            break;
        }
    }
    ::endpwent();
    return others;
}

// The entries of a POSIX ACL as Linux stores it in the extended attribute
// "system.posix_acl_access": a version, then for each entry its kind, its
// rights and the user's or group's id, little-endian.
constexpr std::uint32_t kAclVersion = 2;
constexpr std::uint16_t kAclUser = 0x02;
constexpr std::uint16_t kAclOwningGroup = 0x04;
constexpr std::uint16_t kAclGroup = 0x08;
constexpr std::uint16_t kAclMask = 0x10;
constexpr std::uint16_t kAclWrite = 0x02;

struct AclEntry {
    std::uint16_t kind;
    std::uint16_t rights;
    std::uint32_t id;
};

std::uint32_t littleEndian(const unsigned char *bytes, std::size_t size)
{
    std::uint32_t value = 0;
    for (std::size_t i = size; i > 0; --i)
        value = (value << 8) | bytes[i - 1];
    return value;
}

// The folder's ACL; none when it has only its mode. False when it cannot
// be read or makes no sense.
bool readAcl(const FileName &folder, std::vector<AclEntry> &entries)
{
    entries.clear();
    const char *const attribute = "system.posix_acl_access";
    std::vector<unsigned char> bytes;
    for (;;) {
        const ssize_t size = ::lgetxattr(folder.c_str(), attribute, nullptr, 0);
        if (size < 0)
            return errno == ENODATA || errno == ENOTSUP;
        bytes.resize(static_cast<std::size_t>(size));
        const ssize_t read = ::lgetxattr(folder.c_str(), attribute, bytes.data(), bytes.size());
        if (read >= 0) {
            bytes.resize(static_cast<std::size_t>(read));
            break;
        }
        if (errno != ERANGE)  // else it grew meanwhile
            return false;
    }
    if (bytes.size() < 4 || (bytes.size() - 4) % 8 != 0
        || littleEndian(bytes.data(), 4) != kAclVersion)
        return false;
    for (std::size_t at = 4; at < bytes.size(); at += 8) {
        entries.push_back({static_cast<std::uint16_t>(littleEndian(&bytes[at], 2)),
                           static_cast<std::uint16_t>(littleEndian(&bytes[at + 2], 2)),
                           littleEndian(&bytes[at + 4], 4)});
    }
    return true;
}

// Whether someone other than the folder's owner, the effective user, may
// write to it: others by its mode, its group when anyone else is in it, or
// another user or group its ACL lets write. One whose ACL cannot be read
// counts as open.
bool othersMayWrite(const FileName &folder, const struct stat &info)
{
    if (info.st_mode & S_IWOTH)
        return true;
    std::vector<AclEntry> acl;
    if (!readAcl(folder, acl))
        return true;
    if (acl.empty())
        return (info.st_mode & S_IWGRP) && groupHasOthers(info.st_gid, info.st_uid);
    // The mask limits every entry but the owner's and others'.
    std::uint16_t mask = 07;
    for (const AclEntry &entry : acl) {
        if (entry.kind == kAclMask)
            mask = entry.rights;
    }
    for (const AclEntry &entry : acl) {
        if (!(entry.rights & mask & kAclWrite))
            continue;
        if ((entry.kind == kAclUser && entry.id != info.st_uid)
            || (entry.kind == kAclOwningGroup && groupHasOthers(info.st_gid, info.st_uid))
            || (entry.kind == kAclGroup && groupHasOthers(entry.id, info.st_uid)))
            return true;
    }
    return false;
}

}  // namespace

std::error_code makeFolders(const FileName &folder)
{
    if (hasNul(folder))
        return FileError::NulInName;
    const FileName name = withoutTrailingSeparator(folder);
    if (name.empty())
        return std::make_error_code(std::errc::invalid_argument);

    bool made = false;
    std::error_code error = makeFolder(name, made);
    const FileName parent = name.parent();
    if (error == std::errc::no_such_file_or_directory && !parent.empty() && parent != name) {
        // A parent is missing: that one first, then this one.
        if ((error = makeFolders(parent)))
            return error;
        error = makeFolder(name, made);
    }
    if (error || !made)
        return error;
    return syncFolder(parent.empty() ? FileName(".") : parent);
}

std::error_code listFiles(const FileName &folder, std::vector<FileName> &names)
{
    names.clear();
    if (hasNul(folder))
        return FileError::NulInName;
    const std::unique_ptr<DIR, FolderCloser> listing(::opendir(folder.c_str()));
    if (!listing)
        return lastSystemError();
    for (;;) {
        errno = 0;
        const dirent *const entry = ::readdir(listing.get());
        if (!entry)
            return errno != 0 ? lastSystemError() : std::error_code();
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            regular = ::fstatat(::dirfd(listing.get()), entry->d_name, &info, 0) == 0
                && S_ISREG(info.st_mode);
        }
        if (regular)
            names.emplace_back(FileName::String(name));
    }
}

std::error_code removeFile(const FileName &file)
{
    if (hasNul(file))
        return FileError::NulInName;
    if (::unlink(file.c_str()) != 0)
        return lastSystemError();
    return {};
}

std::error_code makePrivateFolder(const FileName &folder)
{
    if (hasNul(folder))
        return FileError::NulInName;
    const FileName name = withoutTrailingSeparator(folder);
    const FileName parent = name.parent().empty() ? FileName(".") : name.parent();

    // Nothing is made through a link or in a folder that someone else may
    // change; what is there already is checked before, what was made after.
    struct stat info {};
    const auto unsafeParent = [&] {
        return S_ISLNK(info.st_mode) || info.st_uid != ::geteuid() || othersMayWrite(parent, info);
    };
    if (::lstat(parent.c_str(), &info) == 0 && unsafeParent())
        return FileError::UnsafeFolder;
    if (::lstat(name.c_str(), &info) == 0
        && (S_ISLNK(info.st_mode) || info.st_uid != ::geteuid()))
        return FileError::UnsafeFolder;
    // Folders are made only in a folder of the user's own or the system's:
    // never in another user's home, where folders of root's, say, would
    // lock that user out.
    uid_t owner = 0;
    if (ownerOfNearest(name, owner) && owner != ::geteuid() && owner != 0)
        return FileError::UnsafeFolder;
    if (const std::error_code error = makeFolders(name))
        return error;
    if (::lstat(parent.c_str(), &info) != 0)
        return lastSystemError();
    if (unsafeParent())
        return FileError::UnsafeFolder;
    if (::lstat(name.c_str(), &info) != 0)
        return lastSystemError();
    if (S_ISLNK(info.st_mode) || info.st_uid != ::geteuid())
        return FileError::UnsafeFolder;
    if (!S_ISDIR(info.st_mode))
        return std::make_error_code(std::errc::not_a_directory);
    // Closed to the group and to others, even when an earlier version left
    // it open to them; where that fails, it may stay readable, but not
    // writable by them.
    if ((info.st_mode & 077) != 0 && ::chmod(name.c_str(), info.st_mode & 07700) != 0
        && (info.st_mode & (S_IWGRP | S_IWOTH)))
        return FileError::UnsafeFolder;
    return {};
}

FileName::String realFolder(const FileName &file)
{
    FileName absolute;
    if (absoluteName(file, absolute))
        return lexicallyNormal(file).parent().native();
    // The folder as named, links and ".." in it resolved as the system
    // resolves them when it opens the file.
    const std::unique_ptr<char, decltype(&std::free)> real(
        ::realpath(absolute.parent().c_str(), nullptr), &std::free);
    if (real)
        return real.get();
    return lexicallyNormal(absolute).parent().native();
}

std::string chooseDataFolder(const DataFolderSources &sources)
{
    const auto absolute = [](const std::string &name) { return FileName(name).isAbsolute(); };
    if (absolute(sources.dataHome)) {
        if (sources.isOwn(sources.dataHome))
            return sources.dataHome;
    } else if (absolute(sources.home) && sources.isOwn(sources.home)) {
        return (FileName(sources.home) / ".local" / "share").native();
    }
    if (absolute(sources.accountHome) && sources.isOwn(sources.accountHome))
        return (FileName(sources.accountHome) / ".local" / "share").native();
    return {};
}

FileName localDataFolder()
{
    DataFolderSources sources;
    sources.dataHome = environmentVariable("XDG_DATA_HOME").value_or("");
    sources.home = homeFolder().native();
    if (const passwd *const user = ::getpwuid(::geteuid()); user && user->pw_dir)
        sources.accountHome = user->pw_dir;
    sources.isOwn = [](const std::string &folder) {
        uid_t owner = 0;
        return ownerOfNearest(FileName(folder), owner) && owner == ::geteuid();
    };
    return FileName(chooseDataFolder(sources));
}

}  // namespace kestrane::system
