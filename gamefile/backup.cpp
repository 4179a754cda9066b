#include "backup.h"

#include "system/folders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>
#else
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kestrane::gamefile {

using system::FileError;
using system::OpenFile;
using system::RawFile;
using system::listFiles;
using system::makeFolders;
using system::removeFile;
using system::syncFolder;
using system::FileWrapper;

namespace {

using NativeString = std::filesystem::path::string_type;
using NativeChar = NativeString::value_type;

// "2026-12-12 23-45-01.123": sorts as the times do, and has no ':', which
// Windows does not allow in a name.
constexpr std::size_t kTimeLength = 23;

// A name's length at most, in bytes, and what a copy's name adds to the
// save's: " ", the time, "-" and a
// counter of up to four digits, " ", the tag and ".bak".
constexpr std::size_t kLongestName = 255;
constexpr std::size_t kNameAddition = 1 + kTimeLength + 5 + 1 + 16 + 4;
constexpr unsigned kLastCounter = 9999;

NativeString native(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

std::string timestamp(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const auto milliseconds = floor<std::chrono::milliseconds>(time);
    const auto day = floor<days>(milliseconds);
    const year_month_day date{day};
    const hh_mm_ss clock{milliseconds - day};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d-%02d-%02d.%03d",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()),
                  static_cast<int>(clock.subseconds().count()));
    return text;
}

bool isTimestamp(std::basic_string_view<NativeChar> text)
{
    static constexpr std::string_view kPattern = "0000-00-00 00-00-00.000";
    if (text.size() != kPattern.size())
        return false;
    for (std::size_t i = 0; i < kPattern.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kPattern[i] == '0' ? !digit : text[i] != static_cast<NativeChar>(kPattern[i]))
            return false;
    }
    return true;
}

// The save's folder as an absolute path with "." and ".." taken out, the
// same however the save was named.
NativeString absoluteFolder(const std::filesystem::path &saveFile)
{
#ifdef _WIN32
    std::wstring extended;
    if (!system::extendedPath(saveFile.native(), extended))
        return std::filesystem::path(extended).parent_path().native();
    return saveFile.parent_path().native();
#else
    std::filesystem::path absolute;
    if (system::absoluteName(saveFile, absolute))
        absolute = saveFile;
    return absolute.lexically_normal().parent_path().native();
#endif
}

// The save's own name as the copies' names begin, cut short if need be
// without splitting a character. The limit counts UTF-8 bytes, as Linux
// file systems do (and Wine on them); that keeps it within Windows' limit
// of UTF-16 units too.
NativeString savePart(const std::filesystem::path &saveFile)
{
    NativeString name = saveFile.filename().native();
    if (name.empty())
        name = native("save");
    constexpr std::size_t kLongest = kLongestName - kNameAddition;
#ifdef _WIN32
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const wchar_t unit = name[i];
        const bool pair = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < name.size();
        bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : pair ? 4 : 3;
        if (bytes > kLongest) {
            name.resize(i);
            break;
        }
        if (pair)
            ++i;
    }
#else
    if (name.size() > kLongest) {
        std::size_t cut = kLongest;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;  // a UTF-8 sequence stays whole
        name.resize(cut);
    }
#endif
    return name;
}

#ifdef _WIN32
// The name in capitals, as Windows compares names regardless of letter
// case: "C:\Games" and "c:\games" are one folder.
std::wstring foldCase(const std::wstring &name)
{
    if (name.empty())
        return name;
    const int length = static_cast<int>(name.size());
    std::wstring folded(name.size(), L'\0');
    if (::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.c_str(), length,
                        folded.data(), length, nullptr, nullptr, 0) != length)
        return name;
    return folded;
}
#endif

// 16 hex digits of the FNV-1a-64 hash of a name, taken as the bytes of its
// code units (little-endian on Windows).
NativeString hashTag(const NativeString &name)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const NativeChar unit : name) {
        const auto value = static_cast<std::make_unsigned_t<NativeChar>>(unit);
        for (std::size_t byte = 0; byte < sizeof(NativeChar); ++byte) {
            hash ^= (value >> (8 * byte)) & 0xFFU;
            hash *= 1099511628211ULL;
        }
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return native(text);
}

// The copies of one save: their names start with `prefix`, then the time,
// and end with " <tag>.bak", or " <olderTag>.bak" for copies that earlier
// versions made of the same save.
struct BackupSet {
    NativeString prefix;
    NativeString tag;
    NativeString olderTag;  // empty when there is none
};

// The tag is the hash of the save's absolute folder, so that saves of the
// same name in other folders keep their own copies; on Windows, of the
// folder in capitals, however its letters were typed. A name cut short
// could begin like another save's, so then the tag is the hash of the
// whole path instead. Earlier versions hashed the folder as typed; those
// copies still count, unless the name was cut short.
BackupSet backupSet(const std::filesystem::path &saveFile)
{
    BackupSet set;
    const NativeString part = savePart(saveFile);
    set.prefix = part + native(" ");
    const NativeString folder = absoluteFolder(saveFile);
    const NativeString name = saveFile.filename().native();
    const bool whole = part == name || name.empty();
#ifdef _WIN32
    const NativeString hashed = whole ? folder : folder + L"\\" + name;
    set.tag = hashTag(foldCase(hashed));
#else
    const NativeString hashed = whole ? folder : folder + "/" + name;
    set.tag = hashTag(hashed);
#endif
    if (whole && hashTag(folder) != set.tag)
        set.olderTag = hashTag(folder);
    return set;
}

// A copy of a save as its name tells it.
struct Copy {
    NativeString time;
    unsigned long counter;
    std::filesystem::path file;
};

// Whether `middle`, the part of a name between the set's prefix and its
// tag, is a time and an optional counter; if so, fills in `copy`.
bool readMiddle(std::basic_string_view<NativeChar> middle, Copy &copy)
{
    if (middle.size() < kTimeLength || !isTimestamp(middle.substr(0, kTimeLength)))
        return false;
    unsigned long counter = 0;
    if (middle.size() > kTimeLength) {
        const auto digits = middle.substr(kTimeLength + 1);
        if (middle[kTimeLength] != '-' || digits.empty() || digits.size() > 4
            || !std::all_of(digits.begin(), digits.end(),
                            [](NativeChar c) { return c >= '0' && c <= '9'; }))
            return false;
        for (const NativeChar digit : digits)
            counter = counter * 10 + static_cast<unsigned long>(digit - '0');
    }
    copy.time = NativeString(middle.substr(0, kTimeLength));
    copy.counter = counter;
    return true;
}

// The copies of the set in `folder`, newest first. Only a whole listing
// shows which copies are the newest; a failed one is returned as such.
std::error_code listCopies(const std::filesystem::path &folder, const BackupSet &set,
                           std::vector<Copy> &copies)
{
    copies.clear();
    std::vector<std::filesystem::path> files;
    if (const std::error_code error = listFiles(folder, files))
        return error;
    for (const std::filesystem::path &file : files) {
        const NativeString &name = file.native();
        if (!name.starts_with(set.prefix))
            continue;
        for (const NativeString *tag : {&set.tag, &set.olderTag}) {
            if (tag->empty())
                continue;
            const NativeString suffix = native(" ") + *tag + native(".bak");
            if (name.size() < set.prefix.size() + suffix.size() || !name.ends_with(suffix))
                continue;
            Copy copy;
            if (readMiddle({name.data() + set.prefix.size(),
                            name.size() - set.prefix.size() - suffix.size()},
                           copy)) {
                copy.file = folder / file;
                copies.push_back(std::move(copy));
                break;
            }
        }
    }
    std::sort(copies.begin(), copies.end(), [](const Copy &a, const Copy &b) {
        return std::tie(a.time, a.counter) > std::tie(b.time, b.counter);
    });
    return {};
}

// Whether `file` holds exactly `contents`: its size first, then its bytes.
bool holdsExactly(const std::filesystem::path &file, std::span<const std::uint8_t> contents,
                  const FileWrapper &wrap)
{
    auto raw = std::make_unique<RawFile>();
    if (raw->open(file, RawFile::Mode::Read) || raw->size() != contents.size())
        return false;
    const std::unique_ptr<OpenFile> opened = wrap ? wrap(file, std::move(raw)) : std::move(raw);
    std::vector<std::uint8_t> buffer(std::min<std::size_t>(contents.size(), 64 * 1024));
    for (std::size_t done = 0; done < contents.size(); done += buffer.size()) {
        const auto chunk = std::span(buffer).first(std::min(buffer.size(), contents.size() - done));
        if (opened->readAt(done, chunk)
            || !std::equal(chunk.begin(), chunk.end(), contents.begin() + done))
            return false;
    }
    return true;
}

#ifndef _WIN32
// The copies are as private as the save: the folder that holds them is
// closed to other users, even when an earlier version left it open. Only
// that folder, only when it is the user's own, and only the others' rights
// are taken away; a failure leaves it as it is.
void closeToOthers(const std::filesystem::path &folder)
{
    struct stat info {};
    if (::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::geteuid() && (info.st_mode & 077) != 0)
        ::chmod(folder.c_str(), info.st_mode & 07700);
}
#endif

#ifdef _WIN32
std::filesystem::path localAppData()
{
    const wchar_t *const variable = L"LOCALAPPDATA";
    std::wstring value(::GetEnvironmentVariableW(variable, nullptr, 0), L'\0');
    if (!value.empty()) {
        value.resize(::GetEnvironmentVariableW(variable, value.data(),
                                               static_cast<DWORD>(value.size())));
        if (std::filesystem::path(value).is_absolute())
            return value;
    }
    PWSTR known = nullptr;
    std::filesystem::path folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known)))
        folder = known;
    ::CoTaskMemFree(known);
    return folder;
}
#else
std::filesystem::path dataHome()
{
    const char *const dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && std::filesystem::path(dataHome).is_absolute())
        return dataHome;
    const char *home = std::getenv("HOME");
    if (!home || !std::filesystem::path(home).is_absolute()) {
        const passwd *const user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!home || !*home)
        return {};
    return std::filesystem::path(home) / ".local" / "share";
}
#endif

}  // namespace

std::filesystem::path defaultBackupFolder()
{
#ifdef _WIN32
    const std::filesystem::path base = localAppData();
#else
    const std::filesystem::path base = dataHome();
#endif
    if (base.empty())
        return {};
    return base / "kestrane4-editor" / "backups";
}

std::filesystem::path backupName(const std::filesystem::path &saveFile,
                                 std::chrono::system_clock::time_point when, unsigned counter)
{
    std::string time = timestamp(when);
    if (counter > 0)
        time.append("-").append(std::to_string(counter));
    const BackupSet set = backupSet(saveFile);
    NativeString name = set.prefix;
    name.append(native(time)).push_back(' ');
    name.append(set.tag).append(native(".bak"));
    return name;
}

std::error_code makeBackup(std::span<const std::uint8_t> contents,
                           const std::filesystem::path &saveFile,
                           const std::filesystem::path &folder,
                           std::chrono::system_clock::time_point time, const FileWrapper &wrap,
                           std::filesystem::path &copy)
{
    copy.clear();
    if (folder.empty())
        return FileError::NoBackupFolder;
    // A new folder is a name in its parent, which must last as well:
    // makeFolders flushes each folder it makes into the one that holds it.
    std::error_code error = makeFolders(folder);
    if (error)
        return error;
#ifndef _WIN32
    closeToOthers(folder);
#endif

    // A copy that holds these very bytes already, the newest of this save,
    // stands for this one too: saves that change nothing push no older
    // copy out.
    std::vector<Copy> copies;
    if (!listCopies(folder, backupSet(saveFile), copies) && !copies.empty()
        && holdsExactly(copies.front().file, contents, wrap)) {
        copy = copies.front().file;
        return {};
    }

    // A new name of its own: an existing copy is never written over.
    std::unique_ptr<OpenFile> file;
    std::filesystem::path name;
    for (unsigned counter = 0; !file; ++counter) {
        name = folder / backupName(saveFile, time, counter);
        auto raw = std::make_unique<RawFile>();
        error = raw->open(name, RawFile::Mode::CreateNew);
        if (error && (error != std::errc::file_exists || counter == kLastCounter))
            return error;
        if (!error)
            file = wrap ? wrap(name, std::move(raw)) : std::move(raw);
    }

    error = file->writeAt(0, contents);
    if (!error)
        error = file->sync();
    file.reset();
    if (!error)
        error = syncFolder(folder);
    if (error) {
        removeFile(name);
        return error;
    }
    copy = std::move(name);
    return {};
}

void pruneBackups(const std::filesystem::path &folder, const std::filesystem::path &saveFile,
                  const std::filesystem::path &keep)
{
    std::vector<Copy> copies;
    if (listCopies(folder, backupSet(saveFile), copies))
        return;
    std::erase_if(copies, [&](const Copy &copy) { return copy.file.filename() == keep.filename(); });
    // `keep` is one of those kept, and the newest of the others fill the rest.
    const std::size_t others = keep.empty() ? kBackupsKept : kBackupsKept - 1;
    for (std::size_t i = others; i < copies.size(); ++i)
        removeFile(copies[i].file);
}

}  // namespace kestrane::gamefile
