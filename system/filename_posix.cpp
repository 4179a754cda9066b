// File names on POSIX systems: bytes, separated by '/', with "/" the only
// root.
#include "filename.h"

#include "utf.h"

namespace kestrane::system {

FileName FileName::fromUtf8(std::string_view utf8) { return FileName(String(utf8)); }

std::string FileName::toUtf8() const { return validUtf8(m_name); }

FileName FileName::parent() const
{
    const std::size_t root = m_name.starts_with('/') ? 1 : 0;
    const std::size_t last = m_name.rfind('/');
    // No separator past the root: "a" gives an empty name, and "/a" gives "/".
    if (last == String::npos || last < root)
        return FileName(m_name.substr(0, root));
    View head = View(m_name).substr(0, last);
    // Repeated separators before the last part go too, but never the root's: "/a//b" has last 3
    // and head "/a/", which gives "/a".
    while (head.size() > root && head.back() == '/')
        head.remove_suffix(1);
    return FileName(String(head.empty() ? View(m_name).substr(0, root) : head));
}

FileName FileName::lastPart() const
{
    const std::size_t last = m_name.rfind('/');
    // A name without '/' is its own last part, and "a/b/" gives an empty one.
    return FileName(last == String::npos ? m_name : m_name.substr(last + 1));
}

bool FileName::isAbsolute() const { return m_name.starts_with('/'); }

FileName FileName::operator/(const FileName &part) const
{
    // An empty folder or an absolute part gives the part unchanged: "a" / "/b" is "/b".
    if (m_name.empty() || part.isAbsolute())
        return part;
    String joined = m_name;
    // "a/" / "b" gives "a/b", with no doubled separator.
    if (!joined.ends_with('/'))
        joined += '/';
    return FileName(joined + part.m_name);
}

std::string displayName(const FileName &name) { return name.toUtf8(); }

}  // namespace kestrane::system
