/*
 * Feeds hand-made tiles to the planner that outlines runs of one group and places links in the
 * gaps between their columns. Tiles whose spans overlap form a row, and neighbours of the same
 * group in a row share one outline. A link needs more than closeness: the first member must name
 * the other's column as its next, and both must have the same location. Several tests change one
 * tile and plan again to show which condition counts.
 */
#include "KestruneRules/Groups/GroupLinkLayout.hpp"

#include <gtest/gtest.h>

#include "tests/KestruneRules/Groups/GroupNames.hpp"

namespace kestrune::group_link_layout_tests {

using group_names::G;
using group_names::H;
using GL = GroupLinkLayout;
using Tile = GL::Tile;
const WindowGroups::Location here{"display", 1, "top"};
const WindowGroups::Location below{"display", 1, "bottom"};

// Without a group the tile has no member, and `next` and `column` are ignored. With one, the
// column defaults to the window's own id, so a window is a column by itself unless told otherwise.
Tile tile(uint32_t id, Rect frame, std::optional<GroupID> group = {}, std::optional<uint32_t> next = {},
          WindowGroups::Location where = here, std::optional<uint32_t> column = {}) {
    Tile t{id, frame, std::nullopt, where};
    if (group) t.member = WindowGroups::Member{*group, column.value_or(id), next};
    return t;
}

TEST(GroupLinkLayout, OneGroupSideBySide) {
    // Three columns of one group, 100 wide, 10 apart.
    std::vector<Tile> tiles{tile(1, {0, 0, 100, 400}, G, 2), tile(2, {110, 0, 100, 400}, G, 3),
                            tile(3, {220, 0, 100, 400}, G)};
    auto plan = GL::plan(tiles, false);
    // The tiles cover 0 to 320 by 0 to 400, and the outline lies 1 point outside them on each
    // side, hence -1 and 322.
    EXPECT_EQ(plan.outlines, (std::vector<GL::Outline>{{Rect(-1, -1, 322, 402), false, false}}));
    ASSERT_EQ(plan.links.size(), 2u);
    // The gap from 100 to 110 has its centre at 105 and the tiles have theirs at y 200. A square
    // of 16 around that point starts at 97, 192 and overlaps both tiles by 3.
    EXPECT_EQ(plan.links[0], (GL::Link{{G, 1, 2, here}, Rect(105 - 8, 192, 16, 16)}));
    EXPECT_EQ(plan.links[1], (GL::Link{{G, 2, 3, here}, Rect(215 - 8, 192, 16, 16)}));

    // Only where the left member's next column is the right member's column.
    tiles[1].member->nextColumn.reset();
    EXPECT_EQ(GL::plan(tiles, false).links.size(), 1u);
}

TEST(GroupLinkLayout, RunsRowsAndIgnoredTiles) {
    std::vector<Tile> split{tile(1, {0, 0, 100, 400}, G, 2), tile(9, {110, 0, 100, 400}, H, 8),
                            tile(2, {220, 0, 100, 400}, G), tile(8, {330, 0, 0, 400}, H)};
    auto plan = GL::plan(split, false);
    EXPECT_EQ(plan.outlines.size(), 3u) << "G, H, G: the zero-width tile is ignored";
    // Window 1 does name 2 as its next column, but 9 stands between them. Window 9 names 8, which
    // has no width and takes no part.
    EXPECT_TRUE(plan.links.empty());

    // Spans that only touch make two rows.
    auto rows = GL::plan({tile(1, {0, 0, 100, 100}, G), tile(2, {0, 100, 100, 100}, G)}, false);
    EXPECT_EQ(rows.outlines.size(), 2u);
    EXPECT_TRUE(GL::plan({}, false).outlines.empty());
    auto plain = GL::plan({tile(1, {0, 0, 100, 100}), tile(2, {110, 0, 100, 100})}, false);
    EXPECT_TRUE(plain.outlines.empty() && plain.links.empty());
}

TEST(GroupLinkLayout, AcrossLanes) {
    std::vector<Tile> tiles{tile(5, {0, 0, 100, 400}), tile(1, {110, 0, 100, 400}, G, 2),
                            tile(2, {0, 410, 100, 400}, G, std::nullopt, here), tile(6, {110, 410, 100, 400})};
    auto plan = GL::plan(tiles, false);
    ASSERT_EQ(plan.outlines.size(), 2u);
    // The group leaves the upper row at its end and goes on at the start of the lower one, so the
    // flags open those two sides.
    EXPECT_EQ(plan.outlines[0], (GL::Outline{Rect(109, -1, 102, 402), false, true}));
    EXPECT_EQ(plan.outlines[1], (GL::Outline{Rect(-1, 409, 102, 402), true, false}));
    ASSERT_EQ(plan.links.size(), 1u);
    // Between rows the link fills the gap from y 400 to 410 and starts at x 0, where the member it
    // leads to starts.
    EXPECT_EQ(plan.links[0], (GL::Link{{G, 1, 2, here}, Rect(0, 400, 16, 10)}));

    // Different locations (another lane) get no link, though the outlines stay open.
    tiles[2].location = below;
    EXPECT_TRUE(GL::plan(tiles, false).links.empty());
}

TEST(GroupLinkLayout, StackedMembersAndVerticalStrips) {
    // Two windows of one stack column share column key 1: no link between them.
    std::vector<Tile> sameColumn{tile(1, {0, 0, 100, 400}, G, 1, here, 1), tile(2, {110, 0, 100, 400}, G, 1, here, 1)};
    // Both windows name column 1 as the next and both are in column 1, so the next-column
    // condition alone would link them.
    EXPECT_TRUE(GL::plan(sameColumn, false).links.empty());

    // On vertical strips the main axis is y.
    std::vector<Tile> vertical{tile(1, {0, 0, 400, 100}, G, 2), tile(2, {0, 110, 400, 100}, G)};
    auto v = GL::plan(vertical, true);
    ASSERT_EQ(v.links.size(), 1u);
    // The axes swap: the gap's centre gives y 105 - 8 = 97, and the tiles' centre gives x 200 - 8
    // = 192.
    EXPECT_EQ(v.links[0].frame, Rect(192, 97, 16, 16));
}

}  // namespace kestrune::group_link_layout_tests
