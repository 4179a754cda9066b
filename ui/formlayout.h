// The editor window's layout, in twips (1/1440 inch at the screen's logical
// resolution; 15 twips are one pixel at 96 dots per inch), the same for every
// front end. Each front end turns twips into its own units.
#pragma once

#include "translation.h"

#include <array>
#include <string_view>

namespace kestrane::ui {

struct TwipRect {
    int left;
    int top;
    int width;
    int height;

    constexpr int right() const { return left + width; }
    constexpr int bottom() const { return top + height; }
};

// The client area, under the menu bar.
inline constexpr int kClientWidth = 2115;
inline constexpr int kClientHeight = 1650;

inline constexpr int kTwipsPerInch = 1440;

enum class ControlKind { Label, TextBox, CheckBox };

struct ControlLayout {
    std::string_view name;     // the control's name in the code
    ControlKind kind;
    std::string_view caption;  // labels and the check box, marked for
                               // translation; empty for boxes
    TwipRect rect;
};

// The controls in the order they are made, each label just before the boxes
// it names, so that screen readers name a box by its label. This is also the
// tab order: the labels take no focus; the four boxes and then the check box
// do, in this order.
inline constexpr std::array<ControlLayout, 8> kControls{{
    // TRANSLATORS: The label before the two boxes of health points (HP),
    // left and right.
    {"lblEditor_0", ControlKind::Label, marked("Health:"), {120, 120, 510, 195}},
    {"txtHPL", ControlKind::TextBox, "", {720, 120, 615, 195}},
    {"txtHPR", ControlKind::TextBox, "", {1440, 120, 615, 195}},
    // TRANSLATORS: The label before the box of how many items the player
    // has left.
    {"lblEditor_1", ControlKind::Label, marked("Item Left:"), {120, 480, 660, 195}},
    {"txtItem", ControlKind::TextBox, "", {960, 480, 1095, 165}},
    // TRANSLATORS: The label before the box of how many hits the armor can
    // still take.
    {"lblEditor_2", ControlKind::Label, marked("Armor hits left:"), {120, 840, 990, 195}},
    {"txtArmor", ControlKind::TextBox, "", {1200, 840, 855, 165}},
    // TRANSLATORS: The check box that gives the player every item.
    {"chkItem", ControlKind::CheckBox, marked("Have All Items"), {120, 1320, 1935, 255}},
}};

constexpr const ControlLayout &control(std::string_view name)
{
    for (const ControlLayout &layout : kControls) {
        if (layout.name == name)
            return layout;
    }
    return kControls.front();  // unreachable for the names above
}

}  // namespace kestrane::ui
