// What the editor does behind its menus, the same for every window: which
// file Save writes, what the user is told and asked, and that a save never
// writes over a change made on disk without a Yes.
#include "editorsession.h"
#include "formtexts.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace kestrane::testing;
using kestrane::gamefile::CheckValue;
using kestrane::gamefile::Field;
using kestrane::ui::Command;
using kestrane::ui::EditorSession;
using kestrane::ui::Message;
using kestrane::ui::MessageIcon;

constexpr std::size_t kSaveSize = 8192;

// A window that records what the session asks of it.
class FakeWindow : public kestrane::ui::EditorWindow {
public:
    std::array<std::string, 4> texts{};
    CheckValue items = CheckValue::Clear;
    std::deque<std::optional<std::filesystem::path>> dialogAnswers;  // the open dialog's
    std::deque<bool> yesNoAnswers;                                   // the questions'
    std::vector<Message> messages;  // shown, and asked, in order
    std::vector<std::string> events;
    std::function<void()> whileAsking;  // what happens while a question is up
    int busyDepth = 0;

    std::string fieldText(Field field) const override { return texts[index(field)]; }
    void setFieldText(Field field, const std::string &text) override
    {
        texts[index(field)] = text;
    }
    CheckValue itemsValue() const override { return items; }
    void setBusy(bool busy) override { busyDepth += busy ? 1 : -1; }
    std::optional<std::filesystem::path> chooseFileToOpen() override
    {
        events.push_back("dialog");
        std::optional<std::filesystem::path> answer = dialogAnswers.front();
        dialogAnswers.pop_front();
        return answer;
    }
    void showMessage(const Message &message) override
    {
        EXPECT_EQ(busyDepth, 0) << "a message over the wait cursor";
        events.push_back("message");
        messages.push_back(message);
    }
    bool askYesNo(const Message &message) override
    {
        EXPECT_EQ(busyDepth, 0) << "a question over the wait cursor";
        events.push_back("question");
        messages.push_back(message);
        if (whileAsking)
            std::exchange(whileAsking, nullptr)();
        const bool answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }
    void focusField(Field field) override
    {
        events.push_back(std::string("focus ") + std::string(
            kestrane::gamefile::fieldInfo(field).control));
    }
    void close() override { events.push_back("close"); }

private:
    static std::size_t index(Field field) { return static_cast<std::size_t>(field); }
};

class SessionTest : public ::testing::Test {
protected:
    std::filesystem::path makeSave(const Bytes &bytes, const std::string &name = "save.dat")
    {
        const auto path = dir / name;
        writeBytes(path, bytes);
        return path;
    }

    TempDir dir;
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

// The warning first, then the refused box takes the focus, its text
// selected; nothing is written.
TEST_F(SessionTest, ARefusedValueIsReportedAndItsBoxFocused)
{
    const Bytes original = withFields(patternBytes(kSaveSize), 1, 2, 3, 4);
    const auto path = makeSave(original);
    ASSERT_TRUE(session.openFile(path));
    window.texts[2] = "300";

    session.run(Command::Save);
    EXPECT_EQ(window.events, (std::vector<std::string>{"message", "focus txtItem"}));
    EXPECT_EQ(window.messages[0].title, "S. Kestrane 4");
    EXPECT_NE(window.messages[0].text.find("\u201c300\u201d"), std::string::npos);
    EXPECT_EQ(readBytes(path), original);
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
