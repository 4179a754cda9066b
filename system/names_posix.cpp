#include "names.h"

namespace kestrane::system {

// Names are bytes, compared as they are.
NativeName comparedForm(NativeName name) { return name; }

NativeName cutToUtf8Bytes(NativeName name, std::size_t bytes)
{
    if (name.size() > bytes) {
        std::size_t cut = bytes;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;  // a UTF-8 sequence stays whole
        name.resize(cut);
    }
    return name;
}

}  // namespace kestrane::system
