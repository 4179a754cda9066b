#include "folders.h"

#include "account.h"
#include "environment.h"
#include "rawfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <sys/stat.h>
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
        return S_ISLNK(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & S_IWOTH);
    };
    if (::lstat(parent.c_str(), &info) == 0 && unsafeParent())
        return FileError::UnsafeFolder;
    if (::lstat(name.c_str(), &info) == 0
        && (S_ISLNK(info.st_mode) || info.st_uid != ::geteuid()))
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

FileName localDataFolder()
{
    if (const std::optional<std::string> dataHome = environmentVariable("XDG_DATA_HOME");
        dataHome && FileName(*dataHome).isAbsolute())
        return FileName(*dataHome);
    const FileName home = homeFolder();
    if (home.empty())
        return {};
    return home / ".local" / "share";
}

}  // namespace kestrane::system
