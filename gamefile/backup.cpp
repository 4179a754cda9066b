#include "backup.h"

#include "system/folders.h"
#include "system/names.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestrane::gamefile {

using system::FileError;
using system::OpenFile;
using system::RawFile;
using system::listFiles;
using system::makePrivateFolder;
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

// The save's own name as the copies' names begin, cut short if need be
// so that a copy's name stays within the systems' limit.
NativeString savePart(const std::filesystem::path &saveFile)
{
    NativeString name = saveFile.filename().native();
    if (name.empty())
        name = native("save");
    return system::cutToUtf8Bytes(std::move(name), kLongestName - kNameAddition);
}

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
// and end with " <tag>.bak".
struct BackupSet {
    NativeString prefix;
    NativeString tag;
};

// The tag is the hash of the save's absolute folder, so that saves of the
// same name in other folders keep their own copies; on Windows, of the
// folder in capitals, however its letters were typed. A name cut short
// could begin like another save's, so then the tag is the hash of the
// whole path instead.
BackupSet backupSet(const std::filesystem::path &saveFile)
{
    BackupSet set;
    const NativeString part = savePart(saveFile);
    set.prefix = part + native(" ");
    const NativeString folder = system::folderOf(saveFile);
    const NativeString name = saveFile.filename().native();
    const bool whole = part == name || name.empty();
    set.tag = hashTag(system::comparedForm(
        whole ? folder : folder + std::filesystem::path::preferred_separator + name));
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
        const NativeString suffix = native(" ") + set.tag + native(".bak");
        if (name.size() < set.prefix.size() + suffix.size() || !name.ends_with(suffix))
            continue;
        Copy copy;
        if (readMiddle({name.data() + set.prefix.size(),
                        name.size() - set.prefix.size() - suffix.size()},
                       copy)) {
            copy.file = folder / file;
            copies.push_back(std::move(copy));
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

}  // namespace

std::filesystem::path defaultBackupFolder()
{
    const std::filesystem::path base = system::localDataFolder();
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
    // The copies are as private as the save: the folder that holds them is
    // closed to other users, even when an earlier version left it open.
    std::error_code error = makePrivateFolder(folder);
    if (error)
        return error;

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
