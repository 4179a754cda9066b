// Moves the four values between a save file and the editor window.
#pragma once

#include "editorform.h"
#include "rawfile.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

namespace kestrane::gamefile {

enum class Outcome {
    Skipped,  // no file name: nothing was done at all
    Done,
    Failed,   // reported through EditorForm::reportFailure
};

// Where the procedures keep their backup copies and how they reach files.
// The program leaves both empty: copies go to the user's own backup folder
// and files are used as opened. Tests and measurements keep the copies in a
// folder of their own, and tests put a file in front of the real one to
// make its calls fail.
struct Storage {
    std::filesystem::path backupFolder{};  // empty: defaultBackupFolder()
    FileWrapper wrapFile{};                // empty: none
};

class Process {
public:
    explicit Process(EditorForm &form, Storage storage = {})
        : m_form(form), m_storage(std::move(storage))
    {
    }

    // Reads the four field bytes and, once all four are read, shows them as
    // decimal text in their boxes. The file is opened for reading only.
    Outcome LoadFile(const std::filesystem::path &fileName);

    // Checks the four boxes, copies the whole file into the backup folder
    // (files up to kBackupSizeLimit), then writes the boxes' bytes in place
    // and, when the check box is ticked, the item block; then flushes the
    // file to disk. The file is opened for reading and writing, never
    // created, and keeps its length. If a box fails, the file cannot be
    // used or no copy can be made, no byte of the file changes. If a write
    // or the flush fails, the bytes that were there are put back; only if
    // that fails too is the file left partly written (Failure::PartlyWritten).
    Outcome SaveFile(const std::filesystem::path &fileName);

private:
    Outcome fail(const Failure &failure);
    std::optional<Failure> openSaveFile(std::unique_ptr<OpenFile> &file,
                                        const std::filesystem::path &fileName,
                                        Operation operation) const;
    std::optional<Failure> readFields(const std::filesystem::path &fileName,
                                      std::array<std::uint8_t, kFieldMap.size()> &values) const;
    std::optional<Failure> writeFields(const std::filesystem::path &fileName,
                                       const std::array<std::uint8_t, kFieldMap.size()> &values,
                                       bool withItems) const;

    EditorForm &m_form;
    Storage m_storage;
};

}  // namespace kestrane::gamefile
