// The pseudo-language, built into test builds only: a text that comes out
// without its brackets was never marked for translation, and one whose end
// is cut off did not get room for a longer language.
#include "translation.h"

#include <array>

namespace kestrane::ui {

namespace {

// The Latin letters with a mark each, from Latin-1 and Latin Extended-A/B,
// which the system's dialog fonts have; the few without one stay as they
// are.
constexpr std::array<std::string_view, 26> kUpper{
    "\u00c5", "\u0181", "\u00c7", "\u00d0", "\u00c9", "\u0191", "\u011c", "\u0124", "\u00ce",
    "\u0134", "\u0136", "\u013b", "M",      "\u00d1", "\u00d6", "\u00de", "Q",      "\u0154",
    "\u0160", "\u0162", "\u00db", "V",      "\u0174", "X",      "\u00dd", "\u017d",
};
constexpr std::array<std::string_view, 26> kLower{
    "\u00e5", "\u0180", "\u00e7", "\u00f0", "\u00e9", "\u0192", "\u011d", "\u0125", "\u00ee",
    "\u0135", "\u0137", "\u013c", "m",      "\u00f1", "\u00f6", "\u00fe", "q",      "\u0155",
    "\u0161", "\u0163", "\u00fb", "v",      "\u0175", "x",      "\u00fd", "\u017e",
};

bool continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string pseudoTranslation(std::string_view text)
{
    std::string out = "[";
    std::size_t characters = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (!continuation(c))
            ++characters;
        if (c == '%') {
            // A placeholder, whole.
            const std::size_t length = placeholderAt(text, i).length;
            characters += length - 1;
            out.append(text.substr(i, length));
            i += length;
        } else if (c == '&' && i + 1 < text.size()) {
            // An access key (or "&&"): the key stays the one the menu names.
            std::size_t end = i + 2;
            while (end < text.size() && continuation(text[end]))
                ++end;
            ++characters;
            out.append(text.substr(i, end - i));
            i = end;
        } else if (c >= 'A' && c <= 'Z') {
            out += kUpper[std::size_t(c - 'A')];
            ++i;
        } else if (c >= 'a' && c <= 'z') {
            out += kLower[std::size_t(c - 'a')];
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    // Longer by 40 % of the characters, rounded up, not counting the
    // brackets: a space and exclamation marks, as Windows' pseudo-locale
    // pads its texts.
    const std::size_t padding = (characters * 2 + 4) / 5;
    if (padding > 0)
        out += ' ';
    if (padding > 1)
        out.append(padding - 1, '!');
    out += ']';
    return out;
}

}  // namespace kestrane::ui
