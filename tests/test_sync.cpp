// The real file layer flushes what it writes to the disk: the copy and the
// folder that holds it before the save is written to, the save after it.
// This program is linked with the linker's --wrap=fsync, so every fsync the
// save file layer calls comes here first: it is written down with the file
// it flushes, and made to fail as a failing disk would.
#include "gamefile/savefile.h"
#include "messages.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

extern "C" int __real_fsync(int fd);

namespace {

using namespace kestrane::testing;
using kestrane::gamefile::CheckValue;
using kestrane::gamefile::Failure;
using kestrane::gamefile::SaveResult;
using kestrane::gamefile::saveValues;
using kestrane::gamefile::FileAccess;
using Status = kestrane::gamefile::SaveResult::Status;
using kestrane::ui::failureMessage;

// What happened to the files, in order: a write to the save starting, or
// an fsync of a file or folder.
struct Event {
    enum class Kind { SaveWrite, Flush } kind;
    std::filesystem::path path;  // for a flush: what it flushed
};

struct FlushWatch {
    std::vector<Event> events;
    // The flushes that fail with EIO; none when empty.
    std::function<bool(const std::filesystem::path &flushed)> fails;
};

FlushWatch *watch = nullptr;

}  // namespace

extern "C" int __wrap_fsync(int fd)
{
    if (!watch)
        return __real_fsync(fd);
    std::error_code error;
    const auto path =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    watch->events.push_back({Event::Kind::Flush, path});
    if (watch->fails && watch->fails(path)) {
        errno = EIO;
        return -1;
    }
    return __real_fsync(fd);
}

namespace {

class SaveFlushTest : public ::testing::Test {
public:
    bool isCopy(const std::filesystem::path &path) const { return path.parent_path() == backups; }
    bool isFolder(const std::filesystem::path &path) const { return path == backups; }
    bool isSave(const std::filesystem::path &path) const { return path == save; }

protected:
    SaveFlushTest()
    {
        std::filesystem::create_directories(backups);
        backups = std::filesystem::canonical(backups);
        save = std::filesystem::canonical(dir.path()) / "slot 1.sav";
        writeBytes(save, original);
        plan.beforeWrite = [this] { flushes.events.push_back({Event::Kind::SaveWrite, save}); };
    }
    ~SaveFlushTest() override { watch = nullptr; }

    SaveResult saveWatched()
    {
        const FileAccess access{.backupFolder = backups, .wrapFile = faultsFor(save, plan)};
        watch = &flushes;
        SaveResult result =
            saveValues(save, {.values = {1, 2, 3, 4}, .items = CheckValue::Ticked}, access);
        watch = nullptr;
        return result;
    }

    // Where in the events the first one of a kind on a path matching
    // `which` stands; events.size() if there is none.
    std::size_t first(Event::Kind kind,
                      const std::function<bool(const std::filesystem::path &)> &which) const
    {
        for (std::size_t i = 0; i < flushes.events.size(); ++i) {
            if (flushes.events[i].kind == kind && which(flushes.events[i].path))
                return i;
        }
        return flushes.events.size();
    }
    std::size_t last(Event::Kind kind,
                     const std::function<bool(const std::filesystem::path &)> &which) const
    {
        for (std::size_t i = flushes.events.size(); i-- > 0;) {
            if (flushes.events[i].kind == kind && which(flushes.events[i].path))
                return i;
        }
        return flushes.events.size();
    }

    TempDir dir;
    TempDir data;
    std::filesystem::path backups = PrivateDataFolder::backups(data.path());
    std::filesystem::path save;
    const Bytes original = patternBytes(kSaveSize);
    FaultPlan plan;  // no faults: it only watches the save's writes
    FlushWatch flushes;
};

TEST_F(SaveFlushTest, TheCopyAndItsFolderBeforeTheSaveIsWrittenAndTheSaveAfter)
{
    ASSERT_EQ(saveWatched().status, Status::Done);

    const auto copy = [this](const auto &path) { return isCopy(path); };
    const auto folder = [this](const auto &path) { return isFolder(path); };
    const auto saved = [this](const auto &path) { return isSave(path); };
    const std::size_t none = flushes.events.size();
    const std::size_t write = first(Event::Kind::SaveWrite, saved);
    ASSERT_NE(write, none) << "the save was not written";
    EXPECT_LT(first(Event::Kind::Flush, copy), write) << "the copy was not flushed first";
    EXPECT_LT(first(Event::Kind::Flush, folder), write) << "the copy's folder was not flushed first";
    const std::size_t flushed = last(Event::Kind::Flush, saved);
    EXPECT_NE(flushed, none) << "the save was not flushed";
    EXPECT_GT(flushed, last(Event::Kind::SaveWrite, saved)) << "the save was not flushed after it was written";
}

// A flush that fails with EIO: before the save is written, the save is
// refused and nothing is left of the copy; after, the bytes that were there
// are put back, and only when their flush fails too does the warning say
// the file may be partly written, and name the copy.
struct FailingFlush {
    const char *name;
    bool (*fails)(const SaveFlushTest &test, const std::filesystem::path &flushed, int &count);
    Failure::Kind kind;
    bool written;  // whether the save was written to at all
};

void PrintTo(const FailingFlush &flush, std::ostream *out) { *out << flush.name; }

class SaveFlushFailureTest : public SaveFlushTest, public ::testing::WithParamInterface<FailingFlush> {};

TEST_P(SaveFlushFailureTest, RefusesOrPutsBackAndSaysSo)
{
    int count = 0;
    flushes.fails = [this, &count](const std::filesystem::path &path) {
        return GetParam().fails(*this, path, count);
    };

    const SaveResult result = saveWatched();
    EXPECT_EQ(result.status, Status::Failed);

    ASSERT_TRUE(result.failure);
    const Failure &failure = *result.failure;
    EXPECT_EQ(failure.kind, GetParam().kind);
    EXPECT_EQ(failure.reason, std::error_code(EIO, std::generic_category()).message());
    EXPECT_EQ(readBytes(save), original);
    EXPECT_EQ(plan.writes > 0, GetParam().written);
    const std::string message = failureMessage(failure);
    const auto copies = filesIn(backups);
    if (failure.kind == Failure::Kind::BackupFailed) {
        EXPECT_TRUE(copies.empty()) << "a copy that was not flushed is left behind";
    } else {
        ASSERT_EQ(copies.size(), 1U);
        EXPECT_EQ(readBytes(copies[0]), original);
    }
    if (failure.kind == Failure::Kind::PartlyWritten) {
        EXPECT_EQ(failure.backupPath, copies.at(0));
        EXPECT_NE(message.find(kestrane::ui::displayName(copies.at(0))), std::string::npos)
            << message;
    } else {
        EXPECT_NE(message.find("not changed"), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(DiskError, SaveFlushFailureTest, ::testing::Values(
    FailingFlush{"OfTheCopy",
                 [](const SaveFlushTest &test, const std::filesystem::path &path, int &) {
                     return test.isCopy(path);
                 },
                 Failure::Kind::BackupFailed, false},
    FailingFlush{"OfTheCopysFolder",
                 [](const SaveFlushTest &test, const std::filesystem::path &path, int &) {
                     return test.isFolder(path);
                 },
                 Failure::Kind::BackupFailed, false},
    FailingFlush{"OfTheSaveOnce",
                 [](const SaveFlushTest &test, const std::filesystem::path &path, int &count) {
                     return test.isSave(path) && count++ == 0;
                 },
                 Failure::Kind::FileUnusable, true},
    FailingFlush{"OfTheSaveEveryTime",
                 [](const SaveFlushTest &test, const std::filesystem::path &path, int &) {
                     return test.isSave(path);
                 },
                 Failure::Kind::PartlyWritten, true}),
    [](const ::testing::TestParamInfo<FailingFlush> &info) { return std::string(info.param.name); });

}  // namespace
