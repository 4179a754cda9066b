// Times the two lists a player goes through to put a copy back, in a
// backups folder that holds many saves' copies: every save the folder has
// copies of (listBackedUpSaves), and one save's copies
// (listSaveCopies). The folder holds 100, 400, 1,000 and 1,600 saves of
// 7,200 bytes with 20 copies each, the most a save keeps, so that the
// times show how the lists grow with the folder.
//
// Each save's first copy is made by makeBackup, which also writes the
// save's record as a save does; its other copies are named as makeBackup
// names them. A measurement, not a test: it fails only when a list is
// wrong, never because it is slow. The last lines printed give each
// list's median time against the goal of 50 ms with 1,000 saves.
#include "gamefile/backup.h"
#include "gamefile/restore.h"
#include "tempfolder.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace gf = kestrane::gamefile;
using kestrane::system::FileName;

constexpr std::size_t kSaveSize = 7200;
constexpr std::size_t kCopies = gf::kBackupsKept;
constexpr std::size_t kSizes[] = {100, 400, 1000, 1600};
constexpr double kGoalMs = 50;

using kestrane::bench::TempFolder;

// The bytes of one save's copy: each copy of each save differs from the
// others, as the copies of a save that was edited do.
std::vector<std::uint8_t> saveBytes(std::size_t save, std::size_t copy)
{
    std::vector<std::uint8_t> bytes(kSaveSize);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 151 + 89) % 251);
    bytes[7112] = static_cast<std::uint8_t>(save);
    bytes[7113] = static_cast<std::uint8_t>(save >> 8);
    bytes[7116] = static_cast<std::uint8_t>(copy);
    return bytes;
}

void writeFile(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.good())
        throw std::runtime_error("cannot write " + path.string());
}

// A folder of saves and a backups folder with kCopies copies of each,
// grown a save at a time.
class SavesAndCopies {
public:
    SavesAndCopies() : m_saves(m_folder.path() / "saves"), m_backups(m_folder.path() / "backups")
    {
        std::filesystem::create_directories(m_saves);
    }

    void growTo(std::size_t count)
    {
        const auto start = std::chrono::system_clock::now() - std::chrono::hours(24 * 30);
        for (; m_count < count; ++m_count) {
            const std::filesystem::path path =
                m_saves / ("slot " + std::to_string(m_count + 1) + ".sav");
            const FileName save(path.native());
            writeFile(path, saveBytes(m_count, kCopies));
            FileName copy;
            const auto made = start + std::chrono::minutes(m_count);
            if (gf::makeBackup(saveBytes(m_count, 0), save, FileName(m_backups.native()), made, {},
                               copy))
                throw std::runtime_error("cannot make a copy of " + path.string());
            for (std::size_t number = 2; number <= kCopies; ++number) {
                const FileName name =
                    gf::backupName(save, number, made + std::chrono::hours(number));
                writeFile(m_backups / name.native(), saveBytes(m_count, number - 1));
            }
        }
    }

    std::size_t count() const { return m_count; }
    FileName backups() const { return FileName(m_backups.native()); }
    // A save halfway down the folder.
    FileName someSave() const
    {
        return FileName((m_saves / ("slot " + std::to_string(m_count / 2 + 1) + ".sav")).native());
    }

private:
    TempFolder m_folder;
    std::filesystem::path m_saves;
    std::filesystem::path m_backups;
    std::size_t m_count = 0;
};

// The two lists, as the program asks for them.
std::size_t listSaves(const FileName &backups)
{
    const gf::BackedUpSaves listed = gf::listBackedUpSaves({.backupFolder = backups});
    return listed.folderFailure ? 0 : listed.saves.size();
}

std::size_t listCopies(const FileName &save, const FileName &backups)
{
    const gf::SaveCopies listed = gf::listSaveCopies(save, {.backupFolder = backups});
    return listed.folderFailure ? 0 : listed.copies.size();
}

void listingSaves(benchmark::State &state, const SavesAndCopies &folder)
{
    for (auto _ : state) {
        if (listSaves(folder.backups()) != folder.count()) {
            state.SkipWithError("the list of saves is wrong");
            break;
        }
    }
}

void listingCopies(benchmark::State &state, const SavesAndCopies &folder)
{
    const FileName save = folder.someSave();
    for (auto _ : state) {
        if (listCopies(save, folder.backups()) != kCopies) {
            state.SkipWithError("the list of copies is wrong");
            break;
        }
    }
}

// Shows the results as usual and keeps each benchmark's median real time,
// in milliseconds.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    MedianReporter() : ConsoleReporter(OO_Tabular) {}  // no colours: the output goes to logs

    void ReportRuns(const std::vector<Run> &reports) override
    {
        for (const Run &run : reports) {
            if (run.error_occurred)
                failed = true;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(reports);
    }

    std::map<std::string, double> medians;
    bool failed = false;
};

}  // namespace

int main(int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string aggregates = "--benchmark_display_aggregates_only=true";
    std::string minTime = "--benchmark_min_time=0.2";
    args.insert(args.begin() + 1, {repetitions.data(), aggregates.data(), minTime.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;

    // The folder grows from one size to the next, and each size's two lists
    // are measured before it grows again.
    SavesAndCopies folder;
    MedianReporter reporter;
    std::vector<std::string> names;
    for (const std::size_t size : kSizes) {
        const auto start = std::chrono::steady_clock::now();
        folder.growTo(size);
        const std::chrono::duration<double> made = std::chrono::steady_clock::now() - start;
        std::printf("%zu saves of %zu copies: made in %.1f s\n", size, kCopies, made.count());
        std::fflush(stdout);
        const std::string saves = "list_saves/" + std::to_string(size);
        const std::string copies = "list_copies/" + std::to_string(size);
        benchmark::RegisterBenchmark(saves.c_str(), listingSaves, std::cref(folder))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(copies.c_str(), listingCopies, std::cref(folder))
            ->Unit(benchmark::kMillisecond);
        names.insert(names.end(), {saves, copies});
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::ClearRegisteredBenchmarks();
    }
    benchmark::Shutdown();

    for (const std::string &name : names) {
        const auto median = reporter.medians.find(name);
        if (median != reporter.medians.end())
            std::printf("%-18s median %8.2f ms (goal at 1000 saves: %.0f ms)\n", name.c_str(),
                        median->second, kGoalMs);
    }
    std::fflush(stdout);
    return reporter.failed ? 1 : 0;
}
