#include "rawfile.h"

#include "resolvename_posix.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrane::system {

namespace {

// Repeats a read or write until all `size` bytes have moved: `call(done)`
// moves what it can of the rest and returns the count, as pread and pwrite
// do. A call that moves nothing ends it with `stalled`.
template <typename Call>
std::error_code transferAll(std::size_t size, FileError stalled, Call call)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = call(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return lastSystemError();
        if (n == 0)
            return stalled;
        done += static_cast<std::size_t>(n);
    }
    return {};
}

// A file open on a descriptor of its own, closed with it. Whoever needs to
// know how the close went calls close() before.
class PosixFile final : public OpenFile {
public:
    PosixFile(int fd, std::uint64_t size) : m_fd(fd), m_size(size) {}
    ~PosixFile() override { close(); }
    PosixFile(const PosixFile &) = delete;
    PosixFile &operator=(const PosixFile &) = delete;

    std::uint64_t size() const override { return m_size; }

    std::error_code currentSize(std::uint64_t &size) const override
    {
        struct stat info {};
        if (::fstat(m_fd, &info) != 0)
            return lastSystemError();
        size = static_cast<std::uint64_t>(info.st_size);
        return {};
    }

    // A file renamed over, or deleted, keeps its inode for as long as it is
    // open: the name then leads to another inode or to none, and a deleted
    // file has no links left.
    bool isNamed(const FileName &fileName) const override
    {
        FileName real;
        if (resolveName(fileName, real))
            return false;
        struct stat mine {};
        struct stat named {};
        if (::fstat(m_fd, &mine) != 0 || mine.st_nlink == 0)
            return false;
        if (::stat(real.c_str(), &named) != 0)
            return false;
        return named.st_dev == mine.st_dev && named.st_ino == mine.st_ino;
    }

    std::error_code readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override
    {
        return transferAll(buffer.size(), FileError::UnexpectedEnd, [&](std::size_t done) {
            return ::pread(m_fd, buffer.data() + done, buffer.size() - done,
                           static_cast<off_t>(offset + done));
        });
    }

    std::error_code writeAt(std::uint64_t offset, std::span<const std::uint8_t> buffer) override
    {
        return transferAll(buffer.size(), FileError::ShortWrite, [&](std::size_t done) {
            return ::pwrite(m_fd, buffer.data() + done, buffer.size() - done,
                            static_cast<off_t>(offset + done));
        });
    }

    std::error_code sync() override
    {
        while (::fsync(m_fd) != 0) {
            if (errno != EINTR)
                return lastSystemError();
        }
        return {};
    }

    // The descriptor is gone after close() whatever it returns, EINTR
    // included (on Linux and most systems), so it is never closed twice;
    // what it returns is a write that may not have reached the file.
    std::error_code close() override
    {
        std::error_code error;
        if (m_fd >= 0 && ::close(m_fd) != 0)
            error = lastSystemError();
        m_fd = -1;
        return error;
    }

private:
    int m_fd;
    std::uint64_t m_size;
};

// Whether a file has no write permission at all, for anyone: its owner's
// wish that it is not changed, which holds for root as well, who could
// write it regardless, and as Windows holds its read-only attribute.
bool isReadOnly(const struct stat &info)
{
    return (info.st_mode & 0222) == 0;
}

std::error_code openDescriptor(const FileName &fileName, OpenMode mode, int &fd,
                               std::uint64_t &size)
{
    // The system's calls end the name at the first NUL, and would open
    // another file than the one named.
    if (hasNul(fileName))
        return FileError::NulInName;
    if (fileName.empty())
        return std::make_error_code(std::errc::no_such_file_or_directory);

    // Links are followed by hand, and only the user's own or root's, so
    // that another user's link cannot lead the editor to a file of someone
    // else's. What is opened is the name found, with no link left in it.
    FileName real;
    if (const std::error_code error = resolveName(fileName, real))
        return error;

    if (mode == OpenMode::CreateNew) {
        // A new file holds a copy of a save, which is no one else's business.
        fd = ::open(real.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0)
            return lastSystemError();
        size = 0;
        return {};
    }

    // Turn away directories, pipes and devices before opening them at all,
    // since even an open can have effects on a device...
    const auto refused = [mode](const struct stat &info) -> std::error_code {
        if (!S_ISREG(info.st_mode))
            return FileError::NotRegularFile;
        if (mode == OpenMode::ReadWrite && isReadOnly(info))
            return std::make_error_code(std::errc::permission_denied);
        return {};
    };
    struct stat info {};
    if (::stat(real.c_str(), &info) != 0)
        return lastSystemError();
    if (const std::error_code error = refused(info))
        return error;

    // ...and check again on what was opened, in case the name now points
    // elsewhere; a link put in its place meanwhile is not followed.
    // O_NONBLOCK keeps that open from waiting on a pipe.
    const int access = mode == OpenMode::Read ? O_RDONLY : O_RDWR;
    fd = ::open(real.c_str(), access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return lastSystemError();
    std::error_code error;
    if (::fstat(fd, &info) != 0)
        error = lastSystemError();
    else
        error = refused(info);
    if (error) {
        ::close(fd);
        return error;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    return {};
}

}  // namespace

std::unique_ptr<OpenFile> openFile(const FileName &fileName, OpenMode mode,
                                   const FileWrapper &wrap, std::error_code &error)
{
    int fd = -1;
    std::uint64_t size = 0;
    error = openDescriptor(fileName, mode, fd, size);
    if (error)
        return nullptr;
    std::unique_ptr<OpenFile> file = std::make_unique<PosixFile>(fd, size);
    return wrap ? wrap(fileName, std::move(file)) : std::move(file);
}

std::error_code syncFolder(const FileName &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return lastSystemError();
    std::error_code error;
    while (::fsync(fd) != 0) {
        // EINVAL: this file system keeps no folder to flush; the names
        // are as durable as it makes them.
        if (errno != EINTR) {
            if (errno != EINVAL)
                error = lastSystemError();
            break;
        }
    }
    ::close(fd);
    return error;
}

}  // namespace kestrane::system
