// What the editor does behind its menus, the same for every window: which
// file Save writes, what the user is told and asked, and that a save never
// writes over a change made on disk without a Yes.
#include "editorsession.h"
#include "fakewindow.h"
#include "formlayout.h"
#include "gamewrites.h"
#include "formtexts.h"
#include "messages.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace kestrane::testing;
using kestrane::gamefile::CheckValue;
using kestrane::gamefile::Failure;
using kestrane::gamefile::Field;
using kestrane::system::FileName;
using kestrane::ui::Command;
using kestrane::ui::EditorSession;
using kestrane::ui::Message;
using kestrane::ui::MessageIcon;

class SessionTest : public SaveFileTest {
protected:
    FakeWindow window;
    EditorSession session{window, {.backupFolder = dir / "backups"}};
};

TEST_F(SessionTest, OpenLoadsTheChosenFileAndSaveWritesIt)
{
    const Bytes original = withFields(patternBytes(kSaveSize), 1, 2, 3, 4);
    const auto path = makeSave(original);
    window.dialogAnswers = {path};

    session.run(Command::Open);
    EXPECT_EQ(window.texts, (std::array<std::string, 4>{"1", "2", "3", "4"}));
    EXPECT_EQ(session.currentFile(), path);

    window.texts[0] = "42";
    session.run(Command::Save);
    EXPECT_EQ(readBytes(path), withFields(original, 42, 2, 3, 4));
    EXPECT_TRUE(window.messages.empty());
}

// A load shows each field's byte as decimal text; a load and a save each
// show the wait cursor once, while the file is in use.
TEST_F(SessionTest, LoadShowsTheFourFieldBytesAsDecimalText)
{
    const Bytes bytes = withFields(patternBytes(kSaveSize), 0x00, 0xFF, 0x0A, 0x63);
    const auto path = makeSave(bytes);

    ASSERT_TRUE(session.openFile(path));
    EXPECT_EQ(window.texts, (std::array<std::string, 4>{"0", "255", "10", "99"}));
    EXPECT_EQ(window.busyCalls, 2);
    EXPECT_EQ(readBytes(path), bytes) << "a load wrote to the file";

    window.texts = {"10", "11", "12", "13"};
    session.run(Command::Save);
    EXPECT_EQ(readBytes(path), withFields(bytes, 10, 11, 12, 13));
    EXPECT_EQ(window.busyCalls, 4);
    EXPECT_EQ(window.busyDepth, 0);
    EXPECT_TRUE(window.events.empty());
}

TEST_F(SessionTest, LoadingASecondFileReplacesAllFourBoxes)
{
    Bytes first = patternBytes(kSaveSize);
    Bytes second = patternBytes(kSaveSize);
    for (const auto position : {7113u, 7114u, 7106u, 7117u}) {
        at(first, position) = 1;
        at(second, position) = 2;
    }
    ASSERT_TRUE(session.openFile(makeSave(first, "first.dat")));
    ASSERT_TRUE(session.openFile(makeSave(second, "second.dat")));
    EXPECT_EQ(window.texts, (std::array<std::string, 4>{"2", "2", "2", "2"}));
    EXPECT_EQ(session.currentFile(), dir / "second.dat");
}

// An empty name, as a command line may give one, is no file: nothing is
// read, shown or written.
TEST_F(SessionTest, AnEmptyNameDoesNothingAtAll)
{
    window.texts = {"a", "b", "c", "999"};
    EXPECT_FALSE(session.openFile(FileName()));
    session.run(Command::Save);
    EXPECT_EQ(window.texts, (std::array<std::string, 4>{"a", "b", "c", "999"}));
    EXPECT_EQ(window.busyCalls, 0);
    EXPECT_TRUE(window.events.empty());
    EXPECT_TRUE(session.currentFile().empty());
}

// Cancel, or a file that does not load, leaves the boxes and the file Save
// writes as they were.
TEST_F(SessionTest, CancelOrAFailedOpenKeepsTheFileBeingEdited)
{
    const Bytes original = withFields(patternBytes(kSaveSize), 1, 2, 3, 4);
    const auto path = makeSave(original);
    const auto tooShort = makeSave(Bytes(100, 7), "short.dat");
    ASSERT_TRUE(session.openFile(path));
    window.texts[1] = "200";

    window.dialogAnswers = {std::nullopt, tooShort};
    session.run(Command::Open);
    session.run(Command::Open);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(window.texts[1], "200");
    EXPECT_EQ(session.currentFile(), path);

    session.run(Command::Save);
    EXPECT_EQ(readBytes(path), withFields(original, 1, 200, 3, 4));
    EXPECT_EQ(readBytes(tooShort), Bytes(100, 7));
}

TEST_F(SessionTest, SaveBeforeAnyOpenDoesNothing)
{
    window.texts = {"1", "2", "3", "999"};
    session.run(Command::Save);
    EXPECT_TRUE(window.events.empty());
    EXPECT_TRUE(filesIn(dir.path()).empty());
}

// A box whose text is no byte stops the save before the file is opened:
// not even the fields before it are written, and no copy is made. The
// warning names the file and the field, and then that box takes the focus,
// its text selected.
struct RefusedValue {
    Field field;
    const char *box;  // the name of the box that takes the focus
    const char *text;
};

void PrintTo(const RefusedValue &refused, std::ostream *out) { *out << refused.box; }

class RefusedValueTest : public SessionTest, public ::testing::WithParamInterface<RefusedValue> {};

TEST_P(RefusedValueTest, IsReportedAndItsBoxFocused)
{
    const Bytes original = withFields(patternBytes(kSaveSize), 1, 2, 3, 4);
    const auto path = makeSave(original);
    ASSERT_TRUE(session.openFile(path));
    window.texts[static_cast<std::size_t>(GetParam().field)] = GetParam().text;
    const auto texts = window.texts;
    window.items = CheckValue::Ticked;

    session.run(Command::Save);
    EXPECT_EQ(window.events,
              (std::vector<std::string>{"message", std::string("focus ") + GetParam().box}));
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].title, "S. Kestrane 4");
    EXPECT_EQ(window.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(window.messages[0].text,
              kestrane::ui::refusedValueMessage(
                  {.fileName = path, .field = GetParam().field, .text = GetParam().text}));
    EXPECT_NE(window.messages[0].text.find(std::string("\u201c") + GetParam().text + "\u201d"),
              std::string::npos);
    EXPECT_EQ(readBytes(path), original);
    EXPECT_EQ(window.texts, texts);
    EXPECT_TRUE(filesIn(dir / "backups").empty());
    EXPECT_EQ(window.busyDepth, 0);
}

INSTANTIATE_TEST_SUITE_P(EachField, RefusedValueTest,
                         ::testing::Values(RefusedValue{Field::HPL, "txtHPL", "256"},
                                           RefusedValue{Field::HPR, "txtHPR", "256"},
                                           RefusedValue{Field::Item, "txtItem", "300"},
                                           RefusedValue{Field::Armor, "txtArmor", "256"}),
                         [](const ::testing::TestParamInfo<RefusedValue> &info) {
                             return std::string(info.param.box);
                         });

// Each field has a box of its own, and the box is the one named for it.
TEST(Layout, EachFieldHasItsOwnNamedBox)
{
    using kestrane::ui::boxOf;
    using kestrane::ui::fieldShownBy;
    using kestrane::ui::layoutOf;
    const std::pair<Field, std::string_view> boxes[] = {
        {Field::HPL, "txtHPL"}, {Field::HPR, "txtHPR"}, {Field::Item, "txtItem"},
        {Field::Armor, "txtArmor"}};
    for (const auto &[field, name] : boxes) {
        EXPECT_EQ(layoutOf(boxOf(field)).name, name);
        EXPECT_EQ(layoutOf(boxOf(field)).kind, kestrane::ui::ControlKind::TextBox);
        EXPECT_EQ(fieldShownBy(boxOf(field)), field);
    }
    EXPECT_EQ(layoutOf(kestrane::ui::Control::ItemsCheckBox).name, "chkItem");
    EXPECT_FALSE(fieldShownBy(kestrane::ui::Control::ItemsCheckBox));
}

TEST_F(SessionTest, AboutShowsTheCreditsAndHelpAndExitDoWhatTheySay)
{
    session.run(Command::About);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(window.messages[0].title, "About Vizad Kestrane 4 Editor");
    EXPECT_EQ(window.messages[0].text,
              "Programmed by: Ferrowin\nOffset list: Daltrix\nBugtest: Hemly");

    session.run(Command::Help);
    EXPECT_EQ(window.events, (std::vector<std::string>{"message"}));
    session.run(Command::Exit);
    EXPECT_EQ(window.events, (std::vector<std::string>{"message", "close"}));
}

// The game (or a sync) writes to the save after the editor loaded it. A
// save then asks, No the safe answer, before it writes a byte.
struct ChangeOnDisk {
    const char *name;
    std::uint32_t position;  // where the other program wrote
    bool asked;              // whether a save asks first
};

void PrintTo(const ChangeOnDisk &change, std::ostream *out) { *out << change.name; }

class ChangedOnDiskTest : public SessionTest,
                          public ::testing::WithParamInterface<ChangeOnDisk> {};

TEST_P(ChangedOnDiskTest, ASaveAsksOnlyAboutBytesItWouldWriteOver)
{
    const Bytes original = withFields(patternBytes(kSaveSize), 1, 2, 3, 4);
    const auto path = makeSave(original);
    ASSERT_TRUE(session.openFile(path));
    window.texts[3] = "50";  // the player changes only the armor

    Bytes changed = original;
    at(changed, GetParam().position) = 99;
    writeBytes(path, changed);

    window.yesNoAnswers = {false};
    session.run(Command::Save);
    if (!GetParam().asked) {
        EXPECT_TRUE(window.events.empty());
        Bytes expected = changed;
        at(expected, 7117) = 50;
        EXPECT_EQ(readBytes(path), expected) << "the other program's byte was not kept";
        return;
    }
    ASSERT_EQ(window.events, (std::vector<std::string>{"question"}));
    EXPECT_NE(window.messages[0].text.find(path.filename().string()), std::string::npos);
    EXPECT_NE(window.messages[0].text.find("changed on disk"), std::string::npos);
    EXPECT_EQ(readBytes(path), changed) << "No wrote to the file";
    EXPECT_TRUE(filesIn(dir / "backups").empty()) << "No made a backup copy";

    // Asked again at the next save, since the file still differs; Yes
    // writes the values shown over the other program's, and leaves the
    // bytes between them as the file holds them now.
    window.yesNoAnswers = {true};
    session.run(Command::Save);
    EXPECT_EQ(window.events, (std::vector<std::string>{"question", "question"}));
    EXPECT_EQ(readBytes(path), withFields(changed, 1, 2, 3, 50));

    // What it wrote is what it now expects: a further save asks nothing.
    session.run(Command::Save);
    EXPECT_EQ(window.events.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, ChangedOnDiskTest,
    ::testing::Values(ChangeOnDisk{"HealthLeft", 7113, true},
                      ChangeOnDisk{"FirstItemBlockByte", 7099, true},
                      ChangeOnDisk{"ByteBetweenFields", 7116, true},
                      ChangeOnDisk{"JustBeforeTheSpan", 7098, false},
                      ChangeOnDisk{"JustAfterTheSpan", 7118, false},
                      ChangeOnDisk{"FirstByte", 1, false}),
    [](const ::testing::TestParamInfo<ChangeOnDisk> &info) { return info.param.name; });

// The file changes once more while the question is up: the Yes was given to
// what the file held before, so the question comes again.
TEST_F(SessionTest, AChangeWhileTheQuestionIsUpIsAskedAboutAgain)
{
    const Bytes original = withFields(patternBytes(kSaveSize), 1, 2, 3, 4);
    const auto path = makeSave(original);
    ASSERT_TRUE(session.openFile(path));
    writeBytes(path, withFields(original, 99, 2, 3, 4));
    window.whileAsking = [&] { writeBytes(path, withFields(original, 99, 98, 3, 4)); };

    window.yesNoAnswers = {true, false};
    session.run(Command::Save);
    EXPECT_EQ(window.events, (std::vector<std::string>{"question", "question"}));
    EXPECT_EQ(readBytes(path), withFields(original, 99, 98, 3, 4));
}

// The game writes between the fields while the session's save makes its
// backup copy, after the save's first look at the file. The question comes
// all the same; No writes nothing, and Yes writes the values shown and
// keeps the game's byte.
struct Answer {
    const char *name;
    bool yes;
};

void PrintTo(const Answer &answer, std::ostream *out) { *out << answer.name; }

class GameWritesDuringASave : public SaveFileTest, public ::testing::WithParamInterface<Answer> {
protected:
    FakeWindow window;
    GamePlan game{.write = GameWrite::WriteInPlace, .moment = Moment::CopysFlush,
                  .save = dir / "slot 1.sav", .backups = dir / "backups"};
    EditorSession session{window, {.backupFolder = game.backups, .wrapFile = gameDuring(game)}};
};

TEST_P(GameWritesDuringASave, TheQuestionComesAndOnlyYesWrites)
{
    const Bytes original = withFields(patternBytes(kSaveSize), 1, 2, 3, 4);
    const auto path = makeSave(original);
    ASSERT_EQ(path, game.save);
    ASSERT_TRUE(session.openFile(path));
    window.texts[3] = "50";
    Bytes games = original;
    at(games, kGamesPosition) = kGamesByte;

    window.yesNoAnswers = {GetParam().yes};
    session.run(Command::Save);
    ASSERT_TRUE(game.done);
    ASSERT_EQ(window.events, (std::vector<std::string>{"question"}));
    EXPECT_NE(window.messages[0].text.find("changed on disk"), std::string::npos);
    if (!GetParam().yes) {
        EXPECT_EQ(readBytes(path), games) << "No wrote to the file";
        return;
    }
    EXPECT_EQ(readBytes(path), withFields(games, 1, 2, 3, 50));

    // What that save wrote is what the session now expects.
    session.run(Command::Save);
    EXPECT_EQ(window.events.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Answers, GameWritesDuringASave,
                         ::testing::Values(Answer{"No", false}, Answer{"Yes", true}),
                         [](const ::testing::TestParamInfo<Answer> &info) {
                             return std::string(info.param.name);
                         });

#ifndef _WIN32
// The game renames its new save over the old one while the session's save
// makes its copy (Windows refuses that rename while the editor holds the
// file). The player is told the values did not reach the file, and the
// session keeps what it knew of the old one: the next save finds the
// game's new file and asks before it writes over it.
TEST_F(SaveFileTest, AfterTheGameReplacedTheFileTheNextSaveAsks)
{
    FakeWindow window;
    GamePlan game{.write = GameWrite::RenameOver, .moment = Moment::CopysFlush,
                  .save = dir / "slot 1.sav", .backups = dir / "backups"};
    EditorSession session{window, {.backupFolder = game.backups, .wrapFile = gameDuring(game)}};
    const auto path = makeSave(withFields(patternBytes(kSaveSize), 1, 2, 3, 4));
    ASSERT_TRUE(session.openFile(path));
    window.texts[3] = "50";

    session.run(Command::Save);
    ASSERT_TRUE(game.done);
    ASSERT_EQ(window.events, (std::vector<std::string>{"message"}));
    EXPECT_EQ(window.messages[0].icon, MessageIcon::Warning);
    const auto copies = filesIn(game.backups);
    ASSERT_EQ(copies.size(), 1U);
    EXPECT_EQ(window.messages[0].text,
              kestrane::ui::failureMessage({.kind = Failure::Kind::ReplacedDuringSave,
                                            .operation = kestrane::gamefile::Operation::Save,
                                            .fileName = path,
                                            .backupPath = copies[0]}));
    EXPECT_EQ(readBytes(path), gamesNewSave());

    window.yesNoAnswers = {false, true};
    session.run(Command::Save);
    EXPECT_EQ(window.events, (std::vector<std::string>{"message", "question"}));
    EXPECT_EQ(readBytes(path), gamesNewSave()) << "No wrote to the game's new file";
    session.run(Command::Save);
    EXPECT_EQ(readBytes(path), withFields(gamesNewSave(), 1, 2, 3, 50));
}
#endif

// The game writes its whole save anew, in place and at the same length, as
// the session's save flushes. The player is told the values are not all in
// the file, with the copy named, and the session keeps what it knew before:
// the next save asks before it writes over the game's values.
TEST_F(SaveFileTest, AfterTheGameRewroteTheFileDuringTheFlushTheNextSaveAsks)
{
    FakeWindow window;
    GamePlan game{.write = GameWrite::Rewrite, .moment = Moment::SaveFlush,
                  .save = dir / "slot 1.sav", .backups = dir / "backups"};
    EditorSession session{window, {.backupFolder = game.backups, .wrapFile = gameDuring(game)}};
    const auto path = makeSave(withFields(patternBytes(kSaveSize), 1, 2, 3, 4));
    ASSERT_TRUE(session.openFile(path));
    window.texts[3] = "50";

    session.run(Command::Save);
    ASSERT_TRUE(game.done);
    ASSERT_EQ(window.events, (std::vector<std::string>{"message"}));
    EXPECT_EQ(window.messages[0].icon, MessageIcon::Warning);
    const auto copies = filesIn(game.backups);
    ASSERT_EQ(copies.size(), 1U);
    EXPECT_NE(window.messages[0].text.find(kestrane::ui::displayName(copies[0])),
              std::string::npos)
        << window.messages[0].text;
    EXPECT_EQ(readBytes(path), gamesNewSave());

    window.yesNoAnswers = {false};
    session.run(Command::Save);
    EXPECT_EQ(window.events, (std::vector<std::string>{"message", "question"}));
    EXPECT_EQ(readBytes(path), gamesNewSave()) << "No wrote over the game's save";
}

// The session's own saves, with or without the item block, never count as
// a change on disk.
TEST_F(SessionTest, RepeatedSavesOfItsOwnAskNothing)
{
    const auto path = makeSave(withFields(patternBytes(kSaveSize), 1, 2, 3, 4));
    ASSERT_TRUE(session.openFile(path));
    for (const CheckValue items : {CheckValue::Ticked, CheckValue::Clear, CheckValue::Ticked}) {
        window.items = items;
        window.texts[0] = std::to_string(10 + static_cast<int>(items));
        session.run(Command::Save);
    }
    EXPECT_TRUE(window.events.empty());
}

// Loading a file again takes what it holds now as the new starting point.
TEST_F(SessionTest, ReloadingTakesTheFileAsItIsNow)
{
    const Bytes original = withFields(patternBytes(kSaveSize), 1, 2, 3, 4);
    const auto path = makeSave(original);
    ASSERT_TRUE(session.openFile(path));
    writeBytes(path, withFields(original, 99, 2, 3, 4));

    ASSERT_TRUE(session.openFile(path));
    EXPECT_EQ(window.texts[0], "99");
    session.run(Command::Save);
    EXPECT_TRUE(window.events.empty());
}

}  // namespace
