#include "clock.h"

#include <ctime>

namespace kestrane::system {

LocalTime localTime(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    ::tzset();  // TZ as it is now, not as it was at the first call
    std::tm local{};
    if (!::localtime_r(&seconds, &local) && !::gmtime_r(&seconds, &local))
        return {};
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace kestrane::system
