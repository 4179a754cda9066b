#include "editorsession.h"

#include "gamefile/checkedwrite.h"
#include "gamefile/restore.h"
#include "messages.h"
#include "restorelist.h"
#include "system/virtualstore.h"
#include "valuetext.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrane::ui {

using gamefile::Failure;
using gamefile::kFieldMap;
using gamefile::SaveResult;

namespace {

// Shows the wait cursor for as long as it lives.
class BusyCursor {
public:
    explicit BusyCursor(EditorWindow &window) : m_window(window) { m_window.setBusy(true); }
    ~BusyCursor() { m_window.setBusy(false); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    EditorWindow &m_window;
};

// Makes a write, and makes it again for as long as it stops at something
// the user must agree to and the user agrees: `question` gives the
// question for a result that asks one, after it set the request up to go
// ahead, and nothing for a result that is final. The file is closed and the
// wait cursor gone while the user reads the question; should the file
// change yet again meanwhile, the question comes again. Nothing once the
// user says No.
template <typename Result>
std::optional<Result> writeAsking(
    EditorWindow &window, const std::function<Result()> &write,
    const std::function<std::optional<std::string>(Result &)> &question)
{
    for (;;) {
        Result result;
        {
            const BusyCursor busy(window);
            result = write();
        }
        const std::optional<std::string> asked = question(result);
        if (!asked)
            return result;
        if (!window.askYesNo({MessageIcon::Warning, std::string(kWindowCaption), *asked}))
            return std::nullopt;
    }
}

}  // namespace

EditorSession::EditorSession(EditorWindow &window, gamefile::FileAccess access)
    : m_window(window), m_access(std::move(access))
{
}

void EditorSession::run(Command command)
{
    switch (command) {
    case Command::Open:
        openChosenFile();
        break;
    case Command::Save:
        save();
        break;
    case Command::Restore:
        restoreEarlierCopy();
        break;
    case Command::Exit:
        m_window.close();
        break;
    case Command::About:
        showAbout();
        break;
    case Command::Help:  // there to be seen; does nothing
    case Command::None:
        break;
    }
}

// The boxes show the values as decimal text; the file is closed and the
// wait cursor gone before a refusal is shown.
bool EditorSession::loadFile(const system::FileName &fileName)
{
    if (fileName.empty())
        return false;
    gamefile::LoadResult loaded;
    {
        const BusyCursor busy(m_window);
        loaded = gamefile::loadValues(fileName, m_access);
    }
    if (loaded.failure) {
        report(*loaded.failure);
        return false;
    }
    showValues(loaded.values);
    m_file = EditedFile{fileName, loaded.bytes};
    return true;
}

system::FileName EditorSession::currentFile() const
{
    return m_file ? m_file->fileName : system::FileName();
}

// Cancel leaves everything as it was: the boxes keep their edits and Save
// keeps writing the file that loaded last.
void EditorSession::openChosenFile()
{
    if (const std::optional<system::FileName> fileName = m_window.chooseFileToOpen())
        loadFile(*fileName);
}

// Writes the boxes into the file that loaded last; before any did, nothing.
// When the file no longer holds what the last load or save left in it, the
// user is asked first, with the file closed, and No writes nothing. Should
// the file change yet again while the user reads the question, the question
// comes again.
void EditorSession::save()
{
    if (!m_file)
        return;
    const system::FileName fileName = m_file->fileName;
    const std::optional<gamefile::FieldValues> values = valuesShown(fileName);
    if (!values)
        return;
    gamefile::SaveRequest request{.values = *values,
                                  .items = m_window.itemsValue(),
                                  .expected = m_file->bytes};
    const std::optional<SaveResult> result = writeAsking<SaveResult>(
        m_window, [&] { return gamefile::saveValues(fileName, request, m_access); },
        [&request](SaveResult &result) -> std::optional<std::string> {
            if (result.status != SaveResult::Status::ChangedOnDisk)
                return std::nullopt;
            request.expected = result.bytes;
            return changedOnDiskQuestion(result.fileName);
        });
    if (!result)
        return;
    if (result->status == SaveResult::Status::Failed)
        report(*result->failure);
    else if (m_file && m_file->fileName == fileName)
        m_file->bytes = result->bytes;
}

// The copies to choose from: with a save open, its own, whatever became of
// it; else, or when it has none and cannot be read (missing, cut short or
// unreadable), the saves that have copies come first, the open one chosen,
// and then the copies of the one the user takes. The copy chosen goes back
// in the save's place only while the save still holds what the list
// showed; when it changed, the user is asked first, as before a save, and
// so for a save too large to keep a copy of. Afterwards the boxes show the
// values restored, and the save restored is the one Save writes: it holds
// what Save expects to find. The check box keeps its choice, which is for
// the next save.
void EditorSession::restoreEarlierCopy()
{
    if (!mayReplaceTyped())
        return;
    system::FileName saveFile;  // by the name it was given
    gamefile::SaveCopies copies;
    if (!chooseSaveToRestore(saveFile, copies))
        return;
    const std::optional<std::size_t> chosen = m_window.chooseFromList(copiesList(copies));
    if (!chosen || *chosen >= copies.copies.size())
        return;
    const gamefile::SaveCopy &copy = copies.copies[*chosen];
    gamefile::RestoreRequest request{.copy = copy.file, .expected = copies.save};
    using Status = gamefile::RestoreResult::Status;
    const std::optional<gamefile::RestoreResult> result = writeAsking<gamefile::RestoreResult>(
        m_window, [&] { return gamefile::putCopyBack(saveFile, request, m_access); },
        [&request](gamefile::RestoreResult &result) -> std::optional<std::string> {
            if (result.status == Status::ChangedOnDisk) {
                request.expected = std::move(result.found);
                return changedBeforeRestoreQuestion(result.fileName);
            }
            if (result.status == Status::TooLargeToCopy) {
                request.withoutCopy = true;
                return tooLargeToCopyQuestion(result.fileName, result.found.size);
            }
            return std::nullopt;
        });
    if (!result)
        return;
    if (result->status == Status::Failed) {
        report(*result->failure);
        return;
    }
    showValues(result->values);
    m_file = EditedFile{saveFile, result->bytes};
    m_window.showMessage(
        {MessageIcon::Information, std::string(kWindowCaption),
         restoredText(copies, *chosen, *result)});
}

// Typed values that were not saved are lost when a copy goes back: the
// user is asked first, and No keeps the boxes and the save as they are.
bool EditorSession::mayReplaceTyped()
{
    if (!m_file)
        return true;
    const gamefile::FieldValues saved = gamefile::valuesOf(m_file->bytes);
    bool typed = false;
    for (std::size_t i = 0; i < kFieldMap.size(); ++i)
        typed = typed || textToByte(m_window.fieldText(kFieldMap[i].field)) != saved[i];
    return !typed
        || m_window.askYesNo({MessageIcon::Warning, std::string(kWindowCaption),
                              typedBeforeRestoreQuestion(m_file->fileName)});
}

// The save whose copies are listed, and those copies; false when there is
// nothing to choose from, once the user was told why, or when the user
// took no save.
bool EditorSession::chooseSaveToRestore(system::FileName &saveFile, gamefile::SaveCopies &copies)
{
    std::optional<gamefile::SaveCopies> unusable;
    if (m_file) {
        {
            const BusyCursor busy(m_window);
            copies = gamefile::listSaveCopies(m_file->fileName, m_access);
        }
        if (copies.folderFailure) {
            reportFolder(*copies.folderFailure);
            return false;
        }
        if (hasValues(copies.save) || !copies.copies.empty()) {
            saveFile = m_file->fileName;
            return true;
        }
        unusable = std::move(copies);
    }
    gamefile::BackedUpSaves saves;
    {
        const BusyCursor busy(m_window);
        saves = gamefile::listBackedUpSaves(m_access);
    }
    if (saves.folderFailure) {
        reportFolder(*saves.folderFailure);
        return false;
    }
    if (saves.saves.empty()) {
        m_window.showMessage(
            {MessageIcon::Information, std::string(kWindowCaption), noCopiesText()});
        return false;
    }
    std::size_t initialRow = 0;
    for (std::size_t i = 0; unusable && i < saves.saves.size(); ++i) {
        if (saves.saves[i].saveFile == unusable->saveFile) {
            initialRow = i;
            break;
        }
    }
    const std::optional<std::size_t> chosen = m_window.chooseFromList(
        savesList(saves.saves, unusable ? &*unusable : nullptr, initialRow));
    if (!chosen || *chosen >= saves.saves.size())
        return false;
    saveFile = unusable && saves.saves[*chosen].saveFile == unusable->saveFile
        ? m_file->fileName
        : saves.saves[*chosen].saveFile;
    {
        const BusyCursor busy(m_window);
        copies = gamefile::listSaveCopies(saveFile, m_access);
    }
    if (copies.folderFailure) {
        reportFolder(*copies.folderFailure);
        return false;
    }
    return true;
}

void EditorSession::showAbout()
{
    m_window.showMessage(
        {MessageIcon::Information, std::string(translate(kAboutTitle)), aboutText()});
}

// Checked before the file is touched: a box that fails stops the save
// before a single field is written.
std::optional<gamefile::FieldValues> EditorSession::valuesShown(const system::FileName &fileName)
{
    gamefile::FieldValues values{};
    for (std::size_t i = 0; i < kFieldMap.size(); ++i) {
        const gamefile::Field field = kFieldMap[i].field;
        std::string text = m_window.fieldText(field);
        const std::optional<std::uint8_t> value = textToByte(text);
        if (!value) {
            // The warning, named as every other warning of a save names the
            // file (the game's own copy, where it has one); then the box
            // takes the focus with its text selected, for typing over.
            m_window.showMessage({MessageIcon::Warning, std::string(kWindowCaption),
                                  refusedValueMessage({.fileName = system::fileInUse(fileName),
                                                       .field = field,
                                                       .text = std::move(text)})});
            m_window.focusField(field);
            return std::nullopt;
        }
        values[i] = *value;
    }
    return values;
}

void EditorSession::report(const Failure &failure)
{
    m_window.showMessage(
        {MessageIcon::Warning, std::string(kWindowCaption), failureMessage(failure)});
}

void EditorSession::reportFolder(const gamefile::FolderFailure &failure)
{
    m_window.showMessage(
        {MessageIcon::Warning, std::string(kWindowCaption), unreadableFolderMessage(failure)});
}

void EditorSession::showValues(const gamefile::FieldValues &values)
{
    for (std::size_t i = 0; i < kFieldMap.size(); ++i)
        m_window.setFieldText(kFieldMap[i].field, byteToText(values[i]));
}

}  // namespace kestrane::ui
