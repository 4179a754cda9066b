/*
 * Names the edit boxes for screen readers in two ways: through hidden labels made just before
 * boxes that share one visible label, and through the system's accessibility service when it can
 * be created. setAccessibleNames and clearAccessibleNames each fetch the service, work through
 * every box and release it again. Each name is the field's name, translated when the name is set.
 */
#include "boxnames.h"

#include "formlayout.h"
#include "menutexts.h"
#include "wintext.h"

#include <objbase.h>
// The ids this file uses are defined here, not taken from uuid.lib, which
// would bring every id Windows has into the program.
#include <initguid.h>
#include <oleacc.h>

namespace kestrane::wineditor {

namespace {

// The service, or null where it is missing. Released by the caller.
IAccPropServices *accessibilityService()
{
    // Stays null when creation fails, for example when COM was not started or the service's class
    // is missing, so the caller sees null.
    IAccPropServices *services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices, reinterpret_cast<void **>(&services))))
        return nullptr;
    return services;
}

}  // namespace

bool sharesItsLabel(std::size_t index)
{
    // The bounds check lets index - 1 and index + 1 be asked for at either end of the table; past
    // the end is no box.
    const auto isBox = [](std::size_t i) {
        return i < ui::kControls.size() && ui::kControls[i].kind == ui::ControlKind::TextBox;
    };
    // True when either neighbour is a box: with boxes at 3 and 4, both 3 and 4 share, and a box
    // with labels on both sides does not.
    return isBox(index) && ((index > 0 && isBox(index - 1)) || isBox(index + 1));
}

void createNameLabel(HWND parent, gamefile::Field field)
{
    // Made without WS_VISIBLE and with no size, so it never shows. SS_NOPREFIX keeps an "&" in the
    // name as text rather than an access key. The window is not kept, since it goes with its
    // parent.
    CreateWindowExW(0, L"STATIC", widen(ui::translate(ui::fieldName(field))).c_str(),
                    WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, parent, nullptr,
                    reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)),
                    nullptr);
}

bool setAccessibleNames(const BoxWindows &boxes)
{
    IAccPropServices *services = accessibilityService();
    if (!services)
        return false;
    for (const gamefile::FieldInfo &info : gamefile::kFieldMap) {
        // Each box is looked up by its field's value, and the result of each call is not checked.
        services->SetHwndPropStr(boxes[static_cast<std::size_t>(info.field)], OBJID_CLIENT,
                                 CHILDID_SELF, PROPID_ACC_NAME,
                                 widen(ui::translate(ui::fieldName(info.field))).c_str());
    }
    services->Release();
    return true;
}

void clearAccessibleNames(const BoxWindows &boxes)
{
    if (IAccPropServices *services = accessibilityService()) {
        // Clears the name from every box in the array.
        for (HWND box : boxes)
            services->ClearHwndProps(box, OBJID_CLIENT, CHILDID_SELF, &PROPID_ACC_NAME, 1);
        services->Release();
    }
}

}  // namespace kestrane::wineditor
