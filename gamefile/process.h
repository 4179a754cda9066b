// Moves the four values between a save file and the editor window.
#pragma once

#include "editorform.h"
#include "system/rawfile.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

namespace kestrane::gamefile {

enum class Outcome {
    Skipped,   // no file name: nothing was done at all
    Done,
    Failed,    // reported through EditorForm::reportFailure
    Declined,  // the file changed on disk and the user chose not to save over it
};

// The bytes a save writes over (positions kWriteSpanFirstPosition to
// kWriteSpanLastPosition), as a load read them or a save wrote them.
using WriteSpan = std::array<std::uint8_t, kWriteSpanLength>;

// What a load or save leaves behind for the next save of the same file, to
// tell whether the file changed on disk in the meantime.
struct KeptBytes {
    std::filesystem::path fileName;
    WriteSpan bytes{};
};

// Where the procedures keep their backup copies and how they reach files.
// The program leaves both empty: copies go to the user's own backup folder
// and files are used as opened. Tests and measurements keep the copies in a
// folder of their own, and tests put a file in front of the real one to
// make its calls fail.
struct Storage {
    std::filesystem::path backupFolder{};  // empty: defaultBackupFolder()
    system::FileWrapper wrapFile{};                // empty: none
};

class Process {
public:
    explicit Process(EditorForm &form, Storage storage = {})
        : m_form(form), m_storage(std::move(storage))
    {
    }

    // Reads the bytes a save writes over, the four fields among them, in one
    // read, and then shows the fields as decimal text in their boxes. The
    // file is opened for reading only. Here and in SaveFile, a save under a
    // folder Windows protects is read and written where the game keeps its
    // own copy, when it has one (fileInUse). When `kept` is given, a load that succeeds leaves in it the bytes that
    // a save would write over.
    Outcome LoadFile(const std::filesystem::path &fileName, KeptBytes *kept = nullptr);

    // Checks the four boxes, copies the whole file into the backup folder
    // (files up to kBackupSizeLimit), then writes the boxes' bytes in place
    // and, when the check box is ticked, the item block; then flushes the
    // file to disk. The file is opened for reading and writing, never
    // created, and keeps its length. If a box fails, the file cannot be
    // used or no copy can be made, no byte of the file changes. If a write
    // or the flush fails, the bytes that were there are put back; only if
    // that fails too is the file left partly written (Failure::PartlyWritten).
    //
    // When `kept` holds bytes of this file and the file no longer holds
    // them (the game or a sync wrote to it), the user is asked first
    // (EditorForm::confirmOverwrite), and No writes nothing. A save that
    // succeeds leaves in `kept` the bytes it wrote.
    Outcome SaveFile(const std::filesystem::path &fileName, KeptBytes *kept = nullptr);

private:
    Outcome fail(const Failure &failure);

    EditorForm &m_form;
    Storage m_storage;
};

}  // namespace kestrane::gamefile
