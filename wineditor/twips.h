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

// The twips that hold at least the given pixels: rounded up.
constexpr int pixelsToTwips(int pixels, int dpi)
{
    return static_cast<int>((static_cast<long long>(pixels) * ui::kTwipsPerInch + dpi - 1) / dpi);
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

// The right edges of the right-hand health box, the other two boxes and the
// check box stay in one line at every common scale.
constexpr bool rightEdgesLineUp(int dpi)
{
    const auto right = [dpi](ui::Control control) {
        const PixelRect rect = toPixels(ui::layoutOf(control).rect, dpi);
        return rect.left + rect.width;
    };
    const int edge = right(ui::Control::HPRBox);
    return right(ui::Control::ItemBox) == edge && right(ui::Control::ArmorBox) == edge
        && right(ui::Control::ItemsCheckBox) == edge;
}
static_assert(rightEdgesLineUp(96) && rightEdgesLineUp(120) && rightEdgesLineUp(144)
              && rightEdgesLineUp(168) && rightEdgesLineUp(192) && rightEdgesLineUp(288));

}  // namespace kestrane::wineditor
