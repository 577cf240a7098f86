/*
 * Checks that a hover overlay drawn over a tappable button reports the pointer coming, going and
 * moving through callbacks, while clicks still reach the button. The scene's root builder reads
 * its width and move switch again at each rebuild, and the callbacks append words to one shared
 * log. A test therefore changes a field, rebuilds or sends a pointer event, compares the log and
 * clears it before the next step.
 */
#include "Kestrune/Overlays/HoverReporter.hpp"
#include "Kestrune/Views/ViewHost.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

// A 200 × 40 button with a reporter over it (drawn on top), at the top-left
// of a 400 × 100 area.
struct ReporterScene {
    TextSystem text;
    ViewHost host{text, [] { return 0.0; }};
    std::vector<std::string> calls;
    double width = 200;
    bool tracksMoves = false;

    ReporterScene() {
        host.setRoot([this] {
            ViewNode button;
            button.kind = ViewNode::Kind::box;
            button.id = "button";
            button.minWidth = width;
            button.minHeight = 40;
            button.onTap = [this] { calls.push_back("tap"); };
            HoverReporter reporter;
            reporter.onHover = [this](bool in) { calls.push_back(in ? "in" : "out"); };
            // Without this switch the reporter gets no onMove at all, which the test of silent
            // moves needs. The cast cuts the distance to whole points, so 0.5 is logged as 0.
            if (tracksMoves)
                reporter.onMove = [this](Point, double distance) { calls.push_back("move " + std::to_string(int(distance))); };
            ViewNode stack;
            stack.kind = ViewNode::Kind::zstack;
            stack.alignment = ViewNode::Alignment::topLeading;
            stack.children.push_back(std::move(button));
            stack.children.push_back(reporter.build("reporter", {width, 40}));
            ViewNode area;
            area.kind = ViewNode::Kind::zstack;
            area.alignment = ViewNode::Alignment::topLeading;
            area.minWidth = 400;
            area.minHeight = 100;
            area.children.push_back(std::move(stack));
            return area;
        });
    }
    void send(PanelPointerEvent::Kind kind, double x, double y = 20) { host.handle({kind, {x, y}}); }
};

TEST(HoverReporter, ALayoutUnderARestingPointerReportsWithoutAMove) {
    ReporterScene scene;
    scene.host.setPointer(Point{150, 20});
    // The "out" dates from the first layout, before a pointer was set. Tests that expect a later
    // report alone clear the log first.
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"out", "in"}));
    scene.calls.clear();
    // The reporter spanned 0 to 200 with the pointer at 150; at 100 wide it no longer covers that
    // point.
    scene.width = 100;  // resized away from the pointer
    scene.host.rebuild();
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"out"}));
    scene.calls.clear();
    scene.host.rebuild();  // nothing changed: nothing said
    EXPECT_TRUE(scene.calls.empty());
}

TEST(HoverReporter, AnEnterAfterARebuiltAreaReportsAgain) {
    ReporterScene scene;
    scene.calls.clear();
    scene.send(PanelPointerEvent::Kind::moved, 50);
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"in"}));
    scene.calls.clear();
    scene.width = 180;  // still under the pointer: the area is rebuilt
    scene.host.rebuild();
    EXPECT_TRUE(scene.calls.empty());
    scene.send(PanelPointerEvent::Kind::moved, 60);
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"in"}));
    scene.calls.clear();
    scene.send(PanelPointerEvent::Kind::exited, 500);
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"out"}));
}

TEST(HoverReporter, MovesOnlyWithOnMoveWithTheDistanceToTheNearerEdge) {
    {
        ReporterScene scene;
        scene.calls.clear();
        scene.send(PanelPointerEvent::Kind::moved, 50);
        scene.send(PanelPointerEvent::Kind::moved, 60);
        EXPECT_EQ(scene.calls, (std::vector<std::string>{"in"}));
    }
    ReporterScene scene;
    scene.tracksMoves = true;
    scene.host.rebuild();
    scene.calls.clear();
    // With a width of 200, x = 150 lies 50 from the right edge and x = 199.5 lies 0.5 from it,
    // logged as 0. The single "in" comes before the first move.
    for (double x : {0.0, 50.0, 100.0, 150.0, 199.5}) scene.send(PanelPointerEvent::Kind::moved, x);
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"in", "move 0", "move 50", "move 100", "move 50", "move 0"}));
}

TEST(HoverReporter, AClickLandsOnTheViewBehindIt) {
    ReporterScene scene;
    scene.send(PanelPointerEvent::Kind::leftDown, 50);
    scene.send(PanelPointerEvent::Kind::leftUp, 50);
    // Hover words may precede the tap in the log, so just the last entry counts.
    EXPECT_EQ(scene.calls.back(), "tap");
}

}  // namespace
}  // namespace kestrune
