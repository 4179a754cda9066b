// The choice of language: from the user's preferences, as the system gives
// them, to one of the built-in catalogs or English.
#include "language.h"
#include "translation.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using kestrane::ui::availableLanguages;
using kestrane::ui::builtInCatalogs;
using kestrane::ui::chooseLanguage;
using kestrane::ui::preferredLanguages;

// The catalogs the program has (po/LINGUAS) and the pseudo-language.
constexpr std::array<std::string_view, 11> kAvailable{
    "zh_CN", "ru", "es", "pt_BR", "de", "fr", "ja", "pl", "ko", "tr", "qps-ploc"};

// One case for chooseLanguage: the preferences in the order the user ranks them, and the code
// expected back, where an empty code means no catalog is taken and the program stays in English.
struct ChoiceCase {
    const char *name;
    std::vector<std::string> preferences;
    std::string_view expected;  // "" for English
};

// Googletest prints a failing parameter through this overload, so a failure shows the case's name
// instead of the struct's raw bytes.
void PrintTo(const ChoiceCase &c, std::ostream *out) { *out << c.name; }

class LanguageChoice : public ::testing::TestWithParam<ChoiceCase> {};

// The list given is kAvailable, not availableLanguages(), so the cases hold whether or not the
// pseudo-language is built in. For example, "de_AT" has no catalog of its own and falls to "de",
// while "zh_TW" finds none and gives English rather than the simplified catalog.
TEST_P(LanguageChoice, TakesTheFirstPreferenceThereIsACatalogFor)
{
    EXPECT_EQ(chooseLanguage(GetParam().preferences, kAvailable), GetParam().expected);
}

// The name generator turns each case's name into its test name, so every name must be unique and
// made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EachPreference, LanguageChoice, ::testing::Values(
    // As Linux names them.
    ChoiceCase{"NoneIsEnglish", {}, ""},
    ChoiceCase{"Exact", {"ja"}, "ja"},
    ChoiceCase{"RegionOfTheLanguage", {"de_AT"}, "de"},
    ChoiceCase{"CodesetAndModifier", {"de_DE.UTF-8@euro"}, "de"},
    ChoiceCase{"OtherRegion", {"pt_PT.UTF-8"}, "pt_BR"},
    ChoiceCase{"LanguageAlone", {"pt"}, "pt_BR"},
    ChoiceCase{"SameRegion", {"pt_BR.UTF-8"}, "pt_BR"},
    ChoiceCase{"SpanishOfMexico", {"es_MX.UTF-8"}, "es"},
    ChoiceCase{"FrenchOfCanada", {"fr_CA"}, "fr"},
    ChoiceCase{"C", {"C"}, ""},
    ChoiceCase{"CUtf8", {"C.UTF-8"}, ""},
    ChoiceCase{"Posix", {"POSIX"}, ""},
    ChoiceCase{"CEndsTheList", {"C", "de"}, ""},
    ChoiceCase{"EnglishFirst", {"en_GB.UTF-8", "de_DE.UTF-8"}, ""},
    ChoiceCase{"NoCatalogThenTheNext", {"nb_NO", "sv", "fr"}, "fr"},
    ChoiceCase{"NoCatalogAtAll", {"sv_SE.UTF-8"}, ""},
    ChoiceCase{"NotALanguage", {"", "x", "!!", "1234", "de"}, "de"},
    // Chinese by its script.
    ChoiceCase{"ChineseOfChina", {"zh_CN.UTF-8"}, "zh_CN"},
    ChoiceCase{"ChineseOfSingapore", {"zh_SG"}, "zh_CN"},
    ChoiceCase{"ChineseAlone", {"zh"}, "zh_CN"},
    ChoiceCase{"ChineseOfTaiwan", {"zh_TW.UTF-8"}, ""},
    ChoiceCase{"ChineseOfHongKong", {"zh_HK"}, ""},
    ChoiceCase{"ChineseOfMacao", {"zh_MO"}, ""},
    ChoiceCase{"TraditionalThenJapanese", {"zh_TW", "ja_JP"}, "ja"},
    // As Windows names them.
    ChoiceCase{"WindowsRegion", {"de-AT"}, "de"},
    ChoiceCase{"WindowsBrazil", {"pt-BR"}, "pt_BR"},
    ChoiceCase{"WindowsPortugal", {"pt-PT"}, "pt_BR"},
    ChoiceCase{"WindowsLatinAmerica", {"es-419"}, "es"},
    ChoiceCase{"WindowsJapanese", {"ja-JP"}, "ja"},
    ChoiceCase{"WindowsKorean", {"ko-KR"}, "ko"},
    ChoiceCase{"WindowsTurkish", {"tr-TR"}, "tr"},
    ChoiceCase{"WindowsPolish", {"pl-PL"}, "pl"},
    ChoiceCase{"WindowsRussian", {"ru-RU"}, "ru"},
    ChoiceCase{"WindowsEnglish", {"en-US", "de-DE"}, ""},
    ChoiceCase{"WindowsTaiwan", {"zh-TW"}, ""},
    ChoiceCase{"WindowsTraditional", {"zh-Hant-TW"}, ""},
    ChoiceCase{"WindowsTraditionalAlone", {"zh-Hant"}, ""},
    ChoiceCase{"WindowsSimplified", {"zh-Hans-CN"}, "zh_CN"},
    ChoiceCase{"WindowsSimplifiedInHongKong", {"zh-Hans-HK"}, "zh_CN"},
    ChoiceCase{"LetterCase", {"DE-at", "ZH-cn"}, "de"},
    ChoiceCase{"PseudoLocale", {"qps-ploc"}, "qps-ploc"},
    ChoiceCase{"PseudoLocaleAsLinuxWritesIt", {"qps_ploc"}, "qps-ploc"},
    ChoiceCase{"OtherPseudoLocale", {"qps-plocm"}, ""}),
    [](const ::testing::TestParamInfo<ChoiceCase> &info) { return std::string(info.param.name); });

// The program offers its catalogs in po/LINGUAS' order, and the
// pseudo-language only where it is built in.
TEST(AvailableLanguages, AreTheBuiltInCatalogs)
{
    // All of kAvailable but its last entry, so the pseudo-language must stay last in kAvailable
    // and the other ten must keep the order availableLanguages() returns.
    std::vector<std::string_view> expected(kAvailable.begin(), kAvailable.end() - 1);
#ifdef KESTRANE_PSEUDO_LANGUAGE
    expected.push_back(kestrane::ui::kPseudoLanguage);
#endif
    EXPECT_EQ(availableLanguages(), expected);
    // Ten catalogs either way: availableLanguages() offers the pseudo-language when it is built
    // in, but builtInCatalogs() is expected never to count it.
    EXPECT_EQ(builtInCatalogs().size(), kAvailable.size() - 1);
}

// The variables the choice reads, set for one case and put back after it.
// Nothing (std::nullopt) stands for a variable that is not set.
constexpr std::array<const char *, 4> kVariables{"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
using Environment = std::array<std::optional<std::string>, 4>;

// std::nullopt removes the variable. On POSIX, setenv with overwrite 1 replaces any old value and
// keeps an empty string as a set, empty variable; on Windows an empty value removes the variable
// as well.
void setVariable(const char *name, const std::optional<std::string> &value)
{
#ifdef _WIN32
    // The C library cannot hold an empty variable: it is not set at all.
    _putenv_s(name, value ? value->c_str() : "");
#else
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
#endif
}

// environment holds one value per entry of kVariables, in that order; posixOnly marks the cases
// Windows skips, those where LC_ALL, LC_MESSAGES or LANG decide the result.
struct EnvironmentCase {
    const char *name;
    Environment environment;
    std::vector<std::string> expected;
    bool posixOnly;
};

void PrintTo(const EnvironmentCase &c, std::ostream *out) { *out << c.name; }

class UsersPreferences : public ::testing::TestWithParam<EnvironmentCase> {
protected:
    // Saves each variable before overwriting it; one that was not set leaves its slot nullopt, so
    // TearDown unsets it again instead of leaving the case's value behind.
    void SetUp() override
    {
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            // The pointer getenv returns is copied into the string at once, before setVariable
            // changes the environment it points into.
            if (const char *value = std::getenv(kVariables[i]))
                m_saved[i] = value;
            setVariable(kVariables[i], GetParam().environment[i]);
        }
    }
    // Restores all four after every case, pass or fail, so one case's environment does not reach
    // the next test.
    void TearDown() override
    {
        for (std::size_t i = 0; i < kVariables.size(); ++i)
            setVariable(kVariables[i], m_saved[i]);
    }

private:
    Environment m_saved;
};

TEST_P(UsersPreferences, AreReadAsGettextReadsThem)
{
#ifdef _WIN32
    if (GetParam().posixOnly)
        GTEST_SKIP() << "Windows reads the locale from the system, not from the environment";
#endif
    EXPECT_EQ(preferredLanguages(), GetParam().expected);
}

const std::nullopt_t unset = std::nullopt;

// Read together: empty entries in LANGUAGE are dropped, so ":ru::de:" gives {"ru", "de"}; LC_ALL
// outranks LC_MESSAGES and LANG and gives a single entry; an empty LANGUAGE or LC_ALL counts as
// unset, so LC_MESSAGES decides.
INSTANTIATE_TEST_SUITE_P(EachEnvironment, UsersPreferences, ::testing::Values(
    // LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
    EnvironmentCase{"LanguageList", {"de:fr_FR", "ja_JP.UTF-8", unset, unset}, {"de", "fr_FR"}, false},
    EnvironmentCase{"LanguageListWithGaps", {":ru::de:", unset, unset, unset}, {"ru", "de"}, false},
    // Unlike gettext, LANGUAGE counts in the C locale too, so that a test
    // can choose.
    EnvironmentCase{"LanguageInTheCLocale", {"ja", "C", unset, unset}, {"ja"}, false},
    EnvironmentCase{"AllMessages", {unset, "pt_PT.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"},
                    {"pt_PT.UTF-8"}, true},
    EnvironmentCase{"EmptyLanguageAndAll", {"", "", "ko_KR.UTF-8", "fr_FR.UTF-8"},
                    {"ko_KR.UTF-8"}, true},
    EnvironmentCase{"Lang", {unset, unset, unset, "tr_TR.UTF-8"}, {"tr_TR.UTF-8"}, true},
    EnvironmentCase{"CLocale", {unset, unset, unset, "C"}, {"C"}, true},
    EnvironmentCase{"NothingSet", {unset, unset, unset, unset}, {}, true}),
    [](const ::testing::TestParamInfo<EnvironmentCase> &info) { return std::string(info.param.name); });

#ifdef _WIN32
// Without LANGUAGE, Windows names the user's languages.
TEST(WindowsPreferences, NameAtLeastOneLanguage)
{
    const char *language = std::getenv("LANGUAGE");
    const std::optional<std::string> saved =
        language ? std::optional<std::string>(language) : std::nullopt;
    // Unset so that preferredLanguages() has to ask Windows.
    setVariable("LANGUAGE", std::nullopt);
    const std::vector<std::string> languages = preferredLanguages();
    // LANGUAGE is put back before the assertion below, because ASSERT_FALSE returns from the test
    // at once and would otherwise leave it unset.
    setVariable("LANGUAGE", saved);
    ASSERT_FALSE(languages.empty());
    for (const std::string &name : languages)
        EXPECT_GE(name.size(), 2u) << name;
}
#endif

}  // namespace
