/*
 * Checks that a change redraws only the parts of the picture it affects. One test lays out a small
 * row, records its paint and compares that record with the record of an altered row, expecting
 * either the rectangles to draw again or no bound at all. The other edits one RedrawLook step by
 * step, and the host's root closure reads it at each rebuild; after every step a partial redraw is
 * compared with a whole one. Clock, look and kept frame carry over between those steps, so their
 * order matters.
 */
#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewPaintRecord.hpp"
#include "tests/Kestrune/Views/KeptFrame.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

// The side is only a minimum, which lets placedBox pass 0 and take both minimums from its
// rectangle afterwards.
ViewNode paintBox(std::string id, double side, ViewColor fill) {
    ViewNode node;
    node.kind = ViewNode::Kind::box;
    node.id = std::move(id);
    node.minWidth = side;
    node.minHeight = side;
    node.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 2, fill, std::nullopt, 0, {}});
    return node;
}

// Sets no foreground of its own, so a colour that a case puts on the group is the one this text
// inherits.
ViewNode paintLabel(std::string id, std::string text) {
    ViewNode node;
    node.kind = ViewNode::Kind::text;
    node.id = std::move(id);
    node.text = ViewText{{TextRun{std::move(text), 11, FontWeight::regular, 0}}, std::nullopt};
    return node;
}

/// A row of two 20-point boxes "a" and "b", 10 apart, and a label "t" in a group "g".
ViewNode paintScene(const std::function<void(ViewNode&)>& change = {}) {
    ViewNode group;
    group.kind = ViewNode::Kind::zstack;
    group.id = "g";
    group.children.push_back(paintLabel("t", "Hold a shortcut"));
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.id = "row";
    row.spacing = 10;
    row.children.push_back(paintBox("a", 20, ViewColor{1, 1, 1, 0.1}));
    row.children.push_back(paintBox("b", 20, ViewColor{1, 1, 1, 0.1}));
    row.children.push_back(std::move(group));
    // Runs once all three children are in place, so a change can rely on index 0 for "a", 1 for
    // "b" and 2 for the group. An empty function leaves the row as built.
    if (change) change(row);
    return row;
}

// Where a rebuild draws differently: nothing for the same tree, the grown
// frame of a node whose paint changed (an inherited text colour counts for
// the text that inherits it, within its parent's), and none (draw it all) for another shape of
// tree.
TEST(ViewPaintRecord, TheChangedRegionIsTheFramesOfWhatDrawsDifferently) {
    const TextSystem text;
    const ViewNode base = paintScene();
    const PlacedNode placedBase = ViewLayout::layout(base, std::nullopt, text);
    const std::vector<ViewPaint> before = paintRecord(placedBase);
    const auto frameOf = [&](std::size_t child) { return placedBase.children.at(child).frame; };
    // Adds 4 points on every side: a 20 by 20 frame becomes 28 by 28, with its origin 4 further
    // left and 4 further up.
    const auto grown = [](const Rect& r) { return Rect{r.minX() - 4, r.minY() - 4, r.width() + 8, r.height() + 8}; };
    // If this frame stuck out of the group's, the inherited colour case could not expect the
    // group's grown frame alone.
    const Rect label = placedBase.children.at(2).children.at(0).frame;
    ASSERT_TRUE(frameOf(2).contains(label)) << "the label's change lies within its group's";

    const struct {
        const char* name;
        std::function<void(ViewNode&)> change;
        std::optional<std::vector<Rect>> region;
    } cases[] = {
        {"the same tree", {}, std::vector<Rect>{}},
        {"a fill", [](ViewNode& row) { row.children[1].backgrounds[0].fill = ViewColor{0, 0.48, 1, 0.92}; },
         std::vector<Rect>{grown(frameOf(1))}},
        {"an inherited colour", [](ViewNode& row) { row.children[2].foreground = ViewColor{1, 1, 1, 0.52}; },
         std::vector<Rect>{grown(frameOf(2))}},
        {"a child more", [](ViewNode& row) { row.children.push_back(paintBox("c", 20, {})); }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewNode changed = paintScene(c.change);
        // Each case is compared with the same record of the unchanged row, so the cases do not
        // depend on one another.
        const auto region = changedRegion(before, paintRecord(ViewLayout::layout(changed, std::nullopt, text)));
        // Stops the test on a mismatch, so that the check of the region below alone is enough to
        // dereference both optionals. An empty list and no value are different answers here.
        ASSERT_EQ(region.has_value(), c.region.has_value());
        if (region) {
            EXPECT_EQ(*region, *c.region);
        }
    }
}

/// What the redraw scene shows; each step of the test changes some of it.
struct RedrawLook {
    ViewColor fill{0.2, 0.5, 0.9, 1};
    double cardScale = 1;
    bool shadow = false;
    double cardZ = 0;
    double slide = 0;
    std::string caption = "Hold";
    double dim = 0.6;
    double layerScale = 1;
    double pathEnd = 20;
    double windowWidth = 20;
};

ViewNode placedBox(std::string id, Rect at, ViewColor fill) {
    ViewNode node = paintBox(std::move(id), 0, fill);
    node.minWidth = at.width();
    node.minHeight = at.height();
    node.placedAt = at;
    return node;
}

// Builds the whole tree anew from the look, keeping ids and child order the same, so two calls
// differ only in what the look changed.
ViewNode redrawScene(const RedrawLook& look) {
    ViewNode root;
    root.kind = ViewNode::Kind::zstack;
    root.id = "root";
    root.alignment = ViewNode::Alignment::topLeading;
    root.fixedWidth = 240;
    root.fixedHeight = 120;
    root.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 10, ViewColor{0.1, 0.1, 0.12, 0.85}, std::nullopt, 0, {}});
    ViewNode card = placedBox("card", {10, 10, 40, 30}, look.fill);
    // At 1.2 the 40 by 30 card draws 48 by 36, past its own frame, and takes 0.2 on the host's
    // clock to get there.
    card.scale = look.cardScale;
    card.scaleAnimation = ViewAnimation{ViewAnimation::Curve::easeOut, 0.2};
    if (look.shadow) card.shadow = ViewShadow{ViewColor{0, 0, 0, 0.4}, 6, 0, 3};
    // The card covers x 10 to 50 and y 10 to 40, the slide box x 40 to 70 and y 30 to 50. They
    // share a 10 by 10 corner, and only there does a change of order show.
    card.zIndex = look.cardZ;
    root.children.push_back(std::move(card));
    ViewNode slide = placedBox("slide", {40, 30, 30, 20}, ViewColor{0.9, 0.6, 0.1, 0.8});
    // A shift of 60 takes the box from x 40–70 to x 100–130, where it overlaps the translucent
    // group that starts at 120.
    slide.shiftX = look.slide;
    // Long enough to be still on its way through the later steps.
    slide.shiftAnimation = ViewAnimation{ViewAnimation::Curve::easeOut, 0.5};
    root.children.push_back(std::move(slide));
    ViewNode dim;
    dim.kind = ViewNode::Kind::zstack;
    dim.id = "dim";
    dim.placedAt = Rect{120, 10, 70, 40};
    dim.opacity = look.dim;
    dim.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 6, ViewColor{1, 1, 1, 0.3}, ViewColor{1, 1, 1, 0.9}, 1.5, {}});
    dim.children.push_back(paintLabel("caption", look.caption));
    root.children.push_back(std::move(dim));
    ViewNode layer;
    layer.kind = ViewNode::Kind::zstack;
    layer.id = "layer";
    layer.alignment = ViewNode::Alignment::topLeading;
    layer.placedAt = Rect{10, 70, 80, 40};
    // Scales what the layer holds while the layer's frame stays 80 by 40: at 1.5 the inner box
    // draws 30 points wide instead of 20.
    layer.contentTransform = ViewScaleOffset{look.layerScale, {2, 1}};
    layer.children.push_back(paintBox("inner", 20, ViewColor{0.3, 0.9, 0.4, 0.7}));
    root.children.push_back(std::move(layer));
    ViewNode glyph = placedBox("glyph", {200, 60, 30, 30}, ViewColor{0, 0, 0, 0});
    // The end is copied into the closure, so a tree built earlier keeps its own line when
    // look.pathEnd changes later. Holding the look by reference would alter the old drawing too.
    glyph.paths = [end = look.pathEnd](Size) {
        ViewPathList list;
        list.segments = {{Point{0, 0}, Point{end, 25}}};
        list.paint = ViewPathList::Paint::stroke;
        list.color = SRGBColor{1, 1, 1, 1};
        list.lineWidth = 3;
        return list;
    };
    root.children.push_back(std::move(glyph));
    // A clip that paints nothing itself: widening it shows more of what it holds.
    ViewNode window;
    window.kind = ViewNode::Kind::zstack;
    window.id = "window";
    window.alignment = ViewNode::Alignment::topLeading;
    window.placedAt = Rect{120, 70, look.windowWidth, 30};
    window.clipShape = ViewShape{ShapeKind::roundedRect, 4, std::nullopt, std::nullopt, 0, {}};
    window.children.push_back(placedBox("view", {0, 0, 60, 30}, ViewColor{0.8, 0.3, 0.9, 1}));
    root.children.push_back(std::move(window));
    return root;
}

// Drawing only the damage onto the frame kept from the last draw gives the
// pixels of a whole draw, for changes its frames alone do not bound: a scale
// and a shadow, an order, an eased shift on its way, a translucent group, a
// content transform and a node's own path drawing.
TEST(ViewPaintRecord, RedrawingOnlyTheDamageGivesTheWholeDrawsPixels) {
    const TextSystem text;
    double now = 0;
    RedrawLook look;
    // The clock reads now by reference, so time moves only where the test moves it.
    ViewHost host(text, [&] { return now; });
    host.setRoot([&] { return redrawScene(look); });
    KeptFrame frame{host, {240, 120}};
    ASSERT_TRUE(frame.redrawMatchesWhole());
    EXPECT_FALSE(frame.bounded) << "the first draw is whole";
    const std::int64_t whole = frame.redrawnPixels;

    const struct {
        const char* name;
        std::function<void()> change;
        // False for steps where only time passes: the damage must then come from running
        // animations, without a new tree.
        bool rebuilds = true;
    } steps[] = {
        {"a fill", [&] { look.fill = ViewColor{0.9, 0.2, 0.2, 1}; }},
        {"a scale with its shadow", [&] {
             look.cardScale = 1.2;
             look.shadow = true;
         }},
        {"the scale on its way", [] {}, false},
        {"the card over its neighbour", [&] { look.cardZ = 2; }},
        {"an eased shift", [&] { look.slide = 60; }},
        {"the shift on its way", [] {}, false},
        {"a translucent group's text", [&] { look.caption = "Focus Right"; }},
        {"the group's opacity", [&] { look.dim = 0.3; }},
        {"a content transform", [&] { look.layerScale = 1.5; }},
        {"a path drawing", [&] { look.pathEnd = 28; }},
        {"a clip widened", [&] { look.windowWidth = 50; }},
        {"the animations' ends", [&] { now += 1; }, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Time moves before the change, so the shift is set at 0.25 and would end at 0.75. The
        // widened clip comes at 0.55, while it still runs; the last step goes from 0.60 to 1.60,
        // past every end.
        now += 0.05;
        step.change();
        if (step.rebuilds) host.rebuild();
        EXPECT_TRUE(frame.redrawMatchesWhole());
        EXPECT_TRUE(frame.bounded);
        // Matching pixels alone would not show that a step had any effect, nor that it drew less
        // than everything; these two bounds do.
        EXPECT_GT(frame.redrawnPixels, 0);
        EXPECT_LT(frame.redrawnPixels, whole / 2);
    }
    // The last step already drew the animations at rest and the clock has not moved since, so this
    // rebuild yields an equal picture. An animation still running would leave something to draw.
    host.rebuild();
    EXPECT_TRUE(frame.redrawMatchesWhole());
    EXPECT_EQ(frame.redrawnPixels, 0) << "nothing changed, nothing is drawn";
}

}  // namespace
}  // namespace kestrune
