// The user this program runs for: their home folder and account name.
#pragma once

#include "system/filename.h"

#include <string>

namespace kestrane::system {

// The user's home folder: $HOME when it is an absolute name, else the
// account's own (the password database's); on Windows %USERPROFILE% when
// it is an absolute name, else the folder Windows knows as the profile.
// Empty when there is none.
FileName homeFolder();

// The account's name as the system knows it (UTF-8; on POSIX systems the
// bytes as they are), whatever USER or USERNAME say. Empty when the
// system cannot tell.
std::string accountName();

}  // namespace kestrane::system
