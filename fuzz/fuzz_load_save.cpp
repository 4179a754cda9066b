// Loads and saves fuzzed files with the values of fuzzed box texts and
// checks that a save never corrupts a file: no byte outside the editor's
// eleven positions ever changes, the length never changes, a file too short
// to be a save is never written, a failed save changes nothing and makes no
// copy, a good save leaves exactly one copy of the file as it was, and
// loading what was saved gives the values that were saved.
#include "gamefile/fieldmap.h"
#include "gamefile/savefile.h"
#include "valuetext.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace gf = kestrane::gamefile;
using kestrane::system::FileName;
using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "load/save fault: %s\n", what);
    std::abort();
}

void check(bool ok, const char *what)
{
    if (!ok)
        fault(what);
}

// A file and a backup folder of their own per process, in a folder that
// only this user may enter (mkdtemp makes it 0700), as a user's backups sit
// in a private data folder: a save refuses a backup folder that others may
// swap, as they may anything right under /dev/shm or /tmp. On a memory file
// system when there is one, so that the flushes of each save cost nothing.
// Removed at exit; the user's own backup folder is never touched.
class Scratch {
public:
    Scratch()
    {
        std::filesystem::path base = "/dev/shm";
        std::error_code error;
        if (!std::filesystem::is_directory(base, error) || ::access(base.c_str(), W_OK) != 0)
            base = std::filesystem::temp_directory_path();
        std::string folder = (base / "kestrane-fuzz-XXXXXX").string();
        check(::mkdtemp(folder.data()) != nullptr, "cannot make the scratch folder");
        m_folder = folder;
        m_file = (m_folder / "save.sav").string();
        m_backups = m_folder / "backups";
    }
    ~Scratch()
    {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    const std::string &file() const { return m_file; }
    const std::filesystem::path &backups() const { return m_backups; }

private:
    std::filesystem::path m_folder;
    std::string m_file;
    std::filesystem::path m_backups;
};

const Scratch &scratch()
{
    static const Scratch files;
    return files;
}

// The copies in the backup folder; the record of which save they are of
// is none of them.
std::vector<std::filesystem::path> backupCopies()
{
    std::vector<std::filesystem::path> copies;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(scratch().backups(), error), end;
         !error && entry != end; entry.increment(error)) {
        if (entry->path().extension() == ".bak")
            copies.push_back(entry->path());
    }
    return copies;
}

void writeFile(const std::string &name, const Bytes &bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    check(static_cast<bool>(out.flush()), "cannot write the scratch file");
}

Bytes readFile(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t at(std::uint32_t position) { return position - 1; }

// The positions a save may write: the item block and the four fields.
bool writable(std::size_t index)
{
    const std::size_t position = index + 1;
    if (position >= 7099 && position <= 7106)
        return true;
    return position == 7113 || position == 7114 || position == 7117;
}

// File lengths: mostly close to the smallest save, on either side of it.
std::size_t chooseLength(FuzzedDataProvider &input)
{
    switch (input.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
        return gf::kMinimumFileSize - 8 + input.ConsumeIntegralInRange<std::size_t>(0, 16);
    case 1:
        return input.ConsumeIntegralInRange<std::size_t>(0, gf::kMinimumFileSize - 1);
    case 2:
        return gf::kMinimumFileSize + input.ConsumeIntegralInRange<std::size_t>(0, 1024);
    default:
        return input.ConsumeIntegralInRange<std::size_t>(0, 16384);
    }
}

// Contents: the bytes around the write span come from the input, the rest
// from a small generator seeded by it.
Bytes makeContents(FuzzedDataProvider &input, std::size_t length)
{
    Bytes bytes(length);
    std::uint32_t state = input.ConsumeIntegral<std::uint32_t>() | 1U;
    for (auto &byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<std::uint8_t>(state);
    }
    for (std::uint32_t position = 7095; position <= 7120; ++position) {
        if (at(position) < length && input.remaining_bytes() > 0)
            bytes[at(position)] = input.ConsumeIntegral<std::uint8_t>();
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::size_t length = chooseLength(input);
    const Bytes original = makeContents(input, length);
    const auto items = static_cast<gf::CheckValue>(input.ConsumeIntegralInRange<int>(0, 2));
    std::array<std::string, 4> typed;
    for (auto &text : typed)
        text = input.ConsumeRandomLengthString(24);

    const std::string &name = scratch().file();
    writeFile(name, original);
    for (const auto &copy : backupCopies())
        std::filesystem::remove(copy);
    const bool longEnough = length >= gf::kMinimumFileSize;

    const gf::FileAccess access{.backupFolder = scratch().backups()};

    // Load: the four bytes and the write span, or a refusal as too short.
    const gf::LoadResult loaded = gf::loadValues(FileName(name), access);
    check(readFile(name) == original, "a load changed the file");
    if (longEnough) {
        check(!loaded.failure, "a long enough file did not load");
        for (std::size_t i = 0; i < gf::kFieldMap.size(); ++i)
            check(loaded.values[i] == original[at(gf::kFieldMap[i].position)],
                  "a load does not give a field's byte");
        check(std::equal(loaded.bytes.begin(), loaded.bytes.end(),
                         original.begin() + static_cast<std::ptrdiff_t>(at(gf::kWriteSpanFirstPosition))),
              "a load does not give the bytes a save writes over");
    } else {
        check(loaded.failure && loaded.failure->kind == gf::Failure::Kind::TooShort
                  && loaded.failure->fileSize == length,
              "a short file was not refused as too short");
    }

    // Save the fuzzed texts' values, as the session reads them from the
    // boxes; a text that is no byte stops the save there, before the file
    // is used.
    std::array<std::optional<std::uint8_t>, 4> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = kestrane::ui::textToByte(typed[i]);
    if (!std::all_of(values.begin(), values.end(), [](const auto &value) { return value.has_value(); }))
        return 0;
    gf::SaveRequest request{.items = items};
    for (std::size_t i = 0; i < values.size(); ++i)
        request.values[i] = *values[i];
    if (!loaded.failure)
        request.expected = loaded.bytes;  // nothing else writes to the file
    const gf::SaveResult saved = gf::saveValues(FileName(name), request, access);
    const Bytes after = readFile(name);
    check(after.size() == original.size(), "a save changed the file's length");
    check(saved.status != gf::SaveResult::Status::ChangedOnDisk,
          "a change on disk that nobody made");

    if (!longEnough) {
        check(saved.status == gf::SaveResult::Status::Failed && saved.failure
                  && saved.failure->kind == gf::Failure::Kind::TooShort,
              "a short file was not refused as too short");
        check(after == original, "a failed save changed the file");
        check(backupCopies().empty(), "a refused save made a backup copy");
        return 0;
    }

    check(saved.status == gf::SaveResult::Status::Done && !saved.failure, "a good save did not complete");
    const auto copies = backupCopies();
    check(copies.size() == 1 && readFile(copies[0].string()) == original,
          "a good save left no copy of the file as it was");
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (!writable(i))
            check(after[i] == original[i], "a save changed a byte outside the editor's positions");
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        check(after[at(gf::kFieldMap[i].position)] == *values[i], "a field does not hold the value typed");
    static constexpr std::array<std::uint8_t, 7> kItemBlock{1, 2, 3, 4, 5, 6, 0};
    for (std::size_t k = 0; k < kItemBlock.size(); ++k) {
        const std::size_t index = at(7099) + k;
        const std::uint8_t expected = items == gf::CheckValue::Ticked ? kItemBlock[k] : original[index];
        check(after[index] == expected, "the item block is wrong");
    }
    check(std::equal(saved.bytes.begin(), saved.bytes.end(),
                     after.begin() + static_cast<std::ptrdiff_t>(at(gf::kWriteSpanFirstPosition))),
          "a save does not give the bytes it wrote");

    // Loading what was saved gives exactly the saved values, shown as the
    // texts they read back as.
    const gf::LoadResult reloaded = gf::loadValues(FileName(name), access);
    check(!reloaded.failure, "a saved file did not load");
    for (std::size_t i = 0; i < values.size(); ++i) {
        check(reloaded.values[i] == *values[i], "loading a saved file gives other values");
        check(kestrane::ui::textToByte(kestrane::ui::byteToText(reloaded.values[i])) == values[i],
              "a loaded value does not read back as itself");
    }
    return 0;
}
