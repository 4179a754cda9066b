// The game writes its save while the editor is saving it: between the
// editor's first look at the file and its write there is the backup copy,
// milliseconds long and longer on an SD card, and the save's own flush.
// Whatever the game does there, the save asks about it or fails with the
// file named; it never writes the game's bytes over with stale ones, never
// stretches a file the game cut short before the write, and never says the
// values are saved when they went elsewhere or the game wrote meanwhile.
#include "gamefile/savefile.h"
#include "gamewrites.h"
#include "system/rawfile.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

using namespace kestrane::testing;
using kestrane::gamefile::CheckValue;
using kestrane::gamefile::Failure;
using kestrane::gamefile::loadValues;
using kestrane::gamefile::LoadResult;
using kestrane::gamefile::SaveResult;
using kestrane::gamefile::saveValues;
using kestrane::gamefile::FileAccess;
using kestrane::gamefile::WriteSpan;
using Status = SaveResult::Status;

// What comes of the save.
enum class Outcome {
    Saved,          // Done, and the file the name leads to holds the values
    ChangedOnDisk,  // the question, and nothing written
    TooShort,       // refused: the file is now too short to be a save
    ShortRead,      // refused: the file ended before its length, as it was read
    Replaced,       // refused: the values did not reach the file the name leads to
    // Written to by the game as the save wrote and flushed: told, with the
    // length the file has now and the copy named.
    Overtaken,      // the file does not hold all of the values
    SavedAmong,     // the file holds the values, and the game's writes too
};

struct Race {
    const char *name;
    GameWrite write;
    Moment moment;
    Outcome outcome;
    // Windows refuses to rename another file over the save while the
    // editor holds it: there the game's rename fails, and the save goes
    // ahead.
    Outcome onWindows;
};

void PrintTo(const Race &race, std::ostream *out) { *out << race.name; }

WriteSpan spanOf(const Bytes &bytes)
{
    WriteSpan span{};
    std::copy(bytes.begin() + 7098, bytes.begin() + 7117, span.begin());
    return span;
}

class SaveRaceTest : public SaveFileTest, public ::testing::WithParamInterface<Race> {
protected:
#ifdef _WIN32
    static constexpr bool kWindows = true;
#else
    static constexpr bool kWindows = false;
#endif
    Outcome expected() const { return kWindows ? GetParam().onWindows : GetParam().outcome; }
};

TEST_P(SaveRaceTest, AsksOrFailsAndNeverWritesOverTheGame)
{
    const Bytes original = withFields(patternBytes(kSaveSize), 1, 2, 3, 4);
    const auto save = makeSave(original);
    const auto backups = dir / "backups";
    const LoadResult loaded = loadValues(save);
    ASSERT_FALSE(loaded.failure);
#ifndef _WIN32
    // A second name for the save as it is now, to see what became of it
    // once the game renamed another file over it.
    const auto before = dir / "the file as it was";
    ASSERT_EQ(::link(save.c_str(), before.c_str()), 0);
#endif

    GamePlan game{.write = GetParam().write, .moment = GetParam().moment, .save = save,
                  .backups = backups};
    const SaveResult result =
        saveValues(save, {.values = {10, 20, 30, 40}, .items = CheckValue::Ticked,
                          .expected = loaded.bytes},
                   FileAccess{.backupFolder = backups, .wrapFile = gameDuring(game)});
    ASSERT_TRUE(game.done) << "the game never came to write";
    const Bytes now = readBytes(save);
    const std::string failure = result.failure ? result.failure->reason : std::string();

    // What the game left, where the editor must not have written.
    Bytes games = original;
    at(games, kGamesPosition) = kGamesByte;
    const Bytes cutShort(original.begin(), original.begin() + kCutShortSize);

    // The values and the item block where the game left its byte, or not.
    const auto withValues = [](Bytes bytes) {
        bytes = withFields(std::move(bytes), 10, 20, 30, 40);
        const std::uint8_t block[] = {1, 2, 3, 4, 5, 6, 0};
        std::copy(std::begin(block), std::end(block), bytes.begin() + 7098);
        return bytes;
    };

    switch (expected()) {
    case Outcome::Saved: {
        ASSERT_EQ(result.status, Status::Done) << failure;
        const Bytes saved =
            withValues(GetParam().write == GameWrite::WriteInPlace ? games : original);
        EXPECT_EQ(now, saved) << "the game's byte between the fields was written over";
        // A byte the game wrote after the save's last look is not among the
        // bytes the save gives back, so the next save asks about it.
        Bytes seen = saved;
        at(seen, kGamesPosition) = at(original, kGamesPosition);
        EXPECT_EQ(result.bytes, spanOf(seen));
        break;
    }
    case Outcome::ChangedOnDisk:
        ASSERT_EQ(result.status, Status::ChangedOnDisk) << failure;
        EXPECT_EQ(now, games) << "the editor wrote after the game";
        EXPECT_EQ(result.bytes, spanOf(games)) << "not the bytes the game left";
        break;
    case Outcome::TooShort:
    case Outcome::ShortRead:
    case Outcome::Replaced:
    case Outcome::Overtaken:
    case Outcome::SavedAmong: {
        ASSERT_EQ(result.status, Status::Failed);
        ASSERT_TRUE(result.failure);
        EXPECT_EQ(result.failure->fileName, save);
        const Failure::Kind kind = expected() == Outcome::TooShort ? Failure::Kind::TooShort
            : expected() == Outcome::ShortRead                  ? Failure::Kind::FileUnusable
            : expected() == Outcome::Replaced                   ? Failure::Kind::ReplacedDuringSave
            : expected() == Outcome::Overtaken                  ? Failure::Kind::ChangedDuringSave
                                                                  : Failure::Kind::SavedAmongChanges;
        EXPECT_EQ(result.failure->kind, kind) << failure;
        if (expected() == Outcome::Replaced || expected() == Outcome::Overtaken
            || expected() == Outcome::SavedAmong) {
            // The copy to go back to, made before the save wrote.
            const auto copies = filesIn(backups);
            ASSERT_EQ(copies.size(), 1U);
            EXPECT_EQ(result.failure->backupPath, copies[0]);
            EXPECT_EQ(readBytes(copies[0]), original);
        }
        if (expected() == Outcome::Overtaken || expected() == Outcome::SavedAmong) {
            EXPECT_EQ(result.failure->fileSize, now.size());
        }
        if (expected() == Outcome::SavedAmong) {
            ASSERT_GE(now.size(), 7117U);
            EXPECT_EQ(spanOf(withValues(now)), spanOf(now)) << "not every value is in the file";
        }
        if (expected() == Outcome::TooShort) {
            EXPECT_EQ(result.failure->fileSize, kCutShortSize);
        }
        if (expected() == Outcome::ShortRead) {
            EXPECT_EQ(result.failure->error,
                      make_error_code(kestrane::system::FileError::UnexpectedEnd));
            EXPECT_TRUE(filesIn(backups).empty()) << "a copy of a file cut short";
        }
        break;
    }
    }

    // Whatever the outcome: the game's file as the game left it, and the
    // save's values only where the save wrote them after the game.
    switch (GetParam().write) {
    case GameWrite::CutShort:
        if (GetParam().moment != Moment::SaveWrite) {
            EXPECT_EQ(now, cutShort) << "the file the game cut short was stretched";
            break;
        }
        // Cut short just as the save wrote: nothing stops the writes from
        // making it longer again, up to the last value and no further.
        ASSERT_EQ(now.size(), 7117U);
        EXPECT_EQ(Bytes(now.begin(), now.begin() + kCutShortSize), cutShort);
        EXPECT_EQ(Bytes(now.begin() + kCutShortSize, now.begin() + 7098),
                  Bytes(7098 - kCutShortSize, 0));
        break;
    case GameWrite::RenameOver:
        if (!kWindows) {
            EXPECT_EQ(now, gamesNewSave()) << "the editor wrote to the game's new file";
        }
        break;
    case GameWrite::Rewrite:
        EXPECT_EQ(now, gamesNewSave()) << "the editor wrote after the game";
        break;
    case GameWrite::Append: {
        Bytes appended = withValues(original);
        appended.insert(appended.end(), kAppendedSize, kGamesByte);
        EXPECT_EQ(now, appended);
        break;
    }
    case GameWrite::WriteInPlace:
        if (GetParam().moment == Moment::SaveWrite || GetParam().moment == Moment::SaveFlush) {
            EXPECT_EQ(now, withValues(games));
        }
        break;
    }
#ifdef _WIN32
    if (GetParam().write == GameWrite::RenameOver) {
        // Refused while the editor held the save, and no longer once it let go.
        EXPECT_TRUE(game.error) << "the rename over the open save went through";
        EXPECT_EQ(readBytes(gamesNewFile(save)), gamesNewSave());
        EXPECT_FALSE(renameOver(save)) << "the save is still held";
        EXPECT_EQ(readBytes(save), gamesNewSave());
    }
#else
    EXPECT_FALSE(game.error) << game.error.message();
    if (GetParam().write == GameWrite::RenameOver && GetParam().moment == Moment::CopysFlush) {
        EXPECT_EQ(readBytes(before), original)
            << "the editor wrote to the file that no longer had the save's name";
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(GameWritesDuringTheSave, SaveRaceTest, ::testing::Values(
    Race{"RenamedOverAtTheCopysFlush", GameWrite::RenameOver, Moment::CopysFlush,
         Outcome::Replaced, Outcome::Saved},
    Race{"RenamedOverAtTheSavesFlush", GameWrite::RenameOver, Moment::SaveFlush,
         Outcome::Replaced, Outcome::Saved},
    Race{"WrittenInPlaceAtTheCopysFlush", GameWrite::WriteInPlace, Moment::CopysFlush,
         Outcome::ChangedOnDisk, Outcome::ChangedOnDisk},
    // Between the span's first read and the whole read for the copy: the
    // copy holds the game's byte, and so is not what the save expected.
    Race{"WrittenInPlaceAsTheCopyIsRead", GameWrite::WriteInPlace, Moment::WholeRead,
         Outcome::ChangedOnDisk, Outcome::ChangedOnDisk},
    // After the last check, as the save writes or flushes: the game's byte
    // between the fields is not written back with the value it had before,
    // and the save, which finds it there after the flush, is not done.
    Race{"WrittenInPlaceAsTheSaveWrites", GameWrite::WriteInPlace, Moment::SaveWrite,
         Outcome::SavedAmong, Outcome::SavedAmong},
    Race{"WrittenInPlaceAtTheSavesFlush", GameWrite::WriteInPlace, Moment::SaveFlush,
         Outcome::SavedAmong, Outcome::SavedAmong},
    // The whole file written anew, the same length in the same file: only
    // the bytes read back show it.
    Race{"RewrittenAtTheSavesFlush", GameWrite::Rewrite, Moment::SaveFlush,
         Outcome::Overtaken, Outcome::Overtaken},
    Race{"AppendedToAtTheSavesFlush", GameWrite::Append, Moment::SaveFlush,
         Outcome::SavedAmong, Outcome::SavedAmong},
    Race{"CutShortAtTheCopysFlush", GameWrite::CutShort, Moment::CopysFlush,
         Outcome::TooShort, Outcome::TooShort},
    // The copy is read through the handle opened before: a read that ends
    // early is no copy, and no save.
    Race{"CutShortAsTheCopyIsRead", GameWrite::CutShort, Moment::WholeRead,
         Outcome::ShortRead, Outcome::ShortRead},
    Race{"CutShortAsTheSaveWrites", GameWrite::CutShort, Moment::SaveWrite,
         Outcome::SavedAmong, Outcome::SavedAmong},
    Race{"CutShortAtTheSavesFlush", GameWrite::CutShort, Moment::SaveFlush,
         Outcome::Overtaken, Outcome::Overtaken}),
    [](const ::testing::TestParamInfo<Race> &info) { return std::string(info.param.name); });

// Appended to, rather than cut short: a file whose length changed since it
// was opened is not written, even where the bytes it holds are the ones
// expected.
TEST_F(SaveFileTest, AFileThatGrewDuringTheSaveIsNotWritten)
{
    const Bytes original = withFields(patternBytes(kSaveSize), 1, 2, 3, 4);
    const auto save = makeSave(original);
    const auto backups = dir / "backups";
    Bytes grown = original;
    grown.resize(kSaveSize + 100, 0x5A);
    bool appended = false;
    const auto wrap = [&](const kestrane::system::FileName &fileName,
                          std::unique_ptr<kestrane::system::OpenFile> file)
        -> std::unique_ptr<kestrane::system::OpenFile> {
        if (fileName.native().starts_with(backups.native()) && !appended) {
            appended = true;
            std::ofstream out(save, std::ios::binary | std::ios::app);
            out.write(reinterpret_cast<const char *>(grown.data() + kSaveSize), 100);
        }
        return file;
    };

    const SaveResult result =
        saveValues(save, {.values = {10, 20, 30, 40}, .expected = spanOf(original)},
                   FileAccess{.backupFolder = backups, .wrapFile = wrap});

    ASSERT_TRUE(appended);
    EXPECT_EQ(result.status, Status::ChangedOnDisk);
    EXPECT_EQ(result.bytes, spanOf(original));
    EXPECT_EQ(readBytes(save), grown);
}

// What the save asks of an open file after the flush: whether a name still
// leads to it (on Windows by volume and file ID). Another file, a missing
// one, or a deleted one is not it; a second name of the same file is.
TEST_F(SaveFileTest, AnOpenFileIsNamedOnlyByTheNamesThatLeadToIt)
{
    const auto save = makeSave(patternBytes(kSaveSize));
    const auto other = makeSave(patternBytes(kSaveSize), "slot 2.sav");
    const auto link = dir / "second name.sav";
    std::filesystem::create_hard_link(save, link);
    std::error_code error;
    const auto opened =
        kestrane::system::openFile(save, kestrane::system::OpenMode::ReadWrite, {}, error);
    ASSERT_TRUE(opened) << error.message();
    const kestrane::system::OpenFile &file = *opened;
    std::uint64_t size = 0;
    ASSERT_FALSE(file.currentSize(size));
    EXPECT_EQ(size, kSaveSize);

    EXPECT_TRUE(file.isNamed(save));
    EXPECT_TRUE(file.isNamed(link));
    EXPECT_FALSE(file.isNamed(other));
    EXPECT_FALSE(file.isNamed(dir / "missing.sav"));
    EXPECT_FALSE(file.isNamed(dir.path()));
#ifndef _WIN32
    // Windows refuses to delete a file the editor holds.
    std::filesystem::remove(link);
    std::filesystem::remove(save);
    EXPECT_FALSE(file.isNamed(save));
#endif
}

}  // namespace
