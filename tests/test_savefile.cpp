// Loading and saving on real files, with values and bytes and no window:
// the right bytes, and nothing else.
#include "gamefile/backup.h"
#include "gamefile/savefile.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace kestrane::testing;
using kestrane::gamefile::CheckValue;
using kestrane::gamefile::Failure;
using kestrane::gamefile::FieldValues;
using kestrane::gamefile::kMinimumFileSize;
using kestrane::gamefile::loadValues;
using kestrane::gamefile::LoadResult;
using kestrane::gamefile::Operation;
using kestrane::gamefile::SaveRequest;
using kestrane::gamefile::SaveResult;
using kestrane::gamefile::saveValues;
using kestrane::gamefile::FileAccess;
using kestrane::gamefile::WriteSpan;
using Status = kestrane::gamefile::SaveResult::Status;

// The bytes a save writes over, positions 7099 to 7117, as a file holds them.
WriteSpan spanOf(const Bytes &bytes)
{
    WriteSpan span{};
    std::copy(bytes.begin() + 7098, bytes.begin() + 7117, span.begin());
    return span;
}

// What a failed save or load says, for the test's output.
std::string reasonOf(const std::optional<Failure> &failure)
{
    return failure ? failure->reason : std::string();
}

using LoadSaveTest = SaveFileTest;

TEST_F(LoadSaveTest, LoadGivesTheFourFieldBytesAndTheBytesASaveWritesOver)
{
    const Bytes bytes = withFields(patternBytes(kSaveSize), 0x00, 0xFF, 0x0A, 0x63);
    const auto path = makeSave(bytes);

    const LoadResult loaded = loadValues(path);

    ASSERT_FALSE(loaded.failure) << loaded.failure->reason;
    EXPECT_EQ(loaded.values, (FieldValues{0, 255, 10, 99}));
    EXPECT_EQ(loaded.bytes, spanOf(bytes));
    EXPECT_EQ(readBytes(path), bytes) << "a load wrote to the file";
}

TEST_F(LoadSaveTest, SaveWritesTheFourFieldsAndNothingElse)
{
    const Bytes original = patternBytes(kSaveSize);
    const auto path = makeSave(original);

    const SaveResult saved = saveValues(path, {.values = {10, 11, 12, 13}});

    ASSERT_EQ(saved.status, Status::Done) << reasonOf(saved.failure);
    EXPECT_EQ(readBytes(path), withFields(original, 10, 11, 12, 13));
    EXPECT_EQ(saved.bytes, spanOf(readBytes(path))) << "not what the file now holds";
    EXPECT_EQ(saved.fileName, path);
}

TEST_F(LoadSaveTest, TickedItemsWriteTheItemBlockAndClearDoesNot)
{
    const Bytes original = patternBytes(kSaveSize);
    const auto path = makeSave(original);
    SaveRequest request{.values = {1, 2, 200, 4}};

    request.items = CheckValue::Clear;
    ASSERT_EQ(saveValues(path, request).status, Status::Done);
    const Bytes fieldsOnly = withFields(original, 1, 2, 200, 4);
    EXPECT_EQ(readBytes(path), fieldsOnly);

    request.items = CheckValue::Ticked;
    ASSERT_EQ(saveValues(path, request).status, Status::Done);
    Bytes withItems = fieldsOnly;
    const std::uint8_t block[] = {1, 2, 3, 4, 5, 6, 0};
    for (std::uint32_t i = 0; i < std::size(block); ++i)
        at(withItems, 7099 + i) = block[i];
    EXPECT_EQ(readBytes(path), withItems);

    // Saving again changes nothing more.
    ASSERT_EQ(saveValues(path, request).status, Status::Done);
    EXPECT_EQ(readBytes(path), withItems);
}

TEST_F(LoadSaveTest, LoadThenSaveWithoutEditsLeavesTheFileAsItWas)
{
    const Bytes original = patternBytes(kSaveSize);
    const auto path = makeSave(original);
    const LoadResult loaded = loadValues(path);
    ASSERT_FALSE(loaded.failure);
    ASSERT_EQ(saveValues(path, {.values = loaded.values, .expected = loaded.bytes}).status,
              Status::Done);
    EXPECT_EQ(readBytes(path), original);
}

TEST_F(LoadSaveTest, AFileOfExactlyTheMinimumLengthKeepsItsLength)
{
    const Bytes original = patternBytes(kMinimumFileSize);
    const auto path = makeSave(original);

    ASSERT_EQ(saveValues(path, {.values = {1, 2, 3, 4}, .items = CheckValue::Ticked}).status,
              Status::Done);
    const Bytes saved = readBytes(path);
    ASSERT_EQ(saved.size(), kMinimumFileSize);
    EXPECT_EQ(saved.back(), 4);
    const LoadResult loaded = loadValues(path);
    ASSERT_FALSE(loaded.failure);
    EXPECT_EQ(loaded.values, (FieldValues{1, 2, 3, 4}));
}

// A save given the bytes the file held at its last load or save, when the
// file holds others there now: nothing is written and no copy made, and the
// result holds what the file holds; a save given those goes ahead, keeps
// the other program's bytes between the fields, and gives what it wrote.
// A file too large to be copied has no copy to compare with: the same
// holds there, on a sparse file one byte over the limit.
class ChangedOnDiskTest : public LoadSaveTest, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(ChangedOnDiskTest, ASaveOverBytesThatChangedOnDiskWritesNothingAndSaysWhatIsThere)
{
    const std::uint64_t size = GetParam();
    const bool copied = size <= kestrane::gamefile::kBackupSizeLimit;
    const Bytes original = withFields(patternBytes(kSaveSize), 1, 2, 3, 4);
    const auto path = makeSave(original);
    resizeFile(path, size);
    const FileAccess access{.backupFolder = dir / "backups"};
    const LoadResult loaded = loadValues(path, access);
    ASSERT_FALSE(loaded.failure);
    Bytes changed = withFields(original, 99, 2, 3, 4);
    at(changed, 7116) = 98;  // between the fields
    writeBytes(path, changed);
    resizeFile(path, size);

    SaveRequest request{.values = {1, 2, 3, 50}, .expected = loaded.bytes};
    const SaveResult refused = saveValues(path, request, access);
    EXPECT_EQ(refused.status, Status::ChangedOnDisk);
    EXPECT_EQ(refused.bytes, spanOf(changed));
    EXPECT_EQ(refused.fileName, path);
    EXPECT_FALSE(refused.failure);
    EXPECT_EQ(readHead(path, kSaveSize), changed);
    EXPECT_EQ(std::filesystem::file_size(path), size);
    EXPECT_TRUE(filesIn(dir / "backups").empty()) << "a copy made for a save that did not start";

    request.expected = refused.bytes;
    const SaveResult saved = saveValues(path, request, access);
    ASSERT_EQ(saved.status, Status::Done) << reasonOf(saved.failure);
    EXPECT_EQ(readHead(path, kSaveSize), withFields(changed, 1, 2, 3, 50));
    EXPECT_EQ(std::filesystem::file_size(path), size);
    EXPECT_EQ(saved.bytes, spanOf(readHead(path, kSaveSize)));
    EXPECT_EQ(filesIn(dir / "backups").size(), copied ? 1U : 0U);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ChangedOnDiskTest,
                         ::testing::Values(std::uint64_t{kSaveSize},
                                           kestrane::gamefile::kBackupSizeLimit + 1),
                         [](const ::testing::TestParamInfo<std::uint64_t> &info) {
                             return info.param == kSaveSize ? std::string("Copied")
                                                            : std::string("TooLargeToCopy");
                         });

// Only the bytes whose values change are written, and only to the save: a
// save of the values it loaded writes nothing, and one that changes the
// armor alone writes one byte, at position 7117. Counted through the file
// wrapper, on a file that is copied first and on one too large to copy.
class BytesWrittenTest : public LoadSaveTest, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(BytesWrittenTest, OnlyTheBytesWhoseValuesChange)
{
    const Bytes original = withFields(patternBytes(kSaveSize), 1, 2, 3, 4);
    const auto path = makeSave(original);
    resizeFile(path, GetParam());
    FaultPlan plan;  // no faults: it only counts
    const FileAccess access{.backupFolder = dir / "backups", .wrapFile = faultsFor(path, plan)};
    const LoadResult loaded = loadValues(path, access);
    ASSERT_FALSE(loaded.failure);

    ASSERT_EQ(saveValues(path, {.values = loaded.values, .expected = loaded.bytes}, access).status,
              Status::Done);
    EXPECT_TRUE(plan.written.empty()) << plan.written.size() << " writes for an unchanged save";

    FieldValues values = loaded.values;
    values[3] = 40;  // the armor
    const SaveResult saved = saveValues(path, {.values = values, .expected = loaded.bytes}, access);
    ASSERT_EQ(saved.status, Status::Done) << reasonOf(saved.failure);
    using Write = std::pair<std::uint64_t, std::size_t>;
    EXPECT_EQ(plan.written, (std::vector<Write>{{7117 - 1, 1}})) << "offset and length";
    EXPECT_EQ(readHead(path, kSaveSize), withFields(original, 1, 2, 3, 40));
}

INSTANTIATE_TEST_SUITE_P(Sizes, BytesWrittenTest,
                         ::testing::Values(std::uint64_t{kSaveSize},
                                           kestrane::gamefile::kBackupSizeLimit + 1),
                         [](const ::testing::TestParamInfo<std::uint64_t> &info) {
                             return info.param == kSaveSize ? std::string("Copied")
                                                            : std::string("TooLargeToCopy");
                         });

// Files that cannot be loaded or saved: each is refused with the file's
// name, and no byte on disk changes.
struct BadFile {
    const char *name;
    std::function<std::filesystem::path(const TempDir &)> make;
    Failure::Kind kind;
    std::string reason;  // part of the reason given, where there is one
};

void PrintTo(const BadFile &file, std::ostream *out) { *out << file.name; }

class BadFileTest : public LoadSaveTest, public ::testing::WithParamInterface<BadFile> {
protected:
    // The file, and everything in the folder, as it stood before.
    std::map<std::string, Bytes> snapshot() const
    {
        std::map<std::string, Bytes> files;
        for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
            if (entry.is_regular_file())
                files[entry.path().filename().string()] = readBytes(entry.path());
            else
                files[entry.path().filename().string()] = {};
        }
        return files;
    }

    // Runs one load or save of a file that must be refused, and checks the
    // failure it gives. A call that blocks, on a pipe say, ends the test
    // run at once rather than hanging it.
    std::optional<Failure> runRefused(Operation operation, const std::filesystem::path &path)
    {
        std::packaged_task<std::optional<Failure>()> task([&] {
            if (operation == Operation::Load)
                return loadValues(path).failure;
            const SaveResult saved =
                saveValues(path, {.values = {1, 2, 3, 4}, .items = CheckValue::Ticked});
            EXPECT_EQ(saved.status == Status::Failed, saved.failure.has_value());
            return saved.failure;
        });
        std::future<std::optional<Failure>> failure = task.get_future();
        std::thread worker(std::move(task));
        if (failure.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            std::fprintf(stderr, "%s of %s hangs\n",
                         operation == Operation::Load ? "Load" : "Save", GetParam().name);
            std::abort();
        }
        worker.join();

        std::optional<Failure> refused = failure.get();
        EXPECT_TRUE(refused);
        if (refused) {
            EXPECT_EQ(refused->operation, operation);
            EXPECT_EQ(refused->kind, GetParam().kind);
            EXPECT_EQ(refused->fileName, path);
        }
        return refused;
    }
};

TEST_P(BadFileTest, LoadIsRefused)
{
    const auto path = GetParam().make(dir);

    const std::optional<Failure> failure = runRefused(Operation::Load, path);

    ASSERT_TRUE(failure);
    EXPECT_NE(failure->reason.find(GetParam().reason), std::string::npos) << failure->reason;
}

TEST_P(BadFileTest, SaveIsRefusedAndNothingOnDiskChanges)
{
    const auto path = GetParam().make(dir);
    const auto before = snapshot();

    EXPECT_TRUE(runRefused(Operation::Save, path));

    EXPECT_EQ(snapshot(), before) << "a refused save changed or created a file";
}

std::filesystem::path shortFile(const TempDir &dir, std::size_t size)
{
    const auto path = dir / "short.dat";
    writeBytes(path, patternBytes(size));
    return path;
}

// A NUL ends a name for the system's calls, so "save.dat<NUL>x" would reach
// save.dat, which is there.
std::filesystem::path nameWithNul(const TempDir &dir)
{
    writeBytes(dir / "save.dat", patternBytes(kSaveSize));
    auto name = (dir / "save.dat").native();
    name += std::filesystem::path::value_type{0};
    name += std::filesystem::path::value_type{'x'};
    return name;
}

#ifdef _WIN32
const std::string kNoSuchFile = std::system_category().message(ERROR_FILE_NOT_FOUND);
#else
const std::string kNoSuchFile = "No such file";
#endif

const BadFile kBadFiles[] = {
    BadFile{"Missing", [](const TempDir &d) { return d / "missing.dat"; },
            Failure::Kind::FileUnusable, kNoSuchFile},
    BadFile{"Directory",
            [](const TempDir &d) {
                std::filesystem::create_directory(d / "folder");
                return d / "folder";
            },
            Failure::Kind::FileUnusable, "Not a regular file"},
    BadFile{"NulInName", nameWithNul, Failure::Kind::FileUnusable,
            "The file name contains a NUL character"},
#ifdef _WIN32
    // Devices and pipes are turned away by name, before they are opened.
    BadFile{"NulDevice", [](const TempDir &) { return std::filesystem::path(L"\\\\.\\NUL"); },
            Failure::Kind::FileUnusable, "Not a regular file"},
    BadFile{"NulDeviceWithSlashes",
            [](const TempDir &) { return std::filesystem::path(L"//./NUL"); },
            Failure::Kind::FileUnusable, "Not a regular file"},
    BadFile{"Pipe",
            [](const TempDir &) {
                return std::filesystem::path(L"\\\\.\\pipe\\kestrane-test-pipe");
            },
            Failure::Kind::FileUnusable, "Not a regular file"},
    BadFile{"GlobalRoot",
            [](const TempDir &) {
                return std::filesystem::path(L"\\\\?\\GLOBALROOT\\Device\\Null");
            },
            Failure::Kind::FileUnusable, "Not a regular file"},
#else
    BadFile{"NamedPipe",
            [](const TempDir &d) {
                EXPECT_EQ(::mkfifo((d / "pipe").c_str(), 0600), 0);
                return d / "pipe";
            },
            Failure::Kind::FileUnusable, "Not a regular file"},
    BadFile{"Device", [](const TempDir &) { return std::filesystem::path("/dev/zero"); },
            Failure::Kind::FileUnusable, "Not a regular file"},
#endif
    BadFile{"Empty", [](const TempDir &d) { return shortFile(d, 0); },
            Failure::Kind::TooShort, ""},
    BadFile{"OneByteShort", [](const TempDir &d) { return shortFile(d, kMinimumFileSize - 1); },
            Failure::Kind::TooShort, ""},
};

INSTANTIATE_TEST_SUITE_P(Refused, BadFileTest, ::testing::ValuesIn(kBadFiles),
    [](const ::testing::TestParamInfo<BadFile> &info) { return std::string(info.param.name); });

// A read that fails on the way is the system's reason.
TEST_F(LoadSaveTest, ALoadWhoseReadFailsIsRefused)
{
    const auto path = makeSave(patternBytes(kSaveSize));
    FaultPlan plan{.failsRead = [](const FaultPlan &, std::uint64_t, std::size_t) { return true; }};

    const LoadResult loaded = loadValues(path, {.wrapFile = faultsFor(path, plan)});

    EXPECT_GE(plan.reads, 1);
    ASSERT_TRUE(loaded.failure);
    EXPECT_EQ(loaded.failure->operation, Operation::Load);
    EXPECT_EQ(loaded.failure->kind, Failure::Kind::FileUnusable);
    EXPECT_EQ(loaded.failure->reason, plan.error.message());
}

TEST_F(LoadSaveTest, TooShortReportsTheFileLength)
{
    const auto path = makeSave(patternBytes(100));
    const LoadResult loaded = loadValues(path);
    ASSERT_TRUE(loaded.failure);
    EXPECT_EQ(loaded.failure->fileSize, 100U);
}

#ifndef _WIN32
// Load only reads, so a save that may only be read can still be viewed;
// Save needs to write and is turned away. The superuser is not bound by file
// permissions, so as root the check runs in a child that gives them up.
TEST_F(LoadSaveTest, ReadOnlyFileLoadsButDoesNotSave)
{
    const Bytes original = patternBytes(kSaveSize);
    const auto path = makeSave(original);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);

    const auto check = [&] {
        const LoadResult loaded = loadValues(path);
        const SaveResult saved = saveValues(path, {.values = {1, 2, 3, 4}});
        const bool refused = saved.status == Status::Failed && saved.failure
            && saved.failure->reason.find("Permission denied") != std::string::npos;
        return !loaded.failure && refused && loaded.values[0] == at(original, 7113);
    };

    if (::geteuid() != 0) {
        EXPECT_TRUE(check());
    } else {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
            ::_exit(dropped && check() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the read-only file did not load, or its save was not refused";
    }
    EXPECT_EQ(readBytes(path), original);
}

// A write the system turns down, here through a file size limit below the
// fields' positions, is reported and leaves the file as it was. A file small
// enough to be copied first meets the limit with its copy, and is not
// written at all; a larger one is saved without a copy and meets it with
// the save's own write.
TEST_F(LoadSaveTest, FailedWriteIsReportedAndChangesNothing)
{
    const auto small = makeSave(patternBytes(kSaveSize), "small.dat");
    const auto large = makeSave(patternBytes(kSaveSize), "large.dat");
    resizeFile(large, kestrane::gamefile::kBackupSizeLimit + 1);
    const Bytes smallBefore = readBytes(small);
    const Bytes largeBefore = readHead(large, kSaveSize);  // the rest is a hole
    const SaveRequest request{.values = {1, 2, 3, 4}};

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);

    const SaveResult smallSaved = saveValues(small, request);
    const SaveResult largeSaved = saveValues(large, request);

    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(smallSaved.status, Status::Failed);
    EXPECT_EQ(largeSaved.status, Status::Failed);
    ASSERT_TRUE(smallSaved.failure && largeSaved.failure);
    EXPECT_EQ(smallSaved.failure->kind, Failure::Kind::BackupFailed);
    EXPECT_EQ(largeSaved.failure->kind, Failure::Kind::FileUnusable);
    EXPECT_FALSE(largeSaved.failure->reason.empty());
    EXPECT_EQ(readBytes(small), smallBefore);
    EXPECT_EQ(readHead(large, kSaveSize), largeBefore);
}

// The save's own write cut short by the system: a file too large to be
// copied, under a file size limit 4 bytes into the first write (the item
// block and the item count, 8 bytes), takes those 4 and refuses the rest.
// The bytes put back are cut short at the same place, the ones after it
// were never changed, and the later writes never started, so the file is
// as it was.
TEST_F(LoadSaveTest, ASaveWriteCutShortIsPutBack)
{
    const auto large = makeSave(patternBytes(kSaveSize));
    resizeFile(large, kestrane::gamefile::kBackupSizeLimit + 1);
    const Bytes before = readHead(large, kSaveSize);  // the rest is a hole
    FaultPlan plan;  // no faults: it only watches
    Bytes atPutBack;
    plan.beforeWrite = [&] {
        if (plan.writes == 1)
            atPutBack = readHead(large, kSaveSize);
    };
    const FileAccess watched{.wrapFile = faultsFor(large, plan)};

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 7098 + 4;  // offset of position 7099, and 4 bytes
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const SaveResult result =
        saveValues(large, {.values = {1, 2, 3, 4}, .items = CheckValue::Ticked}, watched);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result.status, Status::Failed);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->kind, Failure::Kind::FileUnusable);
    EXPECT_EQ(result.failure->reason, std::make_error_code(std::errc::file_too_large).message());
    EXPECT_EQ(plan.writes, 2) << "the save's first write and its put-back";
    // The first 4 bytes of the item block had reached the file, and the
    // rest of it and the item count had not.
    ASSERT_EQ(atPutBack.size(), kSaveSize);
    EXPECT_EQ(Bytes(atPutBack.begin() + 7098, atPutBack.begin() + 7102), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(Bytes(atPutBack.begin() + 7102, atPutBack.begin() + 7113),
              Bytes(before.begin() + 7102, before.begin() + 7113));
    EXPECT_EQ(readHead(large, kSaveSize), before);
    EXPECT_EQ(std::filesystem::file_size(large), kestrane::gamefile::kBackupSizeLimit + 1);
}
#endif

}  // namespace
