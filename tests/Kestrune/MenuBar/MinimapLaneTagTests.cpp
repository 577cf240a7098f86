/*
 * Sets the tag's public fields, calls build or width, and checks the result in three ways: as a
 * tree of view nodes, as a measured width, and as pixels against stored pictures. The first two
 * tests call the tag directly, while the picture test sends its node through a ViewHost onto a
 * surface. Fields are set before the call that reads them, and a changed tag is built again to see
 * the change.
 */
#include "Kestrune/MenuBar/MinimapLaneTag.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

TEST(MinimapLaneTag, ASmartStripShowsItsSymbolFirstAndBothInLilacAPlainStripItsNameInGrey) {
    const ViewColor lilac{213.0 / 255, 170.0 / 255, 1, 1};
    const ViewColor grey{194.0 / 255, 194.0 / 255, 199.0 / 255, 1};
    MinimapLaneTag tag;
    tag.state.name = "Mail";
    tag.maxWidth = 120;
    const ViewNode plainTag = tag.build("tag", nullptr);
    // Index 0 is the hover tracker and index 1 the visible row, so the lookups below depend on
    // this order. The assertion stops the test before a shorter list is indexed.
    ASSERT_EQ(plainTag.children.size(), 2u) << "the hover tracker behind the row";
    EXPECT_FALSE(plainTag.children[0].allowsHitTesting);
    const ViewNode& plain = plainTag.children[1];
    ASSERT_EQ(plain.children.size(), 1u);
    EXPECT_EQ(plain.children[0].kind, ViewNode::Kind::text);
    EXPECT_EQ(plain.children[0].foreground, grey);
    EXPECT_EQ(plain.children[0].text->runs.front().weight, FontWeight::medium);
    EXPECT_TRUE(plainTag.backgrounds.empty()) << "no plate while not hovered";

    tag.state.icon = "bolt";
    bool reported = false;
    tag.hovered = true;
    tag.onHoverChange = [&](bool inside) { reported = inside; };
    const ViewNode smartTag = tag.build("tag", nullptr);
    const ViewNode& smart = smartTag.children[1];
    ASSERT_EQ(smart.children.size(), 2u);
    EXPECT_EQ(smart.children[0].kind, ViewNode::Kind::symbol);
    EXPECT_EQ(smart.children[0].symbol, "bolt");
    EXPECT_EQ(smart.children[0].symbolSize, MinimapLaneTag::fontSize);
    EXPECT_TRUE(smart.children[0].accessibility.hidden);
    EXPECT_EQ(smart.children[0].foreground, lilac);
    EXPECT_EQ(smart.children[1].foreground, lilac);
    EXPECT_EQ(smart.spacing, 4);
    EXPECT_EQ(smart.fixedHeight, std::optional<double>(12));
    EXPECT_EQ(smartTag.fixedHeight, std::optional<double>(14));
    ASSERT_EQ(smartTag.backgrounds.size(), 1u);
    EXPECT_EQ(smartTag.backgrounds[0].fill, UX::white10);
    EXPECT_EQ(smartTag.backgrounds[0].cornerRadius, 4);
    // Calls the tracker's handler directly, without a simulated pointer, to show that it is wired
    // to onHoverChange.
    smartTag.children[0].onHover(true);
    EXPECT_TRUE(reported);
    const ViewNode& smartNode = smartTag;
    // The tag stays one button named for the strip.
    EXPECT_FALSE(smartNode.accessibility.childrenKept);
    EXPECT_EQ(smartNode.helpText, "Mail");
}

TEST(MinimapLaneTag, AShortNameKeepsItsNaturalWidthALongOneIsCutAtTheLimit) {
    const TextSystem text;
    MinimapLaneTag tag;
    tag.maxWidth = 120;
    tag.state.name = "Mail";
    const double mail = tag.width(text);
    EXPECT_GT(mail, 2 * MinimapLaneTag::padding);
    EXPECT_LT(mail, 120);
    tag.state.icon = "bolt";
    // The symbol is counted as one font size wide plus the gap, so the text's share must stay
    // exactly what it was without an icon.
    EXPECT_EQ(tag.width(text), mail + MinimapLaneTag::fontSize + MinimapLaneTag::iconSpacing);
    tag.state.name = "A strip whose name runs far past the row it heads";
    EXPECT_EQ(tag.width(text), 120);
    // A negative limit, as when a row has no room left, gives a width of zero and not -4.
    tag.maxWidth = -4;
    EXPECT_EQ(tag.width(text), 0);
}

// Plain, Smart, hovered and pressed, each on the minimap's dark row.
TEST(MinimapLaneTag, EachLookAsItsGoldenPicture) {
    const TextSystem text;
    const struct {
        const char* name;
        bool smart, hovered, pressed;
    } cases[] = {
        {"lane-tag-plain", false, false, false},
        {"lane-tag-smart", true, false, false},
        {"lane-tag-hovered", false, true, false},
        {"lane-tag-pressed", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MinimapLaneTag tag;
        tag.state.name = "Mail";
        if (c.smart) tag.state.icon = "bolt";
        tag.maxWidth = 100;
        tag.hovered = c.hovered;
        tag.pressed = c.pressed;
        // The clock stands still at zero, so the picture cannot depend on when the test runs.
        ViewHost host(text, [] { return 0.0; });
        // The root closure refers to the tag and the case by reference. Both outlive the host,
        // which is made later in the same pass of the loop.
        host.setRoot([&] {
            ViewNode row;
            row.kind = ViewNode::Kind::hstack;
            row.fixedWidth = 80;
            row.fixedHeight = 20;
            row.padding = {3, 6, 3, 6};
            ViewShape card;
            card.kind = ShapeKind::roundedRect;
            card.cornerRadius = 4;
            card.fill = ViewColor{0.12, 0.12, 0.13, 1};
            row.backgrounds = {card};
            row.children.push_back(tag.build("tag", nullptr));
            // The spacer takes the width the tag leaves free, which keeps the tag at the start of
            // the row.
            ViewNode spacer;
            spacer.kind = ViewNode::Kind::spacer;
            row.children.push_back(spacer);
            return row;
        });
        // 80 by 20 points at scale 2 make 160 by 40 pixels, which is why the file names end in
        // @2x.
        ViewSurface surface(Size{80, 20}, 2);
        host.render(surface);
        expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/MenuBar/golden" /
                                      (std::string(c.name) + "@2x.png"));
    }
}

}  // namespace
}  // namespace kestrune
