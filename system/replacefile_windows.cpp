#include "replacefile.h"

#include "windowsfiles.h"

#include <windows.h>

#include <memory>
#include <string>

namespace kestrane::system {

namespace {

// How many names are tried for a new file before giving up.
constexpr int kNameAttempts = 100;

std::error_code systemError(DWORD code) { return {static_cast<int>(code), std::system_category()}; }

// A name for a file of the replace's own beside the target that no save,
// copy or record has: after the program, with 16 hex digits that differ
// from one try to the next and from one process to another, and ".tmp",
// which is what it is if a crash leaves it behind.
std::wstring newFileName()
{
    static LONG64 counter = 0;
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    auto value = static_cast<std::uint64_t>(now.QuadPart)
        ^ (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 40)
        ^ (static_cast<std::uint64_t>(::InterlockedIncrement64(&counter)) * 0x9E3779B97F4A7C15ULL);
    // SplitMix64's finish, so that close values give unlike names.
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    value ^= value >> 31;
    std::wstring name = L".kestrane4-editor-0123456789abcdef.tmp";
    for (std::size_t i = 0; i < 16; ++i)
        name[18 + i] = L"0123456789abcdef"[(value >> (60 - 4 * i)) & 0xF];
    return name;
}

// Gives the new file the attributes and the creation time of the file it
// replaces. ReplaceFileW keeps them by itself on Windows, but not under
// Wine; doing it first costs little either way. Read-only is left out: the
// new file must still be writable and deletable for the step, and a
// read-only file is the player's wish not to have it changed, which is
// refused before (openFile).
std::error_code copyAttributes(const std::wstring &newFile, const WIN32_FILE_ATTRIBUTE_DATA &old)
{
    const HANDLE file = ::CreateFileW(newFile.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return lastSystemError();
    constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
        | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    FILE_BASIC_INFO basic{};
    basic.CreationTime.LowPart = old.ftCreationTime.dwLowDateTime;
    basic.CreationTime.HighPart = static_cast<LONG>(old.ftCreationTime.dwHighDateTime);
    basic.FileAttributes = (old.dwFileAttributes & kept) ? old.dwFileAttributes & kept
                                                         : FILE_ATTRIBUTE_NORMAL;
    std::error_code error;
    if (!::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic))
        error = lastSystemError();
    ::CloseHandle(file);
    return error;
}

// A name in `folder` that no file has, and its "\\?\" name.
std::error_code freeName(const FileName &folder, FileName &name, std::wstring &extended)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = folder / FileName(newFileName());
        if (const std::error_code error = extendedPath(name.native(), extended))
            return error;
        if (::GetFileAttributesW(extended.c_str()) == INVALID_FILE_ATTRIBUTES
            && ::GetLastError() == ERROR_FILE_NOT_FOUND)
            return {};
    }
    return std::make_error_code(std::errc::file_exists);
}

}  // namespace

// ReplaceFileW keeps the replaced file's attributes, security, creation
// time and short name on the new one, in one step. It is given a name for
// the old file too: without one, a failure to move the new file into
// place (ERROR_UNABLE_TO_MOVE_REPLACEMENT) leaves no file under the name at
// all. With one, that failure leaves both files where they were, and the
// other one (..._2) leaves the old file under that name, from where it is
// moved back; if that fails too, `strandedAt` says where it is. After
// success it is deleted.
std::error_code replaceThroughSpare(const std::wstring &target, const std::wstring &newFile,
                                    const FileName &folder, FileName &strandedAt,
                                    ReplaceFileCall replaceFile)
{
    strandedAt.clear();
    FileName spare;
    std::wstring old;
    if (const std::error_code error = freeName(folder, spare, old))
        return error;
    if (replaceFile(target.c_str(), newFile.c_str(), old.c_str(), 0, nullptr, nullptr)) {
        ::DeleteFileW(old.c_str());
        return {};
    }
    const DWORD code = ::GetLastError();
    if (code == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2
        && !::MoveFileExW(old.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
        strandedAt = spare;
    return systemError(code);
}

ReplaceResult replaceContents(const FileName &target, std::span<const std::uint8_t> contents,
                              const ReplaceOptions &options)
{
    ReplaceResult result;
    std::wstring targetName;
    if ((result.error = extendedPath(target.native(), targetName)))
        return result;
    bool exists = true;
    WIN32_FILE_ATTRIBUTE_DATA old{};
    if (!::GetFileAttributesExW(targetName.c_str(), GetFileExInfoStandard, &old)) {
        const DWORD code = ::GetLastError();
        if (code != ERROR_FILE_NOT_FOUND) {
            result.error = systemError(code);
            return result;
        }
        exists = false;
    } else if (old.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        result.error = FileError::NotRegularFile;
        return result;
    } else if (old.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
        // The player's wish that it is not changed, refused as openFile
        // refuses it.
        result.error = {ERROR_ACCESS_DENIED, std::system_category()};
        return result;
    }

    const FileName folder = target.parent();
    FileName newFile;
    std::wstring newName;
    int attempts = 0;
    const auto nextName = [&folder, &attempts] {
        return attempts++ < kNameAttempts ? folder / FileName(newFileName()) : FileName();
    };
    result.error = writeNewFile(nextName, contents, options.wrap, newFile);
    if (!newFile.empty() && !result.error)
        result.error = extendedPath(newFile.native(), newName);
    if (!result.error && exists)
        result.error = copyAttributes(newName, old);
    if (!result.error && options.lastCheck)
        result.error = options.lastCheck();
    if (!result.error) {
        if (options.replaceStep)
            result.error = options.replaceStep(newFile, target);
        else if (exists)
            result.error = replaceThroughSpare(targetName, newName, folder, result.strandedAt);
        else if (!::MoveFileExW(newName.c_str(), targetName.c_str(), MOVEFILE_WRITE_THROUGH))
            result.error = ::GetLastError() == ERROR_ALREADY_EXISTS
                    || ::GetLastError() == ERROR_FILE_EXISTS
                ? std::make_error_code(std::errc::file_exists)
                : lastSystemError();
    }
    if (result.error) {
        if (!newFile.empty() && (!newName.empty() || !extendedPath(newFile.native(), newName)))
            ::DeleteFileW(newName.c_str());
        return result;
    }
    // Windows keeps a name for good once the file is flushed: there is no
    // folder to flush (syncFolder does nothing).
    result.replaced = true;
    return result;
}

bool isHeldByAnotherProgram(std::error_code error)
{
    if (error.category() != std::system_category())
        return false;
    const auto code = static_cast<DWORD>(error.value());
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION
        || code == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

bool isMissingFile(std::error_code error)
{
    if (error.category() != std::system_category())
        return error == std::errc::no_such_file_or_directory;
    const auto code = static_cast<DWORD>(error.value());
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

}  // namespace kestrane::system
