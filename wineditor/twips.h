// Twips, the unit the window is laid out in, turned into pixels at a given
// number of dots per inch.
#pragma once

#include "formlayout.h"

namespace kestrane::wineditor {

// The resolution at which a logical pixel is one physical pixel.
inline constexpr int kDefaultDpi = 96;

// Rounds to the nearest pixel, halves away from zero, as MulDiv does.
constexpr int twipsToPixels(int twips, int dpi)
{
    const long long product = static_cast<long long>(twips) * dpi;
    const long long half = ui::kTwipsPerInch / 2;
    return static_cast<int>(product >= 0 ? (product + half) / ui::kTwipsPerInch
                                         : (product - half) / ui::kTwipsPerInch);
}

struct PixelRect {
    int left;
    int top;
    int width;
    int height;
};

// Each edge is rounded on its own, so that edges which meet or line up in
// twips still do in pixels.
constexpr PixelRect toPixels(const ui::TwipRect &rect, int dpi)
{
    const int left = twipsToPixels(rect.left, dpi);
    const int top = twipsToPixels(rect.top, dpi);
    return {left, top, twipsToPixels(rect.right(), dpi) - left,
            twipsToPixels(rect.bottom(), dpi) - top};
}

static_assert(twipsToPixels(ui::kClientWidth, kDefaultDpi) == 141);
static_assert(twipsToPixels(ui::kClientHeight, kDefaultDpi) == 110);

}  // namespace kestrane::wineditor
