// What the editor does behind its menus, the same for every window: which
// file Save writes, what the user is told and asked, and that a save never
// writes over a change made on disk without a Yes.
#include "editorsession.h"
#include "fakewindow.h"
#include "formlayout.h"
#include "gamewrites.h"
#include "menutexts.h"
#include "messages.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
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

    ASSERT_TRUE(session.loadFile(path));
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
    ASSERT_TRUE(session.loadFile(makeSave(first, "first.dat")));
    ASSERT_TRUE(session.loadFile(makeSave(second, "second.dat")));
    EXPECT_EQ(window.texts, (std::array<std::string, 4>{"2", "2", "2", "2"}));
    EXPECT_EQ(session.currentFile(), dir / "second.dat");
}

// An empty name, as a command line may give one, is no file: nothing is
// read, shown or written.
TEST_F(SessionTest, AnEmptyNameDoesNothingAtAll)
{
    window.texts = {"a", "b", "c", "999"};
    EXPECT_FALSE(session.loadFile(FileName()));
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
    ASSERT_TRUE(session.loadFile(path));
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
    ASSERT_TRUE(session.loadFile(path));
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
    ASSERT_TRUE(session.loadFile(path));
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
    ASSERT_TRUE(session.loadFile(path));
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
    ASSERT_TRUE(session.loadFile(path));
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

// The game writes its save anew while the session saves, and the save fails
// to put every value in the file. The player is told so, with the copy
// named, and the session keeps what it knew of the file before: the next
// save finds the game's file and asks before it writes over it.
struct GameWritesAnew {
    const char *name;
    GameWrite write;
    Moment moment;
    bool replaced;  // the failure is ReplacedDuringSave, as its own text
};

void PrintTo(const GameWritesAnew &game, std::ostream *out) { *out << game.name; }

class AfterTheGameWroteAnew : public SaveFileTest,
                              public ::testing::WithParamInterface<GameWritesAnew> {};

TEST_P(AfterTheGameWroteAnew, TheNextSaveAsks)
{
    FakeWindow window;
    GamePlan game{.write = GetParam().write, .moment = GetParam().moment,
                  .save = dir / "slot 1.sav", .backups = dir / "backups"};
    EditorSession session{window, {.backupFolder = game.backups, .wrapFile = gameDuring(game)}};
    const auto path = makeSave(withFields(patternBytes(kSaveSize), 1, 2, 3, 4));
    ASSERT_TRUE(session.loadFile(path));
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
    if (GetParam().replaced) {
        EXPECT_EQ(window.messages[0].text,
                  kestrane::ui::failureMessage({.kind = Failure::Kind::ReplacedDuringSave,
                                                .operation = kestrane::gamefile::Operation::Save,
                                                .fileName = path,
                                                .backupPath = copies[0]}));
    }
    EXPECT_EQ(readBytes(path), gamesNewSave());

    window.yesNoAnswers = {false, true};
    session.run(Command::Save);
    EXPECT_EQ(window.events, (std::vector<std::string>{"message", "question"}));
    EXPECT_EQ(readBytes(path), gamesNewSave()) << "No wrote over the game's save";
    session.run(Command::Save);
    EXPECT_EQ(readBytes(path), withFields(gamesNewSave(), 1, 2, 3, 50));
}

const GameWritesAnew kGameWritesAnew[] = {
#ifndef _WIN32
    // It renames its new save over the old one as the session's save makes
    // its copy (Windows refuses that rename while the editor holds the
    // file): the values did not reach the file.
    {"RenamedOverDuringTheCopy", GameWrite::RenameOver, Moment::CopysFlush, true},
#endif
    // It writes the whole save in place, at the same length, as the
    // session's save flushes: the values are not all in the file.
    {"RewroteDuringTheFlush", GameWrite::Rewrite, Moment::SaveFlush, false},
};

INSTANTIATE_TEST_SUITE_P(GameWrites, AfterTheGameWroteAnew, ::testing::ValuesIn(kGameWritesAnew),
                         [](const ::testing::TestParamInfo<GameWritesAnew> &info) {
                             return std::string(info.param.name);
                         });

// The session's own saves, with or without the item block, never count as
// a change on disk.
TEST_F(SessionTest, RepeatedSavesOfItsOwnAskNothing)
{
    const auto path = makeSave(withFields(patternBytes(kSaveSize), 1, 2, 3, 4));
    ASSERT_TRUE(session.loadFile(path));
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
    ASSERT_TRUE(session.loadFile(path));
    writeBytes(path, withFields(original, 99, 2, 3, 4));

    ASSERT_TRUE(session.loadFile(path));
    EXPECT_EQ(window.texts[0], "99");
    session.run(Command::Save);
    EXPECT_TRUE(window.events.empty());
}

// --- putting an earlier copy back ------------------------------------------

namespace restore {

using kestrane::ui::ChoiceList;

const Bytes kOriginal = withFields(patternBytes(kSaveSize), 1, 2, 3, 4);

// The copy in the backups folder that holds `bytes`; empty when none does.
std::filesystem::path copyHolding(const std::filesystem::path &backups, const Bytes &bytes)
{
    for (const auto &file : filesIn(backups)) {
        if (file.extension() == ".bak" && readBytes(file) == bytes)
            return file;
    }
    return {};
}

// A session whose save has two copies: two saves made them, of the values
// 1 2 3 4 and then 10 2 3 4. The save holds 20 2 3 4 now, and another save
// in the same folder has one copy, made after them.
class RestoreTest : public SaveFileTest {
protected:
    void SetUp() override
    {
        m_session = std::make_unique<EditorSession>(window, access);
        path = makeSave(kOriginal);
        ASSERT_TRUE(session().loadFile(path));
        for (const char *value : {"10", "20"}) {
            window.texts[0] = value;
            session().run(Command::Save);
        }
        other = makeSave(withFields(patternBytes(kSaveSize), 5, 6, 7, 8), "another.sav");
        FakeWindow otherWindow;
        EditorSession otherSession{otherWindow, {.backupFolder = backups()}};
        ASSERT_TRUE(otherSession.loadFile(other));
        otherSession.run(Command::Save);
        ASSERT_TRUE(window.events.empty());
        ASSERT_EQ(readBytes(path), withFields(kOriginal, 20, 2, 3, 4));
    }

    std::filesystem::path backups() const { return dir / "backups"; }
    EditorSession &session() { return *m_session; }

    // What Save writes next, and that it asks nothing first.
    void expectSaveAsksNothing(const std::filesystem::path &save, const Bytes &before)
    {
        const std::size_t events = window.events.size();
        window.texts[3] = "77";
        session().run(Command::Save);
        EXPECT_EQ(window.events.size(), events) << "the next save asked or warned";
        Bytes expected = before;
        at(expected, 7117) = 77;
        EXPECT_EQ(readBytes(save), expected);
    }

    FakeWindow window;
    kestrane::gamefile::FileAccess access{.backupFolder = dir / "backups"};
    std::filesystem::path path;
    std::filesystem::path other;

private:
    std::unique_ptr<EditorSession> m_session;
};

// The copies of the open save, newest first, with the save as it is now
// above them; the one chosen goes back, the boxes show its values, and the
// save is the file Save writes, with nothing to ask about.
TEST_F(RestoreTest, TheChosenCopyGoesBackAndTheNextSaveAsksNothing)
{
    window.listAnswers = {1};
    session().run(Command::Restore);
    ASSERT_EQ(window.events, (std::vector<std::string>{"list frmRestore", "message"}));

    const ChoiceList &list = window.lists[0];
    EXPECT_EQ(list.title, "Restore Earlier Copy");
    EXPECT_EQ(list.heading, "Save: slot 1.sav\nFolder: " + kestrane::ui::displayName(dir.path())
                                + "\nNow: Health 20 (left) and 2 (right), items left 3, armor "
                                  "hits left 4, all items: No.");
    EXPECT_EQ(list.columns,
              (std::vector<std::string>{"Copy", "Made", "Health (left)", "Health (right)",
                                        "Items", "Armor", "All items", "Note"}));
    EXPECT_EQ(list.numeric,
              (std::vector<bool>{true, false, true, true, true, true, false, false}));
    ASSERT_EQ(list.rows.size(), 2u);
    const std::string made2 = list.rows[0].cells[1];
    const std::string made1 = list.rows[1].cells[1];
    EXPECT_FALSE(made1.empty());
    EXPECT_EQ(list.rows[0].cells,
              (std::vector<std::string>{"2", made2, "10", "2", "3", "4", "No", ""}));
    EXPECT_EQ(list.rows[1].cells,
              (std::vector<std::string>{"1", made1, "1", "2", "3", "4", "No", ""}));
    EXPECT_EQ(list.rows[1].spoken, "Copy 1, made " + made1 + ". Health 1 (left) and 2 (right), "
                                   "items left 3, armor hits left 4, all items: No.");
    EXPECT_EQ(list.acceptCaption, "&Restore");
    EXPECT_EQ(list.cancelCaption, "Cancel");
    EXPECT_EQ(list.initialRow, 0u);

    EXPECT_EQ(readBytes(path), kOriginal);
    EXPECT_EQ(window.texts, (std::array<std::string, 4>{"1", "2", "3", "4"}));
    EXPECT_EQ(session().currentFile(), path);
    // The save as it was is a copy now, named in the message.
    const auto kept = copyHolding(backups(), withFields(kOriginal, 20, 2, 3, 4));
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(window.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(window.messages[0].text,
              "Copy 1, made " + made1 + ", is now the save:\n" + kestrane::ui::displayName(path)
                  + "\n\nThe save as it was is kept as a copy, which \u201cFile \u2192 Restore "
                    "Earlier Copy\u2026\u201d can put back:\n"
                  + kept.filename().string());
    EXPECT_EQ(window.busyDepth, 0);

    // Listed again, the copy that holds what the save holds now says so,
    // and the copy of the save as it was comes first.
    window.listAnswers = {std::nullopt};
    session().run(Command::Restore);
    const ChoiceList &again = window.lists[1];
    ASSERT_EQ(again.rows.size(), 3u);
    EXPECT_EQ(again.rows[0].cells[0], "3");
    EXPECT_EQ(again.rows[0].cells[2], "20");
    EXPECT_EQ(again.rows[0].cells.back(), "");
    EXPECT_EQ(again.rows[2].cells.back(), "Same as now");
    EXPECT_TRUE(again.rows[2].spoken.ends_with(" Same as now.")) << again.rows[2].spoken;

    expectSaveAsksNothing(path, kOriginal);
}

// Cancel, at either list, changes nothing: not the save, not the copies,
// not the boxes, not the file Save writes.
struct CancelCase {
    const char *name;
    bool saveOpen;
    std::vector<std::optional<std::size_t>> answers;
    std::vector<std::string> lists;
};

void PrintTo(const CancelCase &c, std::ostream *out) { *out << c.name; }

class RestoreCancel : public RestoreTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(RestoreCancel, ChangesNothing)
{
    const auto copies = filesIn(backups());
    FakeWindow fresh;
    EditorSession unopened{fresh, access};
    FakeWindow &shown = GetParam().saveOpen ? window : fresh;
    shown.listAnswers = {GetParam().answers.begin(), GetParam().answers.end()};
    (GetParam().saveOpen ? session() : unopened).run(Command::Restore);

    EXPECT_EQ(shown.events, GetParam().lists);
    EXPECT_EQ(readBytes(path), withFields(kOriginal, 20, 2, 3, 4));
    EXPECT_EQ(filesIn(backups()), copies);
    EXPECT_EQ(window.texts[0], "20");
    EXPECT_EQ(fresh.texts[0], "");
    EXPECT_TRUE(unopened.currentFile().empty());
    expectSaveAsksNothing(path, withFields(kOriginal, 20, 2, 3, 4));
}

INSTANTIATE_TEST_SUITE_P(
    AtEachList, RestoreCancel,
    ::testing::Values(
        CancelCase{"Copies", true, {std::nullopt}, {"list frmRestore"}},
        CancelCase{"Saves", false, {std::nullopt}, {"list frmRestoreSave"}},
        CancelCase{"CopiesAfterSaves", false, {0, std::nullopt},
                   {"list frmRestoreSave", "list frmRestore"}}),
    [](const ::testing::TestParamInfo<CancelCase> &info) { return std::string(info.param.name); });

// With no save open, or one the game cut short or deleted, the saves that
// have copies come first, by name and folder, the open one chosen; then
// its copies; the one chosen goes back under the save's name.
struct UnusableSave {
    const char *name;
    std::function<void(const std::filesystem::path &)> change;  // none: no save open
    std::string state;  // above the lists
    bool keptAsCopy;    // whether the save as it was is kept (there was one)
};

void PrintTo(const UnusableSave &c, std::ostream *out) { *out << c.name; }

class RestoreUnusable : public RestoreTest, public ::testing::WithParamInterface<UnusableSave> {};

// With no save open, the saves that have copies come first; with one open
// that cannot be read, its own copies come at once: the editor knows which
// save it is.
TEST_P(RestoreUnusable, ListsTheSavesOrGoesStraightToTheOpenOnesCopies)
{
    FakeWindow fresh;
    EditorSession unopened{fresh, access};
    const bool saveOpen = static_cast<bool>(GetParam().change);
    if (saveOpen)
        GetParam().change(path);
    const Bytes before = saveOpen ? readBytes(path) : withFields(kOriginal, 20, 2, 3, 4);
    FakeWindow &shown = saveOpen ? window : fresh;
    EditorSession &restoring = saveOpen ? session() : unopened;
    const std::size_t events = shown.events.size();
    const std::string folder = kestrane::ui::displayName(dir.path());
    const std::string above = "Save: slot 1.sav\nFolder: " + folder + "\n" + GetParam().state;

    // "slot 1.sav"'s copies are older than "another.sav"'s (or as old, and
    // its name comes first): it is the second row.
    if (saveOpen)
        shown.listAnswers = {1};
    else
        shown.listAnswers = {1, 1};
    restoring.run(Command::Restore);
    if (saveOpen) {
        ASSERT_EQ(std::vector<std::string>(shown.events.begin() + events, shown.events.end()),
                  (std::vector<std::string>{"list frmRestore", "message"}));
        shown.lists.insert(shown.lists.begin(), ChoiceList{});
    } else {
        ASSERT_EQ(std::vector<std::string>(shown.events.begin() + events, shown.events.end()),
                  (std::vector<std::string>{"list frmRestoreSave", "list frmRestore", "message"}));
        const ChoiceList &saves = shown.lists[0];
        EXPECT_EQ(saves.name, "frmRestoreSave");
        EXPECT_EQ(saves.heading, "Choose a save to see its copies.");
        EXPECT_EQ(saves.columns,
                  (std::vector<std::string>{"Save", "Folder", "Copies", "Newest copy"}));
        EXPECT_EQ(saves.numeric, (std::vector<bool>{false, false, true, false}));
        ASSERT_EQ(saves.rows.size(), 2u);
        EXPECT_EQ(saves.rows[0].cells[0], "another.sav");
        EXPECT_EQ(saves.rows[0].cells[2], "1");
        const std::string newest = saves.rows[1].cells[3];
        EXPECT_EQ(saves.rows[1].cells,
                  (std::vector<std::string>{"slot 1.sav", folder, "2", newest}));
        EXPECT_EQ(saves.rows[1].spoken, "slot 1.sav in the folder " + folder + ". Copies: 2, the "
                                        "newest made " + newest + ".");
        EXPECT_EQ(saves.acceptCaption, "&Show Copies");
        EXPECT_EQ(saves.initialRow, 0u);
    }

    const ChoiceList &copies = shown.lists[1];
    EXPECT_EQ(copies.heading, saveOpen ? above
                                       : "Save: slot 1.sav\nFolder: " + folder + "\nNow: Health 20 "
                                         "(left) and 2 (right), items left 3, armor hits left 4, "
                                         "all items: No.");
    ASSERT_EQ(copies.rows.size(), 2u);
    EXPECT_EQ(readBytes(path), kOriginal);
    EXPECT_EQ(shown.texts, (std::array<std::string, 4>{"1", "2", "3", "4"}));
    EXPECT_EQ(restoring.currentFile(), path);
    const std::string restored = "Copy 1, made " + copies.rows[1].cells[1] + ", is now the save:\n"
        + kestrane::ui::displayName(path);
    if (GetParam().keptAsCopy) {
        const auto kept = copyHolding(backups(), before);
        ASSERT_FALSE(kept.empty()) << "no copy of the save as it was";
        EXPECT_EQ(shown.messages.back().text,
                  restored + "\n\nThe save as it was is kept as a copy, which \u201cFile \u2192 "
                             "Restore Earlier Copy\u2026\u201d can put back:\n"
                      + kept.filename().string());
    } else {
        EXPECT_EQ(shown.messages.back().text, restored);
    }

    // Save writes the save restored, and asks nothing.
    const std::size_t after = shown.events.size();
    shown.texts[3] = "77";
    restoring.run(Command::Save);
    EXPECT_EQ(shown.events.size(), after);
    EXPECT_EQ(readBytes(path), withFields(kOriginal, 1, 2, 3, 77));
}

INSTANTIATE_TEST_SUITE_P(
    EachWay, RestoreUnusable,
    ::testing::Values(
        UnusableSave{"NoSaveOpen", nullptr, "", true},
        UnusableSave{"CutShort",
                     [](const std::filesystem::path &save) { writeBytes(save, Bytes(100, 7)); },
                     "The save is cut short now: it is 100 bytes long.", true},
        UnusableSave{"Deleted",
                     [](const std::filesystem::path &save) { std::filesystem::remove(save); },
                     "The save is missing now.", false}),
    [](const ::testing::TestParamInfo<UnusableSave> &info) {
        return std::string(info.param.name);
    });

// Before any save made a copy there is nothing to list: the user is told
// so. A save that has no copies shows its empty list.
TEST_F(SessionTest, WithoutCopiesTheUserIsToldThereAreNone)
{
    session.run(Command::Restore);
    ASSERT_EQ(window.events, (std::vector<std::string>{"message"}));
    EXPECT_EQ(window.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(window.messages[0].text,
              "There are no earlier copies yet. The editor keeps a copy of a save each time "
              "before it saves it.");

    const auto path = makeSave(kOriginal);
    ASSERT_TRUE(session.loadFile(path));
    window.listAnswers = {std::nullopt};
    session.run(Command::Restore);
    ASSERT_EQ(window.events, (std::vector<std::string>{"message", "list frmRestore"}));
    EXPECT_TRUE(window.lists[0].rows.empty());
    EXPECT_EQ(window.lists[0].emptyText, window.messages[0].text);
    EXPECT_EQ(readBytes(path), kOriginal);
}

// The game writes to the save while the list is up. The user is asked
// before the copy goes over that; No leaves the game's file, Yes puts the
// copy back and keeps the game's file as a copy first. A change while the
// question is up is asked about again.
struct ChangeCase {
    const char *name;
    std::vector<bool> answers;
    bool changesAgain;
};

void PrintTo(const ChangeCase &c, std::ostream *out) { *out << c.name; }

class RestoreChanged : public RestoreTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(RestoreChanged, AsksFirst)
{
    const Bytes games = withFields(kOriginal, 70, 2, 3, 4);
    const Bytes again = withFields(kOriginal, 71, 2, 3, 4);
    window.whileChoosing = [&] { writeBytes(path, games); };
    if (GetParam().changesAgain)
        window.whileAsking = [&] { writeBytes(path, again); };
    window.yesNoAnswers = {GetParam().answers.begin(), GetParam().answers.end()};
    window.listAnswers = {1};
    session().run(Command::Restore);

    std::vector<std::string> expected{"list frmRestore"};
    expected.insert(expected.end(), GetParam().answers.size(), "question");
    const bool yes = GetParam().answers.back();
    if (yes)
        expected.push_back("message");
    ASSERT_EQ(window.events, expected);
    EXPECT_EQ(window.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(window.messages[0].text, kestrane::ui::changedBeforeRestoreQuestion(path));
    const Bytes found = GetParam().changesAgain ? again : games;
    if (!yes) {
        EXPECT_EQ(readBytes(path), found) << "No wrote to the file";
        EXPECT_TRUE(copyHolding(backups(), found).empty()) << "No made a copy";
        EXPECT_EQ(window.texts[0], "20");
        return;
    }
    EXPECT_EQ(readBytes(path), kOriginal);
    EXPECT_FALSE(copyHolding(backups(), found).empty()) << "the game's file is not kept";
    EXPECT_EQ(window.texts[0], "1");
    expectSaveAsksNothing(path, kOriginal);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RestoreChanged,
    ::testing::Values(ChangeCase{"No", {false}, false}, ChangeCase{"Yes", {true}, false},
                      ChangeCase{"ChangedAgainThenYes", {true, true}, true},
                      ChangeCase{"ChangedAgainThenNo", {true, false}, true}),
    [](const ::testing::TestParamInfo<ChangeCase> &info) { return std::string(info.param.name); });

// Values typed but not saved are lost when a copy goes back: the user is
// asked first, and No keeps the boxes and the save as they are. Text that
// reads as the value the file holds is no change.
struct TypedCase {
    const char *name;
    std::string typed;  // into the first box, which the file has as 20
    std::vector<bool> answers;
};

void PrintTo(const TypedCase &c, std::ostream *out) { *out << c.name; }

class RestoreTyped : public RestoreTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(RestoreTyped, AsksBeforeTypedValuesAreLost)
{
    window.texts[0] = GetParam().typed;
    window.yesNoAnswers = {GetParam().answers.begin(), GetParam().answers.end()};
    window.listAnswers = {1};
    session().run(Command::Restore);

    const bool asked = !GetParam().answers.empty();
    const bool yes = !asked || GetParam().answers.back();
    std::vector<std::string> expected;
    if (asked)
        expected.push_back("question");
    if (yes)
        expected.insert(expected.end(), {"list frmRestore", "message"});
    ASSERT_EQ(window.events, expected);
    if (asked) {
        EXPECT_EQ(window.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(window.messages[0].text, kestrane::ui::typedBeforeRestoreQuestion(path));
    }
    if (!yes) {
        EXPECT_EQ(window.texts[0], GetParam().typed);
        EXPECT_EQ(readBytes(path), withFields(kOriginal, 20, 2, 3, 4));
        return;
    }
    EXPECT_EQ(window.texts[0], "1");
    EXPECT_EQ(readBytes(path), kOriginal);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, RestoreTyped,
    ::testing::Values(TypedCase{"TypedThenNo", "99", {false}},
                      TypedCase{"TypedThenYes", "99", {true}},
                      TypedCase{"NoNumberThenNo", "abc", {false}},
                      TypedCase{"EmptyThenNo", "", {false}},
                      TypedCase{"SameValueAsksNothing", "020", {}}),
    [](const ::testing::TestParamInfo<TypedCase> &info) { return std::string(info.param.name); });

// A save grown too large to keep a copy of (damaged) still lists its
// copies, and is replaced only after the user agreed to lose it.
class RestoreTooLarge : public RestoreTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RestoreTooLarge, AsksBeforeTheSaveIsLost)
{
    resizeFile(path, kestrane::gamefile::kBackupSizeLimit + 1);
    window.yesNoAnswers = {GetParam()};
    window.listAnswers = {1};
    session().run(Command::Restore);

    std::vector<std::string> expected{"list frmRestore", "question"};
    if (GetParam())
        expected.push_back("message");
    ASSERT_EQ(window.events, expected);
    EXPECT_EQ(window.messages[0].text, kestrane::ui::tooLargeToCopyQuestion(
                                           path, kestrane::gamefile::kBackupSizeLimit + 1));
    if (GetParam()) {
        EXPECT_EQ(readBytes(path), kOriginal);
        EXPECT_EQ(window.texts[0], "1");
    } else {
        EXPECT_EQ(std::filesystem::file_size(path), kestrane::gamefile::kBackupSizeLimit + 1);
        EXPECT_EQ(window.texts[0], "20");
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, RestoreTooLarge, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "Yes" : "No");
                         });

// A backups folder that cannot be read is said to be so, whether a save is
// open or not; nothing changes.
TEST_F(RestoreTest, AFolderThatCannotBeReadIsSaidToBeSo)
{
    std::filesystem::remove_all(backups());
    writeBytes(backups(), Bytes(10, 1));
    FakeWindow fresh;
    EditorSession unopened{fresh, access};
    for (auto [shown, restoring] : {std::pair<FakeWindow *, EditorSession *>{&window, &session()},
                                    {&fresh, &unopened}}) {
        restoring->run(Command::Restore);
        ASSERT_EQ(shown->events, std::vector<std::string>{"message"});
        EXPECT_EQ(shown->messages[0].icon, MessageIcon::Warning);
        EXPECT_TRUE(shown->messages[0].text.starts_with(
            "Cannot read the folder of earlier copies " + kestrane::ui::displayName(backups())
            + ":\n"))
            << shown->messages[0].text;
        EXPECT_TRUE(shown->messages[0].text.ends_with(
            "\n\nNo copy was put back, and no save was changed."))
            << shown->messages[0].text;
    }
    EXPECT_EQ(readBytes(path), withFields(kOriginal, 20, 2, 3, 4));
}

// A restore that cannot be made is worded as the warnings are, names the
// file (or the copy), and changes nothing: not the save, not the boxes, not
// what the next save expects to find.
class RestoreFails;

struct RestoreFailure {
    const char *name;
    // Sets up what fails, while the list is up; `named` is the file the
    // warning is to name, the save unless it says otherwise.
    std::function<void(RestoreFails &test, std::filesystem::path &named)> whileChoosing;
    std::error_code replaceError;  // the system's refusal to put the copy in place
    std::string problem;      // the line after the first
    std::string consequence;  // the last line
};

void PrintTo(const RestoreFailure &c, std::ostream *out) { *out << c.name; }

class RestoreFails : public RestoreTest, public ::testing::WithParamInterface<RestoreFailure> {
public:
    void SetUp() override
    {
        if (const std::error_code error = GetParam().replaceError) {
            access.replaceStep = [error](const FileName &, const FileName &) { return error; };
        }
        RestoreTest::SetUp();
    }

    std::filesystem::path save() const { return path; }
    std::filesystem::path backupFolder() const { return backups(); }
    std::shared_ptr<void> held;  // what the game holds open, for as long as it is needed
};

TEST_P(RestoreFails, WarnsAndChangesNothing)
{
    std::filesystem::path named = path;
    if (GetParam().whileChoosing)
        window.whileChoosing = [this, &named] { GetParam().whileChoosing(*this, named); };
    window.listAnswers = {1};
    session().run(Command::Restore);
    held.reset();
    ASSERT_EQ(window.events, (std::vector<std::string>{"list frmRestore", "message"}));
    const std::string &text = window.messages[0].text;
    EXPECT_EQ(window.messages[0].icon, MessageIcon::Warning);
    const std::string heading =
        named == path ? "Cannot put the copy back in file " : "Cannot read the copy ";
    EXPECT_EQ(text, heading + kestrane::ui::displayName(named) + ":\n" + GetParam().problem
                        + "\n\n" + GetParam().consequence);
    EXPECT_EQ(readBytes(path), withFields(kOriginal, 20, 2, 3, 4));
    EXPECT_EQ(window.texts, (std::array<std::string, 4>{"20", "2", "3", "4"}));
    EXPECT_EQ(session().currentFile(), path);
    EXPECT_EQ(window.busyDepth, 0);
    expectSaveAsksNothing(path, withFields(kOriginal, 20, 2, 3, 4));
}

#ifdef _WIN32
// Holds the file open as a game does while it runs: others may read it,
// but not write, rename or delete it.
class HeldFile {
public:
    explicit HeldFile(const std::filesystem::path &path)
        : m_handle(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr))
    {
        EXPECT_NE(m_handle, INVALID_HANDLE_VALUE);
    }
    ~HeldFile() { ::CloseHandle(m_handle); }
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

private:
    HANDLE m_handle;
};

const std::string kHeld = "The game or another program has the file open, so it cannot be "
                          "changed. Close the game, then try again.";
const std::error_code kRefused{ERROR_SHARING_VIOLATION, std::system_category()};
const std::string kRefusedProblem = kHeld;
#else
const std::error_code kRefused = std::make_error_code(std::errc::permission_denied);
const std::string kRefusedProblem = "Permission denied.";
#endif

std::vector<RestoreFailure> restoreFailures()
{
    return {
        // The chosen copy is gone by the time it is read: the copy is named.
        {"CopyGone",
         [](RestoreFails &test, std::filesystem::path &named) {
             named = copyHolding(test.backupFolder(), kOriginal);
             std::filesystem::remove(named);
         },
         {}, "No such file or directory.", "The save was not changed."},
        // The system refuses the step that puts the copy in the save's
        // place: on Windows as it does while the game holds the file.
        {"ReplaceRefused", nullptr, kRefused, kRefusedProblem, "The file was not changed."},
#ifdef _WIN32
        {"HeldByTheGame",
         [](RestoreFails &test, std::filesystem::path &) {
             test.held = std::make_shared<HeldFile>(test.save());
         },
         {}, kHeld, "The file was not changed."},
#endif
    };
}

INSTANTIATE_TEST_SUITE_P(EachWay, RestoreFails, ::testing::ValuesIn(restoreFailures()),
                         [](const ::testing::TestParamInfo<RestoreFailure> &info) {
                             return std::string(info.param.name);
                         });

}  // namespace restore

}  // namespace
