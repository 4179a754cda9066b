#include "clock.h"

#include "utf.h"

#include <ctime>
#include <windows.h>

namespace kestrane::system {

LocalTime localTime(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    ::_tzset();  // TZ as it is now, not as it was at the first call
    std::tm local{};
    if (::localtime_s(&local, &seconds) != 0 && ::gmtime_s(&local, &seconds) != 0)
        return {};
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

// The user's short date and time formats (Settings > Time & language); to
// the minute, the time format without its seconds.
std::string userDateTime(const LocalTime &time, TimePrecision precision)
{
    SYSTEMTIME system{};
    system.wYear = static_cast<WORD>(time.year);
    system.wMonth = static_cast<WORD>(time.month);
    system.wDay = static_cast<WORD>(time.day);
    system.wHour = static_cast<WORD>(time.hour);
    system.wMinute = static_cast<WORD>(time.minute);
    system.wSecond = static_cast<WORD>(time.second);
    const std::chrono::year_month_day date{std::chrono::year(time.year),
                                           std::chrono::month(static_cast<unsigned>(time.month)),
                                           std::chrono::day(static_cast<unsigned>(time.day))};
    if (date.ok()) {
        const std::chrono::weekday weekday{std::chrono::sys_days{date}};
        system.wDayOfWeek = static_cast<WORD>(weekday.c_encoding());
    }

    wchar_t text[128];
    const int dateLength = ::GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &system,
                                             nullptr, text, 64, nullptr);
    const DWORD timeFlags = precision == TimePrecision::Seconds ? 0 : TIME_NOSECONDS;
    const int timeLength =
        dateLength > 0 ? ::GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, timeFlags, &system,
                                           nullptr, text + dateLength, 64)
                       : 0;
    if (timeLength <= 0)
        return isoDateTime(time, precision);
    // Each length counts the terminating NUL; the date's becomes the space.
    text[dateLength - 1] = L' ';
    return toUtf8(std::wstring_view(text, static_cast<std::size_t>(dateLength + timeLength - 1)));
}

}  // namespace kestrane::system
