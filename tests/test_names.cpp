// Names as the system compares them, and text between UTF-8 and UTF-16:
// the same definitions on every system, checked here on each.
#include "system/names.h"
#include "system/utf.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using kestrane::system::sameNameIgnoringCase;
using kestrane::system::toUtf16;
using kestrane::system::toUtf8;
using kestrane::system::toWide;
using kestrane::system::upperCase;
using kestrane::system::validUtf8;

// Folder names as users have them, in the scripts Windows is sold in, and
// their capitals as Windows compares them.
struct CaseCase {
    const char *name;
    std::wstring small;
    std::wstring capital;
};

void PrintTo(const CaseCase &c, std::ostream *out) { *out << c.name; }

class UpperCase : public ::testing::TestWithParam<CaseCase> {};

TEST_P(UpperCase, IsWhatWindowsComparesNamesBy)
{
    EXPECT_TRUE(upperCase(GetParam().small) == GetParam().capital);
    EXPECT_TRUE(upperCase(GetParam().capital) == GetParam().capital);
    EXPECT_TRUE(sameNameIgnoringCase(GetParam().small, GetParam().capital));
}

INSTANTIATE_TEST_SUITE_P(Scripts, UpperCase, ::testing::Values(
    CaseCase{"Ascii", L"c:\\program files (x86)\\game", L"C:\\PROGRAM FILES (X86)\\GAME"},
    CaseCase{"Latin1", L"\u00e9t\u00e9 \u00e0 \u00fe\u00f8 \u00ff", L"\u00c9T\u00c9 \u00c0 \u00de\u00d8 \u0178"},
    CaseCase{"LatinExtended", L"\u0142\u00f3d\u017a \u0151 \u01c6 \u0219", L"\u0141\u00d3D\u0179 \u0150 \u01c4 \u0218"},
    CaseCase{"Greek", L"\u03c0\u03c1\u03bf\u03b3\u03c1\u03ac\u03bc\u03bc\u03b1\u03c4\u03b1",
             L"\u03a0\u03a1\u039f\u0393\u03a1\u0386\u039c\u039c\u0391\u03a4\u0391"},
    CaseCase{"Cyrillic", L"\u043f\u0440\u043e\u0433\u0440\u0430\u043c\u043c\u044b \u0451\u0457\u045e\u04e9",
             L"\u041f\u0420\u041e\u0413\u0420\u0410\u041c\u041c\u042b \u0401\u0407\u040e\u04e8"},
    CaseCase{"Armenian", L"\u056e\u0580\u0561\u0563\u0580\u0565\u0580",
             L"\u053e\u0550\u0531\u0533\u0550\u0535\u0550"},
    CaseCase{"FullWidth", L"\uff47\uff41\uff4d\uff45", L"\uff27\uff21\uff2d\uff25"},
    // No capital, or one whose own small letter is another: kept.
    CaseCase{"Kept", L"\u00df \u03c2 \u0131 \u017f \u00b5 \u65e5\u672c \u0645 1_-.",
             L"\u00df \u03c2 \u0131 \u017f \u00b5 \u65e5\u672c \u0645 1_-."}),
    [](const ::testing::TestParamInfo<CaseCase> &info) { return std::string(info.param.name); });

TEST(SameNameIgnoringCase, TellsOtherNamesApart)
{
    EXPECT_FALSE(sameNameIgnoringCase(L"Program Files", L"Program Files "));
    EXPECT_FALSE(sameNameIgnoringCase(L"\u03c3", L"\u03c2"));  // sigma and final sigma
    EXPECT_FALSE(sameNameIgnoringCase(L"i", L"\u0131"));
    EXPECT_FALSE(sameNameIgnoringCase(L"ss", L"\u00df"));
}

#ifdef _WIN32
// Every unit of the Basic Multilingual Plane, halves of surrogate pairs
// among them, has the capital Windows' invariant upper-casing gives it.
TEST(UpperCase, AgreesWithWindowsOnEveryUnit)
{
    int differences = 0;
    for (unsigned unit = 1; unit <= 0xFFFF; ++unit) {
        const wchar_t small = static_cast<wchar_t>(unit);
        wchar_t capital = small;
        if (unit < 0xD800 || unit > 0xDFFF) {
            ASSERT_EQ(::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, &small, 1, &capital,
                                      1, nullptr, nullptr, 0),
                      1);
        }
        if (upperCase(small) != capital && ++differences <= 10) {
            ADD_FAILURE() << std::hex << "U+" << unit << ": U+" << static_cast<unsigned>(capital)
                          << " for Windows, U+" << static_cast<unsigned>(upperCase(small));
        }
    }
    EXPECT_EQ(differences, 0);
}
#endif

// The conversions keep every character, and replace what is not one.
TEST(Utf, KeepsCharactersAndReplacesWhatIsNone)
{
    const std::string text = "a \u00e9 \u65e5 \U0001F600 z";
    const std::u16string units = u"a \u00e9 \u65e5 \U0001F600 z";
    EXPECT_EQ(toUtf16(text), units);
    EXPECT_EQ(toUtf8(units), text);
    EXPECT_EQ(toUtf8(toWide(text)), text);
    EXPECT_EQ(validUtf8(text), text);

    // Half a surrogate pair, alone or in the wrong order.
    EXPECT_EQ(toUtf8(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a\uFFFDb");
    EXPECT_EQ(toUtf8(std::u16string(u"a") + char16_t(0xDC00) + char16_t(0xD800)), "a\uFFFD\uFFFD");
    // Each byte that is not part of a valid sequence.
    for (const auto &[bytes, shown] : {std::pair<std::string, std::string>{"caf\xE9", "caf\uFFFD"},
                                       {"\xC0\xAF", "\uFFFD\uFFFD"},           // an overlong "/"
                                       {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // a surrogate
                                       {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
                                       {"\xE6\x97", "\uFFFD\uFFFD"}}) {       // cut short
        EXPECT_EQ(validUtf8(bytes), shown);
        EXPECT_EQ(toUtf8(toUtf16(bytes)), shown);
        EXPECT_EQ(toUtf8(toWide(bytes)), shown);
    }
}

}  // namespace
