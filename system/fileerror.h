// Why a file could not be used: the editor's own reasons where the system
// has none, the system's last error, and the reason in words.
#pragma once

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
    ForeignLink,         // the name leads through a link another user owns
    FolderNotWritable,   // no new file may be made in the file's folder
    OwnedByAnotherUser,  // a file put in its place could not keep its owner
};
// The last of them, for walking every one.
inline constexpr FileError kLastFileError = FileError::OwnedByAnotherUser;
const std::error_category &fileErrorCategory();
std::error_code make_error_code(FileError error);

// The editor's own reason for `error`, in English, or null for a value that
// is none of them: the words systemReason gives, and the message id that
// the user's language translates where the reason is shown (ui/).
const char *fileErrorText(FileError error);

// What the last failed system call of this thread left: errno, or
// GetLastError() on Windows.
std::error_code lastSystemError();

// Why it failed, in UTF-8, as the user reads it: for the system's own codes
// the system's text in the user's language (on Windows taken as UTF-16 from
// the system, on POSIX converted from the locale's character set), without
// the line break Windows ends it with. The editor's own reasons are English.
std::string systemReason(std::error_code error);

}  // namespace kestrane::system

template <>
struct std::is_error_code_enum<kestrane::system::FileError> : std::true_type {};
