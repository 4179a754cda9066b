// The time as the user's clock shows it.
#pragma once

#include <chrono>
#include <string>

namespace kestrane::system {

struct LocalTime {
    int year = 1970;
    int month = 1;   // 1 to 12
    int day = 1;     // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// `time` in the user's time zone: the TZ variable when it is set, else the
// system's own setting. In UTC when the system cannot tell.
LocalTime localTime(std::chrono::system_clock::time_point time);

// The date and time as the user's own settings write them, short forms,
// to the minute (UTF-8): on Windows the user's date and time formats, on
// POSIX systems those of the locale LC_TIME names ("%x %H:%M" style), and
// "2026-12-13 13:04" where that is the C locale or cannot be used.
std::string userDateTime(const LocalTime &time);

}  // namespace kestrane::system
