// The window's layout as the captions' widths make it: today's, to the
// twip, where they fit; grown from the labels' column and the check box,
// boxes in line, where a translation is longer.
#include "formlayout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>

namespace {

using kestrane::ui::Control;
using kestrane::ui::ControlKind;
using kestrane::ui::fittedLayout;
using kestrane::ui::indexOf;
using kestrane::ui::kClientHeight;
using kestrane::ui::kClientWidth;
using kestrane::ui::kControls;
using kestrane::ui::kLabelGap;
using kestrane::ui::TwipRect;
using Widths = std::array<int, kControls.size()>;

// Each caption as wide as its place is today; the boxes have none.
Widths todaysWidths()
{
    Widths widths{};
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (kControls[i].kind != ControlKind::TextBox)
            widths[i] = kControls[i].rect.width;
    }
    return widths;
}

bool same(const TwipRect &a, const TwipRect &b)
{
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

TEST(FittedLayout, IsTodaysToTheTwipWhereEveryCaptionFits)
{
    for (const Widths &widths : {todaysWidths(), Widths{}}) {
        const auto fitted = fittedLayout(widths);
        EXPECT_EQ(fitted.clientWidth, kClientWidth);
        EXPECT_EQ(fitted.clientHeight, kClientHeight);
        for (std::size_t i = 0; i < kControls.size(); ++i)
            EXPECT_TRUE(same(fitted.rects[i], kControls[i].rect)) << kControls[i].name;
    }
}

struct LongerCaption {
    const char *name;
    Control control;
    int extra;   // twips beyond today's width
    int growth;  // how much wider the window gets
};

void PrintTo(const LongerCaption &row, std::ostream *out) { *out << row.name; }

class FittedLayoutGrows : public ::testing::TestWithParam<LongerCaption> {};

TEST_P(FittedLayoutGrows, FromTheLabelsColumnAndTheCheckBoxWithTheBoxesInLine)
{
    const LongerCaption &row = GetParam();
    Widths widths = todaysWidths();
    widths[indexOf(row.control)] += row.extra;
    const auto fitted = fittedLayout(widths);

    EXPECT_EQ(fitted.clientWidth, kClientWidth + row.growth);
    EXPECT_EQ(fitted.clientHeight, kClientHeight);
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const TwipRect &was = kControls[i].rect;
        const TwipRect &now = fitted.rects[i];
        SCOPED_TRACE(std::string(kControls[i].name));
        EXPECT_EQ(now.top, was.top);
        EXPECT_EQ(now.height, was.height);
        EXPECT_GE(now.width, widths[i]) << "the caption is cut off";
        switch (kControls[i].kind) {
        case ControlKind::TextBox:  // same size, moved as far as the window grew
            EXPECT_EQ(now.width, was.width);
            EXPECT_EQ(now.right(), was.right() + row.growth);
            break;
        case ControlKind::Label:
            EXPECT_EQ(now.left, was.left);
            EXPECT_LE(now.right() + kLabelGap, fitted.rects[i + 1].left) << "runs into its box";
            break;
        case ControlKind::CheckBox:
            EXPECT_EQ(now.left, was.left);
            EXPECT_EQ(now.right(), was.right() + row.growth) << "out of line with the boxes";
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachCaption, FittedLayoutGrows, ::testing::Values(
    // "Health:" has no room to spare before its box: every twip more is growth.
    LongerCaption{"HealthLabel", Control::HealthLabel, 300, 300},
    // "Item Left:" has 90 twips before the gap: a little more fits in place...
    LongerCaption{"ItemLabelWithinItsRow", Control::ItemLabel, 90, 0},
    // ...and beyond that the window grows.
    LongerCaption{"ItemLabelBeyondItsRow", Control::ItemLabel, 400, 310},
    LongerCaption{"ArmorLabel", Control::ArmorLabel, 1, 1},
    LongerCaption{"CheckBox", Control::ItemsCheckBox, 500, 500}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FittedLayout, GrowsForTheLongestCaptionAlone)
{
    Widths widths = todaysWidths();
    widths[indexOf(Control::HealthLabel)] += 200;
    widths[indexOf(Control::ItemsCheckBox)] += 700;
    widths[indexOf(Control::ArmorLabel)] += 100;
    EXPECT_EQ(fittedLayout(widths).clientWidth, kClientWidth + 700);
}

}  // namespace
