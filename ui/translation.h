// The texts in the user's language. Every text is written in English in the
// code, and that English text is its key in the catalogs (gettext's .mo
// files, built into the programs from po/). Without a catalog, or where a
// catalog has no entry, the English text is shown as it is.
//
// xgettext finds the texts by the two names below (po/update-template.sh):
//   translate("text"), translate("context", "text")   looked up where shown
//   marked("text")     only marked, in a table made at compile time; the
//                      table's user translates it where it is shown
// A text with %1, %2 ... is a pattern for format(); xgettext marks it
// qt-format, and msgfmt --check then makes sure that every translation keeps
// its placeholders. A comment starting "TRANSLATORS:" on the line before
// goes to the translators with the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrane::ui {

// Marks a text for translation and gives it back unchanged.
constexpr std::string_view marked(std::string_view text)
{
    return text;
}

// The text in the language in use: its translation, or the text itself
// when there is none. The translation lives as long as the program.
std::string_view translate(std::string_view text);

// The same for a text that needs a context to be translated right (gettext's
// msgctxt), such as a single full stop.
std::string_view translate(std::string_view context, std::string_view text);

// `pattern` with %1 ... %99 replaced by the arguments, in one pass: an
// argument's own "%1" stays as it is. A placeholder without an argument
// stays as it is. An "L" after the "%" is allowed and ignored.
std::string format(std::string_view pattern, std::initializer_list<std::string_view> arguments);

// What format() reads at a "%" (text[at]): the "%", an "L" when one follows,
// and up to two decimal digits, `length` characters in all. `number` is the
// digits' value, the argument it stands for; 0 when there are no digits or
// they are zeros, and then the "%" is no placeholder ("100%").
struct Placeholder {
    std::size_t length = 1;
    std::size_t number = 0;
};
Placeholder placeholderAt(std::string_view text, std::size_t at);

// A compiled gettext catalog (a GNU .mo file): the texts and their
// translations, in both byte orders. Looks texts up by binary search over
// the originals, which msgfmt writes sorted; the hash table is not needed.
class Catalog {
public:
    // The catalog held in `bytes`, which must outlive it; nothing when they
    // are not a whole .mo file of a revision this reads, with every text
    // inside the file and the originals in order.
    static std::optional<Catalog> read(std::span<const unsigned char> bytes);

    // The translation of `original` ("context\x04text" for a text in a
    // context; of a plural entry, the singular and its first form); nothing
    // when the catalog has none, or an empty one. The empty original (the
    // catalog's header) has none.
    std::optional<std::string_view> find(std::string_view original) const;

    // How many texts it holds, its header among them.
    std::uint32_t size() const { return m_count; }

private:
    Catalog() = default;
    std::uint32_t word(std::size_t offset) const;
    std::string_view string(std::uint32_t table, std::uint32_t index) const;

    std::span<const unsigned char> m_bytes;
    bool m_bigEndian = false;
    std::uint32_t m_count = 0;
    std::uint32_t m_originals = 0;
    std::uint32_t m_translations = 0;
};

// A catalog built into the program: its language, as gettext names it
// ("de", "pt_BR"), and its .mo file.
struct BuiltInCatalog {
    std::string_view language;
    std::span<const unsigned char> bytes;
};

// The catalogs built into the program, in po/LINGUAS' order.
std::span<const BuiltInCatalog> builtInCatalogs();

// The pseudo-language for tests, named as Windows names its own: every text
// in brackets, its Latin letters accented, and longer by at least 40 % of
// its characters. Only test builds have it (KESTRANE_PSEUDO_LANGUAGE).
inline constexpr std::string_view kPseudoLanguage = "qps-ploc";
#ifdef KESTRANE_PSEUDO_LANGUAGE
// A text as the pseudo-language shows it. Placeholders (%1) and access keys
// ("&" and the character after it) stay as they are, as do line breaks.
std::string pseudoTranslation(std::string_view text);
#endif

// Shows every text from now on in `language`: the name of a built-in
// catalog, kPseudoLanguage in a test build, or "" for English. False, and
// English, for any other name or a catalog that cannot be read. Chosen once
// at start, before any text is shown and before a second thread runs.
bool useLanguage(std::string_view language);

// The language in use: a built-in catalog's name, kPseudoLanguage, or "" for
// English.
std::string_view languageInUse();

}  // namespace kestrane::ui
