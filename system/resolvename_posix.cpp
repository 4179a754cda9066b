#include "resolvename_posix.h"

#include "fileerror.h"

#include <cerrno>
#include <deque>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kestrane::system {

namespace {

// As many links as Linux follows in one name before it gives up.
constexpr int kMostLinks = 40;

// The parts of a name, empty ones and "." left out, in front of `parts`.
void prependParts(std::string_view name, std::deque<std::string> &parts)
{
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (!part.empty() && part != ".")
            found.emplace_back(part);
        start = end + 1;
    }
    parts.insert(parts.begin(), found.begin(), found.end());
}

// The folder `done` names, one part shorter. Every part of `done` was a
// folder and no link, so ".." leads to the folder that holds the last one.
void goUp(std::string &done)
{
    const std::size_t slash = done.rfind('/');
    const std::string_view last = slash == std::string::npos
        ? std::string_view(done)
        : std::string_view(done).substr(slash + 1);
    if (done == "/")
        return;  // the root's ".." is the root
    if (done.empty() || last == "..") {
        done += done.empty() ? ".." : "/..";  // above where a relative name starts
        return;
    }
    if (slash == std::string::npos)
        done.clear();
    else
        done.erase(slash == 0 ? 1 : slash);
}

std::string joined(const std::string &folder, const std::string &part)
{
    if (folder.empty())
        return part;
    return folder.back() == '/' ? folder + part : folder + '/' + part;
}

}  // namespace

std::error_code resolveName(const FileName &name, FileName &resolved)
{
    if (hasNul(name))
        return FileError::NulInName;
    const std::string &whole = name.native();
    std::string done = !whole.empty() && whole.front() == '/' ? "/" : "";
    std::deque<std::string> parts;
    prependParts(whole, parts);
    int links = 0;
    const uid_t me = ::geteuid();
    while (!parts.empty()) {
        const std::string part = std::move(parts.front());
        parts.pop_front();
        if (part == "..") {
            goUp(done);
            continue;
        }
        const std::string next = joined(done, part);
        struct stat info {};
        if (::lstat(next.c_str(), &info) != 0) {
            // Only the last part may be missing: the file is to be made.
            if (errno == ENOENT && parts.empty()) {
                done = next;
                break;
            }
            return lastSystemError();
        }
        if (!S_ISLNK(info.st_mode)) {
            done = next;
            continue;
        }
        if (info.st_uid != me && info.st_uid != 0)
            return FileError::ForeignLink;
        if (++links > kMostLinks)
            return std::make_error_code(std::errc::too_many_symbolic_link_levels);
        const auto sized = static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255);
        std::string target(sized + 1, '\0');
        for (;;) {
            const ssize_t length = ::readlink(next.c_str(), target.data(), target.size());
            if (length < 0)
                return lastSystemError();
            if (static_cast<std::size_t>(length) < target.size()) {
                target.resize(static_cast<std::size_t>(length));
                break;
            }
            target.resize(target.size() * 2);  // the link changed meanwhile
        }
        if (target.empty())
            return std::make_error_code(std::errc::no_such_file_or_directory);
        // The target is read from the folder that holds the link: `done`.
        if (target.front() == '/')
            done = "/";
        prependParts(target, parts);
    }
    if (done.empty())
        done = ".";
    if (whole.size() > 1 && whole.back() == '/' && done.back() != '/')
        done += '/';
    resolved = FileName(std::move(done));
    return {};
}

}  // namespace kestrane::system
