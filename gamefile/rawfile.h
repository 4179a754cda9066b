// A save file opened for positioned reads and writes of a few bytes, over
// the operating system's own file calls. Nothing here knows the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

namespace kestrane::gamefile {

// Why a file was refused, where the system's own error code says nothing.
enum class FileError {
    NotRegularFile = 1,  // a directory, pipe, socket or device
    UnexpectedEnd,       // a read stopped short of the bytes asked for
    ShortWrite,          // a write stopped short of the bytes given
};
const std::error_category &fileErrorCategory();
std::error_code make_error_code(FileError error);

class RawFile {
public:
    // Read opens the file for reading only; ReadWrite for reading and writing
    // in place. Neither ever creates, truncates or extends a file.
    enum class Mode { Read, ReadWrite };

    RawFile() = default;
    ~RawFile();
    RawFile(const RawFile &) = delete;
    RawFile &operator=(const RawFile &) = delete;

    // Opens a regular file. Anything else is refused with
    // FileError::NotRegularFile before a byte of it is read, so a pipe or a
    // device can never block the caller.
    std::error_code open(const std::filesystem::path &fileName, Mode mode);

    std::uint64_t size() const { return m_size; }  // as of open()

    // Reads or writes exactly buffer.size() bytes at a 0-based offset.
    std::error_code readAt(std::uint64_t offset, std::span<std::uint8_t> buffer);
    std::error_code writeAt(std::uint64_t offset, std::span<const std::uint8_t> buffer);

    // Flushes what was written through to the storage device.
    std::error_code sync();

private:
    void close();

#ifdef _WIN32
    void *m_handle = nullptr;
#else
    int m_fd = -1;
#endif
    std::uint64_t m_size = 0;
};

}  // namespace kestrane::gamefile

template <>
struct std::is_error_code_enum<kestrane::gamefile::FileError> : std::true_type {};
