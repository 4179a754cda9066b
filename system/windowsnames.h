// The grammar of Windows file names, as plain string work: the "\\?\" and
// "\\?\UNC\" prefixes, drives and shares and their roots, "." and "..",
// and the name as the user reads it. It asks the system nothing, so it is
// built and tested on every system; the Windows half of system/ uses it,
// and letter case is compared as names.h compares it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrane::system::windowsnames {

// "\\?\": what follows goes to the file system as it is, with no "." or
// ".." taken out and '/' not a separator.
inline constexpr std::wstring_view kVerbatimPrefix = L"\\\\?\\";

bool isSeparator(wchar_t c);  // '\' or '/'
bool isDriveLetter(wchar_t c);
bool startsWithDrive(std::wstring_view name);  // "X:"
bool isVerbatim(std::wstring_view name);       // "\\?\..."
// "\\?\UNC\...", "UNC" in any letter case.
bool isVerbatimShare(std::wstring_view name);

// How long the root of a name is, as FileName takes it apart: "X:\" (3),
// "X:" (2), "\" (1), "\\server\share" and "\\?\UNC\server\share" (without
// the separator after them), "\\?\X:" (6). 0 for a relative name.
std::size_t rootLength(std::wstring_view name);

// FileName's operations on Windows names (see filename.h).
std::wstring parentName(std::wstring_view name);
std::wstring lastPartName(std::wstring_view name);
bool isAbsoluteName(std::wstring_view name);
std::wstring joinedName(std::wstring_view folder, std::wstring_view part);

// The name as the user reads it: without "\\?\" ("\\server\..." for
// "\\?\UNC\server\..."), and with backslashes only.
std::wstring shownName(std::wstring_view name);

// "C:\..." for "\\?\C:\...", "\\server\..." for "\\?\UNC\server\...", and
// any other name as it is.
std::wstring withoutVerbatimPrefix(std::wstring_view name);

// Taking an absolute name apart into its root, as "\\?\X:" or
// "\\?\UNC\server\share", and the rest after it. A device, a pipe or any
// other object that is not a file on a drive or a share ("\\.\...",
// "\\?\GLOBALROOT...", "\\?\X:" alone, the volume) is NotAFile; a name
// with no root, or a share without a server or a share name, is BadName.
enum class RootSplit { Split, NotAFile, BadName };
RootSplit splitRoot(std::wstring_view name, std::wstring &root, std::wstring_view &rest);

// The root followed by the components of `rest` (separated by '\'), with
// "." and ".." taken out and empty components dropped; a root alone gets
// its '\'. Every other component stays as it is, trailing dots and spaces
// included.
std::wstring joinComponents(std::wstring root, std::wstring_view rest);

// An absolute name on a drive, as its drive ("C:") and its components,
// with "." and ".." taken out. False for anything else: a relative name, a
// share, a device, or a "\\?\" name with a component that holds "/" or is
// "." or "..", which the system takes literally there and the same name
// without "\\?\" would not.
bool splitDriveName(std::wstring_view name, std::vector<std::wstring_view> &components);

// The name on the drive itself of a name on the drive's administrative
// share, "\\?\C:\..." for "\\?\UNC\server\C$\...". None for any other name.
std::optional<std::wstring> driveNameOfShare(std::wstring_view name);

}  // namespace kestrane::system::windowsnames
