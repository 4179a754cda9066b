#include "backup.h"

#include "system/clock.h"
#include "system/folders.h"
#include "system/names.h"
#include "system/replacefile.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestrane::gamefile {

using system::FileError;
using system::FileName;
using system::OpenFile;
using system::OpenMode;
using system::listFiles;
using system::makePrivateFolder;
using system::removeFile;
using system::syncFolder;
using system::FileWrapper;

namespace {

using NativeString = FileName::String;
using NativeChar = NativeString::value_type;
using NativeView = std::basic_string_view<NativeChar>;

// A copy's name: " ", the tag, " ", the counter, " ", the local time
// ("2026-12-12 23-45-01": no ':', which Windows does not allow in a name)
// and ".bak" after the save's name.
constexpr std::size_t kTagLength = 16;
constexpr std::size_t kLocalTimeLength = 19;
constexpr std::size_t kShortestCounter = 4;

// Earlier versions named a copy "<save> <UTC time> <tag>.bak", the time as
// "2026-12-12 23-45-01.123" with "-N" after it for the Nth copy made within
// the same millisecond.
constexpr std::size_t kUtcTimeLength = 23;

// A name's length at most, in bytes, and what a copy's name may add to the
// save's. The save's part is cut as earlier versions cut it, for names
// with " ", the time, "-" and a counter of up to four digits, " ", the tag
// and ".bak": so a save has the same tag as it had then, and a counter of
// up to eight digits fits.
constexpr std::size_t kLongestName = 255;
constexpr std::size_t kNameAddition = 1 + kUtcTimeLength + 5 + 1 + kTagLength + 4;
constexpr std::uint64_t kLastCounter = 99'999'999;

NativeString native(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

bool isDigit(NativeChar c) { return c >= '0' && c <= '9'; }

// Whether `text` has the digits and separators of `pattern`, where each '0'
// stands for a digit.
bool matches(NativeView text, std::string_view pattern)
{
    if (text.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '0' ? !isDigit(text[i]) : text[i] != static_cast<NativeChar>(pattern[i]))
            return false;
    }
    return true;
}

// The number the digits make, when there are a few of them and nothing else.
bool readNumber(NativeView digits, std::uint64_t &number)
{
    if (digits.empty() || digits.size() > 18 || !std::all_of(digits.begin(), digits.end(), isDigit))
        return false;
    number = 0;
    for (const NativeChar digit : digits)
        number = number * 10 + static_cast<std::uint64_t>(digit - '0');
    return true;
}

std::string localTimestamp(std::chrono::system_clock::time_point time)
{
    const system::LocalTime local = system::localTime(time);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d-%02d-%02d", local.year, local.month,
                  local.day, local.hour, local.minute, local.second);
    return text;
}

// The save's own name as the copies' names begin, cut short if need be
// so that a copy's name stays within the systems' limit.
NativeString savePart(const FileName &saveFile)
{
    NativeString name = saveFile.lastPart().native();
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

// The copies of one save: their names start with `prefix` (the save's
// name and a space), as the system compares names (on Windows regardless
// of letter case), and hold `tag`.
struct BackupSet {
    NativeString prefix;
    NativeString comparedPrefix;  // the prefix as the system compares names
    NativeString tag;
};

// The tag is the hash of the folder that holds the save, as the system
// reaches it, so that saves of the same name in other folders keep their
// own copies, and one folder has one tag however it is named: through
// links, "..", or on Windows in other letter case. A name cut short could
// begin like another save's, so then the tag is the hash of the whole path
// instead.
// `folder` is system::realFolder(saveFile), where the caller has it.
BackupSet backupSet(const FileName &saveFile, const NativeString &folder)
{
    BackupSet set;
    const NativeString part = savePart(saveFile);
    set.prefix = part + native(" ");
    set.comparedPrefix = system::comparedForm(set.prefix);
    const NativeString name = saveFile.lastPart().native();
    const bool whole = part == name || name.empty();
    set.tag = hashTag(system::comparedForm(
        whole ? folder : folder + system::kNativeSeparator + name));
    return set;
}

BackupSet backupSet(const FileName &saveFile)
{
    return backupSet(saveFile, system::realFolder(saveFile));
}

// A copy of a save as its name tells it: numbered, or named by an earlier
// version for the UTC time it was made at.
struct Copy {
    bool numbered = false;
    std::uint64_t counter = 0;  // the number; for earlier copies the "-N"
    NativeString utcTime;       // earlier copies only
    NativeString localTime;     // numbered copies only
    FileName file;
};

// Newest first: numbered copies by their numbers, then earlier ones by
// their times.
bool newerThan(const Copy &a, const Copy &b)
{
    if (a.numbered != b.numbered)
        return a.numbered;
    return std::tie(a.utcTime, a.counter) > std::tie(b.utcTime, b.counter);
}

// Whether `rest`, what follows the set's prefix in a name, is
// "<tag> <counter> <local time>.bak".
bool readNumbered(NativeView rest, const BackupSet &set, Copy &copy)
{
    const std::size_t timeStart = rest.size() - std::min(rest.size(), kLocalTimeLength + 4);
    if (rest.size() < kTagLength + 1 + kShortestCounter + 1 + kLocalTimeLength + 4
        || !rest.starts_with(set.tag) || rest[kTagLength] != ' ' || rest[timeStart - 1] != ' '
        || !matches(rest.substr(timeStart), "0000-00-00 00-00-00.bak"))
        return false;
    const NativeView digits = rest.substr(kTagLength + 1, timeStart - 1 - (kTagLength + 1));
    if (digits.size() < kShortestCounter || !readNumber(digits, copy.counter))
        return false;
    copy.numbered = true;
    copy.localTime = NativeString(rest.substr(timeStart, kLocalTimeLength));
    return true;
}

// Whether `rest` is "<UTC time>[-N] <tag>.bak", as earlier versions named
// their copies.
bool readEarlier(NativeView rest, const BackupSet &set, Copy &copy)
{
    const NativeString suffix = native(" ") + set.tag + native(".bak");
    if (rest.size() < kUtcTimeLength + suffix.size() || !rest.ends_with(suffix)
        || !matches(rest.substr(0, kUtcTimeLength), "0000-00-00 00-00-00.000"))
        return false;
    const NativeView after =
        rest.substr(kUtcTimeLength, rest.size() - kUtcTimeLength - suffix.size());
    copy.counter = 0;
    if (!after.empty()
        && (after[0] != '-' || after.size() > 5 || !readNumber(after.substr(1), copy.counter)))
        return false;
    copy.numbered = false;
    copy.utcTime = NativeString(rest.substr(0, kUtcTimeLength));
    return true;
}

// Whether `name` begins with the set's prefix, as the system compares
// names: "SLOT1.SAV" and "slot1.sav" are one file on Windows.
bool hasPrefix(const NativeString &name, const BackupSet &set)
{
    return name.size() >= set.prefix.size()
        && system::comparedForm(name.substr(0, set.prefix.size())) == set.comparedPrefix;
}

// The copies of the set among `files` (names in `folder`), newest first.
//
// A copy whose number no next one can follow is none of them: one numbered
// above kLastCounter, or one of an unbroken run of numbers that ends at
// kLastCounter. Saves never number copies near there (that takes a
// hundred million of them): such a name was given by hand. Taken for the
// newest, it would leave the next copy no number, and every save would be
// refused. It is left as it is: not the newest, not compared with the
// save, and neither counted among the copies kept nor deleted.
std::vector<Copy> copiesAmong(const FileName &folder, const std::vector<FileName> &files,
                              const BackupSet &set)
{
    std::vector<Copy> copies;
    for (const FileName &file : files) {
        const NativeString &name = file.native();
        if (!hasPrefix(name, set))
            continue;
        const NativeView rest = NativeView(name).substr(set.prefix.size());
        Copy copy;
        if (readNumbered(rest, set, copy) || readEarlier(rest, set, copy)) {
            copy.file = folder / file;
            copies.push_back(std::move(copy));
        }
    }
    std::sort(copies.begin(), copies.end(), newerThan);
    // The first number that no copy can be given; numbered copies come
    // first, the highest numbers first.
    std::uint64_t beyond = kLastCounter + 1;
    auto first = copies.begin();
    for (; first != copies.end() && first->numbered && first->counter + 1 >= beyond; ++first)
        beyond = std::min(beyond, first->counter);
    copies.erase(copies.begin(), first);
    return copies;
}

// The copies of the set in `folder`, newest first. Only a whole listing
// shows which copies are the newest; a failed one is returned as such.
std::error_code listCopies(const FileName &folder, const BackupSet &set,
                           std::vector<Copy> &copies)
{
    copies.clear();
    std::vector<FileName> files;
    if (const std::error_code error = listFiles(folder, files))
        return error;
    copies = copiesAmong(folder, files, set);
    return {};
}

// Whether `file` holds exactly `contents`: its size first, then its bytes.
bool holdsExactly(const FileName &file, std::span<const std::uint8_t> contents,
                  const FileWrapper &wrap)
{
    std::error_code error;
    const std::unique_ptr<OpenFile> opened = system::openFile(file, OpenMode::Read, wrap, error);
    if (!opened || opened->size() != contents.size())
        return false;
    std::vector<std::uint8_t> buffer(std::min<std::size_t>(contents.size(), 64 * 1024));
    for (std::size_t done = 0; done < contents.size(); done += buffer.size()) {
        const auto chunk = std::span(buffer).first(std::min(buffer.size(), contents.size() - done));
        if (opened->readAt(done, chunk)
            || !std::equal(chunk.begin(), chunk.end(), contents.begin() + done))
            return false;
    }
    return true;
}

// The value of `count` digits at `at`, which readNumbered or readEarlier
// found to be digits.
int digitsAt(NativeView text, std::size_t at, std::size_t count)
{
    std::uint64_t value = 0;
    readNumber(text.substr(at, count), value);
    return static_cast<int>(value);
}

// When a copy was made, in the user's time zone: a numbered copy's name
// holds that time itself, "2026-12-12 23-45-01"; an earlier version's the
// UTC time, "2026-12-12 23-45-01.123".
system::LocalTime madeAt(const Copy &copy)
{
    const NativeView time = copy.numbered ? NativeView(copy.localTime) : NativeView(copy.utcTime);
    system::LocalTime made{.year = digitsAt(time, 0, 4),
                           .month = digitsAt(time, 5, 2),
                           .day = digitsAt(time, 8, 2),
                           .hour = digitsAt(time, 11, 2),
                           .minute = digitsAt(time, 14, 2),
                           .second = digitsAt(time, 17, 2)};
    if (copy.numbered)
        return made;
    using namespace std::chrono;
    const year_month_day date{year{made.year}, month{static_cast<unsigned>(made.month)},
                              day{static_cast<unsigned>(made.day)}};
    if (!date.ok() || made.hour > 23 || made.minute > 59 || made.second > 60)
        return made;  // no time a clock shows: as the name has it
    return system::localTime(sys_days{date} + hours{made.hour} + minutes{made.minute}
                             + seconds{made.second} + milliseconds{digitsAt(time, 20, 3)});
}

BackupCopy backupCopy(const Copy &copy)
{
    return {.file = copy.file,
            .numbered = copy.numbered,
            .number = copy.numbered ? copy.counter : 0,
            .made = madeAt(copy)};
}

// A record of a set of copies is named as its copies begin, "<save's
// name> <tag>", with this after it.
constexpr std::string_view kRecordEnding = ".save";
// A Windows name has at most 32,767 UTF-16 units.
constexpr std::uint64_t kLongestRecord = 65536;

NativeString recordName(const BackupSet &set)
{
    return set.prefix + set.tag + native(kRecordEnding);
}

// The set a record's name belongs to; false for a name that is none.
bool readRecordName(const NativeString &name, BackupSet &set)
{
    const std::size_t ending = kRecordEnding.size();
    if (name.size() < 2 + kTagLength + ending
        || !NativeView(name).ends_with(NativeView(native(kRecordEnding))))
        return false;
    const std::size_t tagStart = name.size() - ending - kTagLength;
    if (name[tagStart - 1] != ' ')
        return false;
    for (std::size_t i = tagStart; i < tagStart + kTagLength; ++i) {
        if (!isDigit(name[i]) && !(name[i] >= 'a' && name[i] <= 'f'))
            return false;
    }
    set.prefix = name.substr(0, tagStart);
    set.comparedPrefix = system::comparedForm(set.prefix);
    set.tag = name.substr(tagStart, kTagLength);
    return true;
}

// The save's full name as its record holds it: each unit of the system's
// name, its low byte first.
std::vector<std::uint8_t> recordBytes(const NativeString &saveName)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(saveName.size() * sizeof(NativeChar));
    for (const NativeChar unit : saveName) {
        const auto value = static_cast<std::make_unsigned_t<NativeChar>>(unit);
        for (std::size_t byte = 0; byte < sizeof(NativeChar); ++byte)
            bytes.push_back(static_cast<std::uint8_t>((value >> (8 * byte)) & 0xFFU));
    }
    return bytes;
}

// The full name a record holds; false when it cannot be read or holds
// no such name.
bool readRecord(const FileName &record, const FileWrapper &wrap, FileName &saveFile)
{
    std::error_code error;
    const std::unique_ptr<OpenFile> file = system::openFile(record, OpenMode::Read, wrap, error);
    if (!file || file->size() == 0 || file->size() > kLongestRecord
        || file->size() % sizeof(NativeChar) != 0)
        return false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file->size()));
    if (file->readAt(0, bytes))
        return false;
    NativeString name(bytes.size() / sizeof(NativeChar), NativeChar{});
    for (std::size_t i = 0; i < name.size(); ++i) {
        std::make_unsigned_t<NativeChar> unit = 0;
        for (std::size_t byte = 0; byte < sizeof(NativeChar); ++byte)
            unit |= static_cast<std::make_unsigned_t<NativeChar>>(
                static_cast<std::make_unsigned_t<NativeChar>>(bytes[i * sizeof(NativeChar) + byte])
                << (8 * byte));
        name[i] = static_cast<NativeChar>(unit);
    }
    saveFile = FileName(std::move(name));
    return !system::hasNul(saveFile) && saveFile.isAbsolute();
}

// The name a record keeps of the save: a full one.
FileName fullName(const FileName &saveFile)
{
    if (saveFile.isAbsolute() || saveFile.lastPart().empty())
        return saveFile;
    return FileName(system::realFolder(saveFile)) / saveFile.lastPart();
}

// Writes the set's record when it is missing or names the save otherwise.
// Whatever fails here leaves the copy as it is, and the record as it was.
void recordSave(const FileName &folder, const BackupSet &set, const FileName &saveFile,
                const FileWrapper &wrap)
{
    const FileName name = fullName(saveFile);
    if (!name.isAbsolute())
        return;
    const std::vector<std::uint8_t> bytes = recordBytes(name.native());
    const FileName record = folder / FileName(recordName(set));
    if (!holdsExactly(record, bytes, wrap))
        system::replaceContents(record, bytes, {.wrap = wrap});
}

// The key of a set: its prefix as the system compares names, and its tag.
NativeString setKey(const NativeString &comparedPrefix, const NativeString &tag)
{
    return comparedPrefix + tag;
}

// The keys of the sets a file's name may belong to, if it is a copy's: as
// a numbered copy is named ("<prefix><tag> <counter> <local time>.bak"),
// and as an earlier version named one ("<prefix><UTC time>[-N] <tag>.bak").
// copiesAmong tells which it is.
std::vector<NativeString> setKeysIn(const NativeString &name)
{
    std::vector<NativeString> keys;
    const NativeView view(name);
    if (!view.ends_with(NativeView(native(".bak"))))
        return keys;
    const auto isTag = [](NativeView text) {
        return text.size() == kTagLength && std::all_of(text.begin(), text.end(), [](NativeChar c) {
                   return isDigit(c) || (c >= 'a' && c <= 'f');
               });
    };
    const auto add = [&](std::size_t prefixEnd, std::size_t tagStart) {
        keys.push_back(setKey(system::comparedForm(NativeString(view.substr(0, prefixEnd))),
                              NativeString(view.substr(tagStart, kTagLength))));
    };
    // Numbered: back over ".bak", the local time, a space, the counter's
    // digits and a space to the tag.
    std::size_t end = view.size() - std::min(view.size(), 4 + kLocalTimeLength + 1);
    while (end > 0 && isDigit(view[end - 1]))
        --end;
    if (end > kTagLength + 1 && view[end - 1] == ' '
        && isTag(view.substr(end - 1 - kTagLength, kTagLength)))
        add(end - 1 - kTagLength, end - 1 - kTagLength);
    // An earlier version's: the tag before ".bak", then a space, "-N" or
    // nothing, and the UTC time.
    const std::size_t tail = 4 + kTagLength + 1;
    if (view.size() < tail + kUtcTimeLength
        || !isTag(view.substr(view.size() - 4 - kTagLength, kTagLength))
        || view[view.size() - tail] != ' ')
        return keys;
    std::size_t timeEnd = view.size() - tail;
    std::size_t digits = 0;
    while (digits < 5 && timeEnd > digits && isDigit(view[timeEnd - 1 - digits]))
        ++digits;
    for (const std::size_t suffix : {std::size_t(0), digits + 1}) {
        if (suffix > 0 && (digits == 0 || digits > 4 || view[timeEnd - suffix] != '-'))
            continue;
        if (timeEnd < suffix + kUtcTimeLength)
            continue;
        const std::size_t timeStart = timeEnd - suffix - kUtcTimeLength;
        if (matches(view.substr(timeStart, kUtcTimeLength), "0000-00-00 00-00-00.000"))
            add(timeStart, view.size() - 4 - kTagLength);
    }
    return keys;
}

}  // namespace

FileName defaultBackupFolder()
{
    const FileName base = system::localDataFolder();
    if (base.empty())
        return {};
    return base / "kestrane4-editor" / "backups";
}

FileName backupName(const FileName &saveFile, std::uint64_t counter,
                                 std::chrono::system_clock::time_point time)
{
    char number[32];
    std::snprintf(number, sizeof number, "%04llu", static_cast<unsigned long long>(counter));
    const BackupSet set = backupSet(saveFile);
    NativeString name = set.prefix;
    name.append(set.tag).append(native(" ")).append(native(number)).append(native(" "));
    name.append(native(localTimestamp(time))).append(native(".bak"));
    return FileName(std::move(name));
}

std::error_code makeBackup(std::span<const std::uint8_t> contents,
                           const FileName &saveFile,
                           const FileName &folder,
                           std::chrono::system_clock::time_point time, const FileWrapper &wrap,
                           FileName &copy)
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

    // The copies there are tell the number of the next one.
    const BackupSet set = backupSet(saveFile);
    std::vector<Copy> copies;
    if ((error = listCopies(folder, set, copies)))
        return error;
    // A copy that holds these very bytes already, the newest of this save,
    // stands for this one too: saves that change nothing push no older
    // copy out.
    if (!copies.empty() && holdsExactly(copies.front().file, contents, wrap)) {
        copy = copies.front().file;
        recordSave(folder, set, saveFile, wrap);
        return {};
    }

    // A new name of its own, numbered after the newest: an existing copy is
    // never written over, and a name taken meanwhile gives way to the next.
    std::uint64_t counter = 1;
    if (!copies.empty() && copies.front().numbered)
        counter = copies.front().counter + 1;
    const auto nextName = [&] {
        return counter > kLastCounter ? FileName()
                                      : folder / backupName(saveFile, counter++, time);
    };
    // A copy whose close fails may not hold what was written: it is no copy.
    FileName name;
    error = system::writeNewFile(nextName, contents, wrap, name);
    if (!error)
        error = syncFolder(folder);
    if (error) {
        if (!name.empty())
            removeFile(name);
        return error;
    }
    copy = std::move(name);
    recordSave(folder, set, saveFile, wrap);
    return {};
}

void pruneBackups(const FileName &folder, const FileName &saveFile,
                  const FileName &keep, const FileName &alsoKeep)
{
    std::vector<Copy> copies;
    if (listCopies(folder, backupSet(saveFile), copies))
        return;
    // Those kept whatever their age are among the kBackupsKept, and the
    // newest of the others fill the rest.
    std::size_t others = kBackupsKept;
    for (const FileName *kept : {&keep, &alsoKeep}) {
        const auto before = copies.size();
        if (!kept->empty())
            std::erase_if(copies, [&](const Copy &copy) {
                return copy.file.lastPart() == kept->lastPart();
            });
        if (copies.size() != before || (kept == &keep && !keep.empty()))
            others = others == 0 ? 0 : others - 1;
    }
    for (std::size_t i = others; i < copies.size(); ++i)
        removeFile(copies[i].file);
}

std::error_code listBackups(const FileName &folder, const FileName &saveFile,
                            std::vector<BackupCopy> &copies)
{
    copies.clear();
    std::vector<Copy> found;
    if (const std::error_code error = listCopies(folder, backupSet(saveFile), found))
        return error;
    for (const Copy &copy : found)
        copies.push_back(backupCopy(copy));
    return {};
}

std::error_code listRecordedSaves(const FileName &folder, const FileWrapper &wrap,
                                  std::vector<RecordedSave> &saves)
{
    saves.clear();
    std::vector<FileName> files;
    if (const std::error_code error = listFiles(folder, files))
        return system::isMissingFile(error) ? std::error_code() : error;
    // One pass over the folder: each name under the sets it may belong to,
    // so that a record's copies are looked for among its set's names alone.
    std::unordered_map<NativeString, std::vector<FileName>> bySet;
    for (const FileName &file : files) {
        for (NativeString &key : setKeysIn(file.native()))
            bySet[std::move(key)].push_back(file);
    }
    // Saves in one folder share the folder's real name.
    std::unordered_map<NativeString, NativeString> realFolders;
    for (const FileName &file : files) {
        BackupSet set;
        RecordedSave save;
        if (!readRecordName(file.native(), set) || !readRecord(folder / file, wrap, save.saveFile))
            continue;
        // A record stands for the save only while the save's name still
        // leads to the set: a save whose folder was moved, or whose path
        // went through a link that now leads elsewhere, is tagged anew, and
        // a record that names another file altogether was never its own.
        const NativeString parent = save.saveFile.parent().native();
        auto real = realFolders.find(parent);
        if (real == realFolders.end())
            real = realFolders.emplace(parent, system::realFolder(save.saveFile)).first;
        const BackupSet current = backupSet(save.saveFile, real->second);
        if (current.comparedPrefix != set.comparedPrefix || current.tag != set.tag)
            continue;
        const auto found = bySet.find(setKey(set.comparedPrefix, set.tag));
        if (found != bySet.end()) {
            for (const Copy &copy : copiesAmong(folder, found->second, set))
                save.copies.push_back(backupCopy(copy));
        }
        saves.push_back(std::move(save));
    }
    return {};
}

}  // namespace kestrane::gamefile
