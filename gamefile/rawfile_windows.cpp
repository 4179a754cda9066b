/*
 * Windows implementation of RawFile. open() lets a handle through only for a regular disk file and
 * records its size once. readAt() and writeAt() move the bytes in chunks of at most kChunk, each
 * call placed by its own OVERLAPPED offset, so no shared file pointer is used. Windows failures
 * become system_category codes; reads or writes that stop short become FileError values.
 */
#include "rawfile.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>

namespace kestrane::gamefile {

namespace {

std::error_code lastError()
{
    return {static_cast<int>(::GetLastError()), std::system_category()};
}

// Splits the 64-bit offset into two DWORD halves: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
OVERLAPPED at(std::uint64_t offset)
{
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

// One call moves at most this much; the files are small anyway.
constexpr std::size_t kChunk = 1u << 20;

}  // namespace

RawFile::~RawFile() { close(); }

void RawFile::close()
{
    if (m_handle)
        ::CloseHandle(m_handle);
    m_handle = nullptr;
    m_size = 0;
}

std::error_code RawFile::open(const std::filesystem::path &fileName, Mode mode)
{
    // Closing first means a failed open leaves no handle and a size of 0.
    close();
    const std::wstring &name = fileName.native();
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return lastError();
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return FileError::NotRegularFile;

    const DWORD access = mode == Mode::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    HANDLE handle = ::CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return lastError();
    // A name can still reach a pipe, console or device; only FILE_TYPE_DISK counts as a regular
    // file.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        return FileError::NotRegularFile;
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle, &size)) {
        // The error is taken before CloseHandle, which may overwrite the last error.
        const std::error_code error = lastError();
        ::CloseHandle(handle);
        return error;
    }
    m_handle = handle;
    m_size = static_cast<std::uint64_t>(size.QuadPart);
    return {};
}

std::error_code RawFile::readAt(std::uint64_t offset, std::span<std::uint8_t> buffer)
{
    std::size_t done = 0;
    while (done < buffer.size()) {
        OVERLAPPED position = at(offset + done);
        // Capping at kChunk keeps the cast to DWORD from truncating large buffers.
        const auto wanted = static_cast<DWORD>(std::min(buffer.size() - done, kChunk));
        DWORD n = 0;
        if (!::ReadFile(m_handle, buffer.data() + done, wanted, &n, &position)) {
            if (::GetLastError() == ERROR_HANDLE_EOF)
                return FileError::UnexpectedEnd;
            return lastError();
        }
        // A successful read of zero bytes means end of file; without this check the loop would
        // never end.
        if (n == 0)
            return FileError::UnexpectedEnd;
        done += n;
    }
    return {};
}

std::error_code RawFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> buffer)
{
    std::size_t done = 0;
    while (done < buffer.size()) {
        OVERLAPPED position = at(offset + done);
        const auto wanted = static_cast<DWORD>(std::min(buffer.size() - done, kChunk));
        DWORD n = 0;
        if (!::WriteFile(m_handle, buffer.data() + done, wanted, &n, &position))
            return lastError();
        // A write that moves nothing would otherwise loop forever.
        if (n == 0)
            return FileError::ShortWrite;
        done += n;
    }
    return {};
}

std::error_code RawFile::sync()
{
    if (!::FlushFileBuffers(m_handle))
        return lastError();
    return {};
}

}  // namespace kestrane::gamefile
