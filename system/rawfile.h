// A save file opened for positioned reads and writes of a few bytes, over
// the operating system's own file calls. Nothing here knows the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <system_error>

namespace kestrane::system {

// Why a file was refused, where the system's own error code says nothing.
enum class FileError {
    NotRegularFile = 1,  // a directory, pipe, socket or device
    UnexpectedEnd,       // a read stopped short of the bytes asked for
    ShortWrite,          // a write stopped short of the bytes given
    NulInName,           // the name holds a NUL, where the system's calls would cut it
    NoBackupFolder,      // no home folder to keep backup copies in
    UnsafeFolder,        // a private folder that is a link, someone else's, or open to others
};
const std::error_category &fileErrorCategory();
std::error_code make_error_code(FileError error);

// What the last failed system call of this thread left: errno, or
// GetLastError() on Windows.
std::error_code lastSystemError();

// Why it failed, in UTF-8, as the user reads it: for the system's own codes
// the system's text in the user's language (on Windows taken as UTF-16 from
// the system, on POSIX converted from the locale's character set), without
// the line break Windows ends it with. The editor's own reasons are English.
std::string systemReason(std::error_code error);

// Whether a name holds a NUL. The system's calls would end the name there
// and reach another file than the one named.
inline bool hasNul(const std::filesystem::path &name)
{
    using Name = std::filesystem::path::string_type;
    return name.native().find(Name::value_type{}) != Name::npos;
}

// An open file as the load and save procedures use it. RawFile is the real
// one; tests put their own in front of it to make a call fail.
class OpenFile {
public:
    virtual ~OpenFile() = default;

    virtual std::uint64_t size() const = 0;  // as of opening

    // The file's length as it is now, which another program may have
    // changed since the file was opened.
    virtual std::error_code currentSize(std::uint64_t &size) const = 0;

    // Whether `fileName` still leads to this very file (the same device and
    // inode, or on Windows the same volume and file ID), and the file still
    // has a name at all. False as well when the system cannot tell: the
    // caller must not take the file for the one named.
    virtual bool isNamed(const std::filesystem::path &fileName) const = 0;

    // Reads or writes exactly buffer.size() bytes at a 0-based offset.
    virtual std::error_code readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) = 0;
    virtual std::error_code writeAt(std::uint64_t offset, std::span<const std::uint8_t> buffer) = 0;

    // Flushes what was written through to the storage device.
    virtual std::error_code sync() = 0;

    // Lets the file go, and says whether that went well: some file systems
    // (network and FUSE ones, folders a cloud service keeps in sync) only
    // send what was written when the file is closed, and report there what
    // failed. Every later call but close fails; a second close does
    // nothing and succeeds.
    virtual std::error_code close() = 0;

protected:
    OpenFile() = default;
    OpenFile(const OpenFile &) = default;
    OpenFile &operator=(const OpenFile &) = default;
};

// Put in front of each file as soon as it is open, with the file's name;
// returns the file to use in its place.
using FileWrapper = std::function<std::unique_ptr<OpenFile>(const std::filesystem::path &fileName,
                                                            std::unique_ptr<OpenFile> file)>;

class RawFile final : public OpenFile {
public:
    // Read opens the file for reading only; ReadWrite for reading and writing
    // in place. Neither ever creates, truncates or extends a file. CreateNew
    // makes a new, empty file for writing and fails if the name is taken;
    // on POSIX systems only its owner may read or write it.
    enum class Mode { Read, ReadWrite, CreateNew };

    RawFile() = default;
    ~RawFile() override;
    RawFile(const RawFile &) = delete;
    RawFile &operator=(const RawFile &) = delete;

    // Opens a regular file. Anything else is refused with
    // FileError::NotRegularFile before a byte of it is read, so a pipe or a
    // device can never block the caller. A name with a NUL in it is refused
    // before the system sees it.
    std::error_code open(const std::filesystem::path &fileName, Mode mode);

    std::uint64_t size() const override { return m_size; }
    std::error_code currentSize(std::uint64_t &size) const override;
    bool isNamed(const std::filesystem::path &fileName) const override;
    std::error_code readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override;
    std::error_code writeAt(std::uint64_t offset, std::span<const std::uint8_t> buffer) override;
    std::error_code sync() override;
    std::error_code close() override;

private:

#ifdef _WIN32
    void *m_handle = nullptr;
#else
    int m_fd = -1;
#endif
    std::uint64_t m_size = 0;
};

// Makes the names in a folder durable: after a new file in it was synced,
// this makes sure the file is found there after a crash. Does nothing where
// the system keeps names durable by itself (Windows).
std::error_code syncFolder(const std::filesystem::path &folder);

#ifdef _WIN32
// The name as CreateFileW must get it to open exactly the file named: an
// absolute "\\?\" path with "." and ".." taken out by hand, so that long
// names and names ending in dots or spaces reach the file system unchanged.
// Names of devices and pipes ("\\.\...", "\\?\GLOBALROOT...") are refused
// with FileError::NotRegularFile.
std::error_code extendedPath(const std::wstring &name, std::wstring &extended);
#endif

}  // namespace kestrane::system

template <>
struct std::is_error_code_enum<kestrane::system::FileError> : std::true_type {};
