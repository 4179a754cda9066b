// Moves the four values between a save file and the editor window.
#pragma once

#include "editorform.h"

#include <filesystem>

namespace kestrane::gamefile {

enum class Outcome {
    Skipped,  // no file name: nothing was done at all
    Done,
    Failed,   // reported through EditorForm::reportFailure; nothing changed
};

class Process {
public:
    explicit Process(EditorForm &form) : m_form(form) {}

    // Reads the four field bytes and, once all four are read, shows them as
    // decimal text in their boxes. The file is opened for reading only.
    Outcome LoadFile(const std::filesystem::path &fileName);

    // Checks the four boxes, then writes their bytes in place and, when the
    // check box is ticked, the item block; then flushes the file to disk.
    // The file is opened for reading and writing, never created, and keeps
    // its length. If any box fails or the file cannot be used, no byte of
    // the file changes.
    Outcome SaveFile(const std::filesystem::path &fileName);

private:
    Outcome fail(const Failure &failure);

    EditorForm &m_form;
};

}  // namespace kestrane::gamefile
