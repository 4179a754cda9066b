// The open dialog's side bar with the Wine and Proton prefixes' user
// folders in it, named as a player knows them.
#pragma once

class QFileDialog;

namespace kestrane::editor {

// Adds the user folders of the prefixes that exist to the dialog's side
// bar, after the places it already offers. When there are any, the dialog
// is Qt's own, since a desktop's dialog has no side bar a program can add to.
void offerPrefixFolders(QFileDialog *dialog);

}  // namespace kestrane::editor
