// The core's texts, which are UTF-8, as Qt holds text.
#pragma once

#include <QString>

#include <string_view>

namespace kestrane::editor {

inline QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace kestrane::editor
