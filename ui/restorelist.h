// What "Restore Earlier Copy…" shows: the copies of a save and the saves
// that have copies, as lists for the window to show (choicelist.h), and
// what the user is told around them. Worded once for all front ends, in the
// user's language (translation.h).
#pragma once

#include "choicelist.h"
#include "gamefile/restore.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kestrane::ui {

// The copies of one save, newest first, and above them the save as it is
// now: its name and folder, and its values, or why it has none. Each row:
// the copy's number, when it was made, its four values and whether its
// item block is full, and a note: the copy that holds what the save holds
// now, or why the copy has no values. The object name is "frmRestore".
ChoiceList copiesList(const gamefile::SaveCopies &copies);

// The saves that have copies, by name and folder, with how many copies each
// has and when the newest was made. `unusable`, when there is one, is the
// save open in the editor, which cannot be read (missing, cut short or
// unreadable): it is named above the list with what became of it.
// `initialRow` is the row chosen first. The object name is "frmRestoreSave".
ChoiceList savesList(const std::vector<gamefile::BackedUpSave> &saves,
                     const gamefile::SaveCopies *unusable, std::size_t initialRow);

// Whether a save as it is now has values that a list of its copies can be
// compared with: it could be read and reaches every value.
bool hasValues(const gamefile::FileState &save);

// The information that no save has copies yet.
std::string noCopiesText();

// The information after the copy copies.copies[chosen] went back in the
// save's place: which copy the save is now, made when copiesList said, and
// the copy the save as it was is kept in.
std::string restoredText(const gamefile::SaveCopies &copies, std::size_t chosen,
                         const gamefile::RestoreResult &result);

// A menu entry's caption without its access key: "Restore Earlier Copy…"
// of "&Restore Earlier Copy…", "ファイル" of "ファイル(&F)".
std::string withoutAccessKey(std::string_view caption);

}  // namespace kestrane::ui
