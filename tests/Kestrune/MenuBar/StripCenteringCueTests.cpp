/*
 * Checks the backdrop that shows a strip's centering mode, from its geometry up to rendered
 * pixels. The pattern is first compared as plain path data, then the spoken label as text. After
 * that the cue is built into a view node and placed by a ViewHost, which shows its frame and that
 * clicks reach the row around it. Last, the modes are rendered and compared with stored pictures.
 */
#include "Kestrune/MenuBar/StripCenteringCue.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

TEST(StripCenteringCue, DrawsDotsForFillToEdgesAndHatchingForEdgePacked) {
    // Dot centres start 3.5 in from the top left and repeat every 7, so a width of 20 holds 3.5,
    // 10.5 and 17.5. A second row would sit at y 10.5, past the height of 10. Subtracting the
    // radius 0.65 turns a centre into the corner of its 1.3 wide box.
    const ViewPathList dots = StripCenteringCue::pattern(CenteringMode::fillToEdges, {20, 10}, false);
    EXPECT_EQ(dots.paint, ViewPathList::Paint::fill);
    EXPECT_EQ(dots.ellipses, (std::vector<Rect>{{3.5 - 0.65, 3.5 - 0.65, 1.3, 1.3},
                                                {10.5 - 0.65, 3.5 - 0.65, 1.3, 1.3},
                                                {17.5 - 0.65, 3.5 - 0.65, 1.3, 1.3}}));
    EXPECT_TRUE(dots.segments.empty());
    // A centre lying exactly on the far edge is left out, so a side of 3.5 already yields no dots.
    for (const Size small : {Size{20, 3.5}, Size{3.5, 20}, Size{0, 0}})
        EXPECT_TRUE(StripCenteringCue::pattern(CenteringMode::fillToEdges, small, false).ellipses.empty())
            << toString(small);

    const ViewPathList hatch = StripCenteringCue::pattern(CenteringMode::edgePacked, {20, 10}, false);
    EXPECT_EQ(hatch.paint, ViewPathList::Paint::stroke);
    EXPECT_EQ(hatch.lineWidth, 1);
    using Segment = std::pair<Point, Point>;
    // Lines rise to the right at 45 degrees, 9 apart. The first starts one height left of the
    // area, at -10, so that the top left corner is hatched too; the last start is 17, because 26
    // would lie beyond the width of 20.
    EXPECT_EQ(hatch.segments, (std::vector<Segment>{{{-10, 10}, {0, 0}}, {{-1, 10}, {9, 0}}, {{8, 10}, {18, 0}},
                                                    {{17, 10}, {27, 0}}}));

    const ViewPathList nothing = StripCenteringCue::pattern(CenteringMode::alwaysCenter, {120, 28}, false);
    EXPECT_TRUE(nothing.ellipses.empty() && nothing.segments.empty());

    // Increased contrast changes the colour alone.
    EXPECT_EQ(dots.color, (SRGBColor{1, 1, 1, 0.08}));
    ViewPathList raised = StripCenteringCue::pattern(CenteringMode::fillToEdges, {20, 10}, true);
    EXPECT_EQ(raised.color, (SRGBColor{1, 1, 1, 0.18}));
    // With the colour made equal, comparing whole values proves that geometry, paint and line
    // width did not change.
    raised.color = dots.color;
    EXPECT_EQ(raised, dots);
}

TEST(StripCenteringCue, NamesTheStripItsModeAndPinForAssistiveSoftware) {
    struct Row {
        StripCenteringCue cue;
        const char* label;
    };
    const std::string longName(300, 'x');
    // An empty name keeps its comma, and the 300 character name below is spoken without
    // shortening.
    const Row rows[] = {
        {{"Mail", CenteringMode::alwaysCenter, false}, "Mail, Always Center, follows global default"},
        {{"Mail", CenteringMode::fillToEdges, true}, "Mail, Fill to Edges, pinned for this Strip"},
        {{"", CenteringMode::edgePacked, false}, ", Edge Packed, follows global default"},
    };
    for (const Row& row : rows) EXPECT_EQ(row.cue.accessibilityLabel(), row.label);
    const StripCenteringCue named{longName, CenteringMode::edgePacked, true};
    EXPECT_EQ(named.accessibilityLabel(), longName + ", Edge Packed, pinned for this Strip");
}

TEST(StripCenteringCue, SitsBehindARowThatStillTakesTheClick) {
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    int taps = 0;
    const StripCenteringCue cue{"Mail", CenteringMode::fillToEdges, false};
    host.setRoot(
        [&] {
            ViewNode row;
            row.kind = ViewNode::Kind::zstack;
            row.id = "row";
            row.minHeight = 28;
            row.fillsWidth = true;
            row.onTap = [&] { ++taps; };
            row.children.push_back(cue.build("cue", false));
            return row;
        },
        120);
    const PlacedNode* placed = host.find("cue");
    ASSERT_TRUE(placed);
    // The row sets the size: 120 from the host's width and 28 from its minimum height. The cue has
    // to stretch to both.
    EXPECT_EQ(placed->frame, (Rect{0, 0, 120, 28}));
    EXPECT_EQ(placed->node->clipShape->cornerRadius, 6);
    EXPECT_EQ(placed->node->accessibility.label, "Mail, Fill to Edges, follows global default");
    EXPECT_FALSE(placed->node->accessibility.childrenKept);
    // The point is the middle of the row and so lies over the cue, which would swallow the tap if
    // it took part in hit testing.
    host.handle({PanelPointerEvent::Kind::leftDown, {60, 14}});
    host.handle({PanelPointerEvent::Kind::leftUp, {60, 14}});
    EXPECT_EQ(taps, 1);
}

TEST(StripCenteringCue, EachModeLooksAsItsGoldenPicture) {
    TextSystem text;
    for (const CenteringMode mode : allCenteringModes) {
        ViewHost host(text, [] { return 0.0; });
        host.setRoot([&] {
            ViewNode cue = StripCenteringCue{"Mail", mode, false}.build("cue", false);
            cue.fixedWidth = 120;
            cue.fixedHeight = 28;
            ViewShape backdrop;
            backdrop.kind = ShapeKind::roundedRect;
            // The pattern is white at a very low alpha, so it needs a dark ground to be visible in
            // the picture.
            backdrop.fill = SRGBColor{0.1, 0.1, 0.12, 1};
            cue.backgrounds.push_back(backdrop);
            return cue;
        });
        ViewSurface surface(host.tree().frame.size, 2);
        host.render(surface);
        expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/MenuBar/golden" /
                                      ("centering-" + std::string(toString(mode)) + "@2x.png"));
    }
}

}  // namespace
}  // namespace kestrune
