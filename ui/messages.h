// The warnings a user reads when a load, a save or the putting back of an
// earlier copy does not happen, worded once for all front ends, in the
// user's language (translation.h).
#pragma once

#include "gamefile/failure.h"
#include "gamefile/restore.h"
#include "system/filename.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrane::ui {

// A file name as the user reads it (UTF-8), in the system's own form: on
// Windows with backslashes and without a "\\?\" prefix. Characters that
// cannot be shown become U+FFFD; everything else stays exactly as it is.
using system::displayName;

// The whole warning, in plain text (UTF-8), lines separated by "\n": which
// file, what went wrong, and what became of the file or the boxes. A copy
// that could not be put back is named itself (Failure::Kind::CopyUnusable).
std::string failureMessage(const gamefile::Failure &failure);

// A value typed into a box that no field can take (textToByte): refused
// before the file is used, so nothing of it changed.
struct RefusedValue {
    system::FileName fileName;  // the save it was to go into
    gamefile::Field field = gamefile::Field::HPL;
    std::string text{};  // as it was typed (UTF-8)
};

// The warning for it, worded as a save's that changed nothing.
std::string refusedValueMessage(const RefusedValue &refused);

// The question before a save writes over values that changed on disk since
// the file was loaded or last saved (UTF-8, lines separated by "\n").
std::string changedOnDiskQuestion(const system::FileName &fileName);

// The question before an earlier copy goes in a save's place, when the save
// changed on disk since its copies were listed.
std::string changedBeforeRestoreQuestion(const system::FileName &fileName);

// The question before an earlier copy goes in a save's place while the
// boxes show values that were typed but not saved.
std::string typedBeforeRestoreQuestion(const system::FileName &fileName);

// The question before an earlier copy goes in the place of a save too
// large to keep a copy of (gamefile::kBackupSizeLimit): `size` bytes long.
std::string tooLargeToCopyQuestion(const system::FileName &fileName, std::uint64_t size);

// The warning when the backups folder cannot be read: the copies cannot be
// listed, and none was put back.
std::string unreadableFolderMessage(const gamefile::FolderFailure &failure);

// A text as a sentence: the system's reasons end in nothing on POSIX
// systems and in a full stop and a line break on Windows; this ends them in
// the user's language's full stop, once.
std::string sentence(std::string_view text);

// The About box's text: who did what, one line each.
std::string aboutText();

}  // namespace kestrane::ui
