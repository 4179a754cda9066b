// The warnings as a user reads them, the same words on every system.
#include "messages.h"
#include "system/rawfile.h"
#include "translation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using kestrane::gamefile::Failure;
using kestrane::gamefile::Field;
using kestrane::gamefile::Operation;
using kestrane::system::FileName;
using kestrane::ui::displayName;
using kestrane::ui::failureMessage;

#ifdef _WIN32
// Each path is paired with the exact text a message must show for it; on Windows the shown forms
// are spelled out, so the test checks displayName's output instead of borrowing it.
const std::filesystem::path kSave = L"C:\\Games\\Kestrane 4\\slot 1.sav";
const std::string kShown = "C:\\Games\\Kestrane 4\\slot 1.sav";
const std::filesystem::path kFolder = L"C:\\Users\\p\\AppData\\Local\\kestrane4-editor\\backups";
const std::string kFolderShown = "C:\\Users\\p\\AppData\\Local\\kestrane4-editor\\backups";
// The copy's file name is only sample text; the expected messages show it whole.
const std::filesystem::path kCopy = kFolder / L"slot 1.sav 2026-12-12 23-45-01.123 0011223344556677.bak";
const std::string kCopyShown = kFolderShown + "\\slot 1.sav 2026-12-12 23-45-01.123 0011223344556677.bak";
#else
const std::filesystem::path kSave = "/home/p/Games/Kestrane 4/slot 1.sav";
const std::string kShown = "/home/p/Games/Kestrane 4/slot 1.sav";
const std::filesystem::path kFolder = "/home/p/.local/share/kestrane4-editor/backups";
// On POSIX the shown form of the folder and the copy is their path string unchanged, so these
// follow kFolder and kCopy.
const std::string kFolderShown = kFolder.string();
const std::filesystem::path kCopy = kFolder / "slot 1.sav 2026-12-12 23-45-01.123 0011223344556677.bak";
const std::string kCopyShown = kCopy.string();
#endif

// One worded failure: the Failure as it is reported, and the whole message the user must read,
// character for character.
struct MessageCase {
    const char *name;
    Failure failure;
    std::string expected;
};

void PrintTo(const MessageCase &c, std::ostream *out) { *out << c.name; }

// No setup and no shared state: each case only compares failureMessage's output.
class FailureMessage : public ::testing::TestWithParam<MessageCase> {};

// Compares the whole message, so any change of wording, punctuation or line breaks in
// failureMessage shows here.
TEST_P(FailureMessage, SaysWhichFileWhatWentWrongAndWhatBecameOfIt)
{
    EXPECT_EQ(failureMessage(GetParam().failure), GetParam().expected);
}

// Builds the base of every case: kind, operation and the save's name, with every other field left
// at its default. The designated initializers must stay in the order Failure declares its members.
Failure failure(Failure::Kind kind, Operation operation)
{
    return {.kind = kind, .operation = operation, .fileName = kSave};
}

// Takes the Failure by value, lets the lambda change that copy and returns it, so each table entry
// is one expression starting from failure(). The auto parameter makes this a function template.
Failure with(Failure f, auto change)
{
    change(f);
    return f;
}

INSTANTIATE_TEST_SUITE_P(EachKind, FailureMessage, ::testing::Values(
    MessageCase{"LoadUnusable",
                with(failure(Failure::Kind::FileUnusable, Operation::Load),
                     [](Failure &f) { f.reason = "No such file or directory"; }),
                "Cannot read file " + kShown + ":\nNo such file or directory.\n\nNothing was loaded."},
    // Windows ends its own reasons in a full stop and a line break.
    MessageCase{"SaveUnusableWindowsReason",
                with(failure(Failure::Kind::FileUnusable, Operation::Save),
                     [](Failure &f) {
                         // The trailing "\r\n" is cut and the reason already ends in a full stop,
                         // so the expected text has exactly one full stop and no carriage return.
                         f.reason = "The process cannot access the file because it is being "
                                    "used by another process.\r\n";
                     }),
                "Cannot write file " + kShown + ":\nThe process cannot access the file because "
                "it is being used by another process.\n\nThe file was not changed."},
    // Another script, as Windows gives it in the user's language: kept whole.
    MessageCase{"SaveUnusableCyrillicReason",
                with(failure(Failure::Kind::FileUnusable, Operation::Save),
                     [](Failure &f) { f.reason = "Конфликт совместного доступа.\r\n"; }),
                "Cannot write file " + kShown + ":\nКонфликт совместного доступа.\n\nThe file "
                "was not changed."},
    // A reason that ends in its script's own full stop gets no second one.
    MessageCase{"SaveUnusableJapaneseReason",
                with(failure(Failure::Kind::FileUnusable, Operation::Save),
                     [](Failure &f) { f.reason = "共有違反です。\r\n"; }),
                "Cannot write file " + kShown + ":\n共有違反です。\n\nThe file was not changed."},
    MessageCase{"SaveUnusableHindiReason",
                with(failure(Failure::Kind::FileUnusable, Operation::Save),
                     [](Failure &f) { f.reason = "प्रक्रिया फ़ाइल तक नहीं पहुँच सकती।\r\n"; }),
                "Cannot write file " + kShown + ":\nप्रक्रिया फ़ाइल तक नहीं पहुँच सकती।\n\nThe file "
                "was not changed."},
    // Windows refused the write in a folder it protects: what the player
    // can do about it.
    MessageCase{"SaveRefusedInProtectedFolder",
                with(failure(Failure::Kind::FileUnusable, Operation::Save),
                     [](Failure &f) {
                         f.reason = "Access is denied.";
                         // With protectedFolder set, the advice follows the reason on the next
                         // line, before the blank line and the outcome.
                         f.protectedFolder = true;
                     }),
                "Cannot write file " + kShown + ":\nAccess is denied.\nWindows protects the "
                "game's folder: only programs run as administrator may change files in it. To "
                "edit this save, do one of these:\n"
                "\u2022 save once in the game: Windows then keeps the game's saves in a folder "
                "of your own, and the editor opens that copy;\n"
                "\u2022 move the game to a folder outside Program Files;\n"
                "\u2022 right-click the editor and choose Run as administrator.\n\n"
                "The file was not changed."},
    MessageCase{"TooShort",
                with(failure(Failure::Kind::TooShort, Operation::Load),
                     [](Failure &f) { f.fileSize = 100; }),
                "Cannot read file " + kShown + ":\nIt is 100 bytes long, but a save file has at "
                "least 7117 bytes.\n\nNothing was loaded."},
    MessageCase{"BackupFailed",
                with(failure(Failure::Kind::BackupFailed, Operation::Save),
                     [](Failure &f) {
                         // backupPath holds the folder here and the message names it; in
                         // BackupWithoutAFolder it stays empty and the words "in the folder" are
                         // left out.
                         f.backupPath = kFolder;
                         f.reason = "No space left on device";
                     }),
                "Cannot write file " + kShown + ":\nNo backup copy of it could be made in the "
                "folder " + kFolderShown + ":\nNo space left on device.\n\nThe file was not changed."},
    MessageCase{"BackupWithoutAFolder",
                with(failure(Failure::Kind::BackupFailed, Operation::Save),
                     [](Failure &f) { f.reason = "There is no home folder to keep backup copies in"; }),
                "Cannot write file " + kShown + ":\nNo backup copy of it could be made:\nThere is "
                "no home folder to keep backup copies in.\n\nThe file was not changed."},
    MessageCase{"PartlyWritten",
                with(failure(Failure::Kind::PartlyWritten, Operation::Save),
                     [](Failure &f) {
                         // With backupPath set the message points to that copy; in the next case
                         // it is empty and the message gives the 16 MiB rule instead.
                         f.backupPath = kCopy;
                         f.reason = "Input/output error";
                     }),
                "Cannot write file " + kShown + ":\nInput/output error.\n\nThe file may be partly "
                "written. Restore it from the copy made just before this save:\n" + kCopyShown},
    MessageCase{"PartlyWrittenWithoutCopy",
                with(failure(Failure::Kind::PartlyWritten, Operation::Save),
                     [](Failure &f) { f.reason = "Input/output error"; }),
                "Cannot write file " + kShown + ":\nInput/output error.\n\nThe file may be partly "
                "written. No backup copy was made, because files over 16 MiB are saved without "
                "one."},
    // The game renamed a new file over the save while it was being saved.
    MessageCase{"ReplacedDuringSave",
                with(failure(Failure::Kind::ReplacedDuringSave, Operation::Save),
                     [](Failure &f) { f.backupPath = kCopy; }),
                "Cannot write file " + kShown + ":\nThe game or another program replaced the "
                "file while it was being saved, so the values did not reach it.\n\nOpen the file "
                "again to see what it holds now. The copy made just before this save holds it "
                "as it was:\n" + kCopyShown},
    MessageCase{"ReplacedDuringSaveWithoutCopy",
                failure(Failure::Kind::ReplacedDuringSave, Operation::Save),
                "Cannot write file " + kShown + ":\nThe game or another program replaced the "
                "file while it was being saved, so the values did not reach it.\n\nOpen the file "
                "again to see what it holds now. No backup copy was made, because files over "
                "16 MiB are saved without one."},
    // The game wrote the file anew, or cut it short, as the save wrote.
    MessageCase{"ChangedDuringSave",
                with(failure(Failure::Kind::ChangedDuringSave, Operation::Save),
                     [](Failure &f) {
                         f.backupPath = kCopy;
                         // fileSize is worded as the file's length after the save, here 3 bytes,
                         // next to the copy to restore from.
                         f.fileSize = 3;
                     }),
                "Cannot write file " + kShown + ":\nThe game or another program wrote to the "
                "file while it was being saved. The file does not hold all of the values saved "
                "here, and its length is now 3 bytes.\n\nOpen the file again to see what it "
                "holds now. The copy made just before this save holds it as it was:\n"
                + kCopyShown},
    // The game cut it short, or made it longer, and the values are in it.
    MessageCase{"SavedAmongChanges",
                with(failure(Failure::Kind::SavedAmongChanges, Operation::Save),
                     [](Failure &f) {
                         f.backupPath = kCopy;
                         // 7117 is the least length the TooShort message names for a save, yet the
                         // message still says the file may no longer be whole.
                         f.fileSize = 7117;
                     }),
                "Cannot write file " + kShown + ":\nThe game or another program wrote to the "
                "file while it was being saved. The file holds the values saved here, but it "
                "may no longer be a whole save: its length is now 7117 bytes.\n\nOpen the file "
                "again to see what it holds now. The copy made just before this save holds it "
                "as it was:\n" + kCopyShown},
    MessageCase{"SavedAmongChangesWithoutCopy",
                with(failure(Failure::Kind::SavedAmongChanges, Operation::Save),
                     [](Failure &f) { f.fileSize = 16777317; }),
                "Cannot write file " + kShown + ":\nThe game or another program wrote to the "
                "file while it was being saved. The file holds the values saved here, but it "
                "may no longer be a whole save: its length is now 16777317 bytes.\n\nOpen the "
                "file again to see what it holds now. No backup copy was made, because files "
                "over 16 MiB are saved without one."},
    // Putting an earlier copy back in the save's place.
    MessageCase{"RestoreUnusable",
                with(failure(Failure::Kind::FileUnusable, Operation::Restore),
                     [](Failure &f) { f.reason = "Permission denied"; }),
                "Cannot put the copy back in file " + kShown + ":\nPermission denied.\n\nThe "
                "file was not changed."},
    // Windows: the game holds the save open.
    MessageCase{"RestoreInUse",
                with(failure(Failure::Kind::InUse, Operation::Restore),
                     [](Failure &f) {
                         // The same Windows reason as a save that could not write, but with kind
                         // InUse the reason's text is not shown: the message gives its own advice
                         // instead.
                         f.reason = "The process cannot access the file because it is being "
                                    "used by another process.\r\n";
                     }),
                "Cannot put the copy back in file " + kShown + ":\nThe game or another program "
                "has the file open, so it cannot be changed. Close the game, then try again."
                "\n\nThe file was not changed."},
    MessageCase{"RestoreBackupFailed",
                with(failure(Failure::Kind::BackupFailed, Operation::Restore),
                     [](Failure &f) {
                         // As in a save, a backup that could not be made is named with its folder;
                         // only the heading and the outcome line differ.
                         f.backupPath = kFolder;
                         f.reason = "No space left on device";
                     }),
                "Cannot put the copy back in file " + kShown + ":\nNo backup copy of it could be "
                "made in the folder " + kFolderShown + ":\nNo space left on device.\n\nThe file "
                "was not changed."},
    // The copy, not the save, is what could not be used: the copy is named.
    MessageCase{"CopyTooShort",
                with(failure(Failure::Kind::CopyUnusable, Operation::Restore),
                     [](Failure &f) {
                         // fileName is the copy here, not the save: the heading names it, and the
                         // outcome speaks of the save instead of the file.
                         f.fileName = kCopy;
                         f.fileSize = 100;
                     }),
                "Cannot read the copy " + kCopyShown + ":\nIt is 100 bytes long, but a save file "
                "has at least 7117 bytes.\n\nThe save was not changed."},
    MessageCase{"CopyUnreadable",
                with(failure(Failure::Kind::CopyUnusable, Operation::Restore),
                     [](Failure &f) {
                         f.fileName = kCopy;
                         f.reason = "No such file or directory";
                         // With a standard error code beside it, the reason is shown as given,
                         // followed by a full stop.
                         f.error = std::make_error_code(std::errc::no_such_file_or_directory);
                     }),
                "Cannot read the copy " + kCopyShown + ":\nNo such file or directory.\n\nThe "
                "save was not changed."},
    MessageCase{"RestoreChangedMeanwhile",
                with(failure(Failure::Kind::ReplacedDuringSave, Operation::Restore),
                     [](Failure &f) { f.backupPath = kCopy; }),
                "Cannot put the copy back in file " + kShown + ":\nThe game or another program "
                "changed the file while the copy was being put back.\n\nOpen the file again to "
                "see what it holds now.\nThe copy made just before holds what it held before:\n"
                + kCopyShown},
    MessageCase{"RestorePartlyWrittenWithoutCopy",
                with(failure(Failure::Kind::PartlyWritten, Operation::Restore),
                     [](Failure &f) { f.reason = "Input/output error"; }),
                "Cannot put the copy back in file " + kShown + ":\nInput/output error.\n\nOpen "
                "the file again to see what it holds now."},
    // Windows moved the save aside and could put back neither it nor the
    // copy: the player is told where its contents are.
    MessageCase{"RestoreLeftAside",
                with(failure(Failure::Kind::LeftAside, Operation::Restore),
                     [](Failure &f) {
                         f.reason = "Access is denied.";
                         // The expected text builds this name through displayName too, so the case
                         // holds on both systems whatever form the name takes there.
                         f.leftAt = FileName::fromUtf8("/games/.kestrane4-editor-1.tmp");
                         f.backupPath = kCopy;
                     }),
                "Cannot put the copy back in file " + kShown + ":\nAccess is denied.\n\nNo file "
                "has the save's name now. What it held is in this file, in the same folder:\n"
                + displayName(FileName::fromUtf8("/games/.kestrane4-editor-1.tmp"))
                + "\nThe copy made just before holds what it held before:\n" + kCopyShown}),
    [](const ::testing::TestParamInfo<MessageCase> &info) { return std::string(info.param.name); });

// Every kind of failure, after every operation, is worded: the first line
// names the file the failure names, something went wrong on the next, and
// the last says what became of the file or the boxes, in the operation's
// own words.
struct KindAndOperation {
    // name becomes the test's name, such as "CopyUnusableOnRestore", so it is built only from
    // parts a test name can hold.
    std::string name;
    Failure::Kind kind;
    Operation operation;
};

void PrintTo(const KindAndOperation &c, std::ostream *out) { *out << c.name; }

class EveryFailure : public ::testing::TestWithParam<KindAndOperation> {};

TEST_P(EveryFailure, NamesTheFileAndSaysWhatBecameOfIt)
{
    // Every case starts from the same base, so only kind and operation vary across the thirty
    // cases.
    Failure f = failure(GetParam().kind, GetParam().operation);
    // A size is set so that kinds which word the file's length have one to show.
    f.fileSize = 10;
    // A CopyUnusable failure names the copy, and the heading check below then expects the copy's
    // name.
    if (f.kind == Failure::Kind::CopyUnusable)
        f.fileName = kCopy;
    const std::string message = failureMessage(f);
    // The heading is everything before the first line break, such as "Cannot read file <name>:"
    // for a load, and must end in a space, the shown name and a colon.
    const std::size_t lineEnd = message.find('\n');
    ASSERT_NE(lineEnd, std::string::npos) << message;
    const std::string heading = message.substr(0, lineEnd);
    EXPECT_TRUE(heading.ends_with(" " + displayName(f.fileName) + ":")) << message;
    // The first blank line splits what went wrong from the outcome. Since it is the first "\n\n",
    // blank equals lineEnd only when nothing stands between the heading and the blank line, which
    // the next check rejects.
    const std::size_t blank = message.find("\n\n");
    ASSERT_NE(blank, std::string::npos) << message;
    EXPECT_GT(blank, lineEnd + 1) << "nothing says what went wrong:\n" << message;
    // Everything after the first blank line; for some kinds it spans several lines, so only a
    // load's is compared whole.
    const std::string last = message.substr(blank + 2);
    EXPECT_FALSE(last.empty()) << message;
    switch (f.operation) {
    case Operation::Load:
        // A load changes nothing, so every kind ends the same way after it.
        EXPECT_EQ(last, "Nothing was loaded.") << message;
        break;
    case Operation::Save:
        // A save's words never speak of putting a copy back.
        EXPECT_EQ(message.find("put back"), std::string::npos) << message;
        break;
    case Operation::Restore:
        // Nothing of a save's words: no values were saved here.
        EXPECT_EQ(message.find("saved"), std::string::npos) << message;
        // "this save" is checked apart because "saved" does not occur within it.
        EXPECT_EQ(message.find("this save"), std::string::npos) << message;
        break;
    }
}

// Pairs each of the ten kinds with each of the three operations, thirty cases in all, so every
// pairing must come out worded, even those no case above spells out.
std::vector<KindAndOperation> everyKindAndOperation()
{
    const std::pair<const char *, Failure::Kind> kinds[] = {
        {"FileUnusable", Failure::Kind::FileUnusable},
        {"TooShort", Failure::Kind::TooShort},
        {"BackupFailed", Failure::Kind::BackupFailed},
        {"PartlyWritten", Failure::Kind::PartlyWritten},
        {"ReplacedDuringSave", Failure::Kind::ReplacedDuringSave},
        {"CopyUnusable", Failure::Kind::CopyUnusable},
        {"InUse", Failure::Kind::InUse},
        {"LeftAside", Failure::Kind::LeftAside},
        {"ChangedDuringSave", Failure::Kind::ChangedDuringSave},
        {"SavedAmongChanges", Failure::Kind::SavedAmongChanges},
    };
    const std::pair<const char *, Operation> operations[] = {
        {"Load", Operation::Load}, {"Save", Operation::Save}, {"Restore", Operation::Restore}};
    std::vector<KindAndOperation> all;
    // Kinds form the outer loop, so the cases run FileUnusableOnLoad, FileUnusableOnSave,
    // FileUnusableOnRestore, then the next kind.
    for (const auto &[kindName, kind] : kinds) {
        for (const auto &[operationName, operation] : operations)
            all.push_back({std::string(kindName) + "On" + operationName, kind, operation});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(EachKindAfterEachOperation, EveryFailure,
                         ::testing::ValuesIn(everyKindAndOperation()),
                         [](const ::testing::TestParamInfo<KindAndOperation> &info) {
                             // The stored name, already unique per pairing, is the test's name.
                             return info.param.name;
                         });

// A value no field can take is refused before the file is used, and
// worded as a save that changed nothing.
TEST(RefusedValueMessage, SaysWhichValueAndThatTheFileStaysAsItWas)
{
    // The refused text "300" lies above Armor's range of 0 to 255; the message quotes it in curly
    // quotes and ends as a save that changed nothing.
    EXPECT_EQ(kestrane::ui::refusedValueMessage(
                  {.fileName = kSave, .field = Field::Armor, .text = "300"}),
              "Cannot write file " + kShown + ":\nArmor hits left takes a whole number from 0 "
              "to 255, and \u201c300\u201d is not one.\n\nThe file was not changed.");
}

// A name is shown exactly as it is; only what cannot be shown at all
// becomes U+FFFD.
TEST(DisplayName, ShowsTheNameAsItIs)
{
#ifdef _WIN32
    // A name that looks like markup is shown unchanged; no escaping is applied.
    EXPECT_EQ(displayName(FileName(L"C:\\s\\<b>slot 1.sav")), "C:\\s\\<b>slot 1.sav");
    // Forward slashes come out as backslashes.
    EXPECT_EQ(displayName(FileName(L"C:/s/slot.sav")), "C:\\s\\slot.sav");
    EXPECT_EQ(displayName(FileName(L"\\\\?\\C:\\s\\slot. ")), "C:\\s\\slot. ");
    EXPECT_EQ(displayName(FileName(L"\\\\?\\UNC\\server\\share\\slot.sav")), "\\\\server\\share\\slot.sav");
    EXPECT_EQ(displayName(FileName(L"C:\\\u00e9\u65e5\U0001F600.sav")), "C:\\\u00e9\u65e5\U0001F600.sav");
    // A lone high surrogate, 0xD800, cannot become UTF-8 and turns into one U+FFFD; the characters
    // around it stay.
    EXPECT_EQ(displayName(FileName(std::wstring(L"C:\\a") + wchar_t(0xD800) + L"b")), "C:\\a\uFFFDb");
#else
    EXPECT_EQ(displayName(FileName("/s/<b>slot 1.sav")), "/s/<b>slot 1.sav");
    // Neither the entity nor the tab is touched: "&amp;" and the tab come out as they went in.
    EXPECT_EQ(displayName(FileName("/s/slot &amp;\t2.sav")), "/s/slot &amp;\t2.sav");
    EXPECT_EQ(displayName(FileName("/s/\u00e9\u65e5\U0001F600.sav")), "/s/\u00e9\u65e5\U0001F600.sav");
    EXPECT_EQ(displayName(FileName("/s/caf\xE9.sav")), "/s/caf\uFFFD.sav");      // Latin-1, not UTF-8
    // Each of its two bytes becomes its own U+FFFD, not one for the pair.
    EXPECT_EQ(displayName(FileName("/s/\xC0\xAF.sav")), "/s/\uFFFD\uFFFD.sav");  // an overlong slash
    EXPECT_EQ(displayName(FileName("/s/\xED\xA0\x80.sav")), "/s/\uFFFD\uFFFD\uFFFD.sav");  // a surrogate
#endif
}

// The reasons the program gives itself where the system has none read in
// English exactly as the system layer words them, and in every other
// language in that language.
class OwnReason : public ::testing::TestWithParam<kestrane::system::FileError> {
protected:
    // Each case switches through every catalog, so the language is put back to English, the empty
    // code, after it for the tests that follow.
    void TearDown() override { kestrane::ui::useLanguage(""); }
};

TEST_P(OwnReason, IsWordedInTheUsersLanguage)
{
    // The code comes from the program's own FileError values, and systemReason gives its English
    // words.
    const std::error_code code = kestrane::system::make_error_code(GetParam());
    const std::string english = kestrane::system::systemReason(code);
    // Both the English reason and its code are set; since the reason text stays English, the
    // translated messages below can only follow from the code.
    const Failure unusable = with(failure(Failure::Kind::FileUnusable, Operation::Load),
                                  [&](Failure &f) {
                                      f.reason = english;
                                      f.error = code;
                                  });
    // With no language chosen, the reason is shown as given, with one full stop added.
    EXPECT_EQ(failureMessage(unusable),
              "Cannot read file " + kShown + ":\n" + english + ".\n\nNothing was loaded.");
    // Every built-in catalog must carry this reason: useLanguage must succeed, translate must give
    // text different from the English, and the message must hold the translation and nowhere the
    // English.
    for (const kestrane::ui::BuiltInCatalog &catalog : kestrane::ui::builtInCatalogs()) {
        ASSERT_TRUE(kestrane::ui::useLanguage(catalog.language));
        const std::string_view translated = kestrane::ui::translate(english);
        EXPECT_NE(translated, english) << catalog.language;
        const std::string message = failureMessage(unusable);
        EXPECT_NE(message.find(translated), std::string::npos) << catalog.language << ": " << message;
        EXPECT_EQ(message.find(english), std::string::npos) << catalog.language << ": " << message;
    }
}

// Every value there is, from the first to the last.
std::vector<kestrane::system::FileError> everyFileError()
{
    std::vector<kestrane::system::FileError> all;
    // Casts every int from 1 through kLastFileError into a FileError, one case each; 0 is left
    // out.
    for (int value = 1; value <= static_cast<int>(kestrane::system::kLastFileError); ++value)
        all.push_back(static_cast<kestrane::system::FileError>(value));
    return all;
}

// No name generator here: googletest names these cases by their index, from 0 upward.
INSTANTIATE_TEST_SUITE_P(EachReason, OwnReason, ::testing::ValuesIn(everyFileError()));

}  // namespace
