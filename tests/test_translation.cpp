// The texts in other languages: the .mo reader, the lookup with its English
// fallback, the placeholders, the pseudo-language, and each built-in
// catalog as the window and the warnings use it.
#include "formlayout.h"
#include "menutexts.h"
#include "openplaces.h"
#include "messages.h"
#include "restorelist.h"
#include "translation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kestrane::ui {
// tests/i18n/fixture.po, compiled by msgfmt: "little" and "big" endian,
// built in as the programs' catalogs are.
std::span<const BuiltInCatalog> testCatalogs();
// The programs' catalogs, each as msgfmt wrote it.
std::span<const BuiltInCatalog> msgfmtCatalogs();

void PrintTo(const BuiltInCatalog &catalog, std::ostream *out)
{
    *out << catalog.language;
}
}  // namespace kestrane::ui

namespace {

using kestrane::gamefile::Failure;
using kestrane::gamefile::Field;
using kestrane::gamefile::Operation;
using kestrane::system::FileName;
using namespace kestrane::ui;

std::span<const unsigned char> fixture(std::string_view byteOrder)
{
    for (const BuiltInCatalog &catalog : testCatalogs()) {
        if (catalog.language == byteOrder)
            return catalog.bytes;
    }
    return {};
}

// Every test that changes the language goes back to English.
class InLanguage : public ::testing::Test {
protected:
    void TearDown() override { useLanguage(""); }
};

// --- the .mo reader ----------------------------------------------------------

class CatalogByteOrder : public ::testing::TestWithParam<const char *> {};

TEST_P(CatalogByteOrder, FindsTextsTextsInAContextAndNothingElse)
{
    const std::optional<Catalog> catalog = Catalog::read(fixture(GetParam()));
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->size(), 5u);  // the header, Open, menu|Open, Save, %1 file
    EXPECT_EQ(catalog->find("Open"), "\u00d6ffnen");
    EXPECT_EQ(catalog->find(std::string_view("menu\x04Open")), "\u00d6&ffnen");
    EXPECT_EQ(catalog->find("Save"), "Speichern");
    // A plural entry is found by its singular, and gives its first form.
    EXPECT_EQ(catalog->find("%1 file"), "%1 Datei");
    EXPECT_EQ(catalog->find("%1 files"), std::nullopt);
    // Not there: left out by msgfmt, before the first, between two, after
    // the last, the header's empty original, a context without its text.
    for (const std::string_view missing :
         {"Untranslated", "Fuzzy", "A", "Opem", "Zzz", "", "menu", "Ope"})
        EXPECT_EQ(catalog->find(missing), std::nullopt) << missing;
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, CatalogByteOrder, ::testing::Values("little", "big"),
                         [](const auto &info) { return std::string(info.param); });

// A file that is not a whole, sound .mo file is no catalog, and reading it
// reads nothing outside it.
struct Damage {
    const char *name;
    std::function<void(std::vector<unsigned char> &)> apply;
};

void PrintTo(const Damage &damage, std::ostream *out) { *out << damage.name; }

void putWord(std::vector<unsigned char> &bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint32_t getWord(const std::vector<unsigned char> &bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | bytes[offset + i];
    return value;
}

class DamagedCatalog : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedCatalog, IsNoCatalog)
{
    const std::span<const unsigned char> sound = fixture("little");
    std::vector<unsigned char> bytes(sound.begin(), sound.end());
    ASSERT_TRUE(Catalog::read(bytes));
    GetParam().apply(bytes);
    EXPECT_FALSE(Catalog::read(bytes));
}

INSTANTIATE_TEST_SUITE_P(EachDamage, DamagedCatalog, ::testing::Values(
    Damage{"Empty", [](auto &b) { b.clear(); }},
    Damage{"CutInTheHeader", [](auto &b) { b.resize(27); }},
    Damage{"CutInTheTables", [](auto &b) { b.resize(getWord(b, 16) + 12); }},
    Damage{"LastNulCutOff", [](auto &b) { b.pop_back(); }},
    Damage{"NotAMoFile", [](auto &b) { b[0] ^= 1; }},
    Damage{"NextMajorRevision", [](auto &b) { putWord(b, 4, 0x00020000); }},
    Damage{"CountPastTheEnd", [](auto &b) { putWord(b, 8, 0xFFFFFFFF); }},
    Damage{"TablePastTheEnd", [](auto &b) { putWord(b, 16, 0xFFFFFFF0); }},
    Damage{"StringPastTheEnd", [](auto &b) { putWord(b, getWord(b, 12) + 8 + 4, 0xFFFFFFFF); }},
    Damage{"StringWithoutItsNul",
           [](auto &b) { putWord(b, getWord(b, 16) + 8, getWord(b, getWord(b, 16) + 8) + 1); }},
    Damage{"OriginalsOutOfOrder", [](auto &b) {
        // The second and third originals' entries swapped.
        const std::size_t table = getWord(b, 12);
        for (std::size_t i = 0; i < 8; ++i)
            std::swap(b[table + 8 + i], b[table + 16 + i]);
    }}),
    [](const ::testing::TestParamInfo<Damage> &info) { return std::string(info.param.name); });

// --- the lookup --------------------------------------------------------------

TEST_F(InLanguage, EnglishIsTheTextItselfAndAnUnknownLanguageIsEnglish)
{
    const std::string_view text = "Health:";
    EXPECT_EQ(translate(text).data(), text.data());
    EXPECT_EQ(languageInUse(), "");

    ASSERT_TRUE(useLanguage("de"));
    EXPECT_EQ(languageInUse(), "de");
    EXPECT_EQ(translate(text), "Gesundheit:");
    // A text no catalog has comes back as it is.
    const std::string_view unknown = "A text no catalog has";
    EXPECT_EQ(translate(unknown).data(), unknown.data());
    EXPECT_EQ(translate("no such context", "Health:"), "Health:");

    EXPECT_FALSE(useLanguage("xx"));
    EXPECT_EQ(languageInUse(), "");
    EXPECT_EQ(translate(text), "Health:");
    EXPECT_FALSE(useLanguage("de_DE"));  // names are the catalogs' own
}

// The full stop after the system's reason is the language's own, and a
// reason that ends in its script's full stop gets none.
TEST_F(InLanguage, AReasonEndsInTheLanguagesFullStop)
{
    const Failure failure{.kind = Failure::Kind::FileUnusable,
                          .operation = Operation::Load,
                          .fileName = FileName::fromUtf8("slot.sav"),
                          .reason = "\u305d\u306e\u3088\u3046\u306a\u30d5\u30a1\u30a4\u30eb"};
    ASSERT_TRUE(useLanguage("ja"));
    EXPECT_EQ(translate("sentence end", "."), "\u3002");
    EXPECT_NE(failureMessage(failure).find("\u30d5\u30a1\u30a4\u30eb\u3002\n"), std::string::npos)
        << failureMessage(failure);
    Failure stopped = failure;
    stopped.reason += "\u3002\r\n";
    EXPECT_NE(failureMessage(stopped).find("\u30d5\u30a1\u30a4\u30eb\u3002\n"), std::string::npos)
        << failureMessage(stopped);
}

struct FormatCase {
    const char *name;
    std::string_view pattern;
    std::vector<std::string_view> arguments;
    std::string expected;
};

void PrintTo(const FormatCase &c, std::ostream *out) { *out << c.name; }

class Format : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Format, FillsInThePlaceholders)
{
    const FormatCase &c = GetParam();
    std::string result;
    switch (c.arguments.size()) {
    case 0: result = format(c.pattern, {}); break;
    case 1: result = format(c.pattern, {c.arguments[0]}); break;
    case 2: result = format(c.pattern, {c.arguments[0], c.arguments[1]}); break;
    default:
        result = format(c.pattern, {c.arguments[0], c.arguments[1], c.arguments[2], c.arguments[3],
                                    c.arguments[4], c.arguments[5], c.arguments[6], c.arguments[7],
                                    c.arguments[8], c.arguments[9]});
    }
    EXPECT_EQ(result, c.expected);
}

INSTANTIATE_TEST_SUITE_P(EachPattern, Format, ::testing::Values(
    FormatCase{"InOrder", "Cannot read file %1:", {"a.sav"}, "Cannot read file a.sav:"},
    FormatCase{"Reordered", "%2 \u304b\u3089 %1", {"one", "two"}, "two \u304b\u3089 one"},
    FormatCase{"Repeated", "%1/%1", {"x"}, "x/x"},
    // A file named "%2" stays as it is.
    FormatCase{"ArgumentsAreNotPatterns", "%1 and %2", {"%2", "b"}, "%2 and b"},
    FormatCase{"LocaleFlag", "%L1 MiB", {"16"}, "16 MiB"},
    FormatCase{"NoSuchArgument", "%0 %3 %", {"a", "b"}, "%0 %3 %"},
    FormatCase{"NoPlaceholder", "100% sure", {}, "100% sure"},
    FormatCase{"TwoDigits", "%10-%1", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"},
               "ten-1"}),
    [](const ::testing::TestParamInfo<FormatCase> &info) { return std::string(info.param.name); });

// --- the built-in catalogs, one row per language -----------------------------

// The character after a single "&", in lower case where a menu would not
// tell the two apart; empty when there is none, "?" when there are two.
std::string accessKey(std::string_view caption)
{
    std::string key;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&')
            continue;
        if (i + 1 < caption.size() && caption[i + 1] == '&') {
            ++i;
            continue;
        }
        if (!key.empty() || i + 1 == caption.size())
            return "?";
        // One UTF-8 character, folded to lower case (Latin, Cyrillic).
        std::size_t end = i + 2;
        while (end < caption.size() && (static_cast<unsigned char>(caption[end]) & 0xC0) == 0x80)
            ++end;
        key = caption.substr(i + 1, end - i - 1);
        if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z')
            key[0] = char(key[0] - 'A' + 'a');
        if (key.size() == 2) {
            char32_t c = (char32_t(key[0] & 0x1F) << 6) | char32_t(key[1] & 0x3F);
            if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x410 && c <= 0x42F))
                c += 0x20;
            else if (c >= 0x400 && c <= 0x40F)
                c += 0x50;
            else if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131)
                c |= (c >= 0x139 && c <= 0x148) || c >= 0x179 ? 0 : 1;
            key = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        }
    }
    return key;
}

TEST(AccessKey, IsTheCharacterAfterTheAmpersandInLowerCase)
{
    EXPECT_EQ(accessKey("&File"), "f");
    EXPECT_EQ(accessKey("Ay&uda"), "u");
    EXPECT_EQ(accessKey("\u30d5\u30a1\u30a4\u30eb(&F)"), "f");
    EXPECT_EQ(accessKey("\u00d6&ffnen"), "f");
    EXPECT_EQ(accessKey("&\u00c7\u0131k\u0131\u015f"), "\u00e7");
    EXPECT_EQ(accessKey("&\u0424\u0430\u0439\u043b"), "\u0444");
    EXPECT_EQ(accessKey("R&&D"), "");
    EXPECT_EQ(accessKey("&a&b"), "?");
}

// The texts of the window and of the About box, as the tables hold them.
std::vector<std::string_view> windowTexts()
{
    std::vector<std::string_view> texts{kAboutTitle, keyChord(Shortcut::CtrlO).text,
                                        keyChord(Shortcut::CtrlS).text};
#ifndef _WIN32
    // The open dialog's places: only the Linux program shows them, and only
    // its catalogs hold them.
    texts.insert(texts.end(), {kPrefixPlaces.steamGame, kPrefixPlaces.steamAppId,
                               kPrefixPlaces.wineDefault, kPrefixPlaces.wineVariable});
#endif
    for (const ControlLayout &layout : kControls) {
        if (!layout.caption.empty())
            texts.push_back(layout.caption);
    }
    for (const Menu &menu : kMenus) {
        texts.push_back(menu.caption);
        for (const MenuEntry &entry : menu.entries) {
            if (!entry.name.empty() && entry.caption != "-")
                texts.push_back(entry.caption);
        }
    }
    for (const Credit &credit : kAboutCredits)
        texts.push_back(credit.role);
    for (const Field field : {Field::HPL, Field::HPR, Field::Item, Field::Armor})
        texts.push_back(fieldName(field));
    return texts;
}

// Every warning the editor shows, one of each kind.
std::vector<std::string> warnings()
{
    const auto failure = [](Failure::Kind kind, Operation operation) {
        return Failure{.kind = kind, .operation = operation,
                       .fileName = FileName::fromUtf8("slot.sav"), .reason = "reason",
                       .fileSize = 10};
    };
    Failure protectedFolder = failure(Failure::Kind::FileUnusable, Operation::Save);
    protectedFolder.protectedFolder = true;
    Failure backupIn = failure(Failure::Kind::BackupFailed, Operation::Save);
    backupIn.backupPath = FileName::fromUtf8("backups");
    Failure restore = failure(Failure::Kind::PartlyWritten, Operation::Save);
    restore.backupPath = FileName::fromUtf8("backups/copy.bak");
    Failure replaced = failure(Failure::Kind::ReplacedDuringSave, Operation::Save);
    replaced.backupPath = FileName::fromUtf8("backups/copy.bak");
    Failure restoreChanged = failure(Failure::Kind::ChangedDuringSave, Operation::Restore);
    restoreChanged.backupPath = FileName::fromUtf8("backups/copy.bak");
    using kestrane::gamefile::SaveCopy;
    const kestrane::gamefile::SaveCopies numbered{.copies = {SaveCopy{{.numbered = true, .number = 12}}}};
    const kestrane::gamefile::SaveCopies older{.copies = {SaveCopy{{.numbered = false}}}};
    const kestrane::gamefile::RestoreResult done{.fileName = FileName::fromUtf8("slot.sav"),
                                                 .backupPath =
                                                     FileName::fromUtf8("backups/copy.bak")};
    return {failureMessage(failure(Failure::Kind::FileUnusable, Operation::Load)),
            failureMessage(protectedFolder),
            failureMessage(failure(Failure::Kind::TooShort, Operation::Load)),
            refusedValueMessage(
                {.fileName = FileName::fromUtf8("slot.sav"), .field = Field::Item, .text = "300"}),
            failureMessage(failure(Failure::Kind::BackupFailed, Operation::Save)),
            failureMessage(backupIn),
            failureMessage(failure(Failure::Kind::PartlyWritten, Operation::Save)),
            failureMessage(restore),
            failureMessage(failure(Failure::Kind::ReplacedDuringSave, Operation::Save)),
            failureMessage(replaced),
            failureMessage(failure(Failure::Kind::ChangedDuringSave, Operation::Save)),
            failureMessage(failure(Failure::Kind::SavedAmongChanges, Operation::Save)),
            failureMessage(failure(Failure::Kind::FileUnusable, Operation::Restore)),
            failureMessage(failure(Failure::Kind::InUse, Operation::Restore)),
            failureMessage(failure(Failure::Kind::CopyUnusable, Operation::Restore)),
            failureMessage(failure(Failure::Kind::ChangedDuringSave, Operation::Restore)),
            failureMessage(restoreChanged),
            changedOnDiskQuestion(FileName::fromUtf8("slot.sav")),
            changedBeforeRestoreQuestion(FileName::fromUtf8("slot.sav")),
            noCopiesText(),
            restoredText(numbered, 0, done),
            restoredText(older, 0, done),
            aboutText()};
}

// The lists of copies and of saves, with a row of each kind: what the
// session shows of them that is words, not names or numbers. Short words
// (the columns' headers, the notes, Yes and No) may be the same in English
// and another language ("Folder" in Polish), so they are kept apart from
// the sentences.
struct ListTexts {
    std::vector<std::string> sentences;
    std::vector<std::string> words;
};

ListTexts listTexts()
{
    using kestrane::gamefile::FileState;
    const auto read = [](std::size_t size) {
        FileState state{.status = FileState::Status::Read};
        state.contents.resize(size);
        state.hasValues = size >= kestrane::gamefile::kMinimumFileSize;
        return state;
    };
    kestrane::gamefile::SaveCopies copies{.saveFile = FileName::fromUtf8("/games/slot.sav"),
                                          .save = read(8000)};
    using kestrane::gamefile::SaveCopy;
    copies.copies = {SaveCopy{{.numbered = true, .number = 3}, read(8000), true},
                     SaveCopy{{.numbered = true, .number = 2}, read(100)},
                     SaveCopy{{.numbered = true, .number = 1},
                              {.status = FileState::Status::Unreadable, .reason = "reason"}},
                     SaveCopy{{.numbered = false}, read(8000)}};
    kestrane::gamefile::SaveCopies cutShort = copies;
    cutShort.save = read(100);
    kestrane::gamefile::SaveCopies missing = copies;
    missing.save = {};
    kestrane::gamefile::SaveCopies unreadable = copies;
    unreadable.save = {.status = FileState::Status::Unreadable, .reason = "reason"};
    const std::vector<kestrane::gamefile::BackedUpSave> saves{
        {.saveFile = FileName::fromUtf8("/games/slot.sav"), .copies = 3}};

    ListTexts texts;
    for (const ChoiceList &list :
         {copiesList(copies), copiesList(cutShort), copiesList(missing), copiesList(unreadable),
          savesList(saves, &cutShort, 0), savesList(saves, nullptr, 0)}) {
        texts.sentences.insert(texts.sentences.end(),
                               {list.title, list.heading, list.emptyText, list.acceptCaption,
                                list.cancelCaption});
        texts.words.insert(texts.words.end(), list.columns.begin(), list.columns.end());
        for (const ChoiceList::Row &row : list.rows) {
            texts.sentences.push_back(row.spoken);
            if (list.name != "frmRestore")
                continue;
            // What stands for a number where there is none; Yes or No; the
            // note.
            const std::string &number = row.cells.front();
            if (number != "1" && number != "2" && number != "3")
                texts.words.push_back(number);
            for (const std::string &cell : {row.cells[6], row.cells.back()}) {
                if (!cell.empty())
                    texts.words.push_back(cell);
            }
        }
    }
    return texts;
}

class EachCatalog : public InLanguage,
                    public ::testing::WithParamInterface<BuiltInCatalog> {};

TEST_P(EachCatalog, TranslatesEveryTextOfTheWindow)
{
    const std::optional<Catalog> catalog = Catalog::read(GetParam().bytes);
    ASSERT_TRUE(catalog);
    for (const std::string_view text : windowTexts())
        EXPECT_TRUE(catalog->find(text)) << "no translation of \"" << text << "\"";
}

// Each menu's key differs from the other's in the menu bar, and each
// entry's from those of the others in its menu.
TEST_P(EachCatalog, GivesEveryMenuItsOwnAccessKeys)
{
    ASSERT_TRUE(useLanguage(GetParam().language));
    std::set<std::string> titles;
    for (const Menu &menu : kMenus) {
        const std::string_view title = translate(menu.caption);
        const std::string titleKey = accessKey(title);
        EXPECT_TRUE(titleKey.size() > 0 && titleKey != "?") << title;
        EXPECT_TRUE(titles.insert(titleKey).second) << title << ": the key of another menu";
        std::set<std::string> entries;
        for (const MenuEntry &entry : menu.entries) {
            if (entry.name.empty() || entry.caption == "-")
                continue;
            const std::string_view caption = translate(entry.caption);
            const std::string key = accessKey(caption);
            EXPECT_TRUE(key.size() > 0 && key != "?") << caption;
            EXPECT_TRUE(entries.insert(key).second) << caption << ": the key of another entry";
        }
        // File: Open, Save, Restore Earlier Copy and Exit; Help: Help and
        // About.
        EXPECT_EQ(entries.size(), menu.name == "mnuFile" ? 4u : 2u) << menu.name;
    }
    // A shortcut keeps its letter.
    EXPECT_TRUE(translate(keyChord(Shortcut::CtrlO).text).ends_with("+O"));
    EXPECT_TRUE(translate(keyChord(Shortcut::CtrlS).text).ends_with("+S"));
}

// No warning is left in English, and the names stay as they are.
TEST_P(EachCatalog, TranslatesEveryWarningAndKeepsTheNames)
{
    const std::vector<std::string> english = warnings();
    ASSERT_TRUE(useLanguage(GetParam().language));
    const std::vector<std::string> translated = warnings();
    for (std::size_t i = 0; i < english.size(); ++i)
        EXPECT_NE(translated[i], english[i]);
    EXPECT_NE(std::string(translate(kAboutTitle)).find("Vizad Kestrane 4 Editor"),
              std::string::npos);
    for (const char *name : {"Ferrowin", "Daltrix", "Hemly"})
        EXPECT_NE(translated.back().find(name), std::string::npos) << name;
}

// The lists of earlier copies are in the language too, every word of them,
// and their title is the menu entry's words.
TEST_P(EachCatalog, TranslatesTheListsOfCopies)
{
    const ListTexts english = listTexts();
    ASSERT_TRUE(useLanguage(GetParam().language));
    const ListTexts translated = listTexts();
    ASSERT_EQ(translated.sentences.size(), english.sentences.size());
    for (std::size_t i = 0; i < english.sentences.size(); ++i)
        EXPECT_NE(translated.sentences[i], english.sentences[i]);
    EXPECT_NE(translated.words, english.words);
    // Each list's accept button has one access key.
    for (const ChoiceList &list : {copiesList({}), savesList({}, nullptr, 0)}) {
        const std::string key = accessKey(list.acceptCaption);
        EXPECT_TRUE(!key.empty() && key != "?") << list.acceptCaption;
    }
    const std::string &title = translated.sentences.front();
    EXPECT_EQ(title.find('&'), std::string::npos) << title;
    EXPECT_FALSE(title.ends_with("\u2026")) << title;
    EXPECT_NE(withoutAccessKey(translate("&Restore Earlier Copy\u2026")).find(title),
              std::string::npos)
        << title;
}

// The texts of a .mo file, each original with its translation, read here on
// their own rather than through the reader under test. Of a plural entry,
// the singular and its first form.
struct MoEntry {
    std::string_view original;
    std::string_view translation;
};

std::vector<MoEntry> moEntries(std::span<const unsigned char> mo)
{
    const bool bigEndian = mo[0] == 0x95;
    const auto word = [&](std::size_t offset) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = value << 8 | mo[offset + (bigEndian ? i : 3 - i)];
        return value;
    };
    const auto text = [&](std::uint32_t table, std::uint32_t index) {
        const std::size_t entry = table + 8 * std::size_t(index);
        const std::string_view whole(reinterpret_cast<const char *>(mo.data()) + word(entry + 4),
                                     word(entry));
        return whole.substr(0, whole.find('\0'));
    };
    std::vector<MoEntry> entries;
    for (std::uint32_t i = 0; i < word(8); ++i)
        entries.push_back({text(word(12), i), text(word(16), i)});
    return entries;
}

// An original as translate() is given it: "context\x04text" in its context.
std::string_view shown(std::string_view original)
{
    const std::size_t context = original.find('\x04');
    if (context == std::string_view::npos)
        return translate(original);
    return translate(original.substr(0, context), original.substr(context + 1));
}

// Built in, a catalog gives exactly what msgfmt's own file of it gives: the
// same translation of each of its texts, and the English text itself for a
// text that only other catalogs translate.
TEST_P(EachCatalog, GivesWhatMsgfmtsOwnFileGives)
{
    std::span<const unsigned char> own;
    for (const BuiltInCatalog &catalog : msgfmtCatalogs()) {
        if (catalog.language == GetParam().language)
            own = catalog.bytes;
    }
    ASSERT_FALSE(own.empty());
    const std::optional<Catalog> ownCatalog = Catalog::read(own);
    ASSERT_TRUE(ownCatalog);
    const std::optional<Catalog> builtIn = Catalog::read(GetParam().bytes);
    ASSERT_TRUE(builtIn);
    EXPECT_EQ(builtIn->size(), ownCatalog->size());
    EXPECT_EQ(builtIn->find(""), std::nullopt);

    ASSERT_TRUE(useLanguage(GetParam().language));
    std::set<std::string_view> translated;
    for (const MoEntry &entry : moEntries(own)) {
        if (entry.original.empty())
            continue;  // the header
        translated.insert(entry.original);
        EXPECT_EQ(shown(entry.original), entry.translation) << entry.original;
    }
    EXPECT_GT(translated.size(), 50u);
    for (const BuiltInCatalog &other : msgfmtCatalogs()) {
        for (const MoEntry &entry : moEntries(other.bytes)) {
            if (entry.original.empty() || translated.contains(entry.original))
                continue;
            const std::size_t context = entry.original.find('\x04');
            const std::string_view english = context == std::string_view::npos
                ? entry.original : entry.original.substr(context + 1);
            EXPECT_EQ(shown(entry.original), english) << other.language << ": " << entry.original;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachLanguage, EachCatalog, ::testing::ValuesIn(builtInCatalogs()),
                         [](const auto &info) { return std::string(info.param.language); });

// The English texts keep their access keys, too.
TEST(EnglishMenus, GiveEveryMenuItsOwnAccessKeys)
{
    std::set<std::string> titles;
    for (const Menu &menu : kMenus) {
        EXPECT_TRUE(titles.insert(accessKey(menu.caption)).second);
        std::set<std::string> entries;
        for (const MenuEntry &entry : menu.entries) {
            if (!entry.name.empty() && entry.caption != "-") {
                EXPECT_TRUE(entries.insert(accessKey(entry.caption)).second) << entry.caption;
            }
        }
    }
}

// --- the pseudo-language ------------------------------------------------------
#ifdef KESTRANE_PSEUDO_LANGUAGE

std::size_t characters(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The placeholders format() fills in, in order.
std::vector<std::string> placeholders(std::string_view text)
{
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        const Placeholder placeholder = placeholderAt(text, i);
        if (placeholder.number > 0)
            found.emplace_back(text.substr(i, placeholder.length));
    }
    return found;
}

class PseudoLanguage : public ::testing::TestWithParam<std::string_view> {};

TEST_P(PseudoLanguage, WrapsAccentsAndLengthensButKeepsWhatTheProgramNeeds)
{
    const std::string_view text = GetParam();
    const std::string pseudo = pseudoTranslation(text);
    ASSERT_GE(pseudo.size(), 2u);
    EXPECT_EQ(pseudo.front(), '[');
    EXPECT_EQ(pseudo.back(), ']');
    // 40 % longer, rounded up, not counting the brackets.
    EXPECT_GE((characters(pseudo) - 2) * 5, characters(text) * 7) << pseudo;
    EXPECT_EQ(placeholders(pseudo), placeholders(text)) << pseudo;
    EXPECT_EQ(accessKey(pseudo), accessKey(text)) << pseudo;
    EXPECT_EQ(std::count(pseudo.begin(), pseudo.end(), '\n'),
              std::count(text.begin(), text.end(), '\n'));
}

INSTANTIATE_TEST_SUITE_P(EachShape, PseudoLanguage, ::testing::Values(
    "", "&Open", "Ay&uda", "R&&D", "Health:", "Cannot read file %1:",
    "%1 takes a whole number from 0 to 255, and \u201c%2\u201d is not one.",
    "First line\n\nthird line:\n%1", "%L1 and %10", "\u30d5\u30a1\u30a4\u30eb(&F)"));

TEST(PseudoText, AccentsLatinLetters)
{
    EXPECT_EQ(pseudoTranslation("Health:"), "[\u0124\u00e9\u00e5\u013c\u0163\u0125: !!]");
    EXPECT_EQ(pseudoTranslation("&Open"), "[&O\u00fe\u00e9\u00f1 !]");
}

// Every text of the window and every warning comes out in it, and what is
// filled into a text does not.
TEST_F(InLanguage, PseudoLanguageShowsEveryText)
{
    ASSERT_TRUE(useLanguage(kPseudoLanguage));
    EXPECT_EQ(languageInUse(), kPseudoLanguage);
    for (const std::string_view text : windowTexts())
        EXPECT_EQ(translate(text), pseudoTranslation(text));
    for (const std::string &warning : warnings())
        EXPECT_EQ(warning.front(), '[') << warning;
    const std::string message = changedOnDiskQuestion(FileName::fromUtf8("slot.sav"));
    EXPECT_NE(message.find(" slot.sav "), std::string::npos) << message;
    const ListTexts lists = listTexts();
    for (const std::vector<std::string> *texts : {&lists.sentences, &lists.words}) {
        for (const std::string &text : *texts) {
            EXPECT_TRUE(text.starts_with("[")) << text;
            EXPECT_TRUE(text.ends_with("]")) << text;
        }
    }
}

#endif

}  // namespace
