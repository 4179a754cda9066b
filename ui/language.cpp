#include "language.h"

#include "system/environment.h"
#include "system/uilanguages.h"
#include "translation.h"

#include <optional>

namespace kestrane::ui {

namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool letters(std::string_view part)
{
    for (const char c : part) {
        if (lower(c) < 'a' || lower(c) > 'z')
            return false;
    }
    return true;
}

bool digits(std::string_view part)
{
    for (const char c : part) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// A language name taken apart: language in lower case, script as "Hant",
// region in capitals ("BR", "419").
struct Tag {
    std::string language{};
    std::string script{};
    std::string region{};
    bool english = false;  // en, C or POSIX
};

// Nothing for a name that is no language at all.
std::optional<Tag> parse(std::string_view name)
{
    // ll_CC.codeset@modifier: the character set and the modifier say
    // nothing about the language.
    name = name.substr(0, name.find('@'));
    name = name.substr(0, name.find('.'));
    if (name == "C" || name == "POSIX")
        return Tag{.english = true};
    Tag tag;
    std::size_t part = 0;
    while (!name.empty()) {
        const std::size_t end = name.find_first_of("_-");
        const std::string_view piece = name.substr(0, end);
        name = end == std::string_view::npos ? std::string_view() : name.substr(end + 1);
        if (part++ == 0) {
            if (piece.size() < 2 || piece.size() > 3 || !letters(piece))
                return std::nullopt;
            for (const char c : piece)
                tag.language += lower(c);
        } else if (piece.size() == 4 && letters(piece) && tag.script.empty() && tag.region.empty()) {
            tag.script = {upper(piece[0]), lower(piece[1]), lower(piece[2]), lower(piece[3])};
        } else if (((piece.size() == 2 && letters(piece)) || (piece.size() == 3 && digits(piece)))
                   && tag.region.empty()) {
            for (const char c : piece)
                tag.region += upper(c);
        }
        // Anything else (a variant, an extension) leaves the language as it is.
    }
    if (tag.language.empty())
        return std::nullopt;
    tag.english = tag.language == "en";
    return tag;
}

// The script a language is written in where it matters to the choice:
// Chinese in Traditional characters (Taiwan, Hong Kong, Macao) is not
// Chinese in Simplified ones.
std::string script(const Tag &tag)
{
    if (tag.language == "zh" && tag.script.empty()) {
        const bool traditional = tag.region == "TW" || tag.region == "HK" || tag.region == "MO";
        return traditional ? "Hant" : "Hans";
    }
    return tag.script;
}

}  // namespace

std::string_view chooseLanguage(std::span<const std::string> preferences,
                                std::span<const std::string_view> available)
{
    std::vector<Tag> catalogs;
    for (const std::string_view name : available)
        catalogs.push_back(parse(name).value_or(Tag{}));
    for (const std::string &preference : preferences) {
        const std::optional<Tag> wanted = parse(preference);
        if (!wanted)
            continue;
        if (wanted->english)
            return {};
        // The same region, then no region, then any region; always the
        // same language in the same script.
        for (const int pass : {0, 1, 2}) {
            for (std::size_t i = 0; i < catalogs.size(); ++i) {
                const Tag &catalog = catalogs[i];
                if (catalog.language != wanted->language || script(catalog) != script(*wanted))
                    continue;
                if ((pass == 0 && !wanted->region.empty() && catalog.region == wanted->region)
                    || (pass == 1 && catalog.region.empty()) || pass == 2)
                    return available[i];
            }
        }
    }
    return {};
}

std::vector<std::string> preferredLanguages()
{
    const std::optional<std::string> list = system::environmentVariable("LANGUAGE");
    if (!list || list->empty())
        return system::preferredUiLanguages();
    std::vector<std::string> languages;
    std::string_view rest = *list;
    while (!rest.empty()) {
        const std::size_t end = rest.find(':');
        if (const std::string_view name = rest.substr(0, end); !name.empty())
            languages.emplace_back(name);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return languages;
}

std::vector<std::string_view> availableLanguages()
{
    std::vector<std::string_view> languages;
    for (const BuiltInCatalog &catalog : builtInCatalogs())
        languages.push_back(catalog.language);
#ifdef KESTRANE_PSEUDO_LANGUAGE
    languages.push_back(kPseudoLanguage);
#endif
    return languages;
}

std::string_view useUsersLanguage()
{
    const std::string_view chosen = chooseLanguage(preferredLanguages(), availableLanguages());
    useLanguage(chosen);
    return languageInUse();
}

}  // namespace kestrane::ui
