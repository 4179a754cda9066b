// File names as users give them, and Windows' own locks and attributes:
// each name reaches the very file it names, and a file another program
// holds, or that may only be read, is refused with Windows' own reason.
#include "gamefile/savefile.h"
#include "system/rawfile.h"
#include "messages.h"
#include "translation.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "system/windowsfiles.h"
#endif

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace kestrane::testing;
using kestrane::gamefile::Failure;
using kestrane::gamefile::LoadResult;
using kestrane::gamefile::loadValues;
using kestrane::gamefile::SaveResult;
using kestrane::gamefile::saveValues;
using kestrane::gamefile::FileAccess;
using Status = kestrane::gamefile::SaveResult::Status;

#ifdef _WIN32
// Files and folders made and read through "\\?\" names, so that the test's
// own fixtures are not subject to the name rules under test.
std::wstring verbatim(const std::filesystem::path &absolute) { return L"\\\\?\\" + absolute.native(); }

void makeFolder(const std::filesystem::path &folder)
{
    ASSERT_TRUE(::CreateDirectoryW(verbatim(folder).c_str(), nullptr)) << ::GetLastError();
}

void writeFile(const std::filesystem::path &file, const Bytes &bytes)
{
    HANDLE handle = ::CreateFileW(verbatim(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE) << ::GetLastError();
    DWORD written = 0;
    const bool ok = ::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                                nullptr);
    ::CloseHandle(handle);
    ASSERT_TRUE(ok && written == bytes.size());
}

Bytes readFile(const std::filesystem::path &file)
{
    HANDLE handle = ::CreateFileW(verbatim(file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    Bytes bytes(1 << 16);
    DWORD read = 0;
    ::ReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    ::CloseHandle(handle);
    bytes.resize(read);
    return bytes;
}

void removeFile(const std::filesystem::path &file) { ::DeleteFileW(verbatim(file).c_str()); }
void removeFolder(const std::filesystem::path &folder) { ::RemoveDirectoryW(verbatim(folder).c_str()); }
#else
void makeFolder(const std::filesystem::path &folder)
{
    ASSERT_TRUE(std::filesystem::create_directory(folder));
}
void writeFile(const std::filesystem::path &file, const Bytes &bytes) { writeBytes(file, bytes); }
Bytes readFile(const std::filesystem::path &file) { return readBytes(file); }
void removeFile(const std::filesystem::path &file) { std::filesystem::remove(file); }
void removeFolder(const std::filesystem::path &folder) { std::filesystem::remove(folder); }
#endif

// Saves of the values 1 to 4 give these bytes.
Bytes saved(Bytes bytes) { return withFields(std::move(bytes), 1, 2, 3, 4); }

class FileNameTest : public ::testing::Test {
protected:
    LoadResult load(const std::filesystem::path &file) { return loadValues(file, access); }
    SaveResult save(const std::filesystem::path &file)
    {
        return saveValues(file, {.values = {1, 2, 3, 4}}, access);
    }

    TempDir dir;
    TempDir data;
    std::filesystem::path backups = PrivateDataFolder::backups(data.path());
    FileAccess access{.backupFolder = backups};
};

// A name, and how the user hands it to the editor.
struct Name {
    const char *name;
    std::vector<std::filesystem::path> folders;  // made first, in order, under the test's folder
    std::filesystem::path file;                  // the save, under the test's folder
    std::filesystem::path given;                 // as the editor gets it; empty: the absolute name
    std::filesystem::path decoy;                 // a file the name must not reach; may be empty
};

void PrintTo(const Name &name, std::ostream *out) { *out << name.name; }

class NamedFileTest : public FileNameTest, public ::testing::WithParamInterface<Name> {
protected:
    ~NamedFileTest() override
    {
        std::error_code ignored;
        std::filesystem::current_path(m_startFolder, ignored);
    }

    std::filesystem::path m_startFolder = std::filesystem::current_path();
};

TEST_P(NamedFileTest, LoadsAndSavesTheFileNamed)
{
    const Name &name = GetParam();
    for (const auto &folder : name.folders)
        makeFolder(dir.path() / folder);
    const auto file = dir.path() / name.file;
    const Bytes original = patternBytes(kSaveSize);
    writeFile(file, original);
    const Bytes decoyBytes = patternBytes(kSaveSize + 1);
    if (!name.decoy.empty())
        writeFile(dir.path() / name.decoy, decoyBytes);
    std::filesystem::path given = file;
    if (!name.given.empty()) {
        std::filesystem::current_path(dir.path());
        given = name.given;
    }

    const LoadResult loaded = load(given);
    ASSERT_FALSE(loaded.failure) << loaded.failure->reason;
    EXPECT_EQ(loaded.values[0], at(original, 7113));
    const SaveResult result = save(given);
    ASSERT_EQ(result.status, Status::Done) << result.failure->reason;

    EXPECT_EQ(readFile(file), saved(original));
    if (!name.decoy.empty()) {
        EXPECT_EQ(readFile(dir.path() / name.decoy), decoyBytes) << "another file was written";
    }
    const auto copies = filesIn(backups);
    ASSERT_EQ(copies.size(), 1U);
    EXPECT_EQ(readBytes(copies[0]), original);

    // Long paths are beyond what the standard library removes.
    removeFile(file);
    for (auto folder = name.folders.rbegin(); folder != name.folders.rend(); ++folder)
        removeFolder(dir.path() / *folder);
}

std::filesystem::path longFolder(int depth)
{
    std::filesystem::path folder;
    for (int i = 0; i < depth; ++i)
        folder /= std::string(50, static_cast<char>('a' + i));
    return folder;
}

std::vector<std::filesystem::path> longFolders()
{
    std::vector<std::filesystem::path> folders;
    for (int depth = 1; depth <= 6; ++depth)
        folders.push_back(longFolder(depth));
    return folders;
}

const Name kNames[] = {
    Name{"NonAsciiAndPunctuation", {},
         std::filesystem::path(u8"Sauvegarde \u00E9 \u00FC \u65E5\u672C (1) [a]; b'c&.sav"), {}, {}},
    Name{"LongPath", longFolders(), longFolder(6) / "slot 1.sav", {}, {}},
    Name{"TrailingDot", {}, "slot.", {}, "slot"},
    Name{"TrailingSpace", {}, "slot ", {}, "slot"},
    Name{"Relative", std::vector<std::filesystem::path>{"sub"},
         std::filesystem::path("sub") / "slot.sav", "sub/slot.sav", {}},
    Name{"RelativeWithDotsAndTrailingDot", std::vector<std::filesystem::path>{"sub"}, "slot.",
         "sub/../././slot.", "slot"},
};

INSTANTIATE_TEST_SUITE_P(Names, NamedFileTest, ::testing::ValuesIn(kNames),
    [](const ::testing::TestParamInfo<Name> &info) { return std::string(info.param.name); });

#ifdef _WIN32
using kestrane::system::extendedPath;
using kestrane::system::FileError;

// How names become the "\\?\" names that CreateFileW gets, by hand: "." and
// ".." go, every other character stays.
struct Extended {
    const wchar_t *given;
    const wchar_t *expected;  // after the current folder, for relative names
    bool relative;            // expected follows the current folder's name
    bool rooted;              // expected follows the current folder's drive
};

TEST(ExtendedPath, TakesOutDotsButKeepsEveryOtherCharacter)
{
    TempDir dir;
    const CurrentFolder inDir(dir.path());
    std::wstring current(MAX_PATH * 4, L'\0');
    current.resize(::GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data()));

    const Extended cases[] = {
        {L"C:\\a\\b\\..\\c. ", L"\\\\?\\C:\\a\\c. ", false, false},
        {L"C:/a/./b//c", L"\\\\?\\C:\\a\\b\\c", false, false},
        {L"C:\\..\\a", L"\\\\?\\C:\\a", false, false},
        {L"\\\\server\\share\\x\\..\\y", L"\\\\?\\UNC\\server\\share\\y", false, false},
        {L"//server/share/../y.", L"\\\\?\\UNC\\server\\share\\y.", false, false},
        {L"\\\\?\\C:\\x\\..\\y.", L"\\\\?\\C:\\x\\..\\y.", false, false},
        {L"\\\\?\\UNC\\s\\sh\\f", L"\\\\?\\UNC\\s\\sh\\f", false, false},
        {L"\\\\?\\unc\\s\\sh\\f", L"\\\\?\\unc\\s\\sh\\f", false, false},
        {L"sub\\name. ", L"\\sub\\name. ", true, false},
        {L"NUL", L"\\NUL", true, false},
        {L"a\\..\\..\\b", L"\\..\\b", true, false},
        {L"\\x\\y.", L"\\x\\y.", false, true},
    };
    for (const Extended &test : cases) {
        std::wstring expected = test.expected;
        if (test.relative) {
            // "..": one level up from the current folder.
            if (expected.starts_with(L"\\..\\"))
                expected = L"\\\\?\\" + std::filesystem::path(current).parent_path().native()
                    + expected.substr(3);
            else
                expected = L"\\\\?\\" + current + expected;
        } else if (test.rooted) {
            expected = L"\\\\?\\" + current.substr(0, 2) + expected;
        }
        std::wstring extended;
        EXPECT_FALSE(extendedPath(test.given, extended)) << std::filesystem::path(test.given);
        EXPECT_EQ(extended, expected) << std::filesystem::path(test.given);
    }

    for (const wchar_t *device : {L"\\\\.\\NUL", L"\\\\.\\pipe\\p", L"\\\\?\\GLOBALROOT\\Device\\Null",
                                  L"\\\\?\\Volume{0}\\x", L"//./C:/x", L"\\??\\C:\\x", L"\\\\.",
                                  L"\\\\?\\pipe\\p", L"\\\\?\\C:", L"//?/C:"}) {
        std::wstring extended;
        EXPECT_EQ(extendedPath(device, extended), FileError::NotRegularFile)
            << std::filesystem::path(device);
    }
}

// Windows' own words for two reasons, and the program's own headings of
// its warnings, in each language the tests run Wine in: Wine's text and,
// where it differs, Windows' own. The test run's language is
// KESTRANE_TEST_LANGUAGE (en, fr, ru or ja), and Wine must run in it; if it
// is not set, the system's language, when there are texts in it. The
// program's texts are shown in the same language, as on a player's system.
struct KnownReasons {
    const char *language;  // the catalog's name; English has none
    WORD primaryLanguage;
    const char *cannotRead;   // the heading of a warning after a load
    const char *cannotWrite;  // and after a save
    std::vector<std::string> sharingViolation;
    std::vector<std::string> accessDenied;
};

const KnownReasons *knownReasons()
{
    static const KnownReasons known[] = {
        {"en", LANG_ENGLISH, "Cannot read file %1:", "Cannot write file %1:",
         {"Sharing violation",
          "The process cannot access the file because it is being used by another process"},
         {"Access denied", "Access is denied"}},
        {"fr", LANG_FRENCH, "Impossible de lire le fichier %1\u00a0:",
         "Impossible d\u2019\u00e9crire le fichier %1\u00a0:",
         {"Violation de partage",
          "Le processus ne peut pas accéder au fichier car ce fichier est utilisé par un "
          "autre processus"},
         {"Accès refusé"}},
        {"ru", LANG_RUSSIAN, "Не удаётся прочитать файл %1:", "Не удаётся записать файл %1:",
         {"Конфликт совместного доступа",
          "Процесс не может получить доступ к файлу, так как этот файл занят другим "
          "процессом"},
         {"Доступ запрещён", "Отказано в доступе"}},
        {"ja", LANG_JAPANESE, "ファイル %1 を読み取れません:", "ファイル %1 に書き込めません:",
         {"共有違反です",
          "プロセスはファイルにアクセスできません。別のプロセスが使用中です"},
         {"アクセスが拒否されました"}},
    };
    const WORD running = PRIMARYLANGID(::GetUserDefaultUILanguage());
    const char *wanted = std::getenv("KESTRANE_TEST_LANGUAGE");
    for (const KnownReasons &reasons : known) {
        if (wanted && *wanted ? std::string_view(wanted) == reasons.language
                              : running == reasons.primaryLanguage) {
            EXPECT_EQ(running, reasons.primaryLanguage)
                << "Wine does not run in the language " << reasons.language;
            return &reasons;
        }
    }
    EXPECT_FALSE(wanted && *wanted) << "no known texts in the language " << wanted;
    return nullptr;
}

// The program's texts in a language for as long as it lives; then English.
class ProgramLanguage {
public:
    explicit ProgramLanguage(std::string_view language)
    {
        EXPECT_TRUE(kestrane::ui::useLanguage(language == "en" ? "" : language)) << language;
    }
    ~ProgramLanguage() { kestrane::ui::useLanguage(""); }
    ProgramLanguage(const ProgramLanguage &) = delete;
    ProgramLanguage &operator=(const ProgramLanguage &) = delete;
};

// The text with a full stop at its end taken off, in its script's own.
std::string withoutFullStop(std::string text)
{
    for (const std::string_view stop : {".", "\u3002"}) {
        if (text.ends_with(stop)) {
            text.resize(text.size() - stop.size());
            break;
        }
    }
    return text;
}

// The failure's reason is one of the texts (chosen by `which`), whole and
// as Windows ends it (a full stop at most); the warning says it in a line
// of its own, ended in a full stop, under the program's heading in the
// same language, with nothing in either that could not be shown.
void expectWindowsText(const Failure &failure,
                       std::vector<std::string> KnownReasons::*which)
{
    const std::string reason = withoutFullStop(failure.reason);
    const KnownReasons *known = knownReasons();
    if (known) {
        const std::vector<std::string> &texts = known->*which;
        EXPECT_NE(std::find(texts.begin(), texts.end(), reason), texts.end())
            << "reason: " << failure.reason;
    }
    const ProgramLanguage language(known ? known->language : "en");
    const std::string message = kestrane::ui::failureMessage(failure);
    if (known) {
        const std::string_view heading =
            failure.operation == kestrane::gamefile::Operation::Load ? known->cannotRead
                                                                     : known->cannotWrite;
        const std::size_t name = heading.find("%1");
        const std::string firstLine = message.substr(0, message.find('\n'));
        EXPECT_TRUE(firstLine.starts_with(heading.substr(0, name))
                    && firstLine.ends_with(heading.substr(name + 2)))
            << "heading: " << firstLine;
    }
    const std::size_t line = message.find("\n" + reason);
    ASSERT_NE(line, std::string::npos) << message;
    const std::string rest = message.substr(line + 1 + reason.size());
    EXPECT_TRUE(rest.starts_with(".\n") || rest.starts_with("\u3002\n")) << message;
    EXPECT_EQ(message.find("\xEF\xBF\xBD"), std::string::npos) << message;  // U+FFFD
    EXPECT_EQ(message.find(".."), std::string::npos) << message;
}

// Another program holds the save open and shares it with no one: Windows
// turns the editor away, in its own words, and nothing changes.
TEST_F(FileNameTest, FileHeldWithoutSharingIsRefusedWithWindowsReason)
{
    const auto file = dir / "slot 1.sav";
    const Bytes original = patternBytes(kSaveSize);
    writeBytes(file, original);
    HANDLE held = ::CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    const LoadResult loaded = load(file);
    const SaveResult result = save(file);
    ::CloseHandle(held);

    EXPECT_EQ(result.status, Status::Failed);
    ASSERT_TRUE(loaded.failure && result.failure);
    for (const Failure &failure : {*loaded.failure, *result.failure}) {
        EXPECT_EQ(failure.kind, Failure::Kind::FileUnusable);
        expectWindowsText(failure, &KnownReasons::sharingViolation);
    }
    EXPECT_NE(kestrane::ui::failureMessage(*result.failure).find("The file was not changed."),
              std::string::npos);  // in English again
    EXPECT_EQ(readBytes(file), original);
    EXPECT_TRUE(filesIn(backups).empty());
}

// The read-only attribute: the save can be viewed, not written.
TEST_F(FileNameTest, ReadOnlyFileLoadsButDoesNotSave)
{
    const auto file = dir / "slot 1.sav";
    const Bytes original = patternBytes(kSaveSize);
    writeBytes(file, original);
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));

    const LoadResult loaded = load(file);
    EXPECT_FALSE(loaded.failure);
    EXPECT_EQ(loaded.values[0], at(original, 7113));
    const SaveResult result = save(file);
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);

    EXPECT_EQ(result.status, Status::Failed);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->kind, Failure::Kind::FileUnusable);
    expectWindowsText(*result.failure, &KnownReasons::accessDenied);
    EXPECT_FALSE(result.failure->protectedFolder);
    EXPECT_EQ(readBytes(file), original);
}
#endif

}  // namespace
