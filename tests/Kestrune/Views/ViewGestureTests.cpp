#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewLayout.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using GestureKind = PanelPointerEvent::Kind;

ViewNode gestureBox(std::string id, double width, double height) {
    ViewNode node;
    node.kind = ViewNode::Kind::box;
    node.id = std::move(id);
    node.fixedWidth = width;
    node.fixedHeight = height;
    return node;
}

std::string gestureValueText(const char* what, const ViewDragValue& v) {
    std::ostringstream out;
    out << what << " " << v.startLocation.x << "," << v.startLocation.y << " " << v.location.x << "," << v.location.y
        << " " << v.translation.width << "," << v.translation.height;
    return out.str();
}

// A 100×40 area "outer" with a drag of 3, holding a 20×20 box "inner" with
// its own drag of `innerDistance` at (10, 10), a tap box "tap" at (50, 10).
struct GestureScene {
    TextSystem text;
    ViewHost host{text, [] { return 0.0; }};
    std::vector<std::string> calls;
    double innerDistance = 0;
    CoordinateSpace innerSpace = CoordinateSpace::local;
    bool showsInner = true;

    ViewDrag recorder(const std::string& name, double distance, CoordinateSpace space) {
        ViewDrag drag;
        drag.minimumDistance = distance;
        drag.space = space;
        drag.onChanged = [this, name](const ViewDragValue& v) { calls.push_back(gestureValueText((name + " change").c_str(), v)); };
        drag.onEnded = [this, name](const ViewDragValue& v) { calls.push_back(gestureValueText((name + " end").c_str(), v)); };
        drag.onCancelled = [this, name] { calls.push_back(name + " cancel"); };
        return drag;
    }

    GestureScene() {
        host.setRoot([this] {
            ViewNode outer = gestureBox("outer", 100, 40);
            outer.kind = ViewNode::Kind::zstack;
            outer.alignment = ViewNode::Alignment::topLeading;
            outer.drag = recorder("outer", 3, CoordinateSpace::local);
            if (showsInner) {
                ViewNode inner = gestureBox("inner", 20, 20);
                inner.placedAt = Rect{10, 10, 20, 20};
                inner.drag = recorder("inner", innerDistance, innerSpace);
                outer.children.push_back(std::move(inner));
            }
            ViewNode tap = gestureBox("tap", 20, 20);
            tap.placedAt = Rect{50, 10, 20, 20};
            tap.onTap = [this] { calls.push_back("tap"); };
            outer.children.push_back(std::move(tap));
            return outer;
        });
    }
    void send(GestureKind kind, double x, double y) { host.handle({kind, {x, y}}); }
};

TEST(ViewGestures, TheInnermostDragTakesThePressAndKeepsThePointerOutsideThePanel) {
    GestureScene s;
    s.send(GestureKind::leftDown, 15, 15);
    s.send(GestureKind::leftDragged, 200, -50);
    s.send(GestureKind::leftUp, 210, -50);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"inner change 5,5 5,5 0,0", "inner change 5,5 190,-60 185,-65",
                                                 "inner end 5,5 200,-60 195,-65"}))
        << "a minimum of 0 changes at the press; local to the node";

    s.calls.clear();
    s.innerSpace = CoordinateSpace::global;
    s.innerDistance = 10;
    s.host.rebuild();
    s.send(GestureKind::leftDown, 15, 15);
    s.send(GestureKind::leftDragged, 20, 15);
    s.send(GestureKind::leftDragged, 26, 15);
    s.send(GestureKind::leftUp, 26, 15);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"inner change 15,15 26,15 11,0", "inner end 15,15 26,15 11,0"}));
}

TEST(ViewGestures, AnAncestorsDragRunsOnlyWhereNoChildHandlesThePress) {
    GestureScene s;
    s.send(GestureKind::leftDown, 80, 5);
    s.send(GestureKind::leftDragged, 82, 5);
    EXPECT_TRUE(s.calls.empty()) << "under its minimum distance";
    s.send(GestureKind::leftDragged, 83, 5);
    s.send(GestureKind::leftUp, 83, 5);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"outer change 80,5 83,5 3,0", "outer end 80,5 83,5 3,0"}));

    s.calls.clear();
    s.send(GestureKind::leftDown, 60, 20);
    s.send(GestureKind::leftDragged, 75, 20);
    s.send(GestureKind::leftUp, 60, 20);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"tap"})) << "a tap child keeps the area's drag off";
}

TEST(ViewGestures, ADragIsCancelledWithoutItsEndWhenItsNodeLeavesOrTheHostCancels) {
    GestureScene s;
    s.send(GestureKind::leftDown, 15, 15);
    s.calls.clear();
    s.showsInner = false;
    s.host.rebuild();
    EXPECT_EQ(s.calls, (std::vector<std::string>{"inner cancel"}));
    s.send(GestureKind::leftDragged, 40, 15);
    s.send(GestureKind::leftUp, 40, 15);
    EXPECT_EQ(s.calls.size(), 1u) << "nothing after the cancel";

    s.calls.clear();
    s.send(GestureKind::leftDown, 80, 5);
    s.send(GestureKind::leftDragged, 90, 5);
    EXPECT_TRUE(s.host.isDragging());
    s.host.cancelGestures();
    s.send(GestureKind::leftUp, 90, 5);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"outer change 80,5 90,5 10,0", "outer cancel"}));
    EXPECT_FALSE(s.host.isDragging());

    s.calls.clear();
    s.send(GestureKind::leftDown, 80, 5);
    s.host.cancelGestures();
    EXPECT_TRUE(s.calls.empty()) << "a drag that never changed has nothing to cancel";
}

TEST(ViewGestures, ChildrenThatFillTheHeightShareWhatTheColumnLeavesOver) {
    TextSystem text;
    ViewNode column;
    column.kind = ViewNode::Kind::vstack;
    column.alignment = ViewNode::Alignment::topLeading;
    column.fixedWidth = 100;
    column.fixedHeight = 100;
    column.spacing = 4;
    column.children = {gestureBox("top", 30, 20), gestureBox("a", 10, 0), gestureBox("b", 10, 6)};
    column.children[1].fixedHeight.reset();
    column.children[1].fillsHeight = true;
    column.children[2].fixedHeight.reset();
    column.children[2].minHeight = 6;
    column.children[2].fillsHeight = true;
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.fillsHeight = true;
    row.children = {gestureBox("cell", 5, 5)};
    row.children[0].fixedHeight.reset();
    row.children[0].fillsHeight = true;
    column.children[1].kind = ViewNode::Kind::hstack;
    column.children[1].children = {row};
    const PlacedNode placed = ViewLayout::layout(column, std::nullopt, text);
    ASSERT_EQ(placed.children.size(), 3u);
    EXPECT_EQ(placed.children[0].frame, (Rect{0, 0, 30, 20})) << "leading, at the top";
    // 100 − 20 − 6 − 2 × 4 = 66 left over, 33 each.
    EXPECT_EQ(placed.children[1].frame, (Rect{0, 24, 10, 33}));
    EXPECT_EQ(placed.children[2].frame, (Rect{0, 61, 10, 39}));
    EXPECT_EQ(placed.children[1].children[0].children[0].frame.height(), 33) << "a row's child fills its height";
}

TEST(ViewGestures, PublishedFramesAreHandledAfterLayoutOnlyWhenTheyChangeAtMostFourPassesATurn) {
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    double width = 10;
    std::vector<std::string> handled;
    int appeared = 0;
    bool grows = false;
    host.onPreferences = [&](const ViewPreferences& found, bool initial) {
        handled.push_back((initial ? "initial " : "") + std::to_string(int(found.at("w").at(0).width())));
        if (!grows) return false;
        width += 1;
        return true;
    };
    host.setRoot([&] {
        ViewNode node = gestureBox("box", width, 10);
        node.publishesBounds = std::pair<std::string, std::int64_t>("w", 0);
        node.onAppear = [&] { ++appeared; };
        return node;
    });
    EXPECT_EQ(handled, (std::vector<std::string>{"initial 10"}));
    host.rebuild();
    EXPECT_EQ(handled.size(), 1u) << "unchanged";
    EXPECT_EQ(appeared, 1) << "once while it stays";
    grows = true;
    width = 20;
    host.rebuild();
    EXPECT_EQ(handled, (std::vector<std::string>{"initial 10", "20", "21", "22", "23"}));
    EXPECT_EQ(host.find("box")->frame.width(), 23) << "the rest waits for the next update";
}


// A 100×40 strip area named "strip" holding a 60×20 tile at (20, 10) with a
// 6-point drag and a tap, and over its right end a 10-wide band with a
// high-priority 2-point drag measured in "strip".
struct PriorityScene {
    TextSystem text;
    ViewHost host{text, [] { return 0.0; }};
    std::vector<std::string> calls;
    std::vector<CursorKind> cursors;

    PriorityScene() {
        host.setCursor = [this](CursorKind kind) { cursors.push_back(kind); };
        host.setRoot([this] {
            ViewNode area = gestureBox("area", 100, 40);
            area.kind = ViewNode::Kind::zstack;
            area.alignment = ViewNode::Alignment::topLeading;
            area.coordinateSpace = "strip";
            ViewNode tile = gestureBox("tile", 60, 20);
            tile.kind = ViewNode::Kind::zstack;
            tile.alignment = ViewNode::Alignment::topLeading;
            tile.placedAt = Rect{20, 10, 60, 20};
            tile.onTap = [this] { calls.push_back("tap"); };
            ViewDrag own;
            own.minimumDistance = 6;
            own.onChanged = [this](const ViewDragValue& v) { calls.push_back(gestureValueText("tile change", v)); };
            tile.drag = own;
            ViewNode face = gestureBox("face", 60, 20);
            face.placedAt = Rect{0, 0, 60, 20};
            ViewDrag inner;
            inner.onChanged = [this](const ViewDragValue&) { calls.push_back("face change"); };
            face.drag = inner;
            tile.children.push_back(std::move(face));
            ViewNode band = gestureBox("band", 10, 20);
            band.placedAt = Rect{50, 0, 10, 20};
            band.cursor = CursorKind::resizeLeftRight;
            ViewDrag edge;
            edge.minimumDistance = 2;
            edge.space = CoordinateSpace::named;
            edge.spaceName = "strip";
            edge.highPriority = true;
            edge.onChanged = [this](const ViewDragValue& v) { calls.push_back(gestureValueText("band change", v)); };
            edge.onEnded = [this](const ViewDragValue& v) { calls.push_back(gestureValueText("band end", v)); };
            band.drag = edge;
            // Drawn under the face, yet on top by its z index.
            band.zIndex = 1;
            tile.children.insert(tile.children.begin(), std::move(band));
            area.children.push_back(std::move(tile));
            return area;
        });
    }
    void send(GestureKind kind, double x, double y, std::uint64_t modifiers = 0) {
        host.handle({kind, {x, y}, modifiers});
    }
};

TEST(ViewGestures, AHighPriorityDragInANamedSpaceBeatsItsContentsDragAndTap) {
    PriorityScene s;
    ASSERT_EQ(s.host.find("tile")->children.back().node->id, "band") << "z order puts the band last";
    s.send(GestureKind::leftDown, 75, 15);
    s.send(GestureKind::leftDragged, 78, 15);
    s.send(GestureKind::leftUp, 80, 15);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"band change 75,15 78,15 3,0", "band end 75,15 80,15 5,0"}))
        << "measured from the strip area, neither the face's drag nor the tile's tap";
    EXPECT_EQ(s.cursors, (std::vector<CursorKind>{CursorKind::resizeLeftRight})) << "the band's pointer while it drags";

    s.calls.clear();
    s.send(GestureKind::leftDown, 75, 15);
    s.send(GestureKind::leftDragged, 76, 15);
    s.send(GestureKind::leftUp, 76, 15);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"tap"})) << "a drag that never began leaves the tap at mouse-up";

    s.calls.clear();
    s.send(GestureKind::leftDown, 30, 15);
    s.send(GestureKind::leftDragged, 34, 15);
    s.send(GestureKind::leftUp, 34, 15);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"face change", "face change"}))
        << "away from the band the innermost drag takes the press";
}

TEST(ViewGestures, HoverSetsTheNodesPointerAndAMenuPressIsReportedFirst) {
    PriorityScene s;
    s.send(GestureKind::moved, 30, 15);
    EXPECT_TRUE(s.cursors.empty()) << "the face sets none";
    s.send(GestureKind::moved, 75, 15);
    s.send(GestureKind::moved, 76, 15);
    EXPECT_EQ(s.cursors, (std::vector<CursorKind>{CursorKind::resizeLeftRight, CursorKind::resizeLeftRight}))
        << "every move over the band";

    int opened = 0;
    std::vector<std::string> order;
    s.host.setRoot([&] {
        ViewNode area = gestureBox("area", 100, 40);
        area.kind = ViewNode::Kind::zstack;
        area.contextMenu = [&] {
            order.push_back("menu");
            return ViewMenu{};
        };
        ViewNode reporter = gestureBox("reporter", 100, 40);
        reporter.allowsHitTesting = false;
        reporter.onMenuOpen = [&] {
            ++opened;
            order.push_back("open");
        };
        area.children.push_back(std::move(reporter));
        return area;
    });
    s.send(GestureKind::rightDown, 10, 10);
    EXPECT_EQ(order, (std::vector<std::string>{"open", "menu"}));
    s.send(GestureKind::leftDown, 10, 10, modifierFlag::control);
    s.send(GestureKind::leftDown, 10, 10);
    s.send(GestureKind::rightDown, 200, 10);
    EXPECT_EQ(opened, 2) << "a Control press counts, a plain one and one outside do not";
}

// A handle with a drag of 2 under a frame that taps and double-taps, and a
// named action: a click that does not move is a tap, the second click of a
// double click its double tap, and a drag neither.
TEST(ViewGestures, ADoubleClickBesideADragIsADoubleTapAndActionsRunByName) {
    TextSystem text;
    ViewHost host{text, [] { return 0.0; }};
    std::vector<std::string> calls;
    host.setRoot([&] {
        ViewNode frame = gestureBox("frame", 100, 20);
        frame.kind = ViewNode::Kind::zstack;
        frame.onTap = [&] { calls.push_back("tap"); };
        frame.onDoubleTap = [&] { calls.push_back("double"); };
        frame.accessibility.identifier = "frame";
        frame.accessibilityActions = {{"Reset", [&] { calls.push_back("reset"); }}};
        ViewNode band = gestureBox("band", 100, 20);
        ViewDrag drag;
        drag.minimumDistance = 2;
        drag.onChanged = [&](const ViewDragValue&) { calls.push_back("drag"); };
        band.drag = drag;
        frame.children.push_back(band);
        return frame;
    });
    const auto click = [&](std::int64_t count, double move) {
        host.handle({GestureKind::leftDown, {50, 10}, 0, count});
        if (move > 0) host.handle({GestureKind::leftDragged, {50 + move, 10}, 0, count});
        host.handle({GestureKind::leftUp, {50 + move, 10}, 0, count});
    };
    click(1, 0);
    click(2, 0);
    click(2, 5);
    click(1, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"tap", "double", "drag", "tap"}));
    EXPECT_TRUE(host.performAccessibilityAction("frame", "Reset"));
    EXPECT_FALSE(host.performAccessibilityAction("frame", "Other"));
    EXPECT_FALSE(host.performAccessibilityAction("nothing", "Reset"));
    EXPECT_EQ(calls.back(), "reset");
}

}  // namespace
}  // namespace kestrune
