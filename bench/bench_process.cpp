// Times a load followed by a save on an 8 KiB save file and on a 4 GiB
// sparse one, and counts the bytes a load and a save read and write. The
// editor only ever touches the bytes it edits, so neither the time nor the
// bytes should grow with the size of the file. (A save of the small file
// also copies it whole into the backup folder first, one of the bench's own;
// the big one is too large to be copied.)
//
// The last line printed is "size ratio R": the median time on the big file
// over the median time on the small one. The program fails when R is above
// 1.5 or when a load reads more than a block.
#include "gamefile/savefile.h"
#include "tempfolder.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace gf = kestrane::gamefile;
using kestrane::system::FileName;

constexpr std::uint64_t kSmallSize = 8 * 1024;
constexpr std::uint64_t kBigSize = 4ULL * 1024 * 1024 * 1024;
constexpr double kWorstRatio = 1.5;
constexpr double kBlock = 4096;

// Loads and saves of a file as the editor makes them: a save writes the
// values with the item block, and expects the bytes the last load or save
// left. Counts the loads and saves that fail.
class LoadAndSave {
public:
    explicit LoadAndSave(std::filesystem::path backups) : m_access{.backupFolder = std::move(backups)}
    {
    }

    bool load(const std::string &fileName)
    {
        const gf::LoadResult loaded = gf::loadValues(FileName::fromUtf8(fileName), m_access);
        m_request.expected = loaded.bytes;
        return count(!loaded.failure);
    }
    bool save(const std::string &fileName)
    {
        const gf::SaveResult saved =
            gf::saveValues(FileName::fromUtf8(fileName), m_request, m_access);
        if (saved.status == gf::SaveResult::Status::Done)
            m_request.expected = saved.bytes;
        return count(saved.status == gf::SaveResult::Status::Done);
    }
    // A value changed, as a player would.
    void changeAValue() { m_request.values[0] = m_request.values[0] == 100 ? 101 : 100; }

    int failures = 0;

private:
    bool count(bool done)
    {
        failures += done ? 0 : 1;
        return done;
    }

    gf::FileAccess m_access;
    gf::SaveRequest m_request{.values = {100, 101, 102, 103}, .items = gf::CheckValue::Ticked};
};

using kestrane::bench::TempFolder;

// A file of the given size. Only its first 8 KiB are written; the rest is a
// hole that takes no space on disk.
void makeSaveFile(const std::string &name, std::uint64_t size)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create " + name);
    std::vector<std::uint8_t> head(kSmallSize);
    for (std::size_t i = 0; i < head.size(); ++i)
        head[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const bool ok = ::pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size())
        && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ::close(fd);
    if (!ok)
        throw std::runtime_error("cannot write " + name);
}

void loadAndSave(benchmark::State &state, const std::string &fileName,
                 const std::filesystem::path &backups)
{
    LoadAndSave editor(backups);
    for (auto _ : state) {
        // A value changed every round, as a player would: a save of an
        // unchanged file makes no new copy.
        bool done = editor.load(fileName);
        editor.changeAValue();
        done = done && editor.save(fileName);
        if (!done) {
            state.SkipWithError("load or save failed");
            break;
        }
    }
}

// This process's read and written byte counts, as the kernel keeps them.
struct IoCount {
    double read = 0;
    double written = 0;
};

IoCount ioCount()
{
    std::ifstream in("/proc/self/io");
    IoCount count;
    std::string key;
    double value = 0;
    while (in >> key >> value) {
        if (key == "rchar:")
            count.read = value;
        else if (key == "wchar:")
            count.written = value;
    }
    return count;
}

// Bytes read and written per call of an action, less what reading the
// counts itself costs.
IoCount perCall(const std::function<void()> &action, int calls)
{
    const IoCount first = ioCount();
    const IoCount second = ioCount();
    for (int i = 0; i < calls; ++i)
        action();
    const IoCount third = ioCount();
    const double readCost = second.read - first.read;
    return {(third.read - second.read - readCost) / calls,
            (third.written - second.written) / calls};
}

// Shows the results as usual and keeps each benchmark's median real time.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    MedianReporter() : ConsoleReporter(OO_Tabular) {}  // no colours: the output goes to logs

    void ReportRuns(const std::vector<Run> &reports) override
    {
        for (const Run &run : reports) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(reports);
    }

    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char **argv)
{
    TempFolder folder;
    const std::string small = folder.file("small.sav");
    const std::string big = folder.file("big.sav");
    makeSaveFile(small, kSmallSize);
    makeSaveFile(big, kBigSize);

    struct stat info {};
    ::stat(big.c_str(), &info);
    std::printf("files: %llu bytes and %llu bytes (%llu KiB of it on disk)\n",
                static_cast<unsigned long long>(kSmallSize),
                static_cast<unsigned long long>(kBigSize),
                static_cast<unsigned long long>(info.st_blocks) / 2);

    const std::filesystem::path backups = folder.path() / "backups";
    LoadAndSave editor(backups);
    constexpr int kCalls = 1000;
    const IoCount load = perCall([&] { editor.load(big); }, kCalls);
    const IoCount save = perCall([&] { editor.save(big); }, 100);
    std::printf("bytes read per load: %.1f\n", load.read);
    std::printf("bytes read per save: %.1f, written: %.1f\n", save.read, save.written);
    std::fflush(stdout);

    benchmark::RegisterBenchmark("load_save_8KiB", loadAndSave, small, backups);
    benchmark::RegisterBenchmark("load_save_4GiB_sparse", loadAndSave, big, backups);

    // Repetitions of the two alternate in random order, so that a slow spell
    // of the disk falls on both alike.
    std::vector<char *> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string repetitions = "--benchmark_repetitions=15";
    std::string aggregates = "--benchmark_display_aggregates_only=true";
    std::string minTime = "--benchmark_min_time=0.1";
    args.insert(args.begin() + 1, {interleave.data(), repetitions.data(), aggregates.data(),
                                   minTime.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto smallMedian = reporter.medians.find("load_save_8KiB");
    const auto bigMedian = reporter.medians.find("load_save_4GiB_sparse");
    if (smallMedian == reporter.medians.end() || bigMedian == reporter.medians.end()
        || smallMedian->second <= 0 || editor.failures != 0) {
        std::fprintf(stderr, "a benchmark did not run\n");
        return 1;
    }
    const double ratio = bigMedian->second / smallMedian->second;
    std::printf("size ratio %.2f\n", ratio);
    std::fflush(stdout);
    return ratio <= kWorstRatio && load.read <= kBlock ? 0 : 1;
}
