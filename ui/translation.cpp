/*
 * Reads gettext .mo catalogs from their bytes and looks up translations by binary search over the
 * sorted originals. One language is in use at a time, held in a function-local static: useLanguage
 * sets it, and translate and languageInUse read it. Catalog::read checks the header, byte order,
 * revision, table bounds, terminating NULs and sort order, so string and find can then index
 * without checks. format fills the %1 to %99 placeholders that placeholderAt finds. In
 * pseudo-language builds, translate returns bracketed, padded texts in place of catalog lookups.
 */
#include "translation.h"

#ifdef KESTRANE_PSEUDO_LANGUAGE
#include <map>
#include <mutex>
#endif

namespace kestrane::ui {

namespace {

// A .mo file starts with its magic number, in the byte order of the machine
// that wrote it, then the revision, the number of texts and the offsets of
// the table of originals and of translations. Each table entry is a length
// and an offset; each string ends in a NUL that the length leaves out.
constexpr std::uint32_t kMagic = 0x950412de;
// Seven 32-bit words: the five named above, then the hash table's size and offset, which this code
// never reads.
constexpr std::size_t kHeaderSize = 28;

// Assembles the word least significant byte first, whatever the host's own byte order, so the
// file's order alone decides.
std::uint32_t littleEndian(const unsigned char *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
        | std::uint32_t(p[3]) << 24;
}

std::uint32_t bigEndian(const unsigned char *p)
{
    return std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 | std::uint32_t(p[1]) << 16
        | std::uint32_t(p[0]) << 24;
}

// A string up to its first NUL: a plural entry holds its forms one after
// another, separated by NULs.
std::string_view firstPart(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

struct Language {
    std::optional<Catalog> catalog;
    std::string_view name;
    bool pseudo = false;
};

Language &language()
{
    static Language inUse;
    return inUse;
}

#ifdef KESTRANE_PSEUDO_LANGUAGE
// Every text the pseudo-language has shown, so that what translate() gives
// back lives as long as the program, as a catalog's texts do.
std::string_view pseudoText(std::string_view text)
{
    static std::mutex mutex;
    static std::map<std::string, std::string, std::less<>> shown;
    const std::lock_guard lock(mutex);
    // std::less<> lets a string_view be looked up without building a string; entries are never
    // erased and map nodes keep their address, so each returned view stays valid.
    auto found = shown.find(text);
    if (found == shown.end())
        found = shown.emplace(std::string(text), pseudoTranslation(text)).first;
    return found->second;
}
#endif

}  // namespace

std::optional<Catalog> Catalog::read(std::span<const unsigned char> bytes)
{
    if (bytes.size() < kHeaderSize)
        return std::nullopt;
    Catalog catalog;
    catalog.m_bytes = bytes;
    // Only the magic number shows the writer's byte order: it matches under exactly one of the two
    // readings, or the bytes are not a catalog.
    if (littleEndian(bytes.data()) == kMagic)
        catalog.m_bigEndian = false;
    else if (bigEndian(bytes.data()) == kMagic)
        catalog.m_bigEndian = true;
    else
        return std::nullopt;
    // Revisions 0.x and 1.x share this layout; a new major revision may not.
    if (catalog.word(4) >> 16 > 1)
        return std::nullopt;
    catalog.m_count = catalog.word(8);
    catalog.m_originals = catalog.word(12);
    catalog.m_translations = catalog.word(16);
    // Computed in 64 bits so that a huge count or offset cannot wrap; each entry is 8 bytes, so 3
    // texts with a table at 28 need the file to reach byte 52.
    const std::uint64_t tableSize = std::uint64_t(catalog.m_count) * 8;
    if (catalog.m_originals + tableSize > bytes.size()
        || catalog.m_translations + tableSize > bytes.size())
        return std::nullopt;
    std::string_view previous;
    for (std::uint32_t i = 0; i < catalog.m_count; ++i) {
        for (const std::uint32_t table : {catalog.m_originals, catalog.m_translations}) {
            const std::uint64_t length = catalog.word(table + 8 * std::size_t(i));
            const std::uint64_t offset = catalog.word(table + 8 * std::size_t(i) + 4);
            // The byte at offset + length must exist and be the NUL; once every entry passes,
            // string() and firstPart never read past the buffer.
            if (offset + length >= bytes.size() || bytes[offset + length] != 0)
                return std::nullopt;
        }
        const std::string_view original = firstPart(catalog.string(catalog.m_originals, i));
        // find's binary search needs strictly increasing originals, compared the same way by first
        // part; one duplicate or misordered entry rejects the whole catalog.
        if (i > 0 && !(previous < original))
            return std::nullopt;
        previous = original;
    }
    return catalog;
}

std::uint32_t Catalog::word(std::size_t offset) const
{
    const unsigned char *p = m_bytes.data() + offset;
    return m_bigEndian ? bigEndian(p) : littleEndian(p);
}

std::string_view Catalog::string(std::uint32_t table, std::uint32_t index) const
{
    const std::size_t entry = table + 8 * std::size_t(index);
    return {reinterpret_cast<const char *>(m_bytes.data()) + word(entry + 4), word(entry)};
}

std::optional<std::string_view> Catalog::find(std::string_view original) const
{
    // The empty original is a .mo file's header entry, whose translation is metadata rather than a
    // text.
    if (original.empty())
        return std::nullopt;
    std::uint32_t low = 0;
    std::uint32_t high = m_count;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        const std::string_view candidate = firstPart(string(m_originals, middle));
        if (candidate < original) {
            low = middle + 1;
        } else if (original < candidate) {
            high = middle;
        } else {
            const std::string_view translation = firstPart(string(m_translations, middle));
            // An empty translation means the text is untranslated, so the caller falls back to the
            // original.
            if (translation.empty())
                return std::nullopt;
            return translation;
        }
    }
    return std::nullopt;
}

std::string_view translate(std::string_view text)
{
    const Language &inUse = language();
#ifdef KESTRANE_PSEUDO_LANGUAGE
    if (inUse.pseudo)
        return pseudoText(text);
#endif
    if (inUse.catalog) {
        if (const std::optional<std::string_view> translation = inUse.catalog->find(text))
            return *translation;
    }
    return text;
}

std::string_view translate(std::string_view context, std::string_view text)
{
    const Language &inUse = language();
#ifdef KESTRANE_PSEUDO_LANGUAGE
    if (inUse.pseudo)
        return pseudoText(text);
#endif
    if (inUse.catalog) {
        std::string key;
        key.reserve(context.size() + 1 + text.size());
        // gettext keys a text with context as the context, byte 0x04, then the text: "Menu" and
        // "Open" give "Menu\x04Open".
        key.append(context).append(1, '\x04').append(text);
        if (const std::optional<std::string_view> translation = inUse.catalog->find(key))
            return *translation;
    }
    return text;
}

std::string format(std::string_view pattern, std::initializer_list<std::string_view> arguments)
{
    std::string out;
    out.reserve(pattern.size());
    std::size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == '%') {
            const Placeholder placeholder = placeholderAt(pattern, i);
            // A placeholder without digits (number 0) or beyond the arguments is copied character
            // by character: with two arguments, "%3" stays "%3", and "100%" stays as written.
            if (placeholder.number >= 1 && placeholder.number <= arguments.size()) {
                out += arguments.begin()[placeholder.number - 1];
                i += placeholder.length;
                continue;
            }
        }
        out += pattern[i++];
    }
    return out;
}

Placeholder placeholderAt(std::string_view text, std::size_t at)
{
    std::size_t end = at + 1;
    // An optional L follows the %, then at most two digits: "%L12" gives length 4 and number 12,
    // while "%123" reads as placeholder 12 followed by "3".
    if (end < text.size() && text[end] == 'L')
        ++end;
    const std::size_t digits = end;
    std::size_t number = 0;
    while (end < text.size() && end < digits + 2 && text[end] >= '0' && text[end] <= '9')
        number = number * 10 + std::size_t(text[end++] - '0');
    return {end - at, number};
}

bool useLanguage(std::string_view name)
{
    Language &inUse = language();
    // Reset first, so that a failed choice leaves untranslated texts and an empty name rather than
    // the previous language.
    inUse = {};
#ifdef KESTRANE_PSEUDO_LANGUAGE
    if (name == kPseudoLanguage) {
        inUse.name = kPseudoLanguage;
        inUse.pseudo = true;
        return true;
    }
#endif
    // An empty name chooses the original texts and always succeeds.
    if (name.empty())
        return true;
    for (const BuiltInCatalog &builtIn : builtInCatalogs()) {
        if (builtIn.language != name)
            continue;
        inUse.catalog = Catalog::read(builtIn.bytes);
        // A built-in catalog that fails Catalog::read yields false, leaving the texts
        // untranslated.
        if (!inUse.catalog)
            return false;
        inUse.name = builtIn.language;
        return true;
    }
    return false;
}

std::string_view languageInUse()
{
    return language().name;
}

}  // namespace kestrane::ui
