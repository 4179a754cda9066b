// What screen readers call the four boxes. They name an edit box by the
// label made just before it; where two boxes share one visible label, each
// gets a label of its own that is never shown. Where a screen reader runs,
// the boxes are also named through the system's accessibility service,
// which Windows keeps and Wine does not.
#pragma once

#include "gamefile/fieldmap.h"

#include <windows.h>

#include <array>
#include <cstddef>

namespace kestrane::wineditor {

// The boxes' windows, in the order of gamefile::kFieldMap.
using BoxWindows = std::array<HWND, gamefile::kFieldMap.size()>;

// Whether the control at index in ui::kControls is a box that shares the
// label before it with another box.
bool sharesItsLabel(std::size_t index);

// Makes the label, never shown, that names the field's box when the box is
// made next after it.
void createNameLabel(HWND parent, gamefile::Field field);

// Names each box through the accessibility service. COM must be started.
// Returns whether the service was there.
bool setAccessibleNames(const BoxWindows &boxes);

// Takes those names off again, before the boxes go.
void clearAccessibleNames(const BoxWindows &boxes);

}  // namespace kestrane::wineditor
