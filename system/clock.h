// The time as the user's clock shows it.
#pragma once

#include <chrono>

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

}  // namespace kestrane::system
