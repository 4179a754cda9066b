// A save whose write, flush or close fails partway: the bytes that were
// there are put back, and the user is told "not changed" only when they are.
#include "gamefile/backup.h"
#include "gamefile/savefile.h"
#include "messages.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace kestrane::testing;
using kestrane::gamefile::CheckValue;
using kestrane::gamefile::Failure;
using kestrane::gamefile::kBackupSizeLimit;
using kestrane::gamefile::SaveResult;
using kestrane::gamefile::saveValues;
using kestrane::gamefile::FileAccess;
using kestrane::ui::failureMessage;

struct FailedSave {
    const char *name;
    FaultPlan plan;
    Failure::Kind kind;  // what the user is told
    bool unchanged;      // whether every byte on disk is as it was
};

void PrintTo(const FailedSave &save, std::ostream *out) { *out << save.name; }

class FailedSaveTest : public ::testing::TestWithParam<FailedSave> {
protected:
    // Saves a file of `size` bytes with the faults of the plan, and checks
    // what the user is told against what is on disk.
    void saveWithFaults(std::uint64_t size)
    {
        const auto save = dir / "slot 1.sav";
        writeBytes(save, patternBytes(kSaveSize));
        resizeFile(save, size);
        // A large file is a hole after its first bytes, which no save touches.
        const Bytes original = readHead(save, kSaveSize);
        const bool copied = size <= kBackupSizeLimit;
        FaultPlan plan = GetParam().plan;
        const SaveResult result =
            saveValues(save, {.values = {1, 2, 3, 4}, .items = CheckValue::Ticked},
                       FileAccess{.backupFolder = backups, .wrapFile = faultsFor(save, plan)});

        EXPECT_EQ(result.status, SaveResult::Status::Failed);
        ASSERT_TRUE(result.failure);
        const Failure &failure = *result.failure;
        EXPECT_EQ(failure.kind, GetParam().kind);
        EXPECT_EQ(failure.reason, plan.error.message()) << "not the first failure's reason";
        EXPECT_GE(plan.writes, 2) << "the bytes that were there were not put back";

        const Bytes after = readHead(save, kSaveSize);
        EXPECT_EQ(std::filesystem::file_size(save), size);
        EXPECT_EQ(after == original, GetParam().unchanged);
        const std::string message = failureMessage(failure);
        const bool saysUnchanged = message.find("not changed") != std::string::npos;
        EXPECT_EQ(saysUnchanged, failure.kind == Failure::Kind::FileUnusable) << message;
        if (saysUnchanged) {
            EXPECT_EQ(after, original) << "told \"not changed\", but bytes differ";
        }

        const auto copies = filesIn(backups);
        if (failure.kind != Failure::Kind::PartlyWritten) {
            EXPECT_TRUE(failure.backupPath.empty());
        } else if (copied) {
            ASSERT_EQ(copies.size(), 1U);
            EXPECT_EQ(failure.backupPath, copies[0]);
            EXPECT_EQ(readBytes(copies[0]), original) << "the copy to restore from is not the file";
            EXPECT_EQ(std::filesystem::file_size(copies[0]), size);
            EXPECT_NE(message.find(kestrane::ui::displayName(copies[0])), std::string::npos)
                << message;
        } else {
            EXPECT_TRUE(copies.empty());
            EXPECT_TRUE(failure.backupPath.empty());
        }
    }

    TempDir dir;
    TempDir data;
    std::filesystem::path backups = PrivateDataFolder::backups(data.path());
};

TEST_P(FailedSaveTest, PutsBackWhatWasThereOrSaysWhereTheCopyIs)
{
    saveWithFaults(kSaveSize);
}

// Files too large to copy: the same, but there is no copy to name.
TEST_P(FailedSaveTest, LargeFileWithoutACopy)
{
    saveWithFaults(kBackupSizeLimit + 1);
}

// A save of these values writes three times: the item block with the item
// count (8 bytes), the two health values, and the armor. A failing write
// moves 5 bytes of the first one.
constexpr std::size_t kSomeBytes = 5;
const std::error_code kDiskFull = std::make_error_code(std::errc::no_space_on_device);

INSTANTIATE_TEST_SUITE_P(Faults, FailedSaveTest, ::testing::Values(
    FailedSave{"WriteMovesSomeBytesThenFails",
               FaultPlan{.failingWrites = {{1, kSomeBytes}}, .error = kDiskFull},
               Failure::Kind::FileUnusable, true},
    FailedSave{"FlushFails", FaultPlan{.failingSyncs = {1}}, Failure::Kind::FileUnusable, true},
    // The first write went through: it is put back with the failed one.
    FailedSave{"SecondWriteFails", FaultPlan{.failingWrites = {{2, 1}}, .error = kDiskFull},
               Failure::Kind::FileUnusable, true},
    FailedSave{"SecondWriteAndItsPutBackFail",
               FaultPlan{.failingWrites = {{2, 1}, {4, 0}}, .error = kDiskFull},
               Failure::Kind::PartlyWritten, false},
    FailedSave{"PutBackFails",
               FaultPlan{.failingWrites = {{1, kSomeBytes}, {2, 0}}, .error = kDiskFull},
               Failure::Kind::PartlyWritten, false},
    FailedSave{"FlushOfThePutBackFails",
               FaultPlan{.failingWrites = {{1, kSomeBytes}}, .failingSyncs = {1}},
               Failure::Kind::PartlyWritten, true},
    // A put-back that fails after a write that moved nothing: the file is
    // read again, and holds what it held.
    FailedSave{"NothingWrittenAndPutBackFails",
               FaultPlan{.failingWrites = {{1, 0}, {2, 0}}, .error = kDiskFull},
               Failure::Kind::FileUnusable, true},
    // The values were written and flushed, and the close failed: a file
    // system that sends the bytes only then may have lost any of them.
    FailedSave{"CloseFails", FaultPlan{.failingCloses = {1}}, Failure::Kind::PartlyWritten,
               false},
    // So may a put-back.
    FailedSave{"SecondWriteFailsAndTheCloseFails",
               FaultPlan{.failingWrites = {{2, 1}}, .failingCloses = {1}, .error = kDiskFull},
               Failure::Kind::PartlyWritten, true},
    // That read fails too: nothing shows that the file is as it was.
    FailedSave{"PutBackCannotBeReadAgain",
               FaultPlan{.failingWrites = {{1, 0}, {2, 0}},
                         .failsRead = [](const FaultPlan &plan, std::uint64_t, std::size_t) {
                             return plan.writes > 0;
                         },
                         .error = kDiskFull},
               Failure::Kind::PartlyWritten, true}),
    [](const ::testing::TestParamInfo<FailedSave> &info) { return std::string(info.param.name); });

}  // namespace
