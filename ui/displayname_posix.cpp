#include "messages.h"

#include "system/utf.h"

namespace kestrane::ui {

// Names are bytes: valid UTF-8 is shown as it is, any byte that is not part
// of a valid sequence cannot be shown.
std::string displayName(const std::filesystem::path &fileName)
{
    return system::validUtf8(fileName.native());
}

}  // namespace kestrane::ui
