// What the load and save procedures need of the editor window. The window
// implements this; the procedures know nothing else about it, so they run
// and are tested without a display.
#pragma once

#include "fieldmap.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace kestrane::gamefile {

enum class Operation { Load, Save };

// Why a load or save did not happen. For every kind but PartlyWritten,
// nothing was changed: not the boxes on a load, not a byte of the file on a
// save.
struct Failure {
    enum class Kind {
        FileUnusable,     // the file could not be opened, read or written: see reason
        TooShort,         // shorter than kMinimumFileSize: see fileSize
        ValueOutOfRange,  // a box's text does not round to 0..255: see field, text
        BackupFailed,     // no backup copy could be made: see backupPath (the
                          // folder) and reason; the save did not start
        PartlyWritten,    // a write or flush failed and the bytes that were
                          // there could not be put back: see reason, and
                          // backupPath (the copy to restore from; empty if the
                          // file was too large to copy)
    };

    Kind kind;
    Operation operation;
    std::filesystem::path fileName{};
    std::string reason{};        // the system's reason (UTF-8), where there is one
    std::error_code error{};     // the code behind the reason
    std::uint64_t fileSize = 0;  // for TooShort
    Field field = Field::HPL;    // for ValueOutOfRange
    std::string text{};          // for ValueOutOfRange
    std::filesystem::path backupPath{};  // for BackupFailed and PartlyWritten
    // For FileUnusable on a save: Windows refused to let the file be
    // changed in a folder it protects (Program Files and the like).
    bool protectedFolder = false;
};

class EditorForm {
public:
    // The text of a field's box (UTF-8), and setting it.
    virtual std::string fieldText(Field field) const = 0;
    virtual void setFieldText(Field field, const std::string &text) = 0;

    // The "Have All Items" check box.
    virtual CheckValue itemsValue() const = 0;

    // The wait cursor, shown while a file is in use.
    virtual void setBusy(bool busy) = 0;

    // Tells the user, once the file is closed and the wait cursor gone.
    virtual void reportFailure(const Failure &failure) = 0;

    // Asks whether to save over bytes that changed on disk since the file
    // was loaded or last saved: true writes the values shown, false writes
    // nothing. Asked with the file closed and the wait cursor gone.
    virtual bool confirmOverwrite(const std::filesystem::path &fileName) = 0;

protected:
    EditorForm() = default;
    ~EditorForm() = default;
    EditorForm(const EditorForm &) = default;
    EditorForm &operator=(const EditorForm &) = default;
};

}  // namespace kestrane::gamefile
