#include "restorelist.h"

#include "menutexts.h"
#include "messages.h"
#include "system/clock.h"
#include "translation.h"
#include "valuetext.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kestrane::ui {

using gamefile::BackedUpSave;
using gamefile::FileState;
using gamefile::SaveCopies;
using gamefile::SaveCopy;

namespace {

// The File menu's entry that lists the copies, as the menu shows it.
std::string_view restoreEntry()
{
    for (const MenuEntry &entry : kMenus[0].entries) {
        if (entry.command == Command::Restore)
            return translate(entry.caption);
    }
    return {};
}

// The lists' title: the menu entry's words, without the dots that say it
// opens a window.
std::string title()
{
    std::string text = withoutAccessKey(restoreEntry());
    for (const std::string_view dots : {"\u2026", "..."}) {
        if (text.ends_with(dots))
            text.erase(text.size() - dots.size());
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string yesNo(bool yes)
{
    if (yes) {
        // TRANSLATORS: In the list of copies: the copy's item block is
        // full ("Have All Items").
        return std::string(translate("Yes"));
    }
    // TRANSLATORS: In the list of copies: the copy's item block is not
    // full ("Have All Items").
    return std::string(translate("No"));
}

// The four values and the item block, in one sentence.
std::string valuesSentence(const gamefile::FieldValues &values, bool allItems)
{
    // TRANSLATORS: A save's values, as the list of copies shows them above
    // the list and as screen readers read each copy: health left (%1) and
    // right (%2), items left (%3), armor hits left (%4), and whether the
    // item block is full ("Have All Items"), your word for Yes or No (%5).
    return format(translate("Health %1 (left) and %2 (right), items left %3, armor hits left "
                            "%4, all items: %5."),
                  {byteToText(values[0]), byteToText(values[1]), byteToText(values[2]),
                   byteToText(values[3]), yesNo(allItems)});
}

// The save's name and its folder, one line each, and what it holds now:
// its values, or why it has none.
std::string aboutTheSave(const system::FileName &saveFile, const FileState &save)
{
    // TRANSLATORS: Above a list: the save's file name (%1); the folder
    // that holds it follows on the next line.
    std::string text = format(translate("Save: %1"), {displayName(saveFile.lastPart())});
    text += '\n';
    // TRANSLATORS: Above a list: the folder that holds the save (%1).
    text += format(translate("Folder: %1"), {displayName(saveFile.parent())});
    text += '\n';
    switch (save.status) {
    case FileState::Status::Missing:
        // TRANSLATORS: Above a list of copies: no file has the save's name
        // any more (the game or the player deleted or renamed it).
        text += translate("The save is missing now.");
        return text;
    case FileState::Status::Unreadable:
        // TRANSLATORS: Above a list of copies: the save could not be read;
        // the system's reason follows on the next line.
        text += translate("The save cannot be read now:");
        text += '\n';
        text += sentence(save.reason);
        return text;
    case FileState::Status::Read:
        break;
    }
    if (!save.hasValues) {
        // TRANSLATORS: Above a list of copies: the save ends before the
        // values (the game cut it short). %1 is its length in bytes, any
        // number from 0 up: word it so that it reads right for every number.
        text += format(translate("The save is cut short now: it is %1 bytes long."),
                       {numberToText(save.contents.size())});
        return text;
    }
    // TRANSLATORS: Above a list of copies: %1 is the save's values as they
    // are now (the sentence "Health %1 (left) and ...").
    text += format(translate("Now: %1"), {valuesSentence(save.values, save.allItems)});
    return text;
}

// Why a copy has no values, or that it holds what the save holds now.
std::string_view copyNote(const SaveCopy &copy)
{
    if (copy.state.status != FileState::Status::Read) {
        // TRANSLATORS: In the list of copies: this copy could not be read
        // (or no longer exists), so its values are not shown.
        return translate("Cannot be read");
    }
    if (!copy.state.hasValues) {
        // TRANSLATORS: In the list of copies: this copy ends before the
        // values. %1 is its length in bytes, any number from 0 up.
        return translate("Cut short: %1 bytes");
    }
    if (copy.sameAsSave) {
        // TRANSLATORS: In the list of copies: this copy holds exactly what
        // the save holds now. Keep it short.
        return translate("Same as now");
    }
    return {};
}

// When each row's copy was made, as the user's clock writes it: to the
// minute, and to the second where two rows would read alike (two copies
// made in the same minute differ in nothing else but their numbers).
std::vector<std::string> madeTexts(const std::vector<system::LocalTime> &times)
{
    std::vector<std::string> texts(times.size());
    for (std::size_t i = 0; i < times.size(); ++i)
        texts[i] = system::userDateTime(times[i]);
    // Each row that reads as a later one does, and those, to the second. A
    // save keeps a few copies (kBackupsKept), and few saves have copies.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        bool alike = false;
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            if (texts[j] == texts[i]) {
                texts[j] = system::userDateTime(times[j], system::TimePrecision::Seconds);
                alike = true;
            }
        }
        if (alike)
            texts[i] = system::userDateTime(times[i], system::TimePrecision::Seconds);
    }
    return texts;
}

// When each of the copies was made, as their list shows it.
std::vector<std::string> copiesMade(const SaveCopies &copies)
{
    std::vector<system::LocalTime> times(copies.copies.size());
    for (std::size_t i = 0; i < times.size(); ++i)
        times[i] = copies.copies[i].made;
    return madeTexts(times);
}

ChoiceList::Row copyRow(const SaveCopy &copy, const std::string &made)
{
    ChoiceList::Row row;
    if (copy.numbered) {
        row.cells.push_back(numberToText(copy.number));
        // TRANSLATORS: How a screen reader reads a copy in the list: %1 is
        // its number, %2 the date and time it was made. Its values follow.
        row.spoken = format(translate("Copy %1, made %2."), {row.cells.back(), made});
    } else {
        // TRANSLATORS: In the list of copies, in place of a copy's number:
        // the copy was made by the editor's first version (1.00), which
        // did not number its copies. Keep it short.
        row.cells.emplace_back(translate("earlier version"));
        // TRANSLATORS: How a screen reader reads a copy made by the
        // editor's first version, which has no number; %1 is the date and
        // time it was made. Its values follow.
        row.spoken = format(translate("Copy made %1 by an earlier version."), {made});
    }
    row.cells.push_back(made);
    if (hasValues(copy.state)) {
        for (const std::uint8_t value : copy.state.values)
            row.cells.push_back(byteToText(value));
        row.cells.push_back(yesNo(copy.state.allItems));
        row.spoken += ' ';
        row.spoken += valuesSentence(copy.state.values, copy.state.allItems);
    } else {
        row.cells.resize(row.cells.size() + copy.state.values.size() + 1);
    }
    row.cells.push_back(format(copyNote(copy), {numberToText(copy.state.contents.size())}));
    if (!row.cells.back().empty()) {
        row.spoken += ' ';
        row.spoken += sentence(row.cells.back());
    }
    return row;
}

// A list with its columns and buttons; the rows and the heading are the
// caller's.
ChoiceList newList(std::string_view name, std::span<const std::string_view> columns,
                   std::span<const bool> numeric, std::string_view accept)
{
    ChoiceList list;
    list.name = name;
    list.title = title();
    for (const std::string_view column : columns)
        list.columns.emplace_back(translate(column));
    list.numeric.assign(numeric.begin(), numeric.end());
    list.emptyText = noCopiesText();
    list.acceptCaption = translate(accept);
    // TRANSLATORS: The button that closes a list without doing anything:
    // the system's own word for Cancel.
    list.cancelCaption = translate("Cancel");
    return list;
}

constexpr std::string_view kCopyColumns[] = {
    // TRANSLATORS: The list of copies' columns. Keep them short: a
    // copy's number,
    marked("Copy"),
    // TRANSLATORS: the date and time the copy was made,
    marked("Made"),
    // TRANSLATORS: its four values: health, left (as the window's
    // "Health:" and its left box),
    marked("Health (left)"),
    // TRANSLATORS: health, right,
    marked("Health (right)"),
    // TRANSLATORS: items left (as the window's "Item Left:"),
    marked("Items"),
    // TRANSLATORS: armor hits left (as the window's "Armor hits
    // left:"),
    marked("Armor"),
    // TRANSLATORS: whether its item block is full (as the window's
    // "Have All Items"), Yes or No,
    marked("All items"),
    // TRANSLATORS: and a note: "Same as now", "Cut short: %1 bytes",
    // "Cannot be read".
    marked("Note"),
};
constexpr bool kCopyNumeric[] = {true, false, true, true, true, true, false, false};

constexpr std::string_view kSaveColumns[] = {
    // TRANSLATORS: The list of saves' columns: the save's file name,
    marked("Save"),
    // TRANSLATORS: the folder that holds it,
    marked("Folder"),
    // TRANSLATORS: how many copies of it the editor keeps,
    marked("Copies"),
    // TRANSLATORS: and when the newest of them was made.
    marked("Newest copy"),
};
constexpr bool kSaveNumeric[] = {false, false, true, false};

}  // namespace

bool hasValues(const FileState &save)
{
    return save.status == FileState::Status::Read && save.hasValues;
}

ChoiceList copiesList(const SaveCopies &copies)
{
    // TRANSLATORS: The button that puts the chosen copy in the save's
    // place. "&" comes before its access key.
    ChoiceList list = newList("frmRestore", kCopyColumns, kCopyNumeric, marked("&Restore"));
    list.heading = aboutTheSave(copies.saveFile, copies.save);
    const std::vector<std::string> made = copiesMade(copies);
    for (std::size_t i = 0; i < copies.copies.size(); ++i)
        list.rows.push_back(copyRow(copies.copies[i], made[i]));
    return list;
}

ChoiceList savesList(const std::vector<BackedUpSave> &saves, const SaveCopies *unusable,
                     std::size_t initialRow)
{
    // TRANSLATORS: The button that shows the chosen save's copies. "&"
    // comes before its access key.
    ChoiceList list = newList("frmRestoreSave", kSaveColumns, kSaveNumeric, marked("&Show Copies"));
    if (unusable) {
        list.heading = aboutTheSave(unusable->saveFile, unusable->save);
        list.heading += "\n\n";
    }
    // TRANSLATORS: Above the list of saves that have earlier copies.
    list.heading += translate("Choose a save to see its copies.");
    std::vector<system::LocalTime> times(saves.size());
    for (std::size_t i = 0; i < times.size(); ++i)
        times[i] = saves[i].newest;
    const std::vector<std::string> newest = madeTexts(times);
    for (std::size_t i = 0; i < saves.size(); ++i) {
        const BackedUpSave &save = saves[i];
        ChoiceList::Row &row = list.rows.emplace_back();
        row.cells = {displayName(save.saveFile.lastPart()), displayName(save.saveFile.parent()),
                     numberToText(save.copies), newest[i]};
        // TRANSLATORS: How a screen reader reads a save in the list: its
        // file name (%1), its folder (%2), how many copies it has (%3, any
        // number from 1 up) and when the newest was made (%4).
        row.spoken = format(translate("%1 in the folder %2. Copies: %3, the newest made %4."),
                            {row.cells[0], row.cells[1], row.cells[2], row.cells[3]});
    }
    list.initialRow = initialRow < saves.size() ? initialRow : 0;
    return list;
}

std::string noCopiesText()
{
    // TRANSLATORS: Shown when there are no earlier copies to put back, of
    // any save or of the one chosen.
    return std::string(translate("There are no earlier copies yet. The editor keeps a copy of a "
                                 "save each time before it saves it."));
}

std::string restoredText(const SaveCopies &copies, std::size_t chosen,
                         const gamefile::RestoreResult &result)
{
    const SaveCopy &copy = copies.copies.at(chosen);
    const std::string made = copiesMade(copies)[chosen];
    std::string text;
    if (copy.numbered) {
        // TRANSLATORS: After an earlier copy was put in the save's place:
        // %1 is the copy's number, %2 when it was made, and %3, on a line
        // of its own, the save's name.
        text = format(translate("Copy %1, made %2, is now the save:\n%3"),
                      {numberToText(copy.number), made, displayName(result.fileName)});
    } else {
        // TRANSLATORS: The same for a copy made by the editor's first
        // version, which has no number: %1 is when it was made, and %2, on
        // a line of its own, the save's name.
        text = format(translate("The copy made %1 by an earlier version is now the save:\n%2"),
                      {made, displayName(result.fileName)});
    }
    if (result.backupPath.empty())
        return text;
    std::string menu = withoutAccessKey(translate(kMenus[0].caption));
    menu += " \u2192 ";
    menu += withoutAccessKey(restoreEntry());
    const std::string_view kept =
        // TRANSLATORS: After an earlier copy was put in the save's place:
        // the save as it was is kept as a copy too. %2 is the menu entry
        // that lists the copies ("File → Restore Earlier Copy…", in your
        // words), %1, on a line of its own, the name of the copy.
        translate("The save as it was is kept as a copy, which \u201c%2\u201d can put back:\n%1");
    text += "\n\n";
    text += format(kept, {displayName(result.backupPath.lastPart()), menu});
    return text;
}

std::string withoutAccessKey(std::string_view caption)
{
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            out += caption[i];
            continue;
        }
        // "(&F)" after the words goes whole; "&&" is an "&".
        if (i > 0 && caption[i - 1] == '(' && i + 2 < caption.size() && caption[i + 1] != '&'
            && caption[i + 2] == ')') {
            out.pop_back();
            i += 2;
            while (!out.empty() && out.back() == ' ')
                out.pop_back();
            continue;
        }
        if (i + 1 < caption.size() && caption[i + 1] == '&')
            out += caption[++i];
    }
    return out;
}

}  // namespace kestrane::ui
