// What the Windows half of system/ shares among its own files: names made
// ready for the system's calls, handles opened only to ask about a file,
// strings from the system's sizing calls, the environment and the known
// folders. Built into Windows programs only, and used by no other layer.
#pragma once

#include "system/fileerror.h"
#include "system/filename.h"

#include <windows.h>

#include <optional>
#include <string>
#include <system_error>

namespace kestrane::system {

// The name as CreateFileW must get it to open exactly the file named: an
// absolute "\\?\" path with "." and ".." taken out by hand, so that long
// names and names ending in dots or spaces reach the file system unchanged.
// Names of devices and pipes ("\\.\...", "\\?\GLOBALROOT...") are refused
// with FileError::NotRegularFile.
std::error_code extendedPath(const std::wstring &name, std::wstring &extended);

// Asks a sizing call for a string until the buffer is big enough.
// `call(buffer, size)` writes at most `size` units and returns the length
// it wrote; when that is too small, the size it needs, its NUL counted; 0
// when it failed (GetLastError), as GetCurrentDirectoryW, GetFullPathNameW,
// GetEnvironmentVariableW and GetFinalPathNameByHandleW do.
template <typename Call>
std::error_code systemString(std::wstring &text, Call call)
{
    text.assign(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = call(text.data(), static_cast<DWORD>(text.size()));
        if (length == 0) {
            text.clear();
            return lastSystemError();
        }
        if (length < text.size()) {
            text.resize(length);
            return {};
        }
        text.assign(length, L'\0');
    }
}

// A file or folder opened only to ask the system about it, sharing
// everything so that it gets in no one's way. With no access at all it
// tells its final name; with FILE_READ_ATTRIBUTES also which file it is.
class QueryHandle {
public:
    explicit QueryHandle(const std::wstring &name, DWORD access = 0);
    ~QueryHandle();
    QueryHandle(const QueryHandle &) = delete;
    QueryHandle &operator=(const QueryHandle &) = delete;

    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

    // The name the system reaches it by in the end: "\\?\C:\..." with long
    // names, and the drives and junctions on the way resolved. None when
    // the system cannot tell.
    std::optional<std::wstring> finalName() const;

    // Whether it is the file that `file` describes, or that `other` has
    // open: the same volume, and the same ID on it.
    bool isFile(const BY_HANDLE_FILE_INFORMATION &file) const;
    bool isSameAs(const QueryHandle &other) const;

private:
    HANDLE m_handle;
};

// The value of an environment variable; none when it is not set.
std::optional<std::wstring> environmentValue(const wchar_t *name);

// A folder Windows knows by its id (FOLDERID_...); empty when it has none.
FileName knownFolder(const GUID &id);

// ReplaceFileW's own signature, for a test to stand in for it.
using ReplaceFileCall = BOOL(WINAPI *)(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup,
                                      DWORD flags, LPVOID exclude, LPVOID reserved);

// The step of replaceContents (replacefile.h) that puts `newFile` in the
// place of `target`, both "\\?\" names: `replaceFile` (ReplaceFileW) with
// a spare name in `folder` for the old file. When it fails after moving the
// old file to the spare name (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2), the old
// file is moved back; when that fails too, `strandedAt` is the spare name,
// as written from `folder`, and `target` has no file. Returns the error of
// `replaceFile`; `strandedAt` is empty whenever the old file is where it was.
std::error_code replaceThroughSpare(const std::wstring &target, const std::wstring &newFile,
                                    const FileName &folder, FileName &strandedAt,
                                    ReplaceFileCall replaceFile = &::ReplaceFileW);

}  // namespace kestrane::system
