// POSIX systems keep no copies of files for older programs.
#include "virtualstore.h"

namespace kestrane::system {

FileName fileInUse(const FileName &named) { return named; }

FileName virtualStoreCopyOf(const FileName &) { return {}; }

bool refusedInProtectedFolder(const FileName &, std::error_code) { return false; }

}  // namespace kestrane::system
