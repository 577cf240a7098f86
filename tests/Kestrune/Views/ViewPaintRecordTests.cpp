#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewPaintRecord.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

ViewNode paintBox(std::string id, double side, ViewColor fill) {
    ViewNode node;
    node.kind = ViewNode::Kind::box;
    node.id = std::move(id);
    node.minWidth = side;
    node.minHeight = side;
    node.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 2, fill, std::nullopt, 0, {}});
    return node;
}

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
    if (change) change(row);
    return row;
}

// Where a rebuild draws differently: nothing for the same tree, the grown
// frame of a node whose paint changed (an inherited text colour counts for
// the text that inherits it), and none (draw it all) for what frames cannot
// bound.
TEST(ViewPaintRecord, TheChangedRegionIsTheFramesOfWhatDrawsDifferently) {
    const TextSystem text;
    const ViewNode base = paintScene();
    const PlacedNode placedBase = ViewLayout::layout(base, std::nullopt, text);
    const std::vector<ViewPaint> before = paintRecord(placedBase);
    const auto frameOf = [&](std::size_t child) { return placedBase.children.at(child).frame; };
    const auto grown = [](const Rect& r) { return Rect{r.minX() - 4, r.minY() - 4, r.width() + 8, r.height() + 8}; };
    const Rect label = placedBase.children.at(2).children.at(0).frame;

    const struct {
        const char* name;
        std::function<void(ViewNode&)> change;
        std::optional<std::vector<Rect>> region;
    } cases[] = {
        {"the same tree", {}, std::vector<Rect>{}},
        {"a fill", [](ViewNode& row) { row.children[1].backgrounds[0].fill = ViewColor{0, 0.48, 1, 0.92}; },
         std::vector<Rect>{grown(frameOf(1))}},
        {"an inherited colour", [](ViewNode& row) { row.children[2].foreground = ViewColor{1, 1, 1, 0.52}; },
         std::vector<Rect>{grown(frameOf(2)), grown(label)}},
        {"a child more", [](ViewNode& row) { row.children.push_back(paintBox("c", 20, {})); }, std::nullopt},
        {"under a scaled parent",
         [](ViewNode& row) {
             row.children[2].scale = 1.14;
             row.children[2].children[0].text->runs[0].text = "Focus Right";
         },
         std::nullopt},
        {"a shadow that changes", [](ViewNode& row) { row.children[0].shadow = ViewShadow{}; }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewNode changed = paintScene(c.change);
        const auto region = changedRegion(before, paintRecord(ViewLayout::layout(changed, std::nullopt, text)));
        ASSERT_EQ(region.has_value(), c.region.has_value());
        if (region) {
            EXPECT_EQ(*region, *c.region);
        }
    }
}

}  // namespace
}  // namespace kestrune
