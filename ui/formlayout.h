// The editor window's layout, in twips (1/1440 inch at the screen's logical
// resolution; 15 twips are one pixel at 96 dots per inch), the same for every
// front end, and the box that shows each field. Each front end turns twips
// into its own units, and finds a field's box through boxOf.
#pragma once

#include "gamefile/fieldmap.h"
#include "translation.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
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

// Each control of the window, in the order they are made.
enum class Control : std::uint8_t {
    HealthLabel,
    HPLBox,
    HPRBox,
    ItemLabel,
    ItemBox,
    ArmorLabel,
    ArmorBox,
    ItemsCheckBox,
};

struct ControlLayout {
    Control control;
    std::string_view name;     // the control's object name, as tools and screen readers find it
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
    {Control::HealthLabel, "lblEditor_0", ControlKind::Label, marked("Health:"), {120, 120, 510, 195}},
    {Control::HPLBox, "txtHPL", ControlKind::TextBox, "", {720, 120, 615, 195}},
    {Control::HPRBox, "txtHPR", ControlKind::TextBox, "", {1440, 120, 615, 195}},
    // TRANSLATORS: The label before the box of how many items the player
    // has left.
    {Control::ItemLabel, "lblEditor_1", ControlKind::Label, marked("Item Left:"), {120, 480, 660, 195}},
    {Control::ItemBox, "txtItem", ControlKind::TextBox, "", {960, 480, 1095, 165}},
    // TRANSLATORS: The label before the box of how many hits the armor can
    // still take.
    {Control::ArmorLabel, "lblEditor_2", ControlKind::Label, marked("Armor hits left:"), {120, 840, 990, 195}},
    {Control::ArmorBox, "txtArmor", ControlKind::TextBox, "", {1200, 840, 855, 165}},
    // TRANSLATORS: The check box that gives the player every item.
    {Control::ItemsCheckBox, "chkItem", ControlKind::CheckBox, marked("Have All Items"), {120, 1320, 1935, 255}},
}};

// Where a control's entry stands in kControls, and so in any array of the
// controls' windows.
constexpr std::size_t indexOf(Control control) { return static_cast<std::size_t>(control); }

constexpr const ControlLayout &layoutOf(Control control) { return kControls[indexOf(control)]; }

// The box that shows a field's value.
constexpr Control boxOf(gamefile::Field field)
{
    switch (field) {
    case gamefile::Field::HPL:
        return Control::HPLBox;
    case gamefile::Field::HPR:
        return Control::HPRBox;
    case gamefile::Field::Item:
        return Control::ItemBox;
    case gamefile::Field::Armor:
        return Control::ArmorBox;
    }
    return Control::HPLBox;  // unreachable for the fields above
}

// The field whose value a control shows; none for the labels and the check
// box.
constexpr std::optional<gamefile::Field> fieldShownBy(Control control)
{
    for (const gamefile::FieldInfo &info : gamefile::kFieldMap) {
        if (boxOf(info.field) == control)
            return info.field;
    }
    return std::nullopt;
}

// Each entry stands at its own control's place.
static_assert(
    [] {
        for (std::size_t i = 0; i < kControls.size(); ++i) {
            if (indexOf(kControls[i].control) != i)
                return false;
        }
        return true;
    }(),
    "kControls is not in the order of Control");

// Every field has a box of its own, and every box shows a field.
static_assert(
    [] {
        std::size_t boxes = 0;
        for (const ControlLayout &layout : kControls) {
            const bool box = layout.kind == ControlKind::TextBox;
            boxes += box ? 1 : 0;
            if (fieldShownBy(layout.control).has_value() != box)
                return false;
        }
        return boxes == gamefile::kFieldMap.size();
    }(),
    "a field without a box of its own, or a box without a field");

// The window's layout for captions of the given widths: where each control
// goes and how large the client area is. A caption's width is what its
// text needs in the window's font, in twips; for the check box, with its
// box and the gap after it.
struct WindowLayout {
    std::array<TwipRect, kControls.size()> rects;
    int clientWidth;
    int clientHeight;
};

// The space a label keeps free before its box: today's narrowest gap.
inline constexpr int kLabelGap = 90;

// Where the captions fit their places (English, in the fonts the window
// was drawn for), this is the layout above, to the twip. Where one does
// not (a longer translation), the labels' column and the check box grow
// until the longest caption fits, the boxes move right by as much, keeping
// their sizes and their right edges in line, and the window grows with
// them.
constexpr WindowLayout fittedLayout(const std::array<int, kControls.size()> &captionWidths)
{
    int growth = 0;
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const ControlLayout &layout = kControls[i];
        if (layout.kind == ControlKind::TextBox)
            continue;
        // A label's room runs up to its row's box, less the gap; the check
        // box's is its own width.
        int room = layout.rect.width;
        if (layout.kind == ControlKind::Label)
            room = kControls[i + 1].rect.left - kLabelGap - layout.rect.left;
        if (captionWidths[i] > layout.rect.width && captionWidths[i] - room > growth)
            growth = captionWidths[i] - room;
    }

    WindowLayout fitted{{}, kClientWidth + growth, kClientHeight};
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        TwipRect rect = kControls[i].rect;
        switch (kControls[i].kind) {
        case ControlKind::TextBox:
            rect.left += growth;
            break;
        case ControlKind::Label:  // a label too short runs up to the gap before its box
            if (growth > 0 || captionWidths[i] > rect.width)
                rect.width = kControls[i + 1].rect.left + growth - kLabelGap - rect.left;
            break;
        case ControlKind::CheckBox:
            rect.width += growth;
            break;
        }
        fitted.rects[i] = rect;
    }
    return fitted;
}

// A label's box follows it in kControls, as fittedLayout takes it.
static_assert(
    [] {
        for (std::size_t i = 0; i < kControls.size(); ++i) {
            if (kControls[i].kind == ControlKind::Label
                && (i + 1 == kControls.size() || kControls[i + 1].kind != ControlKind::TextBox))
                return false;
        }
        return true;
    }(),
    "a label not followed by its box");

}  // namespace kestrane::ui
