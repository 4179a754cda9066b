#include "editorsession.h"

#include "gamefile/restore.h"
#include "messages.h"
#include "restorelist.h"
#include "system/virtualstore.h"
#include "valuetext.h"

#include <cstddef>
#include <cstdint>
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

}  // namespace

EditorSession::EditorSession(EditorWindow &window, gamefile::Storage storage)
    : m_window(window), m_storage(std::move(storage))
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
        restoreCopy();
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
bool EditorSession::openFile(const system::FileName &fileName)
{
    if (fileName.empty())
        return false;
    gamefile::LoadResult loaded;
    {
        const BusyCursor busy(m_window);
        loaded = gamefile::loadValues(fileName, m_storage);
    }
    if (loaded.failure) {
        report(*loaded.failure);
        return false;
    }
    for (std::size_t i = 0; i < kFieldMap.size(); ++i)
        m_window.setFieldText(kFieldMap[i].field, byteToText(loaded.values[i]));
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
        openFile(*fileName);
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
    for (;;) {
        SaveResult result;
        {
            const BusyCursor busy(m_window);
            result = gamefile::saveValues(fileName, request, m_storage);
        }
        switch (result.status) {
        case SaveResult::Status::Failed:
            report(*result.failure);
            return;
        case SaveResult::Status::ChangedOnDisk:
            if (!confirmOverwrite(result.fileName))
                return;
            request.expected = result.bytes;
            break;
        case SaveResult::Status::Done:
            if (m_file && m_file->fileName == fileName)
                m_file->bytes = result.bytes;
            return;
        }
    }
}

// With a save open that can still be read, its copies are listed; else
// (no save open, or the open one missing, cut short or unreadable) the
// saves that have copies come first, the open one chosen, and then the
// copies of the one the user takes. The copy chosen goes back in the save's
// place only while the save still holds what the list showed; when it
// changed, the user is asked first, as before a save. Afterwards the boxes
// show the values restored, and the save restored is the one Save writes:
// it holds what Save expects to find. The check box keeps its choice, which
// is for the next save.
void EditorSession::restoreCopy()
{
    system::FileName saveFile;  // by the name it was given
    gamefile::SaveCopies copies;
    std::optional<gamefile::SaveCopies> unusable;
    if (m_file) {
        {
            const BusyCursor busy(m_window);
            copies = gamefile::listSaveCopies(m_file->fileName, m_storage);
        }
        if (hasValues(copies.save))
            saveFile = m_file->fileName;
        else
            unusable = std::move(copies);
    }
    if (saveFile.empty()) {
        std::vector<gamefile::BackedUpSave> saves;
        {
            const BusyCursor busy(m_window);
            saves = gamefile::listBackedUpSaves(m_storage);
        }
        if (saves.empty()) {
            m_window.showMessage(
                {MessageIcon::Information, std::string(kWindowCaption), noCopiesText()});
            return;
        }
        std::size_t initialRow = 0;
        for (std::size_t i = 0; unusable && i < saves.size(); ++i) {
            if (saves[i].saveFile == unusable->saveFile) {
                initialRow = i;
                break;
            }
        }
        const std::optional<std::size_t> chosen = m_window.chooseFromList(
            savesList(saves, unusable ? &*unusable : nullptr, initialRow));
        if (!chosen || *chosen >= saves.size())
            return;
        saveFile = unusable && saves[*chosen].saveFile == unusable->saveFile
            ? m_file->fileName
            : saves[*chosen].saveFile;
        const BusyCursor busy(m_window);
        copies = gamefile::listSaveCopies(saveFile, m_storage);
    }

    const std::optional<std::size_t> chosen = m_window.chooseFromList(copiesList(copies));
    if (!chosen || *chosen >= copies.copies.size())
        return;
    const gamefile::SaveCopy &copy = copies.copies[*chosen];
    gamefile::RestoreRequest request{.copy = copy.file, .expected = copies.save};
    for (;;) {
        gamefile::RestoreResult result;
        {
            const BusyCursor busy(m_window);
            result = gamefile::restoreCopy(saveFile, request, m_storage);
        }
        switch (result.status) {
        case gamefile::RestoreResult::Status::Failed:
            if (result.failure)
                report(*result.failure);
            return;
        case gamefile::RestoreResult::Status::ChangedOnDisk:
            if (!m_window.askYesNo({MessageIcon::Warning, std::string(kWindowCaption),
                                    changedBeforeRestoreQuestion(result.fileName)}))
                return;
            request.expected = std::move(result.found);
            break;
        case gamefile::RestoreResult::Status::Done:
            for (std::size_t i = 0; i < kFieldMap.size(); ++i)
                m_window.setFieldText(kFieldMap[i].field, byteToText(result.values[i]));
            m_file = EditedFile{saveFile, result.bytes};
            m_window.showMessage({MessageIcon::Information, std::string(kWindowCaption),
                                  restoredText(copies, *chosen, result)});
            return;
        }
    }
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

bool EditorSession::confirmOverwrite(const system::FileName &fileName)
{
    return m_window.askYesNo(
        {MessageIcon::Warning, std::string(kWindowCaption), changedOnDiskQuestion(fileName)});
}

}  // namespace kestrane::ui
