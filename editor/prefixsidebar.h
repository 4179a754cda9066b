// The open dialog's side bar with the places a save may be in it (the Wine
// and Proton prefixes' user folders, the Steam games' own folders, the
// folders of the saves edited before: ui/openplaces.h), named as a player
// knows them.
#pragma once

class QFileDialog;

namespace kestrane::editor {

// Adds the places that exist to the dialog's side bar, after the places it
// already offers, on screen and to screen readers under their names. When there are any, the dialog
// is Qt's own, since a desktop's dialog has no side bar a program can add to.
void offerPrefixFolders(QFileDialog *dialog);

}  // namespace kestrane::editor
