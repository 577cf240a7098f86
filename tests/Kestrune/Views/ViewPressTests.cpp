/*
 * Checks when a node hears that it is pressed and released, and when a tap follows. Pointer events
 * go through the host to a button and a box, whose callbacks append words to one shared list, so
 * each expectation covers the order of the calls as well as their number.
 */
#include "Kestrune/Views/ViewHost.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

// A button 40 wide with a drag that needs 2 points, beside a plain box.
struct PressScene {
    TextSystem text;
    // Declared after the text system it is built from. Its clock stands at 0, so no outcome here
    // depends on time.
    ViewHost host{text, [] { return 0.0; }};
    std::vector<std::string> heard;

    PressScene() {
        // The root and its callbacks hold this, so the scene must stay at one address while the
        // host lives.
        host.setRoot([this] {
            ViewNode row;
            row.kind = ViewNode::Kind::hstack;
            row.id = "row";
            ViewNode button;
            button.id = "button";
            button.kind = ViewNode::Kind::box;
            button.fixedWidth = 40;
            button.fixedHeight = 20;
            button.onTap = [this] { heard.push_back("tap"); };
            button.onPressChange = [this](bool pressed) { heard.push_back(pressed ? "pressed" : "released"); };
            ViewDrag drag;
            drag.minimumDistance = 2;
            drag.highPriority = true;
            button.drag = drag;
            ViewNode box;
            box.id = "box";
            box.kind = ViewNode::Kind::box;
            box.fixedWidth = 40;
            box.fixedHeight = 20;
            // Listens for presses but sets no onTap, so a "box" in the list would mean a node
            // without a tap was pressed.
            box.onPressChange = [this](bool) { heard.push_back("box"); };
            row.children.push_back(std::move(button));
            row.children.push_back(std::move(box));
            return row;
        });
    }
    void send(PanelPointerEvent::Kind kind, Point at) { host.handle({kind, at, 0, 1}); }
};

TEST(ViewPress, APressedNodeHearsItsPressEndByReleaseOrByADragTakingIt) {
    using Kind = PanelPointerEvent::Kind;
    PressScene s;
    s.send(Kind::leftDown, {10, 10});
    s.send(Kind::leftUp, {10, 10});
    EXPECT_EQ(s.heard, (std::vector<std::string>{"pressed", "released", "tap"}));

    s.heard.clear();
    s.send(Kind::leftDown, {10, 10});
    // Moves 1 point, below the minimum of 2; the next drag is 10 points from the start and passes
    // it.
    s.send(Kind::leftDragged, {11, 10});
    EXPECT_EQ(s.heard, std::vector<std::string>{"pressed"}) << "under the drag's distance the press holds";
    s.send(Kind::leftDragged, {20, 10});
    s.send(Kind::leftUp, {20, 10});
    EXPECT_EQ(s.heard, (std::vector<std::string>{"pressed", "released"})) << "the drag took it: no tap";

    // A node that takes no tap is never pressed; a cancelled gesture ends the press.
    s.heard.clear();
    // With no spacing set, the button spans x 0 to 40 and the box 40 to 80, so 50 hits the box.
    s.send(Kind::leftDown, {50, 10});
    s.send(Kind::leftUp, {50, 10});
    EXPECT_TRUE(s.heard.empty());
    s.send(Kind::leftDown, {10, 10});
    s.host.cancelGestures();
    EXPECT_EQ(s.heard, (std::vector<std::string>{"pressed", "released"}));
}

}  // namespace
}  // namespace kestrune
