/*
 * Checks the cue that offers to add a strip on release, and the tracking of the mouse during a
 * lane drag. The cue is laid out in a host, measured and compared with a stored picture. For the
 * tracking, a reader node publishes its frame through the host's preferences and the tracker
 * follows that frame together with a panel id. From the two it turns the mouse position on screen
 * into the reader's own coordinates.
 */
#include "Kestrune/Overlays/LaneCreationPreview.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "tests/Kestrune/Overlays/BorderFixture.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

const ViewColor laneAccent{0, 0.48, 1, 1};

TEST(LaneCreationCue, IsAnAccentLineInterruptedByItsTextThatTakesNoClick) {
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    host.setRoot([] { return LaneCreationCue::build("cue", 300, laneAccent); });
    const PlacedNode& cue = host.tree();
    EXPECT_EQ(cue.frame.size, (Size{300, 14}));
    ASSERT_EQ(cue.children.size(), 3u);
    const PlacedNode &leading = cue.children[0], &label = cue.children[1], &trailing = cue.children[2];
    EXPECT_EQ(label.node->text->runs, (std::vector<TextRun>{{"+ Add Strip", 10, FontWeight::semibold}}));
    EXPECT_DOUBLE_EQ(leading.frame.width(), trailing.frame.width()) << "the halves share what the text leaves";
    // 12 of the 300 points belong to none of the three children; they are the gaps beside the
    // text.
    EXPECT_NEAR(leading.frame.width() + label.frame.width() + trailing.frame.width() + 12, 300, 1e-9);
    EXPECT_EQ(leading.frame.height(), 2);
    EXPECT_DOUBLE_EQ(leading.frame.midY(), 7);
    for (const PlacedNode* half : {&leading, &trailing})
        EXPECT_EQ(half->node->backgrounds.at(0).fill, std::optional<ViewColor>(laneAccent));
    EXPECT_EQ(cue.node->foreground, std::optional<ViewColor>(laneAccent)) << "the text too";
    EXPECT_FALSE(cue.node->allowsHitTesting);
    EXPECT_EQ(cue.node->accessibility.label, "Release to add a strip");
    EXPECT_EQ(cue.node->accessibility.identifier, "lane-creation-allowed");
    EXPECT_FALSE(cue.node->accessibility.childrenKept);

    ViewSurface surface(cue.frame.size, 2);
    host.render(surface);
    expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/Overlays/golden/lane-creation@2x.png");

    // Narrower than its text: no line, the text cut to fit.
    host.setRoot([] { return LaneCreationCue::build("cue", 40, laneAccent); });
    EXPECT_EQ(host.tree().children[0].frame.width(), 0);
    // The 40 points less the same 12 for the gaps leave at most 28 for the text.
    EXPECT_LE(host.tree().children[1].frame.width(), 28);
}

TEST(LaneDragPointer, AReaderBehindAViewPublishesItsFrameAndLetsClicksThrough) {
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    int taps = 0;
    bool withReader = true;
    host.setRoot(
        [&] {
            ViewNode root;
            root.kind = ViewNode::Kind::zstack;
            // The insets move the content to x 10 and y 20 and leave 290 of the 300 points of
            // width. The frame expected from the reader further down follows from this.
            root.padding = EdgeInsets{20, 10, 0, 0};
            ViewNode row;
            row.kind = ViewNode::Kind::box;
            row.id = "row";
            row.minWidth = 200;
            row.minHeight = 100;
            row.onTap = [&] { ++taps; };
            root.children.push_back(row);
            // Over the row, as a background drawn last would be: still no hit.
            if (withReader) root.children.push_back(LaneDragCoordinateReader{7}.node("reader"));
            return root;
        },
        300);
    // The point lies in the row, which covers x 10 to 210 and y 20 to 120, and also in the reader
    // laid over it.
    host.handle({PanelPointerEvent::Kind::leftDown, {60, 60}});
    host.handle({PanelPointerEvent::Kind::leftUp, {60, 60}});
    EXPECT_EQ(taps, 1);

    LaneDragPointer pointer;
    pointer.follow(host.preferences(), 7, 41);
    EXPECT_EQ(pointer.view, std::optional<Rect>(Rect{10, 20, 290, 100}));
    EXPECT_EQ(pointer.panel, std::optional<PanelId>(41));

    // A second reader takes over; the first one leaving does not clear it.
    pointer.follow({{LaneDragCoordinateReader::preferenceKey, {{8, Rect{0, 0, 5, 5}}}}}, 8, 42);
    pointer.readerLeft(7);
    // Reader 9 has no published frame and is not the one being followed, so this call changes
    // nothing and 8 keeps its panel 42.
    pointer.follow(host.preferences(), 9, 41);
    EXPECT_EQ(pointer.panel, std::optional<PanelId>(42));
    withReader = false;
    host.rebuild();
    // Here the missing frame does clear the view, because 8 is the reader being followed.
    pointer.follow(host.preferences(), 8, 42);
    EXPECT_FALSE(pointer.view) << "its own reader gone from the tree";
}

TEST(LaneDragPointer, ReadsTheMouseInTheReadersCoordinatesOnlyWhileItsPanelShows) {
    ProgramOnWorld p(borderScenario);
    p.world.state().pointer = Point{150, 260};
    p.onLane([&] {
        Panels& panels = p.host->panels();
        Graphics& graphics = p.host->graphics();
        const double primary = primaryScreenHeight(p.host->workspace());
        // The rect is written from the top left and flipped about the primary screen's height for
        // the panel. Creating the panel does not show it, and the check before orderFront depends
        // on that.
        const PanelId panel = panels.create(PanelOptions{"", flipped(Rect{100, 200, 300, 200}, primary)});
        LaneDragPointer pointer;
        EXPECT_FALSE(pointer.location(panels, graphics, primary)) << "no reader yet";
        pointer.follow({{LaneDragCoordinateReader::preferenceKey, {{1, Rect{10, 20, 100, 50}}}}}, 1, panel);
        EXPECT_FALSE(pointer.location(panels, graphics, primary)) << "its panel is not shown";
        panels.orderFront(panel);
        // The screen point (150, 260) less the panel's origin (100, 200) is (50, 60); less the
        // reader's origin (10, 20) it is (40, 40).
        EXPECT_EQ(pointer.location(panels, graphics, primary), std::optional<Point>(Point{40, 40}));
        panels.close(panel);
        EXPECT_FALSE(pointer.location(panels, graphics, primary)) << "its panel closed";
        return true;
    });
}

}  // namespace
}  // namespace kestrune
