// The one stand-in for an editor window: it holds the boxes' texts and the
// check box, answers the open dialog, the lists and the questions from
// queues the test fills, and records what the session shows, asks and
// focuses.
#pragma once

#include "editorsession.h"
#include "formlayout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrane::testing {

class FakeWindow final : public ui::EditorWindow {
public:
    std::array<std::string, 4> texts{};  // the boxes, in the order of kFieldMap
    gamefile::CheckValue items = gamefile::CheckValue::Clear;
    std::deque<std::optional<system::FileName>> dialogAnswers;  // the open dialog's
    std::deque<bool> yesNoAnswers;                                   // the questions'
    std::deque<std::optional<std::size_t>> listAnswers;  // the lists' (the row taken)
    std::vector<ui::Message> messages;  // shown, and asked, in order
    std::vector<ui::ChoiceList> lists;  // shown, in order
    // What happened, in order: "dialog", "list <its name>", "message",
    // "question", "focus <box's name>", "close".
    std::vector<std::string> events;
    std::function<void()> whileAsking;  // what happens while a question is up
    std::function<void()> whileChoosing;  // what happens while a list is up
    int busyDepth = 0;
    int busyCalls = 0;

    std::string fieldText(gamefile::Field field) const override { return texts[index(field)]; }
    void setFieldText(gamefile::Field field, const std::string &text) override
    {
        texts[index(field)] = text;
    }
    gamefile::CheckValue itemsValue() const override { return items; }
    void setBusy(bool busy) override
    {
        busyDepth += busy ? 1 : -1;
        ++busyCalls;
        EXPECT_GE(busyDepth, 0) << "wait cursor restored more often than set";
    }
    std::optional<system::FileName> chooseFileToOpen() override
    {
        events.push_back("dialog");
        if (dialogAnswers.empty()) {
            ADD_FAILURE() << "the open dialog was shown, and the test has no answer for it";
            return std::nullopt;
        }
        std::optional<system::FileName> answer = std::move(dialogAnswers.front());
        dialogAnswers.pop_front();
        return answer;
    }
    std::optional<std::size_t> chooseFromList(const ui::ChoiceList &list) override
    {
        EXPECT_EQ(busyDepth, 0) << "a list over the wait cursor";
        events.push_back("list " + list.name);
        lists.push_back(list);
        if (whileChoosing)
            std::exchange(whileChoosing, nullptr)();
        if (listAnswers.empty()) {
            ADD_FAILURE() << "a list was shown, and the test has no answer for it: " << list.name;
            return std::nullopt;
        }
        const std::optional<std::size_t> answer = listAnswers.front();
        listAnswers.pop_front();
        return answer;
    }
    void showMessage(const ui::Message &message) override
    {
        EXPECT_EQ(busyDepth, 0) << "a message over the wait cursor";
        events.push_back("message");
        messages.push_back(message);
    }
    bool askYesNo(const ui::Message &message) override
    {
        EXPECT_EQ(busyDepth, 0) << "a question over the wait cursor";
        events.push_back("question");
        messages.push_back(message);
        if (whileAsking)
            std::exchange(whileAsking, nullptr)();
        if (yesNoAnswers.empty()) {
            ADD_FAILURE() << "asked a question the test has no answer for:\n" << message.text;
            return false;
        }
        const bool answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }
    void focusField(gamefile::Field field) override
    {
        events.push_back("focus " + std::string(ui::layoutOf(ui::boxOf(field)).name));
    }
    void close() override { events.push_back("close"); }

private:
    static std::size_t index(gamefile::Field field) { return static_cast<std::size_t>(field); }
};

}  // namespace kestrane::testing
