// A file's name with its symbolic links followed by hand, one part at a
// time, where each link is checked before it is followed. Built into POSIX
// programs only, and used by no other layer.
#pragma once

#include "system/filename.h"

#include <system_error>

namespace kestrane::system {

// The name that `name` leads to with no symbolic link left in it: each part
// in turn, and each link met on the way (in a folder of the name, in its
// last part, or in what a link leads to), is followed by hand, a link's
// target read relative to the folder that holds the link. A link is
// followed only when it belongs to the user the program runs as (the
// effective user) or to root; any other one fails with
// FileError::ForeignLink, as the kernel's protected_symlinks rule refuses
// a link another user planted in a folder all may write. The last part
// need not exist (nor the file a last link leads to): then `resolved` names
// where that file would be, so that it can be made there. A folder on the
// way that does not exist fails with the system's error; more than 40
// links fail with ELOOP. A relative name stays relative. A name that ends
// in a separator keeps it, so that the system still takes it for a folder.
std::error_code resolveName(const FileName &name, FileName &resolved);

}  // namespace kestrane::system
