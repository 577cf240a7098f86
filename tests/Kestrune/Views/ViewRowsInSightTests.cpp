// A host lays out only the kept rows a scroll view shows: the others stand
// unplaced, and every reader still finds, draws and reaches what a whole
// layout gives.

#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewFocusChain.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewProbe.hpp"
#include "Kestrune/Views/ViewRenderer.hpp"
#include "Kestrune/Views/ViewScrollReader.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {
namespace {

/// A 300-wide column: a 20-point header, a 100-point scroll view of kept
/// 20-point rows ("row.N": a title and a focusable field), a 20-point footer.
struct SightRows {
    using Touch = std::function<void(int, ViewNode&)>;
    TextSystem text;
    ViewHost host{text, [] { return 0.0; }};
    std::vector<std::shared_ptr<const ViewNode>> rows;
    /// With `grouped`, the rows are handed in inside one kept group.
    std::shared_ptr<const ViewNode> group;
    std::vector<std::string> heard;

    explicit SightRows(int count, const Touch& touch = {}, bool grouped = false) {
        for (int i = 0; i < count; ++i) {
            ViewNode node = row(i);
            if (touch) touch(i, node);
            rows.push_back(std::make_shared<const ViewNode>(std::move(node)));
        }
        if (grouped) {
            ViewNode all;
            all.kind = ViewNode::Kind::vstack;
            all.id = "group";
            all.fillsWidth = true;
            all.alignment = ViewNode::Alignment::topLeading;
            for (const auto& kept : rows) all.children.push_back(keptNode(kept));
            group = std::make_shared<const ViewNode>(std::move(all));
        }
        host.setRoot([this] { return tree(host.scrollOffset("list")); }, 300);
    }

    ViewNode row(int i) {
        const std::string id = "row." + std::to_string(i);
        ViewNode node;
        node.kind = ViewNode::Kind::hstack;
        node.id = id;
        node.fillsWidth = true;
        node.fixedHeight = 20;
        node.spacing = 6;
        node.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 3, ViewColor{0.1 * (i % 7), 0.4, 0.6, 1}, {}, 0, {}});
        node.accessibility.identifier = id;
        node.accessibility.role = "AXRow";
        node.onAppear = [this, id] { heard.push_back("in " + id); };
        node.onDisappear = [this, id] { heard.push_back("out " + id); };
        ViewNode title;
        title.kind = ViewNode::Kind::text;
        title.id = id + ".title";
        title.text.emplace();
        title.text->runs.push_back(TextRun{"Row " + std::to_string(i)});
        node.children.push_back(std::move(title));
        ViewNode field;
        field.kind = ViewNode::Kind::box;
        field.id = id + ".field";
        field.minWidth = 40;
        field.minHeight = 14;
        field.focusable = ViewFocusable{};
        field.focusable->onKey = [this, id](const PanelEvent&) {
            heard.push_back("key " + id);
            return true;
        };
        node.children.push_back(std::move(field));
        return node;
    }

    ViewNode tree(double offset) const {
        ViewNode root;
        root.kind = ViewNode::Kind::vstack;
        root.fixedWidth = 300;
        root.alignment = ViewNode::Alignment::topLeading;
        ViewNode header;
        header.kind = ViewNode::Kind::box;
        header.id = "header";
        header.minWidth = 300;
        header.minHeight = 20;
        root.children.push_back(std::move(header));
        ViewNode content;
        content.kind = ViewNode::Kind::vstack;
        content.id = "rows";
        content.fillsWidth = true;
        content.alignment = ViewNode::Alignment::topLeading;
        if (group) content.children.push_back(keptNode(group));
        else
            for (const auto& kept : rows) content.children.push_back(keptNode(kept));
        ViewNode list = ViewScrollReader{"list", std::move(content), false}.node();
        list.fixedHeight = 100;
        list.contentOffsetY = offset;
        root.children.push_back(std::move(list));
        root.children.push_back(root.children.front());
        root.children.back().id = "footer";
        return root;
    }

    /// The tree as a layout of no host places it, at the host's offset (the tree kept till the next call).
    PlacedNode whole() {
        wholeTree = std::make_unique<ViewNode>(tree(host.scrollOffset("list")));
        return ViewLayout::layout(*wholeTree, 300, text);
    }
    std::unique_ptr<ViewNode> wholeTree;

    bool deferred(int i) const {
        const PlacedNode* holder = host.find(group ? "group" : "rows");
        return holder && holder->children.at(static_cast<std::size_t>(i)).deferred;
    }
};

/// Every id and its frame in tree order, what was left unplaced placed.
std::vector<std::pair<std::string, Rect>> placedFrames(const PlacedNode& placed, const ViewHost* host) {
    std::vector<std::pair<std::string, Rect>> out;
    const std::function<void(const PlacedNode&)> walk = [&](const PlacedNode& at) {
        if (!at.node->id.empty()) out.emplace_back(at.node->id, at.frame);
        for (const auto& child : host ? host->childrenOf(at) : at.children) walk(child);
    };
    walk(placed);
    return out;
}

TEST(ViewRowsInSight, OnlyRowsNearTheScrollViewsSightArePlacedAndReadersFindTheRest) {
    SightRows scene(60);
    // The view shows y 20 to 120; rows within the margin beyond it are placed too.
    for (int i = 0; i < 60; ++i) EXPECT_EQ(scene.deferred(i), i >= 9) << i;
    EXPECT_EQ(placedFrames(scene.host.tree(), &scene.host), placedFrames(scene.whole(), nullptr));
    // An unplaced row is found where a whole layout puts it, by id, by text and by role.
    ASSERT_NE(scene.host.find("row.50"), nullptr);
    EXPECT_EQ(scene.host.find("row.50")->frame, (Rect{0, 1020, 300, 20}));
    EXPECT_NE(scene.host.find("row.50.title"), nullptr);
    EXPECT_EQ(scene.host.find("nowhere"), nullptr);
    ViewProbe probe(scene.host);
    EXPECT_EQ(probe.byRole("AXRow").size(), 60u);
    EXPECT_EQ(probe.text("row.44"), "Row 44");
    ASSERT_NE(scene.host.findAccessible("row.57"), nullptr);

    // Scrolling to an unplaced row places the rows now in sight and leaves the first ones.
    ASSERT_TRUE(scene.host.scrollTo("list", "row.30"));
    EXPECT_EQ(scene.host.scrollOffset("list"), 600);
    for (int i = 0; i < 60; ++i) EXPECT_EQ(scene.deferred(i), i <= 25 || i >= 39) << i;
    EXPECT_EQ(placedFrames(scene.host.tree(), &scene.host), placedFrames(scene.whole(), nullptr));
    EXPECT_TRUE(scene.host.scroll(PanelScrollEvent{{150, 70}, 0, 300, true}));
    EXPECT_EQ(scene.host.scrollOffset("list"), 300);
    EXPECT_FALSE(scene.deferred(12));
    EXPECT_EQ(placedFrames(scene.host.tree(), &scene.host), placedFrames(scene.whole(), nullptr));
    // Rows out of sight stay in the tree: each came in once, none left.
    EXPECT_EQ(scene.heard.size(), 60u);
    EXPECT_EQ(scene.heard.front(), "in row.0");
}

TEST(ViewRowsInSight, RowsInAKeptGroupHandedInAgainAreStillFound) {
    SightRows scene(60, {}, true);
    // The group, in sight, is noted whole from the second build on.
    scene.host.rebuild();
    scene.host.rebuild();
    EXPECT_TRUE(scene.deferred(40));
    ASSERT_NE(scene.host.find("row.40.title"), nullptr);
    EXPECT_EQ(placedFrames(scene.host.tree(), &scene.host), placedFrames(scene.whole(), nullptr));
    ViewFocusChain focus(scene.host);
    EXPECT_TRUE(focus.focus("row.40.field"));
    ASSERT_TRUE(scene.host.scrollTo("list", "row.40"));
    EXPECT_FALSE(scene.deferred(40));
}

TEST(ViewRowsInSight, ARowPlacedAgainWhereItWasIsTakenFromTheLastLayout) {
    for (const bool grouped : {false, true}) {
        SightRows scene(60, {}, grouped);
        scene.host.rebuild();
        const auto title = [&] { return &scene.host.find("row.3")->children.front(); };
        const PlacedNode* before = title();
        scene.host.rebuild();
        EXPECT_EQ(title(), before) << grouped << ": taken from the last layout, not placed anew";
        EXPECT_EQ(placedFrames(scene.host.tree(), &scene.host), placedFrames(scene.whole(), nullptr)) << grouped;
        // Scrolled, each row lies elsewhere in another sight: placed anew, as a whole layout places it.
        for (const double offset : {7.5, 410.0, 0.0}) {
            scene.host.scroll(PanelScrollEvent{{150, 70}, 0, scene.host.scrollOffset("list") - offset, true});
            scene.host.rebuild();
            EXPECT_EQ(placedFrames(scene.host.tree(), &scene.host), placedFrames(scene.whole(), nullptr))
                << grouped << " " << offset;
            EXPECT_EQ(scene.deferred(25), offset != 410.0) << grouped << " " << offset;
        }
    }
}

TEST(ViewRowsInSight, WhatShowsIsDrawnAsAWholeLayoutDrawsIt) {
    SightRows scene(40);
    for (const double offset : {0.0, 7.5, 410.0, 700.0}) {
        scene.host.scroll(PanelScrollEvent{{150, 70}, 0, scene.host.scrollOffset("list") - offset, true});
        ASSERT_EQ(scene.host.scrollOffset("list"), offset);
        ViewSurface shown(Size{300, 140}, 2), whole(Size{300, 140}, 2);
        scene.host.render(shown);
        ViewRenderer::render(whole, scene.whole(), scene.text);
        EXPECT_EQ(shown.pixels(), whole.pixels()) << offset;
    }
}

TEST(ViewRowsInSight, AFocusedFieldScrolledOutOfSightKeepsItsKeys) {
    SightRows scene(60);
    ViewFocusChain focus(scene.host);
    ViewProbe probe(scene.host, &focus);
    ASSERT_TRUE(focus.focus("row.2.field"));
    ASSERT_TRUE(scene.host.scrollTo("list", "row.45"));
    ASSERT_TRUE(scene.deferred(2));
    focus.follow();
    EXPECT_EQ(focus.focused(), "row.2.field");
    EXPECT_TRUE(probe.type("a"));
    EXPECT_EQ(scene.heard.back(), "key row.2");
    // An unplaced row's field takes the focus as one in sight does.
    EXPECT_TRUE(focus.focus("row.5.field"));
    EXPECT_FALSE(focus.focus("row.5.nothing"));
}

TEST(ViewRowsInSight, ARowHoldingWhatAHostReadsFromTheTreeAloneStaysPlaced) {
    struct Case {
        const char* name;
        SightRows::Touch touch;
    };
    const auto inner = [](ViewNode& row) -> ViewNode& { return row.children.back(); };
    const std::vector<Case> cases = {
        {"published frame", [&](int, ViewNode& row) { inner(row).publishesBounds = std::pair<std::string, std::int64_t>("rows", 1); }},
        {"hover told after layout", [&](int, ViewNode& row) {
             inner(row).hoverTracksLayout = true;
             inner(row).onHover = [](bool) {};
         }},
        {"default button", [&](int, ViewNode& row) {
             inner(row).keyRole = ViewKeyRole::defaultAction;
             inner(row).onTap = [] {};
         }},
        {"field built focused", [&](int, ViewNode& row) { inner(row).focusable->focused = true; }},
        {"wide shadow", [&](int, ViewNode& row) { inner(row).shadow = ViewShadow{ViewColor{0, 0, 0, 0.5}, 40, 0, 0}; }},
        {"easing look", [&](int, ViewNode& row) { inner(row).styleAnimation = ViewAnimation{}; }},
    };
    for (const auto& c : cases) {
        SightRows scene(60, [&](int i, ViewNode& row) {
            if (i == 50) c.touch(i, row);
        });
        EXPECT_FALSE(scene.deferred(50)) << c.name;
        EXPECT_TRUE(scene.deferred(49)) << c.name;
        EXPECT_EQ(placedFrames(scene.host.tree(), &scene.host), placedFrames(scene.whole(), nullptr)) << c.name;
    }
    // What it holds is read as before: its published frame, and Return presses its button.
    SightRows published(60, [](int i, ViewNode& row) {
        if (i == 50) row.children.back().publishesBounds = std::pair<std::string, std::int64_t>("rows", 50);
    });
    EXPECT_EQ(published.host.preferences(), ViewLayout::preferences(published.whole()));
    int presses = 0;
    SightRows button(60, [&](int i, ViewNode& row) {
        if (i != 50) return;
        row.children.back().keyRole = ViewKeyRole::defaultAction;
        row.children.back().onTap = [&] { ++presses; };
    });
    ViewFocusChain focus(button.host);
    ViewProbe probe(button.host, &focus);
    EXPECT_TRUE(probe.pressReturn());
    EXPECT_EQ(presses, 1);
}

}  // namespace
}  // namespace kestrune
