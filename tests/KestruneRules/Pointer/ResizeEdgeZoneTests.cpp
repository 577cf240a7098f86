#include "KestruneRules/Pointer/ResizeEdgeZone.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace resize_edge_zone_tests {

using namespace kestrune;

const Rect screen{0, 0, 2000, 1000};

std::optional<Rect> edge(const Rect& window, bool leading, std::vector<Rect> neighbors = {},
                         std::optional<Rect> shown = std::nullopt, Axis axis = Axis::horizontal,
                         const Rect& visible = screen) {
    return ResizeEdgeZone::mainEdge(window, shown, axis, leading, visible, neighbors);
}

TEST(ResizeEdgeZone, ReachesTenInsideAndTwelveOutsideWithoutNeighbours) {
    const Rect window{100, 50, 400, 600};
    EXPECT_EQ(edge(window, true), (Rect{88, 50, 22, 600}));
    EXPECT_EQ(edge(window, false), (Rect{490, 50, 22, 600}));
    // A vertical strip measures along y.
    EXPECT_EQ(edge(window, true, {}, std::nullopt, Axis::vertical), (Rect{100, 38, 400, 22}));
    // The shown part gives the cross extent; the edge stays the window's.
    EXPECT_EQ(edge(window, false, {}, Rect{100, 100, 300, 200}), (Rect{490, 100, 22, 200}));
}

TEST(ResizeEdgeZone, NeighboursHalveTheGapAndAnOverlapRemovesTheZone) {
    const Rect window{100, 50, 400, 600};
    struct Case {
        const char* what;
        std::vector<Rect> neighbors;
        bool leading;
        std::optional<Rect> zone;
    };
    const std::vector<Case> cases = {
        {"a gap of 8 leaves 4 outside", {{0, 50, 92, 600}}, true, Rect{96, 50, 14, 600}},
        {"a gap of 30 keeps 12", {{530, 50, 100, 600}}, false, Rect{490, 50, 22, 600}},
        {"touching: nothing outside", {{500, 50, 100, 600}}, false, Rect{490, 50, 10, 600}},
        {"a neighbour in another row does not narrow", {{0, 700, 98, 100}}, true, Rect{88, 50, 22, 600}},
        {"an overlapping neighbour removes the zone", {{480, 50, 100, 600}}, false, std::nullopt},
        {"an empty neighbour is passed over", {{95, 50, 0, 600}, Rect::null()}, true, Rect{88, 50, 22, 600}},
        {"a neighbour of negative size counts by its standard form", {{92, 650, -92, -600}}, true, Rect{96, 50, 14, 600}},
    };
    for (const Case& c : cases) EXPECT_EQ(edge(window, c.leading, c.neighbors), c.zone) << c.what;
    // A vertical strip narrows by the gap along y, with neighbours across x.
    EXPECT_EQ(edge(window, true, {{100, 0, 400, 42}}, std::nullopt, Axis::vertical), (Rect{100, 46, 400, 14}));
    EXPECT_EQ(edge(window, true, {{600, 0, 400, 42}}, std::nullopt, Axis::vertical), (Rect{100, 38, 400, 22}));
}

TEST(ResizeEdgeZone, StaysInsideTheVisibleArea) {
    // Off the visible area altogether: none; partly: clipped.
    EXPECT_EQ(edge({2100, 0, 400, 600}, true), std::nullopt);
    EXPECT_EQ(edge({-5, 0, 400, 600}, true), (Rect{0, 0, 5, 600}));
    EXPECT_EQ(edge({100, 0, 400, 600}, true, {}, std::nullopt, Axis::horizontal, Rect::null()), std::nullopt);
}

}  // namespace resize_edge_zone_tests
