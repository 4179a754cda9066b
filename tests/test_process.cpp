// Loading and saving on real files: the right bytes, and nothing else.
#include "gamefile/backup.h"
#include "gamefile/process.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <thread>

namespace kestrane::gamefile {
void PrintTo(Field field, std::ostream *out)
{
    *out << fieldInfo(field).control;
}
}  // namespace kestrane::gamefile

namespace {

using namespace kestrane::testing;
using kestrane::gamefile::CheckValue;
using kestrane::gamefile::Failure;
using kestrane::gamefile::Field;
using kestrane::gamefile::kMinimumFileSize;
using kestrane::gamefile::Operation;
using kestrane::gamefile::Outcome;
using kestrane::gamefile::Process;
using kestrane::gamefile::Storage;

constexpr std::size_t kSaveSize = 8192;

class ProcessTest : public ::testing::Test {
protected:
    std::filesystem::path makeSave(const Bytes &bytes, const std::string &name = "save.dat")
    {
        const auto path = dir / name;
        writeBytes(path, bytes);
        return path;
    }

    void setTexts(const char *hpl, const char *hpr, const char *item, const char *armor)
    {
        form.texts = {hpl, hpr, item, armor};
    }

    TempDir dir;
    FakeForm form;
    Process process{form};
};

TEST_F(ProcessTest, LoadShowsTheFourFieldBytesAsDecimalText)
{
    const Bytes bytes = withFields(patternBytes(kSaveSize), 0x00, 0xFF, 0x0A, 0x63);
    const auto path = makeSave(bytes);

    EXPECT_EQ(process.LoadFile(path), Outcome::Done);

    EXPECT_EQ(form.texts, (std::array<std::string, 4>{"0", "255", "10", "99"}));
    EXPECT_TRUE(form.failures.empty());
    EXPECT_EQ(form.busyCalls, 2);
    EXPECT_EQ(readBytes(path), bytes) << "a load wrote to the file";
}

TEST_F(ProcessTest, SaveWritesTheFourFieldsAndNothingElse)
{
    const Bytes original = patternBytes(kSaveSize);
    const auto path = makeSave(original);
    setTexts("10", "11", "12", "13");

    EXPECT_EQ(process.SaveFile(path), Outcome::Done);

    EXPECT_EQ(readBytes(path), withFields(original, 10, 11, 12, 13));
    EXPECT_EQ(form.busyCalls, 2);
}

TEST_F(ProcessTest, TickedItemsWriteTheItemBlockAndClearDoesNot)
{
    const Bytes original = patternBytes(kSaveSize);
    const auto path = makeSave(original);
    setTexts("1", "2", "200", "4");

    form.items = CheckValue::Clear;
    ASSERT_EQ(process.SaveFile(path), Outcome::Done);
    const Bytes fieldsOnly = withFields(original, 1, 2, 200, 4);
    EXPECT_EQ(readBytes(path), fieldsOnly);

    form.items = CheckValue::Ticked;
    ASSERT_EQ(process.SaveFile(path), Outcome::Done);
    Bytes withItems = fieldsOnly;
    const std::uint8_t block[] = {1, 2, 3, 4, 5, 6, 0};
    for (std::uint32_t i = 0; i < std::size(block); ++i)
        at(withItems, 7099 + i) = block[i];
    EXPECT_EQ(readBytes(path), withItems);

    // Saving again changes nothing more.
    ASSERT_EQ(process.SaveFile(path), Outcome::Done);
    EXPECT_EQ(readBytes(path), withItems);
}

TEST_F(ProcessTest, LoadThenSaveWithoutEditsLeavesTheFileAsItWas)
{
    const Bytes original = patternBytes(kSaveSize);
    const auto path = makeSave(original);
    ASSERT_EQ(process.LoadFile(path), Outcome::Done);
    ASSERT_EQ(process.SaveFile(path), Outcome::Done);
    EXPECT_EQ(readBytes(path), original);
}

TEST_F(ProcessTest, AFileOfExactlyTheMinimumLengthKeepsItsLength)
{
    const Bytes original = patternBytes(kMinimumFileSize);
    const auto path = makeSave(original);
    setTexts("1", "2", "3", "4");
    form.items = CheckValue::Ticked;

    ASSERT_EQ(process.SaveFile(path), Outcome::Done);
    const Bytes saved = readBytes(path);
    ASSERT_EQ(saved.size(), kMinimumFileSize);
    EXPECT_EQ(saved.back(), 4);
    ASSERT_EQ(process.LoadFile(path), Outcome::Done);
    EXPECT_EQ(form.texts, (std::array<std::string, 4>{"1", "2", "3", "4"}));
}

TEST_F(ProcessTest, NoFileNameDoesNothingAtAll)
{
    setTexts("a", "b", "c", "999");
    EXPECT_EQ(process.LoadFile(""), Outcome::Skipped);
    EXPECT_EQ(process.SaveFile(""), Outcome::Skipped);
    EXPECT_EQ(form.texts, (std::array<std::string, 4>{"a", "b", "c", "999"}));
    EXPECT_EQ(form.busyCalls, 0);
    EXPECT_TRUE(form.failures.empty());
}

// A save whose boxes do not all hold a byte stops before the file is opened:
// not even the fields before the bad one are written.
class OutOfRangeTest : public ProcessTest, public ::testing::WithParamInterface<Field> {};

TEST_P(OutOfRangeTest, NamesTheFieldAndWritesNothing)
{
    const Bytes original = patternBytes(kSaveSize);
    const auto path = makeSave(original);
    setTexts("1", "2", "3", "4");
    form.texts[static_cast<std::size_t>(GetParam())] = "256";
    const auto texts = form.texts;
    form.items = CheckValue::Ticked;

    EXPECT_EQ(process.SaveFile(path), Outcome::Failed);

    ASSERT_EQ(form.failures.size(), 1U);
    const Failure &failure = form.failures.front();
    EXPECT_EQ(failure.kind, Failure::Kind::ValueOutOfRange);
    EXPECT_EQ(failure.field, GetParam());
    EXPECT_EQ(failure.text, "256");
    EXPECT_EQ(failure.fileName, path);
    EXPECT_EQ(readBytes(path), original);
    EXPECT_EQ(form.texts, texts);
}

INSTANTIATE_TEST_SUITE_P(EachField, OutOfRangeTest,
                         ::testing::Values(Field::HPL, Field::HPR, Field::Item, Field::Armor));

// Files that cannot be loaded or saved: each is reported with the file's
// name, and neither the boxes nor a byte on disk change.
struct BadFile {
    const char *name;
    std::function<std::filesystem::path(const TempDir &)> make;
    Failure::Kind kind;
    std::string reason;  // part of the reason given, where there is one
};

void PrintTo(const BadFile &file, std::ostream *out) { *out << file.name; }

class BadFileTest : public ProcessTest, public ::testing::WithParamInterface<BadFile> {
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
    // one report it gives. A call that blocks, on a pipe say, ends the test
    // run at once rather than hanging it.
    Outcome runRefused(Operation operation, const std::filesystem::path &path)
    {
        std::packaged_task<Outcome()> task([&] {
            return operation == Operation::Load ? process.LoadFile(path) : process.SaveFile(path);
        });
        std::future<Outcome> outcome = task.get_future();
        std::thread worker(std::move(task));
        if (outcome.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            std::fprintf(stderr, "%s of %s hangs\n",
                         operation == Operation::Load ? "Load" : "Save", GetParam().name);
            std::abort();
        }
        worker.join();

        EXPECT_EQ(form.failures.size(), 1U);
        if (!form.failures.empty()) {
            EXPECT_EQ(form.failures[0].operation, operation);
            EXPECT_EQ(form.failures[0].kind, GetParam().kind);
            EXPECT_EQ(form.failures[0].fileName, path);
        }
        EXPECT_EQ(form.busyDepth, 0);
        return outcome.get();
    }
};

TEST_P(BadFileTest, LoadIsRefusedAndTheBoxesKeepTheirText)
{
    const auto path = GetParam().make(dir);
    setTexts("1", "2", "3", "4");

    EXPECT_EQ(runRefused(Operation::Load, path), Outcome::Failed);

    EXPECT_NE(form.failures.at(0).reason.find(GetParam().reason), std::string::npos)
        << form.failures[0].reason;
    EXPECT_EQ(form.texts, (std::array<std::string, 4>{"1", "2", "3", "4"}));
}

TEST_P(BadFileTest, SaveIsRefusedAndNothingOnDiskChanges)
{
    const auto path = GetParam().make(dir);
    const auto before = snapshot();
    setTexts("1", "2", "3", "4");
    form.items = CheckValue::Ticked;

    EXPECT_EQ(runRefused(Operation::Save, path), Outcome::Failed);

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

// A read that fails on the way changes no box.
TEST_F(ProcessTest, ALoadWhoseReadFailsChangesNoBox)
{
    const auto path = makeSave(patternBytes(kSaveSize));
    setTexts("1", "2", "3", "4");
    FaultPlan plan{.failsRead = [](const FaultPlan &, std::uint64_t, std::size_t) { return true; }};
    Process failing{form, Storage{.wrapFile = faultsFor(path, plan)}};

    EXPECT_EQ(failing.LoadFile(path), Outcome::Failed);

    EXPECT_GE(plan.reads, 1);
    ASSERT_EQ(form.failures.size(), 1U);
    EXPECT_EQ(form.failures[0].operation, Operation::Load);
    EXPECT_EQ(form.failures[0].kind, Failure::Kind::FileUnusable);
    EXPECT_EQ(form.failures[0].reason, plan.error.message());
    EXPECT_EQ(form.texts, (std::array<std::string, 4>{"1", "2", "3", "4"}));
}

TEST_F(ProcessTest, TooShortReportsTheFileLength)
{
    const auto path = makeSave(patternBytes(100));
    EXPECT_EQ(process.LoadFile(path), Outcome::Failed);
    ASSERT_EQ(form.failures.size(), 1U);
    EXPECT_EQ(form.failures[0].fileSize, 100U);
}

#ifndef _WIN32
// Load only reads, so a save that may only be read can still be viewed;
// Save needs to write and is turned away. The superuser is not bound by file
// permissions, so as root the check runs in a child that gives them up.
TEST_F(ProcessTest, ReadOnlyFileLoadsButDoesNotSave)
{
    const Bytes original = patternBytes(kSaveSize);
    const auto path = makeSave(original);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);

    const auto check = [&] {
        const bool loaded = process.LoadFile(path) == Outcome::Done;
        const bool refused = process.SaveFile(path) == Outcome::Failed
            && form.failures.size() == 1
            && form.failures[0].reason.find("Permission denied") != std::string::npos;
        return loaded && refused && form.texts[0] == std::to_string(at(original, 7113));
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
TEST_F(ProcessTest, FailedWriteIsReportedAndChangesNothing)
{
    const auto small = makeSave(patternBytes(kSaveSize), "small.dat");
    const auto large = makeSave(patternBytes(kSaveSize), "large.dat");
    std::filesystem::resize_file(large, kestrane::gamefile::kBackupSizeLimit + 1);
    const Bytes smallBefore = readBytes(small);
    const Bytes largeBefore = readHead(large, kSaveSize);  // the rest is a hole
    setTexts("1", "2", "3", "4");

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);

    const Outcome smallOutcome = process.SaveFile(small);
    const Outcome largeOutcome = process.SaveFile(large);

    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(smallOutcome, Outcome::Failed);
    EXPECT_EQ(largeOutcome, Outcome::Failed);
    ASSERT_EQ(form.failures.size(), 2U);
    EXPECT_EQ(form.failures[0].kind, Failure::Kind::BackupFailed);
    EXPECT_EQ(form.failures[1].kind, Failure::Kind::FileUnusable);
    EXPECT_FALSE(form.failures[1].reason.empty());
    EXPECT_EQ(readBytes(small), smallBefore);
    EXPECT_EQ(readHead(large, kSaveSize), largeBefore);
    EXPECT_EQ(form.busyDepth, 0);
}

// The save's own write cut short by the system: a file too large to be
// copied, under a file size limit 9 bytes into the 19 that a save writes,
// takes those 9 and refuses the rest. The bytes put back are cut short at
// the same place, and the ones after it were never changed, so the file is
// as it was.
TEST_F(ProcessTest, ASaveWriteCutShortIsPutBack)
{
    const auto large = makeSave(patternBytes(kSaveSize));
    std::filesystem::resize_file(large, kestrane::gamefile::kBackupSizeLimit + 1);
    const Bytes before = readHead(large, kSaveSize);  // the rest is a hole
    setTexts("1", "2", "3", "4");
    form.items = CheckValue::Ticked;
    FaultPlan plan;  // no faults: it only watches
    Bytes atPutBack;
    plan.beforeWrite = [&] {
        if (plan.writes == 1)
            atPutBack = readHead(large, kSaveSize);
    };
    Process watched{form, Storage{.wrapFile = faultsFor(large, plan)}};

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 7098 + 9;  // offset of position 7099, and 9 bytes
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const Outcome outcome = watched.SaveFile(large);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(outcome, Outcome::Failed);
    ASSERT_EQ(form.failures.size(), 1U);
    EXPECT_EQ(form.failures[0].kind, Failure::Kind::FileUnusable);
    EXPECT_EQ(form.failures[0].reason, std::make_error_code(std::errc::file_too_large).message());
    EXPECT_EQ(plan.writes, 2) << "the save's write and the put-back";
    // The first 9 bytes had reached the file, the item block among them,
    // and the health values after them had not.
    ASSERT_EQ(atPutBack.size(), kSaveSize);
    EXPECT_EQ(Bytes(atPutBack.begin() + 7098, atPutBack.begin() + 7105),
              (Bytes{1, 2, 3, 4, 5, 6, 0}));
    EXPECT_EQ(at(atPutBack, 7113), at(before, 7113));
    EXPECT_EQ(readHead(large, kSaveSize), before);
    EXPECT_EQ(std::filesystem::file_size(large), kestrane::gamefile::kBackupSizeLimit + 1);
}
#endif

TEST_F(ProcessTest, LoadingASecondFileReplacesAllFourBoxes)
{
    Bytes first = patternBytes(kSaveSize);
    Bytes second = patternBytes(kSaveSize);
    for (const auto position : {7113u, 7114u, 7106u, 7117u}) {
        at(first, position) = 1;
        at(second, position) = 2;
    }
    ASSERT_EQ(process.LoadFile(makeSave(first, "first.dat")), Outcome::Done);
    ASSERT_EQ(process.LoadFile(makeSave(second, "second.dat")), Outcome::Done);
    EXPECT_EQ(form.texts, (std::array<std::string, 4>{"2", "2", "2", "2"}));
}

}  // namespace
