// A file or folder name as the system takes it: UTF-16 on Windows, bytes on
// POSIX systems, kept exactly as given. It knows only the few things the
// editor does with a name: its folder, its last part, joining a name to a
// folder, comparing, and UTF-8 for the user to read. It never asks the
// system anything; folders.h and rawfile.h do.
#pragma once

#include "system/nativechar.h"

#include <compare>
#include <concepts>
#include <string>
#include <string_view>
#include <utility>

namespace kestrane::system {

class FileName {
public:
    using Char = NativeChar;
    using String = std::basic_string<Char>;
    using View = std::basic_string_view<Char>;

    FileName() = default;
    explicit FileName(String native) : m_name(std::move(native)) {}
    explicit FileName(const Char *native) : m_name(native) {}

    // A name kept in the system's form by another type (std::filesystem::path
    // in the tests' own fixtures), taken over as it is.
    template <typename Path>
        requires(!std::same_as<Path, FileName>)
        && requires(const Path &path) {
               { path.native() } -> std::convertible_to<View>;
           }
    FileName(const Path &path) : m_name(View(path.native()))
    {
    }

    // The name of a file that the user or the program wrote in UTF-8. On
    // POSIX systems the bytes as they are; on Windows in UTF-16, each byte
    // that is not valid UTF-8 becoming U+FFFD.
    static FileName fromUtf8(std::string_view utf8);

    // The name in UTF-8, for the user to read: each byte (POSIX) or unit
    // (a surrogate without its pair, Windows) that is not part of a valid
    // character becomes U+FFFD; everything else stays exactly as it is.
    std::string toUtf8() const;

    const String &native() const { return m_name; }
    const Char *c_str() const { return m_name.c_str(); }
    bool empty() const { return m_name.empty(); }
    void clear() { m_name.clear(); }

    // The folder that holds it: the name up to its last part, without the
    // separators before that part. A root stays what it is ("/", "C:\"), a
    // name with no folder in it gives an empty one, and a name that ends in a
    // separator ("a/b/") names a folder whose folder is itself ("a/b"). On
    // Windows '/' separates as '\' does, and "\\?\C:" and
    // "\\?\UNC\server\share" are roots without a separator after them.
    FileName parent() const;

    // What follows the last separator: "save.sav" of "games/save.sav"; empty
    // for a name that ends in a separator. On Windows also what follows a
    // drive ("a" of "C:a").
    FileName lastPart() const;

    // Whether the name leads to the same file from whatever folder is
    // current: it starts with "/" on POSIX systems, with a drive and a
    // separator ("C:\") or two separators (a share, "\\?\") on Windows.
    bool isAbsolute() const;

    // `part` after this folder, with one separator between them unless this
    // one ends in one already (or on Windows is a drive alone, "C:"). An
    // absolute part stands on its own; an empty folder gives the part.
    FileName operator/(const FileName &part) const;
    // The same for a part written in UTF-8 (fromUtf8).
    FileName operator/(std::string_view part) const { return *this / fromUtf8(part); }

    friend bool operator==(const FileName &, const FileName &) = default;
    friend auto operator<=>(const FileName &, const FileName &) = default;

private:
    String m_name;
};

// The name as the user reads it (UTF-8), in the system's own form: on
// Windows with backslashes and without a "\\?\" prefix. Characters that
// cannot be shown become U+FFFD, as in FileName::toUtf8.
std::string displayName(const FileName &name);

// Whether the name holds a NUL. The system's calls would end the name there
// and reach another file than the one named.
inline bool hasNul(const FileName &name)
{
    return name.native().find(FileName::Char{}) != FileName::String::npos;
}

}  // namespace kestrane::system
