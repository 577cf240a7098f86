#include "Kestrune/Views/RoundedRectPath.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewImage.hpp"
#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewRenderBands.hpp"
#include "Kestrune/Views/ViewRenderer.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "tests/Kestrune/Views/NearCairo.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

ViewNode hostBox(std::string id, double width, double height) {
    ViewNode node;
    node.kind = ViewNode::Kind::box;
    node.id = std::move(id);
    node.minWidth = width;
    node.minHeight = height;
    return node;
}

/// A row of two 20×10 boxes, "a" and "b", 4 apart inside an outer row "outer".
struct HostScene {
    TextSystem text;
    double now = 0;
    ViewHost host{text, [this] { return now; }};
    std::vector<std::string> calls;
    double scaleOfA = 1;
    bool animated = true;
    int builds = 0;

    HostScene() {
        host.setRoot([this] {
            ++builds;
            ViewNode outer;
            outer.id = "outer";
            outer.kind = ViewNode::Kind::hstack;
            outer.spacing = 4;
            outer.onTap = [this] { calls.push_back("tap outer"); };
            outer.onHover = [this](bool in) { calls.push_back(std::string(in ? "enter" : "exit") + " outer"); };
            for (const char* id : {"a", "b"}) {
                auto child = hostBox(id, 20, 10);
                child.onTap = [this, id] { calls.push_back(std::string("tap ") + id); };
                child.onHover = [this, id](bool in) { calls.push_back(std::string(in ? "enter " : "exit ") + id); };
                child.contextMenu = [this, id] {
                    ViewMenu menu;
                    menu.items.push_back({ViewMenuItem::Role::normal, std::string(id) + " at build " + std::to_string(builds), "", {}});
                    return menu;
                };
                outer.children.push_back(std::move(child));
            }
            outer.children[0].scale = scaleOfA;
            if (animated) outer.children[0].scaleAnimation = ViewAnimation{ViewAnimation::Curve::linear, 0.2};
            outer.children[1].dragsWindow = 77;
            outer.children[1].helpText = "b's help";
            return outer;
        });
    }
    void send(PanelPointerEvent::Kind kind, double x, double y = 5) { host.handle({kind, {x, y}}); }
};

using HostPointer = PanelPointerEvent::Kind;

TEST(ViewHost, HoverEntersAndExitsByIdentityInnermostLast) {
    HostScene s;
    s.send(HostPointer::moved, 5);
    s.send(HostPointer::moved, 30);
    s.send(HostPointer::moved, 22);  // the gap: only the outer row
    s.send(HostPointer::exited, 0);
    const std::vector<std::string> expected{"enter a", "enter outer", "exit a", "enter b", "exit b", "exit outer"};
    EXPECT_EQ(s.calls, expected);
}

TEST(ViewHost, TheInnermostTapWinsAndOnlyWhenReleasedOverThePressedNode) {
    struct Case {
        double down, up;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {5, 6, {"tap a"}},
        {22, 22, {"tap outer"}},  // the gap belongs to the row
        {5, 30, {}},              // pressed on a, released on b: captured by a, no tap
        {5, 100, {}},             // released outside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.down);
        HostScene s;
        s.send(HostPointer::leftDown, c.down);
        s.send(HostPointer::leftUp, c.up);
        EXPECT_EQ(s.calls, c.calls);
    }
}

TEST(ViewHost, AMovedPressOnAWindowChipDragsItAndTapsNothing) {
    HostScene s;
    std::vector<std::string> drags;
    s.host.onDragMoved = [&](std::uint32_t w, Point p) { drags.push_back("move " + std::to_string(w) + " " + std::to_string(int(p.x))); };
    s.host.onDragEnded = [&](std::uint32_t w, Point p) { drags.push_back("drop " + std::to_string(w) + " " + std::to_string(int(p.x))); };
    s.send(HostPointer::leftDown, 30);
    s.send(HostPointer::leftDragged, 31);  // under the threshold: still a click
    s.send(HostPointer::leftDragged, 10);
    s.send(HostPointer::leftUp, 8);
    EXPECT_EQ(drags, (std::vector<std::string>{"move 77 10", "drop 77 8"}));
    EXPECT_TRUE(s.calls.empty()) << s.calls.front();

    HostScene click;
    click.send(HostPointer::leftDown, 30);
    click.send(HostPointer::leftDragged, 31);
    click.send(HostPointer::leftUp, 31);
    EXPECT_EQ(click.calls, std::vector<std::string>{"tap b"});
}

TEST(ViewHost, MenusAreBuiltWhenTheyOpen) {
    HostScene s;
    const int before = s.builds;
    const auto menu = s.host.handle({HostPointer::rightDown, {30, 5}});
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->titles(), std::vector<std::string>{"b at build " + std::to_string(before)});
    EXPECT_FALSE(s.host.handle({HostPointer::rightDown, {22, 5}})) << "the row has no menu";
    EXPECT_EQ(s.host.helpText({30, 5}), "b's help");
    EXPECT_EQ(s.host.helpText({5, 5}), "");
}

// A changed value animates on the host's clock from what is shown at the
// change; without an animation, or for a node's first value, it shows at once.
TEST(ViewHost, ScaleAnimatesOnTheHostsClock) {
    HostScene s;
    EXPECT_EQ(s.host.presentedScale("a"), 1);
    s.scaleOfA = 2;
    s.host.rebuild();
    EXPECT_EQ(s.host.presentedScale("a"), 1);
    EXPECT_TRUE(s.host.isAnimating());
    s.now = 0.1;
    EXPECT_DOUBLE_EQ(s.host.presentedScale("a"), 1.5);
    s.scaleOfA = 1;  // reversed half-way: from 1.5 back down
    s.host.rebuild();
    s.now = 0.2;
    EXPECT_DOUBLE_EQ(s.host.presentedScale("a"), 1.25);
    s.now = 0.31;
    EXPECT_EQ(s.host.presentedScale("a"), 1);
    EXPECT_FALSE(s.host.isAnimating());

    s.animated = false;
    s.scaleOfA = 3;
    s.host.rebuild();
    EXPECT_EQ(s.host.presentedScale("a"), 3);
}

TEST(ViewHost, ChangeWatchesSkipTheFirstValue) {
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    std::string value = "one";
    std::vector<std::string> seen;
    host.setRoot([&] {
        ViewNode node = hostBox("watched", 1, 1);
        node.watches.push_back({"value", value, [&seen, v = value] { seen.push_back(v); }});
        return node;
    });
    host.rebuild();
    EXPECT_TRUE(seen.empty());
    value = "two";
    host.rebuild();
    host.rebuild();
    EXPECT_EQ(seen, std::vector<std::string>{"two"});
}

TEST(ViewHost, AKeptSubtreeHandedInAgainKeepsItsNodesStateAndShowsItsEasing) {
    TextSystem text;
    double now = 0;
    ViewHost host(text, [&] { return now; });
    std::vector<std::string> fired;
    const auto subtree = [&](double scale, const std::string& value) {
        ViewNode inner = hostBox("inner", 10, 10);
        inner.scale = scale;
        inner.scaleAnimation = ViewAnimation{ViewAnimation::Curve::linear, 0.2};
        inner.watches.push_back({"value", value, [&fired, value] { fired.push_back(value); }});
        ViewNode card;
        card.kind = ViewNode::Kind::zstack;
        card.children.push_back(std::move(inner));
        return std::make_shared<const ViewNode>(std::move(card));
    };
    auto kept = subtree(1, "one");
    host.setRoot([&] {
        ViewNode root;
        root.kind = ViewNode::Kind::hstack;
        root.children.push_back(keptNode(kept));
        return root;
    });
    // Handed in again, its nodes stay in the tree: their watch and scale are remembered.
    host.rebuild();
    host.rebuild();
    kept = subtree(2, "two");
    host.rebuild();
    EXPECT_EQ(fired, std::vector<std::string>{"two"});
    // Handed in again half-way through its easing, it shows the eased scale.
    now = 0.1;
    host.rebuild();
    ASSERT_NE(host.find("inner"), nullptr);
    EXPECT_DOUBLE_EQ(host.presentedScale(*host.find("inner")->node), 1.5);
    now = 0.3;
    host.rebuild();
    EXPECT_EQ(host.presentedScale(*host.find("inner")->node), 2);
    EXPECT_EQ(fired, std::vector<std::string>{"two"});
}

TEST(ViewHost, AKeptSubtreeBuiltAgainInPlaceTellsTheIdsThatCameAndWent) {
    // Two kept subtrees side by side, each built again in turn: one that
    // holds the same ids as the one it replaces tells nothing, one that holds
    // others has the old ones disappear and the new ones appear.
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    std::vector<std::string> told;
    const auto subtree = [&](std::vector<std::string> ids) {
        ViewNode card;
        card.kind = ViewNode::Kind::hstack;
        for (const std::string& id : ids) {
            ViewNode box = hostBox(id, 10, 10);
            box.onAppear = [&told, id] { told.push_back("+" + id); };
            box.onDisappear = [&told, id] { told.push_back("-" + id); };
            card.children.push_back(std::move(box));
        }
        return std::make_shared<const ViewNode>(std::move(card));
    };
    std::shared_ptr<const ViewNode> left = subtree({"a", "b"});
    std::shared_ptr<const ViewNode> right = subtree({"c"});
    host.setRoot([&] {
        ViewNode root;
        root.kind = ViewNode::Kind::hstack;
        root.children.push_back(keptNode(left));
        root.children.push_back(hostBox("fresh", 5, 5));
        root.children.push_back(keptNode(right));
        return root;
    });
    told.clear();
    const struct {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> told;
    } steps[] = {
        {"the same ids built again", [&] { left = subtree({"a", "b"}); }, {}},
        {"both built again with the same ids", [&] { left = subtree({"a", "b"}); right = subtree({"c"}); }, {}},
        {"an id gone", [&] { left = subtree({"a"}); }, {"-b"}},
        {"an id come", [&] { right = subtree({"c", "d"}); }, {"+d"}},
        {"an id moved to the other", [&] { left = subtree({"a", "d"}); right = subtree({"c"}); }, {}},
        {"ids swapped for others", [&] { left = subtree({"e", "d"}); }, {"+e", "-a"}},
        {"handed in again unchanged", [] {}, {}},
    };
    for (const auto& step : steps) {
        step.change();
        host.rebuild();
        EXPECT_EQ(told, step.told) << step.what;
        told.clear();
    }
    for (const char* id : {"c", "d", "e", "fresh"}) EXPECT_NE(host.find(id), nullptr) << id;
    EXPECT_EQ(host.find("a"), nullptr);
}

TEST(ViewHost, AKeptSubtreeOfferedWidthAfterWidthMeasuresAsBuiltAfreshAtEach) {
    // A kept subtree whose height follows its width (a grid's rows), handed
    // in at a new width at each step and back to the first ones: every
    // layout places it as a fresh tree at that width is placed.
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    const auto grid = [] {
        ViewNode cells;
        cells.kind = ViewNode::Kind::grid;
        cells.spacing = 3;
        cells.gridMinimum = 30;
        for (int i = 0; i < 7; ++i) cells.children.push_back(hostBox("g" + std::to_string(i), 10, 10 + i));
        ViewNode column;
        column.kind = ViewNode::Kind::vstack;
        column.fillsWidth = true;
        column.children.push_back(std::move(cells));
        return column;
    };
    const auto kept = std::make_shared<const ViewNode>(grid());
    const auto root = [](ViewNode child) {
        ViewNode column;
        column.kind = ViewNode::Kind::vstack;
        column.children.push_back(std::move(child));
        return column;
    };
    for (const double width : {250.0, 60.0, 100.0, 140.0, 180.0, 35.0, 75.0, 120.0, 160.0, 210.0, 240.0, 60.0, 250.0}) {
        host.setRoot([&] { return root(keptNode(kept)); }, width);
        const PlacedNode fresh = ViewLayout::layout(root(grid()), width, text);
        const PlacedNode& placed = host.tree();
        ASSERT_EQ(placed.children.size(), 1u);
        EXPECT_EQ(placed.children[0].frame, fresh.children[0].frame) << width;
        EXPECT_EQ(placed.frame, fresh.frame) << width;
    }
}

TEST(ViewLayout, StacksPaddingMinimumWidthAndPreferences) {
    TextSystem text;
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.spacing = 3;
    row.padding = {2, 5, 2, 5};
    row.children = {hostBox("x", 10, 4), hostBox("y", 6, 8)};
    row.children[1].publishesBounds = std::pair<std::string, std::int64_t>("Key", 7);
    const auto placed = ViewLayout::layout(row, std::nullopt, text);
    EXPECT_EQ(placed.frame, (Rect{0, 0, 29, 12}));
    EXPECT_EQ(placed.children[0].frame, (Rect{5, 4, 10, 4}));
    EXPECT_EQ(placed.children[1].frame, (Rect{18, 2, 6, 8}));
    EXPECT_EQ(ViewLayout::preferences(placed).at("Key").at(7), (Rect{18, 2, 6, 8}));

    ViewNode grid;
    grid.kind = ViewNode::Kind::grid;
    grid.spacing = 3;
    grid.gridMinimum = 30;
    for (int i = 0; i < 5; ++i) grid.children.push_back(hostBox("g" + std::to_string(i), 10, 10));
    const auto cells = ViewLayout::layout(grid, 100, text);  // three columns of 31.33
    EXPECT_EQ(cells.children.size(), 5u);
    EXPECT_NEAR(cells.children[2].frame.origin.x, 2 * (94.0 / 3 + 3), 1e-9);
    EXPECT_EQ(cells.children[3].frame.origin, (Point{0, 13}));
}

TEST(TextSystem, OutsideTextMeasuresWithinItsWidthAndTheSameEveryTime) {
    TextSystem text;
    const std::string cases[] = {"",
                                 "Desktop",
                                 std::string(2000, 'W'),
                                 "שולחן עבודה ראשי עם שם ארוך מאוד מאוד",
                                 "e\u0301\u0301\u0301\u0301 Ca\u0300fe\u0301",
                                 "🧑‍💻🏳️‍🌈 Projects 🚀🚀🚀🚀🚀🚀🚀🚀🚀",
                                 "bad \xff\xfe utf-8 \xc3"};
    for (const auto& s : cases) {
        SCOPED_TRACE(s);
        const ViewText cut{{{s, 8, FontWeight::semibold, 0}}, 110};
        const auto metrics = text.measure(cut);
        EXPECT_LE(metrics.width, 110);
        EXPECT_EQ(metrics, text.measure(cut));
        EXPECT_GT(metrics.height, 0);
    }
    const auto one = text.measure({{{"12", 9.5, FontWeight::bold, 0}}, {}});
    const auto two = text.measure({{{"12", 9.5, FontWeight::bold, 0}, {"3", 6.5, FontWeight::semibold, 3.5}}, {}});
    EXPECT_GT(two.width, one.width);
}

// The italic face is another font: remembered apart from the upright text,
// its glyphs lean (their ink reaches further right at the top).
TEST(TextSystem, AnItalicRunIsShapedInTheObliqueFaceAndRememberedApart) {
    TextSystem text;
    const ViewText upright{{{"unbound", 11}}, {}};
    ViewText italic = upright;
    italic.runs.front().italic = true;
    const Rect straight = text.inkBounds(upright);
    const Rect leaning = text.inkBounds(italic);
    EXPECT_NE(straight, leaning);
    EXPECT_GT(leaning.maxX(), straight.maxX());
    EXPECT_EQ(text.shapedLayouts(), 2u);
}

// A text narrower than the width it may take is drawn in the frame it
// measured: centred lines and a button's title land inside it, not pushed to
// the right by the spare width.
TEST(TextSystem, ATextDrawsInsideTheWidthItMeasured) {
    TextSystem text;
    for (const bool centred : {false, true}) {
        SCOPED_TRACE(centred);
        ViewText title{{{"20 min\n8:20 AM", 13, FontWeight::regular, 0}}, 300};
        title.centredLines = centred;
        const auto metrics = text.measure(title);
        ASSERT_LT(metrics.width, 200);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 60);
        cairo_t* cr = cairo_create(surface);
        text.draw(cr, title, 0, 0, ViewColor{1, 1, 1, 1});
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        const auto* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        int rightmost = -1;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 320; ++x)
                if (data[y * stride + x * 4 + 3] != 0) rightmost = std::max(rightmost, x);
        cairo_surface_destroy(surface);
        EXPECT_GT(rightmost, 0);
        EXPECT_LE(rightmost, metrics.width + 1);
    }
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// A 20-point circle button, a tap that reads where it landed, and a scroll
// view of higher priority in a row too short for it.
TEST(ViewHostShapes, CirclesTapLocationsAndAScrollViewThatGivesWay) {
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    std::vector<std::string> calls;
    host.setRoot([&] {
        ViewNode row;
        row.kind = ViewNode::Kind::hstack;
        row.fillsWidth = true;
        ViewNode scroller;
        scroller.kind = ViewNode::Kind::hstack;
        scroller.id = "scroller";
        scroller.scrollsHorizontally = true;
        scroller.layoutPriority = 1;
        scroller.children.push_back(hostBox("content", 300, 20));
        row.children.push_back(std::move(scroller));
        ViewNode circle = hostBox("circle", 20, 20);
        circle.hitShape = ShapeKind::circle;
        circle.onTap = [&] { calls.push_back("circle"); };
        row.children.push_back(std::move(circle));
        ViewNode where = hostBox("where", 40, 20);
        where.onTapAt = [&](Point p) { calls.push_back("at " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y))); };
        row.children.push_back(std::move(where));
        return row;
    }, 200);
    EXPECT_DOUBLE_EQ(host.find("scroller")->frame.width(), 140) << "the row's lack comes out of the scroll view";
    EXPECT_DOUBLE_EQ(host.find("circle")->frame.minX(), 140);
    const auto click = [&](Point p) {
        host.handle({PanelPointerEvent::Kind::leftDown, p});
        host.handle({PanelPointerEvent::Kind::leftUp, p});
    };
    click({141, 1});  // the square's corner
    click({150, 10});
    click({170, 15});
    EXPECT_EQ(calls, (std::vector<std::string>{"circle", "at 10,15"}));
    EXPECT_TRUE(host.scroll({Point{50, 10}, -500, 0, true}));
    EXPECT_DOUBLE_EQ(host.scrollOffset("scroller"), 160) << "held to the content's end";
    EXPECT_DOUBLE_EQ(host.find("content")->frame.minX(), -160);
    EXPECT_FALSE(host.scroll({Point{150, 10}, 0, 3, false}));
}

// Each text is laid out and shaped once, when first measured: drawing it,
// drawing the unchanged tree again and a rebuild with the same texts shape
// nothing more; a new text is shaped once.
TEST(ViewHostTexts, DrawingShapesNoTextTheLayoutAlreadyShaped) {
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    std::string last = "three";
    host.setRoot([&] {
        ViewNode row;
        row.kind = ViewNode::Kind::hstack;
        for (const std::string& word : {std::string("one"), std::string("two"), last}) {
            ViewNode label;
            label.kind = ViewNode::Kind::text;
            label.text = ViewText{{TextRun{word, 11, FontWeight::semibold}, TextRun{"2", 6.5, FontWeight::regular, 3.5}},
                                  std::nullopt};
            row.children.push_back(std::move(label));
        }
        return row;
    });
    ViewSurface surface({200, 40}, 2);
    const auto laidOut = text.shapedLayouts();
    EXPECT_EQ(laidOut, 3u) << "one layout a text";
    host.render(surface);
    host.render(surface);
    host.rebuild();
    host.render(surface);
    EXPECT_EQ(text.shapedLayouts(), laidOut);
    last = "four";
    host.rebuild();
    host.render(surface);
    EXPECT_EQ(text.shapedLayouts(), laidOut + 1);
}

// A move builds the tree again when it enters or leaves a node with a hover
// handler or reaches a move handler that may change the tree; a move that
// only reaches handlers keeping the tree, or nothing, builds nothing.
TEST(ViewHostMoves, OnlyMovesThatMayChangeTheTreeBuildItAgain) {
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    std::vector<std::string> calls;
    host.setRoot([&] {
        ViewNode row;
        row.kind = ViewNode::Kind::hstack;
        ViewNode quiet = hostBox("quiet", 40, 20);
        quiet.onHover = [&](bool in) { calls.push_back(in ? "enter quiet" : "leave quiet"); };
        quiet.onMove = [&](Point, double) { calls.push_back("move quiet"); };
        quiet.moveKeepsTree = true;
        row.children.push_back(std::move(quiet));
        ViewNode loud = hostBox("loud", 40, 20);
        loud.onMove = [&](Point, double) { calls.push_back("move loud"); };
        row.children.push_back(std::move(loud));
        row.children.push_back(hostBox("plain", 40, 20));
        return row;
    });
    struct Step {
        Point p;
        bool builds;
    };
    const Step steps[] = {
        {{10, 10}, true},   // enters quiet
        {{12, 12}, false},  // quiet only
        {{50, 10}, true},   // leaves quiet, a move that may change the tree
        {{52, 10}, true},
        {{90, 10}, false},  // nothing with a handler
        {{92, 10}, false},
    };
    for (const Step& step : steps) {
        const auto before = host.builds();
        host.handle({PanelPointerEvent::Kind::moved, step.p});
        EXPECT_EQ(host.builds() != before, step.builds) << step.p.x;
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"enter quiet", "move quiet", "move quiet", "leave quiet", "move loud",
                                               "move loud"}));
    const auto before = host.builds();
    host.handle({PanelPointerEvent::Kind::exited, {}});
    EXPECT_EQ(host.builds(), before) << "leaving the panel from where nothing was hovered";
}

// Rounded hit shapes: a 40 × 20 node whose top-leading and bottom-trailing
// corners are round (radius 8), and a capsule; a point in a round corner's cut
// reaches neither the node nor the child under it, nor hovers them.
TEST(ViewHostShapes, RoundedOutlinesTakeHitsOnlyInsideTheirCorners) {
    struct Case {
        const char* where;
        Point p;
        bool rounded;  // hits the rounded rectangle
        bool capsule;  // hits the capsule (a 40 × 20 node at y 30)
    };
    const Case cases[] = {
        {"round corner's cut", {1, 1}, false, false},
        {"just inside its arc (outside the capsule's)", {2.5, 2.5}, true, false},
        {"square corner", {39.5, 0.5}, true, false},
        {"far round corner's cut", {39.2, 19.2}, false, false},
        {"straight edge", {0, 10}, true, true},
        {"beside the round corner, past both arcs", {1, 3}, false, false},
    };
    for (const Case& c : cases) {
        TextSystem text;
        ViewHost host(text, [] { return 0.0; });
        std::vector<std::string> calls;
        host.setRoot([&] {
            ViewNode column;
            column.kind = ViewNode::Kind::vstack;
            column.alignment = ViewNode::Alignment::topLeading;
            column.spacing = 10;
            ViewNode rounded = hostBox("rounded", 40, 20);
            rounded.kind = ViewNode::Kind::zstack;
            rounded.hitShape = ShapeKind::roundedRect;
            rounded.hitCornerRadii = {8, 0, 8, 0};
            ViewNode inner = hostBox("inner", 40, 20);
            inner.onTap = [&] { calls.push_back("inner"); };
            inner.onHover = [&](bool in) { calls.push_back(in ? "hover inner" : "leave inner"); };
            rounded.children.push_back(std::move(inner));
            column.children.push_back(std::move(rounded));
            ViewNode capsule = hostBox("capsule", 40, 20);
            capsule.hitShape = ShapeKind::capsule;
            capsule.onTap = [&] { calls.push_back("capsule"); };
            column.children.push_back(std::move(capsule));
            return column;
        });
        const auto click = [&](Point p) {
            host.handle({PanelPointerEvent::Kind::moved, p});
            host.handle({PanelPointerEvent::Kind::leftDown, p});
            host.handle({PanelPointerEvent::Kind::leftUp, p});
        };
        click(c.p);
        click({c.p.x, c.p.y + 30});
        std::vector<std::string> expected;
        if (c.rounded) expected = {"hover inner", "inner", "leave inner"};
        if (c.capsule) expected.push_back("capsule");
        EXPECT_EQ(calls, expected) << c.where;
    }
}

// An image's premultiplied RGBA rows, padded or not, become ARGB words once
// for as long as the image lives; one without pixels draws nothing.
TEST(ViewImageCache, RowsBecomeARGBWordsOnceAndAnImageWithoutPixelsDrawsNothing) {
    ViewImageCache cache;
    Image image;
    image.size = Size{2, 2};
    image.pixelWidth = 2;
    image.pixelHeight = 2;
    image.bytesPerRow = 12;  // 4 bytes of padding after each row
    image.pixels = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{
        10, 20, 30, 128, 255, 0, 0, 255, 9, 9, 9, 9,  //
        0, 0, 0, 0, 1, 2, 3, 4, 9, 9, 9, 9});
    const ViewNode node = cache.node(image, Size{20, 10});
    ASSERT_TRUE(node.image);
    EXPECT_EQ(*node.image, (std::vector<std::uint32_t>{0x800A141Eu, 0xFFFF0000u, 0u, 0x04010203u}));
    EXPECT_EQ(node.imageWidth, 2);
    EXPECT_EQ(node.imageHeight, 2);
    EXPECT_EQ(node.fixedWidth, std::optional<double>(20));
    const Image copy = image;
    EXPECT_EQ(cache.node(copy, Size{4, 4}).image, node.image) << "converted once";

    Image empty = image;
    empty.pixels.reset();
    EXPECT_FALSE(cache.node(empty, Size{4, 4}).image);
    Image shortRows = image;
    shortRows.bytesPerRow = 7;
    EXPECT_FALSE(cache.node(shortRows, Size{4, 4}).image) << "rows narrower than the width";
}

struct PiecesCase {
    const char* shows;
    Rect frame;
    double scale;
    ViewShape shape;
};

ViewShape piecesRounded(double radius, std::optional<ViewColor> fill, std::optional<ViewColor> stroke, double width) {
    ViewShape shape;
    shape.kind = ShapeKind::roundedRect;
    shape.cornerRadius = radius;
    shape.fill = fill;
    shape.stroke = stroke;
    shape.strokeWidth = width;
    return shape;
}

// The shape as one path, filled and then stroked half its width inside the edge.
std::vector<std::uint32_t> piecesDrawnWhole(const PiecesCase& c, Size size) {
    ViewSurface surface(size, c.scale);
    surface.clear();
    cairo_t* cr = cairo_create(surface.cairo());
    cairo_scale(cr, c.scale, c.scale);
    const auto path = [&](Rect r, double inset) {
        if (c.shape.cornerRadii) {
            auto radii = *c.shape.cornerRadii;
            for (auto& radius : radii) radius = std::max(0.0, radius - inset);
            roundedRectPath(cr, r, radii);
        } else {
            roundedRectPath(cr, r, std::max(0.0, c.shape.cornerRadius - inset));
        }
    };
    if (const auto& f = c.shape.fill) {
        path(c.frame, 0);
        cairo_set_source_rgba(cr, f->red, f->green, f->blue, f->alpha);
        cairo_fill(cr);
    }
    if (const auto& s = c.shape.stroke) {
        const double w = c.shape.strokeWidth, half = w / 2;
        path({c.frame.origin.x + half, c.frame.origin.y + half, c.frame.size.width - w, c.frame.size.height - w}, half);
        cairo_set_source_rgba(cr, s->red, s->green, s->blue, s->alpha);
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface.cairo());
    return surface.pixels();
}

// A rounded rectangle's fill and inside border come out as Cairo draws the
// whole path at once, at whole and fractional places and either scale: the
// spans the renderer draws them in leave no seam and no gap, also in a
// translucent colour, where a pixel covered twice would show.
TEST(ViewRendererShapes, RoundedRectanglesInPiecesMatchThePathDrawnWhole) {
    const ViewColor translucent{0.2, 0.5, 0.9, 0.45};
    const ViewColor border{1, 1, 1, 0.3};
    ViewShape topOnly = piecesRounded(8, translucent, border, 0.75);
    topOnly.cornerRadii = std::array<double, 4>{8, 8, 0, 0};
    const PiecesCase cases[] = {
        {"a tile at 2x", {10, 12, 150, 36}, 2, piecesRounded(8, translucent, border, 0.5)},
        {"fractional place and size at 2x", {10.3, 12.7, 149.35, 36.6}, 2, piecesRounded(8, translucent, border, 0.75)},
        {"at 1x", {4.5, 6.25, 120, 60}, 1, piecesRounded(12, translucent, border, 1)},
        {"a card at 2x", {0, 0, 300, 180}, 2, piecesRounded(14, border, translucent, 0.5)},
        {"corners of their own", {5, 5, 140, 70}, 2, topOnly},
        {"too short to split", {3, 3, 80, 12}, 2, piecesRounded(5, translucent, border, 1)},
        {"a wide border", {2, 2, 100, 60}, 2, piecesRounded(10, std::nullopt, translucent, 6)},
    };
    TextSystem text;
    for (const PiecesCase& c : cases) {
        const Size size{c.frame.maxX() + 4, c.frame.maxY() + 4};
        ViewNode node;
        node.kind = ViewNode::Kind::box;
        node.backgrounds = {c.shape};
        PlacedNode placed{&node, c.frame, {}, nullptr};
        ViewSurface surface(size, c.scale);
        ViewRenderer::render(surface, placed, text);
        const auto got = surface.pixels();
        const auto want = piecesDrawnWhole(c, size);
        expectNearCairo(got, want, c.shows, surface.pixelWidth());
        EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](std::uint32_t p) { return p != 0; })) << c.shows;
    }
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// What Cairo itself draws over a translucent backdrop filling the surface:
// the reference the renderer's shapes are held to (see NearCairo).
template <class Draw>
std::vector<std::uint32_t> drawnByCairo(Size size, double scale, const ViewColor& backdrop, Draw draw) {
    ViewSurface surface(size, scale);
    surface.clear();
    cairo_t* cr = cairo_create(surface.cairo());
    cairo_scale(cr, scale, scale);
    roundedRectPath(cr, {0, 0, size.width, size.height}, 0.0);
    cairo_set_source_rgba(cr, backdrop.red, backdrop.green, backdrop.blue, backdrop.alpha);
    cairo_fill(cr);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface.cairo());
    return surface.pixels();
}

/// The tree rendered near Cairo's own picture, and the same when rendered again.
void expectRenderedNearCairo(const PlacedNode& placed, const TextSystem& text, Size size, double scale,
                             const std::vector<std::uint32_t>& want, const std::string& name) {
    ViewSurface surface(size, scale);
    ViewRenderer::render(surface, placed, text);
    const auto first = surface.pixels();
    expectNearCairo(first, want, name, surface.pixelWidth());
    ViewRenderer::render(surface, placed, text);
    EXPECT_TRUE(surface.pixels() == first) << name << ", drawn again";
}

std::array<double, 4> cornerRadiiOf(const ViewShape& shape) {
    std::array<double, 4> radii;
    if (shape.cornerRadii) radii = *shape.cornerRadii;
    else radii.fill(shape.cornerRadius);
    return radii;
}

ViewShape roundedBorder(double radius, ViewColor colour, double width, double opacity = 1) {
    ViewShape shape;
    shape.kind = ShapeKind::roundedRect;
    shape.cornerRadius = radius;
    shape.stroke = colour;
    shape.strokeWidth = width;
    shape.opacity = opacity;
    return shape;
}

struct BorderCase {
    const char* shows;
    Rect frame;
    double scale;
    ViewShape shape;
};

// Over a backdrop, the border as Cairo strokes the whole path half its width inside the edge.
std::vector<std::uint32_t> borderStrokedWhole(const BorderCase& c, Size size, const ViewShape& backdrop) {
    return drawnByCairo(size, c.scale, *backdrop.fill, [&](cairo_t* cr) {
        const double w = c.shape.strokeWidth, half = w / 2;
        const Rect inset{c.frame.origin.x + half, c.frame.origin.y + half, c.frame.size.width - w,
                         c.frame.size.height - w};
        if (c.shape.kind == ShapeKind::capsule) {
            roundedRectPath(cr, inset, std::min(inset.size.width, inset.size.height) / 2);
        } else if (c.shape.cornerRadii) {
            auto radii = *c.shape.cornerRadii;
            for (auto& radius : radii) radius = std::max(0.0, radius - half);
            roundedRectPath(cr, inset, radii);
        } else {
            roundedRectPath(cr, inset, std::max(0.0, c.shape.cornerRadius - half));
        }
        const ViewColor& s = *c.shape.stroke;
        cairo_set_source_rgba(cr, s.red, s.green, s.blue, s.alpha * c.shape.opacity);
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
    });
}

// A rounded border comes out as Cairo strokes it, and the same when drawn
// again: translucent and opaque, at whole and fractional places, either
// scale, corners of their own, a capsule, and one the surface's edge cuts.
TEST(ViewRendererShapes, RoundedBordersDrawnAgainMatchCairosStroke) {
    const ViewColor white14{1, 1, 1, 0.14};
    ViewShape ownCorners = roundedBorder(8, white14, 0.75);
    ownCorners.cornerRadii = std::array<double, 4>{8, 8, 0, 3};
    ViewShape capsule = roundedBorder(0, ViewColor{0.9, 0.6, 0.2, 0.5}, 1);
    capsule.kind = ShapeKind::capsule;
    const BorderCase cases[] = {
        {"a tile at 2x", {10, 12, 150, 36}, 2, roundedBorder(8, white14, 0.5)},
        {"fractional place and size at 2x", {10.3, 12.7, 149.35, 36.6}, 2, roundedBorder(8, white14, 0.75)},
        {"at 1x", {4.5, 6.25, 120, 60}, 1, roundedBorder(12, ViewColor{0.2, 0.5, 0.9, 0.45}, 1)},
        {"faded by the shape's opacity", {6, 6, 90, 40}, 2, roundedBorder(5, ViewColor{1, 1, 1, 0.24}, 0.75, 0.5)},
        {"corners of their own", {5, 5, 140, 70}, 2, ownCorners},
        {"a capsule", {3, 4, 80, 20}, 2, capsule},
        {"opaque", {10, 12, 150, 36}, 2, roundedBorder(8, ViewColor{0.3, 0.6, 0.1, 1}, 0.5)},
        {"cut by the surface's edge", {-3, 10, 60, 30}, 2, roundedBorder(8, white14, 0.5)},
        // A whole-pixel offset of the coverage once rounded one corner pixel a step apart.
        {"a place whose coverage rounds a step apart when offset", {3 + 196 * 0.137, 5 + 196 * 0.291, 100 + 196 * 1.37, 36},
         2, roundedBorder(8, white14, 0.5)},
    };
    ViewShape backdrop;
    backdrop.kind = ShapeKind::roundedRect;
    backdrop.fill = ViewColor{0.12, 0.14, 0.2, 0.85};
    TextSystem text;
    for (const BorderCase& c : cases) {
        const Size size{c.frame.maxX() + 4, c.frame.maxY() + 4};
        ViewNode node;
        node.kind = ViewNode::Kind::box;
        node.backgrounds = {backdrop};
        ViewNode tile;
        tile.kind = ViewNode::Kind::box;
        tile.backgrounds = {c.shape};
        node.children = {tile};
        const PlacedNode placed{&node, {0, 0, size.width, size.height}, {PlacedNode{&node.children[0], c.frame, {}, nullptr}}, nullptr};
        const auto want = borderStrokedWhole(c, size, backdrop);
        expectRenderedNearCairo(placed, text, size, c.scale, want, c.shows);
    }
}

struct ClippedBorderCase {
    const char* shows;
    Rect frame;
    double scale;
    ViewShape shape;
    /// A parent's clip of whole pixels or across the tile, none: no parent clip.
    std::optional<Rect> parentClip;
};

// A tile's border under its own rounded clip over a backdrop, as Cairo draws it: clip, then stroke.
std::vector<std::uint32_t> borderStrokedUnderClip(const ClippedBorderCase& c, Size size, const ViewColor& backdrop) {
    return drawnByCairo(size, c.scale, backdrop, [&](cairo_t* cr) {
        if (c.parentClip) {
            cairo_rectangle(cr, c.parentClip->minX(), c.parentClip->minY(), c.parentClip->width(),
                            c.parentClip->height());
            cairo_clip(cr);
        }
        std::array<double, 4> radii = cornerRadiiOf(c.shape);
        roundedRectPath(cr, c.frame, radii);
        cairo_clip(cr);
        const double w = c.shape.strokeWidth, half = w / 2;
        for (auto& radius : radii) radius = std::max(0.0, radius - half);
        roundedRectPath(cr, {c.frame.minX() + half, c.frame.minY() + half, c.frame.width() - w, c.frame.height() - w},
                        radii);
        const ViewColor& s = *c.shape.stroke;
        cairo_set_source_rgba(cr, s.red, s.green, s.blue, s.alpha * c.shape.opacity);
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
    });
}

// A tile's border drawn under the tile's own rounded clip comes out as Cairo
// strokes it under that clip, and the same again: at whole and fractional
// places, corners of their own, under a parent's whole-pixel clip, one a
// parent's clip cuts, opaque, and one along the surface's edges.
TEST(ViewRendererShapes, BordersUnderTheirOwnRoundedClipMatchCairos) {
    const ViewColor white14{1, 1, 1, 0.14}, white16{1, 1, 1, 0.16};
    ViewShape ownCorners = roundedBorder(8, white16, 0.75);
    ownCorners.cornerRadii = std::array<double, 4>{8, 0, 8, 3};
    const ClippedBorderCase cases[] = {
        {"a tile at whole pixels", {10, 12, 150, 36}, 2, roundedBorder(8, white14, 0.5), std::nullopt},
        {"a tile at a fractional place", {10.3, 12.7, 373.33, 36}, 2, roundedBorder(8, white14, 0.5), std::nullopt},
        {"a selected tile's wider border", {20.25, 8.6, 186.7, 36}, 2, roundedBorder(8, white16, 0.75), std::nullopt},
        {"corners of their own at 1x", {6.5, 5, 140, 40}, 1, ownCorners, std::nullopt},
        {"under a parent's whole-pixel clip", {10.3, 12.7, 150, 36}, 2, roundedBorder(8, white14, 0.5), Rect{9, 11, 153, 40}},
        {"cut by a parent's clip", {10, 12, 150, 36}, 2, roundedBorder(8, white14, 0.5), Rect{0, 0, 80, 40}},
        {"opaque", {10.3, 12.7, 150, 36}, 2, roundedBorder(8, ViewColor{0.3, 0.6, 0.1, 1}, 0.5), std::nullopt},
        {"along the surface's top and left edges", {0, 0, 120, 40.3}, 2, roundedBorder(9, white16, 0.75), std::nullopt},
    };
    const ViewColor backdrop{0.12, 0.14, 0.2, 0.85};
    TextSystem text;
    for (const ClippedBorderCase& c : cases) {
        const Size size{c.frame.maxX() + 6, c.frame.maxY() + 6};
        ViewShape fill;
        fill.kind = ShapeKind::roundedRect;
        fill.fill = backdrop;
        ViewNode root;
        root.kind = ViewNode::Kind::box;
        root.backgrounds = {fill};
        ViewNode parent;
        parent.kind = ViewNode::Kind::box;
        ViewShape parentClip;
        parentClip.kind = ShapeKind::roundedRect;
        if (c.parentClip) parent.clipShape = parentClip;
        ViewNode tile;
        tile.kind = ViewNode::Kind::box;
        ViewShape outline = c.shape;
        outline.stroke.reset();
        tile.clipShape = outline;
        tile.overlays = {c.shape};
        // A child well inside, so the clip is left off it and kept for the tile's own shapes.
        ViewNode inside;
        inside.kind = ViewNode::Kind::box;
        tile.children = {inside};
        parent.children = {tile};
        root.children = {parent};
        const Rect insideFrame{c.frame.midX() - 4, c.frame.midY() - 4, 8, 8};
        const PlacedNode placedTile{&parent.children[0], c.frame, {PlacedNode{&tile.children[0], insideFrame, {}, nullptr}}, nullptr};
        const PlacedNode placedParent{&root.children[0], c.parentClip.value_or(Rect{0, 0, size.width, size.height}),
                                      {placedTile}, nullptr};
        const PlacedNode placed{&root, {0, 0, size.width, size.height}, {placedParent}, nullptr};
        const auto want = borderStrokedUnderClip(c, size, backdrop);
        expectRenderedNearCairo(placed, text, size, c.scale, want, c.shows);
    }
}

struct FillCase {
    const char* shows;
    Rect frame;
    double scale;
    ViewShape shape;
    /// Drawn under the node's own clip of the same outline.
    bool ownClip;
};

// A rounded fill over a backdrop as Cairo draws it, under its own outline's clip when asked.
std::vector<std::uint32_t> filledByCairo(const FillCase& c, Size size, const ViewColor& backdrop) {
    return drawnByCairo(size, c.scale, backdrop, [&](cairo_t* cr) {
        const std::array<double, 4> radii = cornerRadiiOf(c.shape);
        if (c.ownClip) {
            roundedRectPath(cr, c.frame, radii);
            cairo_clip(cr);
        }
        roundedRectPath(cr, c.frame, radii);
        const ViewColor& f = *c.shape.fill;
        cairo_set_source_rgba(cr, f.red, f.green, f.blue, f.alpha * c.shape.opacity);
        cairo_fill(cr);
    });
}

// Rounded fills come out as Cairo fills them, and the same again: a
// placeholder at a fractional place, a tile's fill under its own clip,
// corners of their own at 1x, one faded by its opacity, one along the
// surface's edges, and a lane's wide row.
TEST(ViewRendererShapes, RoundedFillsMatchCairos) {
    const auto filled = [](double radius, ViewColor colour, double opacity = 1) {
        ViewShape shape;
        shape.kind = ShapeKind::roundedRect;
        shape.cornerRadius = radius;
        shape.fill = colour;
        shape.opacity = opacity;
        return shape;
    };
    const ViewColor white10{1, 1, 1, 0.10}, white16{1, 1, 1, 0.16};
    ViewShape ownCorners = filled(8, ViewColor{0.2, 0.5, 0.9, 0.92});
    ownCorners.cornerRadii = std::array<double, 4>{8, 0, 8, 3};
    const FillCase cases[] = {
        {"a placeholder at a fractional place", {12.5, 61.1172, 18, 18}, 2, filled(3, white16), false},
        {"a tile's fill under its own clip", {318.3, 52.1172, 150, 36}, 2, filled(8, white10), true},
        {"corners of their own at 1x under the clip", {6.5, 5.25, 140, 40}, 1, ownCorners, true},
        {"faded by the shape's opacity", {10, 12, 60, 30}, 2, filled(6, white16, 0.5), true},
        {"along the surface's top and left edges", {0, 0, 120, 40.3}, 2, filled(9, white10), true},
        {"a lane's wide row", {6, 52.1172, 915, 36}, 2, filled(8, ViewColor{1, 1, 1, 0.05}), false},
    };
    const ViewColor backdrop{0.12, 0.14, 0.2, 0.85};
    TextSystem text;
    for (const FillCase& c : cases) {
        const Size size{c.frame.maxX() + 6, c.frame.maxY() + 6};
        ViewShape back;
        back.kind = ShapeKind::roundedRect;
        back.fill = backdrop;
        ViewNode root;
        root.kind = ViewNode::Kind::box;
        root.backgrounds = {back};
        ViewNode tile;
        tile.kind = ViewNode::Kind::box;
        tile.backgrounds = {c.shape};
        if (c.ownClip) {
            ViewShape outline = c.shape;
            outline.fill.reset();
            tile.clipShape = outline;
            // A child well inside, so the clip is left off it and kept for the tile's own shapes.
            tile.children = {ViewNode{}};
            tile.children[0].kind = ViewNode::Kind::box;
        }
        root.children = {tile};
        PlacedNode placedTile{&root.children[0], c.frame, {}, nullptr};
        if (c.ownClip)
            placedTile.children.push_back(
                PlacedNode{&root.children[0].children[0], {c.frame.midX() - 4, c.frame.midY() - 4, 8, 8}, {}, nullptr});
        const PlacedNode placed{&root, {0, 0, size.width, size.height}, {placedTile}, nullptr};
        const auto want = filledByCairo(c, size, backdrop);
        expectRenderedNearCairo(placed, text, size, c.scale, want, c.shows);
    }
}


// A rounded clip whose children lie well inside it but for one deep in a
// stack that paints nothing: that one is cut by the clip as Cairo cuts it,
// the others draw as they would with no clip, and nothing shows past the
// clip's edge.
TEST(ViewRendererShapes, AClipReachesTheOneDescendantThatOverflowsIt) {
    const ViewColor backdrop{0.12, 0.14, 0.2, 0.85}, red{0.9, 0.2, 0.1, 1}, green{0.1, 0.8, 0.3, 1};
    const auto box = [](ViewColor colour) {
        ViewNode node;
        node.kind = ViewNode::Kind::box;
        ViewShape fill;
        fill.kind = ShapeKind::roundedRect;
        fill.fill = colour;
        node.backgrounds = {fill};
        return node;
    };
    const Size size{120, 80};
    const Rect clipFrame{4, 4, 100, 60}, insideFrame{20, 20, 30, 20}, overflowFrame{80.5, 40.25, 40, 36};
    ViewNode root = box(backdrop);
    ViewNode panel;
    panel.kind = ViewNode::Kind::box;
    ViewShape outline;
    outline.kind = ShapeKind::roundedRect;
    outline.cornerRadius = 12;
    panel.clipShape = outline;
    ViewNode column;
    column.kind = ViewNode::Kind::vstack;
    column.children = {box(green), box(red)};
    panel.children = {column};
    root.children = {panel};
    const ViewNode& placedColumn = root.children[0].children[0];
    const PlacedNode placed{&root,
                            {0, 0, size.width, size.height},
                            {PlacedNode{&root.children[0],
                                        clipFrame,
                                        {PlacedNode{&placedColumn,
                                                    clipFrame,
                                                    {PlacedNode{&placedColumn.children[0], insideFrame, {}, nullptr},
                                                     PlacedNode{&placedColumn.children[1], overflowFrame, {}, nullptr}},
                                                    nullptr}},
                                        nullptr}},
                            nullptr};
    const auto want = drawnByCairo(size, 2, backdrop, [&](cairo_t* cr) {
        const auto fill = [&](const Rect& r, const ViewColor& c) {
            roundedRectPath(cr, r, 0.0);
            cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
            cairo_fill(cr);
        };
        fill(insideFrame, green);
        cairo_save(cr);
        roundedRectPath(cr, clipFrame, 12.0);
        cairo_clip(cr);
        fill(overflowFrame, red);
        cairo_restore(cr);
    });
    TextSystem text;
    ViewSurface surface(size, 2);
    ViewRenderer::render(surface, placed, text);
    const auto got = surface.pixels();
    expectNearCairo(got, want, "the column under the clip", surface.pixelWidth());
    // Past the clip's edge, inside the red box's frame, the backdrop shows.
    const auto at = [&](int x, int y) { return got[static_cast<std::size_t>(y * surface.pixelWidth() + x)]; };
    EXPECT_EQ(at(220, 140), at(4, 4));
}


// A translucent node holding a translucent child and a sibling: with the
// sibling clear, the child's group is composited once at both opacities
// together; with it painting, the node's own group holds both, also where
// the sibling reaches past the node's frame, as Cairo draws them.
TEST(ViewRendererShapes, ATranslucentNodeHandsItsOpacityOnlyToASoleTranslucentChild) {
    struct Case {
        const char* shows;
        ViewColor sibling;
        Rect siblingFrame;
    };
    const ViewColor backdrop{0.12, 0.14, 0.2, 0.85}, red{0.9, 0.2, 0.1, 1}, green{0.1, 0.8, 0.3, 0.8};
    const Case cases[] = {{"a clear sibling", ViewColor{0, 1, 0, 0}, {40, 15, 25, 30}},
                          {"a painting sibling", green, {40, 15, 25, 30}},
                          {"a painting sibling past the node's frame", green, {62.5, 44.25, 15, 14}}};
    const auto box = [](ViewColor colour, double opacity) {
        ViewNode node;
        node.kind = ViewNode::Kind::box;
        ViewShape fill;
        fill.kind = ShapeKind::roundedRect;
        fill.fill = colour;
        node.backgrounds = {fill};
        node.opacity = opacity;
        return node;
    };
    const Size size{80, 60};
    const Rect parentFrame{10, 10, 60, 40}, childFrame{20.5, 20.25, 30, 20};
    TextSystem text;
    for (const Case& c : cases) {
        const Rect& siblingFrame = c.siblingFrame;
        ViewNode root = box(backdrop, 1);
        ViewNode parent;
        parent.kind = ViewNode::Kind::zstack;
        parent.opacity = 0.6;
        parent.children = {box(red, 0.4), box(c.sibling, 1)};
        root.children = {parent};
        const ViewNode& p = root.children[0];
        const PlacedNode placed{&root,
                                {0, 0, size.width, size.height},
                                {PlacedNode{&p,
                                            parentFrame,
                                            {PlacedNode{&p.children[0], childFrame, {}, nullptr},
                                             PlacedNode{&p.children[1], siblingFrame, {}, nullptr}},
                                            nullptr}},
                                nullptr};
        const bool clear = c.sibling.alpha == 0;
        const auto want = drawnByCairo(size, 2, backdrop, [&](cairo_t* cr) {
            const auto fill = [&](const Rect& r, const ViewColor& colour) {
                roundedRectPath(cr, r, 0.0);
                cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
                cairo_fill(cr);
            };
            if (!clear) cairo_push_group(cr);
            cairo_push_group(cr);
            fill(childFrame, red);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, clear ? 0.6 * 0.4 : 0.4);
            if (clear) return;
            fill(siblingFrame, c.sibling);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, 0.6);
        });
        ViewSurface surface(size, 2);
        ViewRenderer::render(surface, placed, text);
        EXPECT_TRUE(surface.pixels() == want) << c.shows;
    }
}


// A translucent node handing its opacity to a faded child whose colour eases:
// the child draws what it shows now, between where it eased from and to.
TEST(ViewRendererShapes, AnEasingChildTakesItsParentsOpacityAtItsColourNow) {
    TextSystem text;
    double now = 0;
    bool red = true;
    ViewHost host(text, [&] { return now; });
    const auto fill = [](ViewColor colour) {
        ViewShape shape;
        shape.kind = ShapeKind::roundedRect;
        shape.fill = colour;
        return shape;
    };
    host.setRoot([&] {
        ViewNode root;
        root.kind = ViewNode::Kind::zstack;
        root.fixedWidth = 40;
        root.fixedHeight = 30;
        root.backgrounds = {fill(ViewColor{0, 0, 0, 1})};
        ViewNode dim;
        dim.kind = ViewNode::Kind::zstack;
        dim.id = "dim";
        dim.opacity = 0.5;
        ViewNode face = hostBox("face", 30, 20);
        face.opacity = 0.8;
        face.backgrounds = {fill(red ? ViewColor{1, 0, 0, 1} : ViewColor{0, 0, 1, 1})};
        face.styleAnimation = ViewAnimation{ViewAnimation::Curve::linear, 1};
        ViewNode zone = hostBox("zone", 30, 20);
        zone.backgrounds = {fill(ViewColor{1, 1, 0, 0})};
        dim.children = {face, zone};
        root.children = {dim};
        return root;
    });
    const auto middle = [&] {
        ViewSurface surface({40, 30}, 1);
        host.render(surface);
        return surface.pixels()[static_cast<std::size_t>(15 * surface.pixelWidth() + 20)];
    };
    const std::uint32_t from = middle();
    red = false;
    host.rebuild();
    now = 0.5;
    const std::uint32_t halfway = middle();
    now = 2;
    const std::uint32_t to = middle();
    const auto channel = [](std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xff; };
    EXPECT_LT(channel(halfway, 16), channel(from, 16));
    EXPECT_GT(channel(halfway, 16), channel(to, 16));
    EXPECT_GT(channel(halfway, 0), channel(from, 0));
    EXPECT_LT(channel(halfway, 0), channel(to, 0));
}

// What a rebuild lets go of (the last tree, and what its handlers hold) is
// freed on the host's thread by the next render in bands, while the other
// bands draw, or else by the next rebuild or the host's end: never held
// past one frame.
TEST(ViewHost, WhatARebuildLetsGoOfIsFreedByTheNextRenderOrRebuild) {
    TextSystem text;
    std::shared_ptr<int> held;
    bool shown = true;
    auto host = std::make_unique<ViewHost>(text, [] { return 0.0; });
    host->setRoot([&] {
        ViewNode root = hostBox("root", 100, 100);
        if (shown) {
            ViewNode box = hostBox("box", 10, 10);
            box.onTap = [held] {};
            root.children.push_back(std::move(box));
        }
        return root;
    });
    const auto dropped = [&] {
        held = std::make_shared<int>(1);
        const std::weak_ptr<int> watch = held;
        shown = true;
        host->rebuild();
        held.reset();
        shown = false;
        host->rebuild();
        return watch;
    };
    ViewSurface large({1440, 900}, 2);
    ASSERT_TRUE(ViewRenderBands::pays(large.pixelWidth(), large.pixelHeight()));
    auto watch = dropped();
    host->render(large);
    EXPECT_TRUE(watch.expired()) << "a render in bands";
    watch = dropped();
    host->rebuild();
    EXPECT_TRUE(watch.expired()) << "the next rebuild";
    watch = dropped();
    host.reset();
    EXPECT_TRUE(watch.expired()) << "the host's end";
}

}  // namespace
}  // namespace kestrune
