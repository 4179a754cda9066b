// Text in the character set of a locale, as the C library gives it, in
// UTF-8 (POSIX systems only; fileerror_posix.cpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrane::system::detail {

// `text`, written in the character set `charset` names (nl_langinfo's
// CODESET), in UTF-8; nothing when iconv knows no such set or the text is
// not written in it.
std::optional<std::string> utf8FromCharset(const char *charset, std::string_view text);

}  // namespace kestrane::system::detail
