// Dates and times as the user's own settings write them.
#include "system/clock.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using kestrane::system::LocalTime;
using kestrane::system::TimePrecision;
using kestrane::system::userDateTime;

constexpr LocalTime kAfternoon{2026, 12, 13, 13, 4, 59};
constexpr LocalTime kAfterMidnight{2027, 1, 2, 0, 30, 7};

#ifndef _WIN32

// The locales a case names, made for it from the system's locale sources
// (a minimal machine has none installed), once in each run of the tests,
// and found through LOCPATH.
class Locales {
public:
    static const std::filesystem::path &folder() { return instance().m_dir.path(); }

    // Makes the locale `name` ("de_DE.UTF-8") unless it is made already or
    // is none the sources have (the C library's own, or one no system has).
    static void make(const char *name)
    {
        if (!name || !std::strchr(name, '_') || std::string_view(name).starts_with("xx_"))
            return;
        Locales &locales = instance();
        if (!locales.m_made.insert(name).second)
            return;
        const std::string_view full(name);
        const std::size_t dot = full.find('.');
        const std::string command = "localedef -i " + std::string(full.substr(0, dot)) + " -f "
            + std::string(full.substr(dot + 1)) + " '" + (locales.m_dir / name).string() + "'";
        if (std::system(command.c_str()) != 0)
            ADD_FAILURE() << "cannot make the locale " << name
                          << " (scripts/setup-debian.sh installs its sources, package locales)";
    }

private:
    static Locales &instance()
    {
        static Locales locales;
        return locales;
    }
    kestrane::testing::TempDir m_dir;
    std::set<std::string> m_made;
};

// The variables a locale is chosen by, set for one case and put back after.
class Environment {
public:
    Environment()
    {
        for (const char *name : kNames) {
            const char *value = std::getenv(name);
            m_saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~Environment()
    {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (m_saved[i])
                ::setenv(kNames[i], m_saved[i]->c_str(), 1);
            else
                ::unsetenv(kNames[i]);
        }
    }
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;

    static void set(const char *name, const char *value)
    {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

private:
    static constexpr std::array<const char *, 4> kNames{"LC_ALL", "LC_TIME", "LANG", "LOCPATH"};
    std::vector<std::optional<std::string>> m_saved;
};

struct DateCase {
    const char *name;
    const char *lcAll;
    const char *lcTime;
    const char *lang;
    LocalTime time;
    const char *expected;     // UTF-8
    const char *withSeconds;  // the same to the second
};

void PrintTo(const DateCase &c, std::ostream *out) { *out << c.name; }

class UserDateTime : public ::testing::TestWithParam<DateCase> {};

TEST_P(UserDateTime, IsTheLocalesShortDateAndTimeToTheMinuteOrSecond)
{
    const DateCase &c = GetParam();
    const Environment environment;
    for (const char *name : {c.lcAll, c.lcTime, c.lang})
        Locales::make(name);
    Environment::set("LOCPATH", Locales::folder().c_str());
    Environment::set("LC_ALL", c.lcAll);
    Environment::set("LC_TIME", c.lcTime);
    Environment::set("LANG", c.lang);
    EXPECT_EQ(userDateTime(c.time), c.expected);
    EXPECT_EQ(userDateTime(c.time, TimePrecision::Seconds), c.withSeconds);
}

INSTANTIATE_TEST_SUITE_P(EachLocale, UserDateTime, ::testing::Values(
    // No locale, or the C library's own: the date as ISO 8601 writes it.
    DateCase{"NoLocale", nullptr, nullptr, nullptr, kAfternoon, "2026-12-13 13:04",
             "2026-12-13 13:04:59"},
    DateCase{"C", "C", nullptr, nullptr, kAfternoon, "2026-12-13 13:04", "2026-12-13 13:04:59"},
    DateCase{"POSIX", nullptr, nullptr, "POSIX", kAfternoon, "2026-12-13 13:04",
             "2026-12-13 13:04:59"},
    DateCase{"CUtf8", nullptr, "C.UTF-8", nullptr, kAfterMidnight, "2027-01-02 00:30",
             "2027-01-02 00:30:07"},
    DateCase{"EmptyIsUnset", "", "", "", kAfternoon, "2026-12-13 13:04", "2026-12-13 13:04:59"},
    DateCase{"NotInstalled", "xx_XX.UTF-8", nullptr, nullptr, kAfternoon, "2026-12-13 13:04",
             "2026-12-13 13:04:59"},
    // Twelve hours and a mark, with its seconds cut from between colons.
    DateCase{"English", "en_US.UTF-8", nullptr, nullptr, kAfternoon, "12/13/2026 01:04 PM",
             "12/13/2026 01:04:59 PM"},
    DateCase{"EnglishMidnight", nullptr, nullptr, "en_US.UTF-8", kAfterMidnight,
             "01/02/2027 12:30 AM", "01/02/2027 12:30:07 AM"},
    DateCase{"German", nullptr, nullptr, "de_DE.UTF-8", kAfternoon, "13.12.2026 13:04",
             "13.12.2026 13:04:59"},
    // Seconds that carry a word of their own lose it, and the space before.
    DateCase{"Japanese", "ja_JP.UTF-8", nullptr, nullptr, kAfternoon,
             "2026\u5e7412\u670813\u65e5 13\u664204\u5206",
             "2026\u5e7412\u670813\u65e5 13\u664204\u520659\u79d2"},
    DateCase{"Korean", "ko_KR.UTF-8", nullptr, nullptr, kAfternoon,
             "2026\ub144 12\uc6d4 13\uc77c 13\uc2dc 04\ubd84",
             "2026\ub144 12\uc6d4 13\uc77c 13\uc2dc 04\ubd84 59\ucd08"},
    // A locale in another character set comes out in UTF-8 all the same.
    DateCase{"JapaneseInEucJp", "ja_JP.EUC-JP", nullptr, nullptr, kAfternoon,
             "2026\u5e7412\u670813\u65e5 13\u664204\u5206",
             "2026\u5e7412\u670813\u65e5 13\u664204\u520659\u79d2"},
    // LC_ALL before LC_TIME before LANG, as the C library takes them.
    DateCase{"LcTimeBeforeLang", nullptr, "de_DE.UTF-8", "en_US.UTF-8", kAfternoon,
             "13.12.2026 13:04", "13.12.2026 13:04:59"},
    DateCase{"LcAllBeforeLcTime", "de_DE.UTF-8", "en_US.UTF-8", "en_US.UTF-8", kAfternoon,
             "13.12.2026 13:04", "13.12.2026 13:04:59"}),
    [](const ::testing::TestParamInfo<DateCase> &info) { return std::string(info.param.name); });

#else

// The user's short date and time formats, whatever they are where the test
// runs: the date and the minutes are there, the seconds are not.
TEST(UserDateTime, IsTheUsersShortDateAndTimeWithoutSeconds)
{
    const std::string text = userDateTime(kAfternoon);
    EXPECT_NE(text.find("26"), std::string::npos) << text;
    EXPECT_NE(text.find("13"), std::string::npos) << text;
    EXPECT_NE(text.find("04"), std::string::npos) << text;
    EXPECT_EQ(text.find("59"), std::string::npos) << text;
    EXPECT_NE(userDateTime(kAfterMidnight).find("30"), std::string::npos);
}

// To the second: the same date, and the time with its seconds.
TEST(UserDateTime, IsTheUsersShortDateAndTimeWithSeconds)
{
    const std::string minutes = userDateTime(kAfternoon);
    const std::string text = userDateTime(kAfternoon, TimePrecision::Seconds);
    EXPECT_EQ(text.substr(0, minutes.find(' ')), minutes.substr(0, minutes.find(' '))) << text;
    EXPECT_NE(text.find("04"), std::string::npos) << text;
    EXPECT_NE(text.find("59"), std::string::npos) << text;
    EXPECT_NE(userDateTime(kAfterMidnight, TimePrecision::Seconds).find("07"),
              std::string::npos);
}

#endif

}  // namespace
