/*
 * One activation context is built from the program's own manifest resource, on first use only, and
 * shared by every ThemedDialogs object. Each object activates that context when it is made and
 * deactivates it by its cookie when it ends, on the same thread.
 */
#include "themeddialogs.h"

namespace kestrane::wineditor {

namespace {

// Made when first needed and kept for the program's life.
HANDLE themedContext()
{
    static const HANDLE context = [] {
        ACTCTXW description{};
        description.cbSize = sizeof description;
        description.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
        description.hModule = GetModuleHandleW(nullptr);
        description.lpResourceName = ISOLATIONAWARE_NOSTATICIMPORT_MANIFEST_RESOURCE_ID;
        return CreateActCtxW(&description);
    }();
    return context;
}

}  // namespace

ThemedDialogs::ThemedDialogs()
{
    const HANDLE context = themedContext();
    // A failed CreateActCtxW gives INVALID_HANDLE_VALUE, and then nothing is activated, so the
    // destructor skips DeactivateActCtx.
    m_active = context != INVALID_HANDLE_VALUE && ActivateActCtx(context, &m_cookie);
}

ThemedDialogs::~ThemedDialogs()
{
    if (m_active)
        DeactivateActCtx(0, m_cookie);
}

}  // namespace kestrane::wineditor
