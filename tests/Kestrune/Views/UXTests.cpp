#include "Kestrune/Views/UX.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

TEST(UXConstants, TextFollowsTheSystemLabelStylesFromMacOS26AndFixedWhitesBefore) {
    using UX::TextLevel;
    for (int major : {14, 15}) {
        EXPECT_EQ(UX::textStyle(TextLevel::primary, major), UX::TextStyle(ViewColor{1, 1, 1, 0.96}));
        EXPECT_EQ(UX::textStyle(TextLevel::secondary, major), UX::TextStyle(ViewColor{1, 1, 1, 0.74}));
        EXPECT_EQ(UX::textStyle(TextLevel::tertiary, major), UX::TextStyle(ViewColor{1, 1, 1, 0.52}));
    }
    for (int major : {26, 27})
        for (TextLevel level : {TextLevel::primary, TextLevel::secondary, TextLevel::tertiary})
            EXPECT_EQ(UX::textStyle(level, major), UX::TextStyle(UX::HierarchicalStyle{level}));
}

TEST(UXConstants, PanelBackgroundIsOpaqueUnderReducedTransparencyElseTintedMaterial) {
    EXPECT_EQ(UX::PanelBackground{true}.layers(), (UX::PanelLayers{std::nullopt, UX::panelBase, true}));
    EXPECT_EQ(UX::panelBase.alpha, 1);
    const UX::PanelLayers translucent = UX::PanelBackground{false}.layers();
    EXPECT_EQ(translucent.material, ViewMaterial::ultraThin);
    EXPECT_EQ(translucent.fill, (ViewColor{0.11, 0.11, 0.13, 0.94}));
    EXPECT_TRUE(translucent.coversSafeArea);
}

TEST(UXConstants, AccentTintsFollowTheUsersAccentWhenDrawn) {
    SRGBColor chosen{1, 0, 0, 1};
    AccentColor accent([&] { return chosen; });
    EXPECT_EQ(UX::accent70.resolved(accent), (SRGBColor{1, 0, 0, 0.70}));
    chosen = {0, 1, 0, 1};
    EXPECT_EQ(UX::accent14.resolved(accent), (SRGBColor{0, 1, 0, 0.14}));
    EXPECT_EQ(UX::white10, UX::white10Alt);
}

}  // namespace
}  // namespace kestrune
