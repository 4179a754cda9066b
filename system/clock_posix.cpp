#include "clock.h"
#include "utf.h"

#include "system/charset.h"

#include <cstdlib>
#include <ctime>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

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

namespace {

// The locale that dates are written in, named as the C library finds it:
// the first of LC_ALL, LC_TIME and LANG that is set and not empty.
std::string_view timeLocaleName()
{
    for (const char *variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char *value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return {};
}

bool isPlainC(std::string_view name)
{
    return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
}

// Owns a locale_t.
class Locale {
public:
    explicit Locale(locale_t locale) : m_locale(locale) {}
    ~Locale()
    {
        if (m_locale)
            ::freelocale(m_locale);
    }
    Locale(const Locale &) = delete;
    Locale &operator=(const Locale &) = delete;
    locale_t get() const { return m_locale; }

private:
    locale_t m_locale;
};

// A time format in its parts, in order: each conversion ("%H", "%OS",
// "%%") with its E or O modifier, and each run of plain text between them.
struct FormatPart {
    std::string_view text;
    bool conversion = false;

    // A conversion's letter, its last character.
    char letter() const { return text.back(); }
};

std::vector<FormatPart> formatParts(std::string_view format)
{
    std::vector<FormatPart> parts;
    for (std::size_t i = 0; i < format.size();) {
        std::size_t end = i + 1;
        if (format[i] == '%') {
            if (end < format.size() && (format[end] == 'E' || format[end] == 'O'))
                ++end;
            end = std::min(end + 1, format.size());
        } else {
            end = std::min(format.find('%', i), format.size());
        }
        parts.push_back({format.substr(i, end - i), format[i] == '%'});
        i = end;
    }
    return parts;
}

// The locale's time of day, %X, in conversions of hours, minutes and the
// like: %X, %T and %r written out in full.
std::string spelledOutTime(std::string_view format, locale_t locale, int depth = 0)
{
    std::string out;
    for (const FormatPart &part : formatParts(format)) {
        std::string_view spelled;
        switch (part.conversion ? part.letter() : '\0') {
        case 'X':
            spelled = ::nl_langinfo_l(T_FMT, locale);
            break;
        case 'T':
            spelled = "%H:%M:%S";
            break;
        case 'r':
            spelled = ::nl_langinfo_l(T_FMT_AMPM, locale);
            if (spelled.empty())
                spelled = "%I:%M:%S %p";
            break;
        default:
            break;
        }
        if (spelled.empty() || depth > 2)
            out += part.text;
        else
            out += spelledOutTime(spelled, locale, depth + 1);
    }
    return out;
}

bool isSeparator(char c)
{
    return c == ':' || c == '.' || c == ',';
}

// The time of day without its seconds. Where the seconds follow a
// separator (13:04:59, 13.04.59), the separator goes with them; where they
// carry a word of their own after them (13時04分59秒, 13시 04분 59초), the
// word goes, and so does a space before them.
std::string withoutSeconds(std::string_view format)
{
    std::string out;
    bool wordGoes = false;
    for (const FormatPart &part : formatParts(format)) {
        if (!part.conversion) {
            std::string_view text = part.text;
            if (wordGoes)
                text.remove_prefix(std::min(text.find(' '), text.size()));
            out += text;
        } else if (part.letter() != 'S') {
            out += part.text;
        } else {
            std::size_t separator = out.size();
            while (separator > 0 && isSeparator(out[separator - 1]))
                --separator;
            if (separator < out.size()) {
                out.erase(separator);
            } else {
                if (!out.empty() && out.back() == ' ')
                    out.pop_back();
                wordGoes = true;
                continue;
            }
        }
        wordGoes = false;
    }
    return out;
}

// `text` in UTF-8, from the character set `charset` names.
std::string toUtf8From(const char *charset, std::string text)
{
    if (!charset || std::string_view(charset) == "UTF-8")
        return validUtf8(text);
    if (std::optional<std::string> converted = detail::utf8FromCharset(charset, text))
        return std::move(*converted);
    return validUtf8(text);
}

}  // namespace

std::string userDateTime(const LocalTime &time, TimePrecision precision)
{
    const std::string_view name = timeLocaleName();
    if (isPlainC(name))
        return isoDateTime(time, precision);
    // The locale's character set is that of its own LC_CTYPE, which its
    // names of months and its words for hours are written in.
    const Locale locale(::newlocale(LC_TIME_MASK | LC_CTYPE_MASK, std::string(name).c_str(),
                                    static_cast<locale_t>(0)));
    if (!locale.get())
        return isoDateTime(time, precision);

    std::tm tm{};
    tm.tm_year = time.year - 1900;
    tm.tm_mon = time.month - 1;
    tm.tm_mday = time.day;
    tm.tm_hour = time.hour;
    tm.tm_min = time.minute;
    tm.tm_sec = time.second;
    tm.tm_isdst = -1;
    // The day of the week and of the year, for the formats that name them.
    const std::chrono::year_month_day date{std::chrono::year(time.year),
                                           std::chrono::month(static_cast<unsigned>(time.month)),
                                           std::chrono::day(static_cast<unsigned>(time.day))};
    if (date.ok()) {
        const std::chrono::sys_days days{date};
        tm.tm_wday = static_cast<int>(std::chrono::weekday(days).c_encoding());
        tm.tm_yday = static_cast<int>(
            (days - std::chrono::sys_days{date.year() / std::chrono::January / 1}).count());
    }

    const std::string timeOfDay = spelledOutTime("%X", locale.get());
    const std::string format =
        "%x " + (precision == TimePrecision::Seconds ? timeOfDay : withoutSeconds(timeOfDay));
    std::string text(256, '\0');
    const std::size_t length = ::strftime_l(text.data(), text.size(), format.c_str(), &tm,
                                            locale.get());
    if (length == 0)
        return isoDateTime(time, precision);
    text.resize(length);
    return toUtf8From(::nl_langinfo_l(CODESET, locale.get()), std::move(text));
}

}  // namespace kestrane::system
