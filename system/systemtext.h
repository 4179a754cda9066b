// The system's own words for a failure, one definition per system
// (fileerror_posix.cpp, fileerror_windows.cpp). The rest of the editor asks
// systemReason (fileerror.h), which calls this.
#pragma once

#include <string>
#include <system_error>

namespace kestrane::system::detail {

// Why `error` happened, in UTF-8: for the system's own codes its text in
// the user's language, for any other code its message. May end in a line
// break.
std::string systemText(std::error_code error);

}  // namespace kestrane::system::detail
