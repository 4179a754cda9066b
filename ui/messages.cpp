#include "messages.h"

#include "formtexts.h"

#include <cstdint>
#include <string_view>

namespace kestrane::ui {

using gamefile::Failure;
using gamefile::Operation;

namespace {

// The system's reason as a sentence: Windows ends its own texts in a full
// stop and a line break, POSIX ends them in nothing.
std::string sentence(std::string_view reason)
{
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r'
                               || reason.back() == ' ' || reason.back() == '\t'))
        reason.remove_suffix(1);
    std::string out(reason);
    if (out.empty() || out.back() != '.')
        out += '.';
    return out;
}

std::string problem(const Failure &failure)
{
    switch (failure.kind) {
    case Failure::Kind::FileUnusable:
        if (failure.protectedFolder) {
            return sentence(failure.reason)
                + "\nWindows protects the game's folder: only programs run as administrator "
                  "may change files in it. To edit this save, do one of these:\n"
                  "\u2022 save once in the game: Windows then keeps the game's saves in a "
                  "folder of your own, and the editor opens that copy;\n"
                  "\u2022 move the game to a folder outside Program Files;\n"
                  "\u2022 right-click the editor and choose Run as administrator.";
        }
        return sentence(failure.reason);
    case Failure::Kind::PartlyWritten:
        return sentence(failure.reason);
    case Failure::Kind::TooShort:
        return "It is " + std::to_string(failure.fileSize)
            + " bytes long, but a save file has at least "
            + std::to_string(gamefile::kMinimumFileSize) + " bytes.";
    case Failure::Kind::ValueOutOfRange:
        return std::string(fieldName(failure.field))
            + " takes a whole number from 0 to 255, and \u201c" + failure.text
            + "\u201d is not one.";
    case Failure::Kind::BackupFailed:
        if (failure.backupPath.empty())  // no folder to make it in
            return "No backup copy of it could be made:\n" + sentence(failure.reason);
        return "No backup copy of it could be made in the folder "
            + displayName(failure.backupPath) + ":\n" + sentence(failure.reason);
    }
    return {};
}

std::string consequence(const Failure &failure)
{
    if (failure.operation == Operation::Load)
        return "Nothing was loaded.";
    if (failure.kind != Failure::Kind::PartlyWritten)
        return "The file was not changed.";
    if (failure.backupPath.empty()) {
        return "The file may be partly written. No backup copy was made, because "
               "files over 16 MiB are saved without one.";
    }
    return "The file may be partly written. Restore it from the copy made "
           "just before this save:\n" + displayName(failure.backupPath);
}

}  // namespace

std::string failureMessage(const Failure &failure)
{
    const std::string heading = failure.operation == Operation::Load
        ? "Cannot read file " + displayName(failure.fileName) + ":"
        : "Cannot write file " + displayName(failure.fileName) + ":";
    return heading + "\n" + problem(failure) + "\n\n" + consequence(failure);
}

std::string changedOnDiskQuestion(const std::filesystem::path &fileName)
{
    return "The file " + displayName(fileName)
        + " changed on disk since it was opened or last saved: the game or another "
          "program wrote to it.\n\n"
          "Save the values shown here over it?\n"
          "No leaves the file as it is now.";
}

}  // namespace kestrane::ui
