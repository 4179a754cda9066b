// The time as the user's clock shows it.
#pragma once

#include <chrono>
#include <cstdio>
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

// How much of the time of day a date and time shows.
enum class TimePrecision { Minutes, Seconds };

// The date and time as the user's own settings write them, short forms,
// to the minute or to the second (UTF-8): on Windows the user's date and
// time formats, on POSIX systems those of the locale LC_TIME names ("%x
// %H:%M" style, or "%x %X"), and as isoDateTime writes them where that is
// the C locale or cannot be used.
std::string userDateTime(const LocalTime &time,
                         TimePrecision precision = TimePrecision::Minutes);

// The date and time as ISO 8601 writes them, with a space between:
// "2026-12-13 13:04", or "2026-12-13 13:04:59".
inline std::string isoDateTime(const LocalTime &time, TimePrecision precision)
{
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", time.year,
                                     time.month, time.day, time.hour, time.minute);
    if (precision == TimePrecision::Seconds && length > 0)
        std::snprintf(text + length, sizeof text - std::size_t(length), ":%02d", time.second);
    return text;
}

}  // namespace kestrane::system
