// File names in the system's own form: their folder, their last part,
// joining and showing them, on each system by its own rules. Each name is
// also taken apart by the standard library's path type, which the editor
// used before, so that the backup copies' tags and folders stay what they
// were.
#include "system/filename.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace {

using kestrane::system::displayName;
using kestrane::system::FileName;
using kestrane::system::hasNul;
using String = FileName::String;

#ifdef _WIN32
// On Windows NAME widens a literal to wchar_t so one spelling builds a String in the system's wide
// form; elsewhere the narrow literal is used as it is, as the POSIX cases' plain literals show.
#define NAME(text) L##text
#else
#define NAME(text) text
#endif

// One name and what each accessor must give for it: parent and lastPart in native form, whether
// isAbsolute holds, and shown as the UTF-8 text displayName returns; parent and lastPart must also
// match what std::filesystem::path gives.
struct NameCase {
    const char *label;
    String name;
    String parent;
    String lastPart;
    bool absolute;
    std::string shown;  // displayName
};

// Lets gtest name a failing case by its label instead of printing its strings.
void PrintTo(const NameCase &c, std::ostream *out) { *out << c.label; }

class Name : public ::testing::TestWithParam<NameCase> {};

TEST_P(Name, IsTakenApartByTheSystemsRules)
{
    const NameCase &c = GetParam();
    const FileName name(c.name);
    // native() gives back the name untouched, with doubled separators, trailing dots and verbatim
    // prefixes; only displayName reshapes it, e.g. "C:/games/slot.sav" is shown as
    // "C:\\games\\slot.sav" and "\\\\?\\C:\\slot.sav" as "C:\\slot.sav".
    EXPECT_TRUE(name.native() == c.name) << "kept exactly as given";
    EXPECT_TRUE(name.parent().native() == c.parent);
    EXPECT_TRUE(name.lastPart().native() == c.lastPart);
    EXPECT_EQ(name.isAbsolute(), c.absolute);
    EXPECT_EQ(displayName(name), c.shown);
    // No case here holds a NUL, so hasNul must be false for each; names with a NUL have their own
    // test below.
    EXPECT_FALSE(hasNul(name));
    // As the standard library's path took it apart, which is what the
    // backup copies' tags and folders were made of.
    const std::filesystem::path path(c.name);
    // Both ways of taking a name apart must agree, e.g. POSIX "//slot.sav" gives parent "/" and
    // "games/" gives parent "games" with an empty last part.
    EXPECT_TRUE(path.parent_path().native() == c.parent);
    EXPECT_TRUE(path.filename().native() == c.lastPart);
}

// 300 characters, so a name of two such parts is longer than the Windows MAX_PATH of 260; the
// Windows Long case needs the verbatim prefix, which displayName drops.
const String kLong(300, NAME('x'));

#ifdef _WIN32
// "C:slot.sav" is relative, a drive's current folder, with parent "C:"; a lone surrogate stays in
// the native form and is shown as U+FFFD, and in LoneSurrogateU_DC00 it belongs to the last part,
// so the parent is "C:\\".
INSTANTIATE_TEST_SUITE_P(
    Windows, Name,
    ::testing::Values(
        NameCase{"Empty", L"", L"", L"", false, ""},
        NameCase{"NoFolder", L"slot.sav", L"", L"slot.sav", false, "slot.sav"},
        NameCase{"OnADrive", L"C:\\games\\slot.sav", L"C:\\games", L"slot.sav", true,
                 "C:\\games\\slot.sav"},
        NameCase{"ForwardSlashes", L"C:/games/slot.sav", L"C:/games", L"slot.sav", true,
                 "C:\\games\\slot.sav"},
        NameCase{"InADrivesRoot", L"C:\\slot.sav", L"C:\\", L"slot.sav", true, "C:\\slot.sav"},
        NameCase{"ADrivesRoot", L"C:\\", L"C:\\", L"", true, "C:\\"},
        NameCase{"OnADriveFromItsCurrentFolder", L"C:slot.sav", L"C:", L"slot.sav", false,
                 "C:slot.sav"},
        NameCase{"EndsInASeparator", L"C:\\games\\", L"C:\\games", L"", true, "C:\\games\\"},
        NameCase{"SeparatorsTwice", L"C:\\games\\\\slot.sav", L"C:\\games", L"slot.sav", true,
                 "C:\\games\\\\slot.sav"},
        NameCase{"DotDot", L"..\\slot.sav", L"..", L"slot.sav", false, "..\\slot.sav"},
        NameCase{"EndsInDotDot", L"C:\\games\\..", L"C:\\games", L"..", true, "C:\\games\\.."},
        NameCase{"TrailingDotsAndSpaces", L"C:\\games.\\slot. .", L"C:\\games.", L"slot. .", true,
                 "C:\\games.\\slot. ."},
        NameCase{"Verbatim", L"\\\\?\\C:\\games\\slot. ", L"\\\\?\\C:\\games", L"slot. ", true,
                 "C:\\games\\slot. "},
        NameCase{"VerbatimInADrivesRoot", L"\\\\?\\C:\\slot.sav", L"\\\\?\\C:", L"slot.sav", true,
                 "C:\\slot.sav"},
        NameCase{"Share", L"\\\\server\\share\\slot.sav", L"\\\\server\\share", L"slot.sav", true,
                 "\\\\server\\share\\slot.sav"},
        NameCase{"VerbatimShare", L"\\\\?\\UNC\\server\\share\\slot.sav",
                 L"\\\\?\\UNC\\server\\share", L"slot.sav", true, "\\\\server\\share\\slot.sav"},
        NameCase{"VerbatimShareInSmallLetters", L"\\\\?\\unc\\server\\share\\a\\slot.sav",
                 L"\\\\?\\unc\\server\\share\\a", L"slot.sav", true,
                 "\\\\server\\share\\a\\slot.sav"},
        NameCase{"Long", L"\\\\?\\C:\\" + kLong + L"\\" + kLong, L"\\\\?\\C:\\" + kLong, kLong, true,
                 "C:\\" + std::string(300, 'x') + "\\" + std::string(300, 'x')},
        NameCase{"NotAscii", L"C:\\\u00e9\\\u65e5\U0001F600.sav", L"C:\\\u00e9",
                 L"\u65e5\U0001F600.sav", true, "C:\\\u00e9\\\u65e5\U0001F600.sav"},
        NameCase{"LoneSurrogateU_D800", String(L"C:\\a") + wchar_t(0xD800) + L"\\b",
                 String(L"C:\\a") + wchar_t(0xD800), L"b", true, "C:\\a\uFFFD\\b"},
        NameCase{"LoneSurrogateU_DC00", String(L"C:\\b") + wchar_t(0xDC00),
                 L"C:\\", String(L"b") + wchar_t(0xDC00), true, "C:\\b\uFFFD"}),
    [](const auto &info) { return std::string(info.param.label); });
#else
// A backslash is an ordinary character here, so "C:\\games\\slot.sav" is a single last part with
// an empty parent; bytes that are not UTF-8 stay in native form and each one is shown as a U+FFFD:
// one in Latin1, two in OverlongSlash, three in EncodedSurrogate.
INSTANTIATE_TEST_SUITE_P(
    Posix, Name,
    ::testing::Values(
        NameCase{"Empty", "", "", "", false, ""},
        NameCase{"NoFolder", "slot.sav", "", "slot.sav", false, "slot.sav"},
        NameCase{"Absolute", "/games/slot.sav", "/games", "slot.sav", true, "/games/slot.sav"},
        NameCase{"InTheRoot", "/slot.sav", "/", "slot.sav", true, "/slot.sav"},
        NameCase{"TheRoot", "/", "/", "", true, "/"},
        NameCase{"TwoSlashesFirst", "//slot.sav", "/", "slot.sav", true, "//slot.sav"},
        NameCase{"EndsInASeparator", "games/", "games", "", false, "games/"},
        NameCase{"SeparatorsTwice", "games//slot.sav", "games", "slot.sav", false,
                 "games//slot.sav"},
        NameCase{"DotDot", "../slot.sav", "..", "slot.sav", false, "../slot.sav"},
        NameCase{"EndsInDotDot", "games/..", "games", "..", false, "games/.."},
        NameCase{"TrailingDotsAndSpaces", "games./slot. .", "games.", "slot. .", false,
                 "games./slot. ."},
        NameCase{"BackslashIsACharacter", "C:\\games\\slot.sav", "", "C:\\games\\slot.sav", false,
                 "C:\\games\\slot.sav"},
        NameCase{"Long", "/" + kLong + "/" + kLong, "/" + kLong, kLong, true,
                 "/" + kLong + "/" + kLong},
        NameCase{"NotAscii", "/\u00e9/\u65e5\U0001F600.sav", "/\u00e9", "\u65e5\U0001F600.sav",
                 true, "/\u00e9/\u65e5\U0001F600.sav"},
        NameCase{"Latin1", "/caf\xE9/slot.sav", "/caf\xE9", "slot.sav", true,
                 "/caf\uFFFD/slot.sav"},
        NameCase{"OverlongSlash", "/s/\xC0\xAF.sav", "/s", "\xC0\xAF.sav", true,
                 "/s/\uFFFD\uFFFD.sav"},
        NameCase{"EncodedSurrogate", "/s/\xED\xA0\x80", "/s", "\xED\xA0\x80", true,
                 "/s/\uFFFD\uFFFD\uFFFD"}),
    [](const auto &info) { return std::string(info.param.label); });
#endif

// A folder and a part, and the text that joining them with operator/ must give, both for FileName
// and for std::filesystem::path.
struct JoinCase {
    const char *label;
    String folder;
    String part;
    String joined;
};

void PrintTo(const JoinCase &c, std::ostream *out) { *out << c.label; }

class Join : public ::testing::TestWithParam<JoinCase> {};

TEST_P(Join, PutsOneSeparatorBetween)
{
    const JoinCase &c = GetParam();
    // FileName's join must match the path's: an empty folder gives the part alone, a folder ending
    // in a separator gets no second one, and an absolute part replaces the folder.
    EXPECT_TRUE((FileName(c.folder) / FileName(c.part)).native() == c.joined);
    EXPECT_TRUE((std::filesystem::path(c.folder) / c.part).native() == c.joined)
        << "as the standard library joins them";
}

#ifdef _WIN32
// A bare drive "C:" is joined with no separator, giving "C:slot.sav" in that drive's current
// folder; a trailing forward slash counts as a separator.
INSTANTIATE_TEST_SUITE_P(
    Windows, Join,
    ::testing::Values(JoinCase{"ToNothing", L"", L"slot.sav", L"slot.sav"},
                      JoinCase{"ToAFolder", L"C:\\games", L"slot.sav", L"C:\\games\\slot.sav"},
                      JoinCase{"ToARoot", L"C:\\", L"slot.sav", L"C:\\slot.sav"},
                      JoinCase{"ToADriveAlone", L"C:", L"slot.sav", L"C:slot.sav"},
                      JoinCase{"ToASlash", L"games/", L"slot.sav", L"games/slot.sav"},
                      JoinCase{"ToAVerbatimName", L"\\\\?\\C:\\games", L"slot. ",
                               L"\\\\?\\C:\\games\\slot. "},
                      JoinCase{"AnAbsolutePart", L"C:\\games", L"D:\\slot.sav", L"D:\\slot.sav"}),
    [](const auto &info) { return std::string(info.param.label); });
#else
// A trailing backslash is not a separator on POSIX, so "games\\" still gets a slash:
// "games\\/slot.sav".
INSTANTIATE_TEST_SUITE_P(
    Posix, Join,
    ::testing::Values(JoinCase{"ToNothing", "", "slot.sav", "slot.sav"},
                      JoinCase{"ToAFolder", "/games", "slot.sav", "/games/slot.sav"},
                      JoinCase{"ToTheRoot", "/", "slot.sav", "/slot.sav"},
                      JoinCase{"ToASlash", "games/", "slot.sav", "games/slot.sav"},
                      JoinCase{"ABackslash", "games\\", "slot.sav", "games\\/slot.sav"},
                      JoinCase{"AnAbsolutePart", "/games", "/slot.sav", "/slot.sav"}),
    [](const auto &info) { return std::string(info.param.label); });
#endif

// A NUL is kept, and found, wherever it is.
TEST(FileName, KeepsANulForTheCallsToRefuse)
{
    // The length 15 keeps the NUL and the ".sav" after it ("games" 5, "/" 1, "slot" 4, NUL 1,
    // ".sav" 4); built from the literal alone the String would stop at the NUL.
    const FileName name(String(NAME("games/slot\0.sav"), 15));
    EXPECT_EQ(name.native().size(), 15U);
    EXPECT_TRUE(hasNul(name));
    // The split is at the last separator only, so the NUL stays inside the 9-character last part
    // ("slot", NUL, ".sav") and the parent "games" has none.
    EXPECT_TRUE(name.lastPart().native() == String(NAME("slot\0.sav"), 9));
    EXPECT_FALSE(hasNul(name.parent()));
}

// UTF-8 in, and the same UTF-8 out; bytes that are not UTF-8 are kept on
// POSIX systems, where a name is bytes, and shown as U+FFFD.
TEST(FileName, ConvertsFromAndToUtf8)
{
    // Holds a two-, a three- and a four-byte UTF-8 sequence and a space, so the round trip covers
    // each sequence length.
    const std::string text = "saves/\u00e9\u65e5\U0001F600 1.sav";
    const FileName name = FileName::fromUtf8(text);
    EXPECT_EQ(name.toUtf8(), text);
    EXPECT_TRUE(name.parent() == FileName::fromUtf8("saves"));
    EXPECT_EQ(name.lastPart().toUtf8(), "\u00e9\u65e5\U0001F600 1.sav");
#ifdef _WIN32
    // On Windows the UTF-8 becomes the wide form, and the byte 0xE9, not UTF-8 on its own, is
    // already U+FFFD in native(); on POSIX the byte is kept and only toUtf8 replaces it.
    EXPECT_TRUE(name.native() == L"saves/\u00e9\u65e5\U0001F600 1.sav");
    EXPECT_TRUE(FileName::fromUtf8("caf\xE9").native() == L"caf\uFFFD");
#else
    EXPECT_EQ(name.native(), text);
    EXPECT_EQ(FileName::fromUtf8("caf\xE9").native(), "caf\xE9");
    EXPECT_EQ(FileName::fromUtf8("caf\xE9").toUtf8(), "caf\uFFFD");
#endif
}

// Names are compared as they are written: letter case and separators
// count. The system's own comparison is names.h's comparedForm.
TEST(FileName, ComparesAsWritten)
{
    // Equality and order go by the native text: "a//b" differs from "a/b" though the system would
    // open the same file for both.
    EXPECT_EQ(FileName(NAME("a/b")), FileName(NAME("a/b")));
    EXPECT_NE(FileName(NAME("a/b")), FileName(NAME("A/b")));
    EXPECT_NE(FileName(NAME("a/b")), FileName(NAME("a//b")));
    EXPECT_LT(FileName(NAME("a")), FileName(NAME("b")));
    // A FileName made from a std::filesystem::path takes its native text unchanged, so it equals
    // one made from the same literal.
    EXPECT_TRUE(FileName(std::filesystem::path(NAME("a/b"))) == FileName(NAME("a/b")))
        << "taken over from the standard library's path as it is";
}

}  // namespace
