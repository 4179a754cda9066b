// Files opened for positioned reads and writes of a few bytes, over the
// operating system's own file calls. Nothing here knows the game.
#pragma once

#include "system/fileerror.h"
#include "system/filename.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <system_error>

namespace kestrane::system {

// An open file as the load and save procedures use it: openFile gives the
// system's own, and tests put their own in front of it to make a call fail.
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
    virtual bool isNamed(const FileName &fileName) const = 0;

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
using FileWrapper = std::function<std::unique_ptr<OpenFile>(const FileName &fileName,
                                                            std::unique_ptr<OpenFile> file)>;

// Read opens the file for reading only; ReadWrite for reading and writing in
// place. Neither ever creates, truncates or extends a file. CreateNew makes
// a new, empty file for writing and fails with std::errc::file_exists if
// the name is taken; on POSIX systems only its owner may read or write it.
enum class OpenMode { Read, ReadWrite, CreateNew };

// The one way into a file. Opens a regular file, and puts `wrap` in front
// of it when there is one. Anything else is refused with
// FileError::NotRegularFile before a byte of it is read, so a pipe or a
// device can never block the caller. A name with a NUL in it is refused
// before the system sees it. On Windows the name goes to the system as its
// "\\?\" name, so long names and names ending in dots or spaces are taken
// as they are. ReadWrite refuses a file that is read-only, before a byte of
// it is written, for every user, root and administrators included: with
// ERROR_ACCESS_DENIED on Windows (the read-only attribute), and on POSIX
// systems with std::errc::permission_denied (EACCES) when the file has no
// write permission for anyone (mode & 0222 is 0). On POSIX systems a
// symbolic link in the name (in a folder of it, its last part, or what a
// link leads to) is followed only when it belongs to the user the program
// runs as or to root; another user's is refused with FileError::ForeignLink.
// Nothing, with `error` set, when the file cannot be opened.
std::unique_ptr<OpenFile> openFile(const FileName &fileName, OpenMode mode,
                                   const FileWrapper &wrap, std::error_code &error);

// Writes `contents` to a file that did not exist before, under the first of
// the names `nextName` gives that no file has yet: a file already there is
// never written over. `nextName` gives an empty name when it has no more,
// which fails with std::errc::file_exists. The file is flushed and closed;
// one whose close fails may not hold what was written, so that fails too.
// `made` names the file whenever one was made, also when writing it
// failed, so that the caller can remove it; it is empty otherwise.
std::error_code writeNewFile(const std::function<FileName()> &nextName,
                             std::span<const std::uint8_t> contents, const FileWrapper &wrap,
                             FileName &made);

// Makes the names in a folder durable: after a new file in it was synced,
// this makes sure the file is found there after a crash. Does nothing where
// the system keeps names durable by itself (Windows).
std::error_code syncFolder(const FileName &folder);

}  // namespace kestrane::system
