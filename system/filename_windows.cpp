// File names on Windows: UTF-16, taken apart by the grammar in
// windowsnames.h.
#include "filename.h"

#include "utf.h"
#include "windowsnames.h"

namespace kestrane::system {

namespace names = windowsnames;

// Bytes that are not valid UTF-8 become U+FFFD here, so such a name does not come back the same
// from toUtf8.
FileName FileName::fromUtf8(std::string_view utf8) { return FileName(toWide(utf8)); }

std::string FileName::toUtf8() const { return system::toUtf8(std::wstring_view(m_name)); }

FileName FileName::parent() const { return FileName(names::parentName(m_name)); }

FileName FileName::lastPart() const { return FileName(names::lastPartName(m_name)); }

bool FileName::isAbsolute() const { return names::isAbsoluteName(m_name); }

FileName FileName::operator/(const FileName &part) const
{
    // The drive and share rules live in windowsnames, so "C:" joined to "a" takes no separator
    // between them.
    return FileName(names::joinedName(m_name, part.m_name));
}

std::string displayName(const FileName &name)
{
    // shownName drops the "\\?\" prefix and uses backslashes before the text becomes UTF-8.
    return toUtf8(std::wstring_view(names::shownName(name.native())));
}

}  // namespace kestrane::system
