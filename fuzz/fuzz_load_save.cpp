// Loads and saves fuzzed files with fuzzed box texts and checks that a save
// never corrupts a file: no byte outside the editor's eleven positions ever
// changes, the length never changes, a file too short to be a save is never
// written, a failed save changes nothing and makes no copy, a good save
// leaves exactly one copy of the file as it was, and loading what was saved
// shows the values that were saved.
#include "gamefile/editorform.h"
#include "gamefile/fieldmap.h"
#include "gamefile/process.h"
#include "gamefile/valuetext.h"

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

// The window as the load and save procedures see it.
struct FuzzForm final : gf::EditorForm {
    std::array<std::string, 4> texts{};
    gf::CheckValue items = gf::CheckValue::Clear;
    int busyDepth = 0;
    std::vector<gf::Failure> failures;

    std::string fieldText(gf::Field field) const override
    {
        return texts[static_cast<std::size_t>(field)];
    }
    void setFieldText(gf::Field field, const std::string &text) override
    {
        texts[static_cast<std::size_t>(field)] = text;
    }
    gf::CheckValue itemsValue() const override { return items; }
    void setBusy(bool busy) override
    {
        busyDepth += busy ? 1 : -1;
        check(busyDepth == 0 || busyDepth == 1, "wait cursor nested or restored twice");
    }
    void reportFailure(const gf::Failure &failure) override
    {
        check(busyDepth == 0, "failure reported under the wait cursor");
        failures.push_back(failure);
    }
    // Nothing else writes to the file, so the question never comes.
    bool confirmOverwrite(const std::filesystem::path &) override
    {
        fault("asked about a change on disk that nobody made");
    }
};

// A file and a backup folder of their own per process, on a memory file
// system when there is one, so that the flushes of each save cost nothing.
// Removed at exit; the user's own backup folder is never touched.
class Scratch {
public:
    Scratch()
    {
        std::filesystem::path folder = "/dev/shm";
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error) || ::access(folder.c_str(), W_OK) != 0)
            folder = std::filesystem::temp_directory_path();
        const std::string base = "kestrane-fuzz-" + std::to_string(::getpid());
        m_file = (folder / (base + ".sav")).string();
        m_backups = folder / (base + "-backups");
    }
    ~Scratch()
    {
        std::error_code error;
        std::filesystem::remove(m_file, error);
        std::filesystem::remove_all(m_backups, error);
    }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    const std::string &file() const { return m_file; }
    const std::filesystem::path &backups() const { return m_backups; }

private:
    std::string m_file;
    std::filesystem::path m_backups;
};

const Scratch &scratch()
{
    static const Scratch files;
    return files;
}

// The copies in the backup folder.
std::vector<std::filesystem::path> backupCopies()
{
    std::vector<std::filesystem::path> copies;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(scratch().backups(), error), end;
         !error && entry != end; entry.increment(error))
        copies.push_back(entry->path());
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

    FuzzForm form;
    form.texts = {"a", "b", "c", "d"};
    gf::Process process(form, gf::Storage{.backupFolder = scratch().backups()});

    // Load: the four bytes as text, or a refusal that leaves the boxes alone.
    const gf::Outcome loaded = process.LoadFile(name);
    check(form.busyDepth == 0, "wait cursor left on after a load");
    check(readFile(name) == original, "a load changed the file");
    if (longEnough) {
        check(loaded == gf::Outcome::Done && form.failures.empty(), "a long enough file did not load");
        for (const auto &info : gf::kFieldMap) {
            const std::string expected = gf::byteToText(original[at(info.position)]);
            check(form.fieldText(info.field) == expected, "a box does not show its byte");
        }
    } else {
        check(loaded == gf::Outcome::Failed && form.failures.size() == 1
                  && form.failures[0].kind == gf::Failure::Kind::TooShort
                  && form.failures[0].fileSize == length,
              "a short file was not refused as too short");
        check(form.texts == (std::array<std::string, 4>{"a", "b", "c", "d"}),
              "a refused load changed the boxes");
    }

    // Save the fuzzed texts.
    form.failures.clear();
    form.texts = typed;
    form.items = items;
    std::array<std::optional<std::uint8_t>, 4> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = gf::textToByte(typed[i]);
    const bool allValid = std::all_of(values.begin(), values.end(),
                                      [](const auto &value) { return value.has_value(); });
    const gf::Outcome saved = process.SaveFile(name);
    check(form.busyDepth == 0, "wait cursor left on after a save");
    const Bytes after = readFile(name);
    check(after.size() == original.size(), "a save changed the file's length");

    if (!allValid || !longEnough) {
        check(saved == gf::Outcome::Failed && form.failures.size() == 1, "a bad save did not fail once");
        check(after == original, "a failed save changed the file");
        check(backupCopies().empty(), "a refused save made a backup copy");
        const auto kind = form.failures[0].kind;
        check(allValid ? kind == gf::Failure::Kind::TooShort
                       : kind == gf::Failure::Kind::ValueOutOfRange,
              "a failed save gave the wrong reason");
        return 0;
    }

    check(saved == gf::Outcome::Done && form.failures.empty(), "a good save did not complete");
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

    // Loading what was saved shows exactly the saved values.
    form.texts = {};
    check(process.LoadFile(name) == gf::Outcome::Done, "a saved file did not load");
    for (std::size_t i = 0; i < values.size(); ++i)
        check(form.texts[i] == gf::byteToText(*values[i]), "loading a saved file shows other values");
    return 0;
}
