/*
 * Turns tiles into chrome in two steps: it sorts the tiles into rows by their overlap on the cross
 * axis, then walks the rows to emit outlines, links inside a row and links from the end of one row
 * to the start of the next. The rows hold pointers into the caller's tiles and keep their input
 * order. An outline needs only a shared group, while a link also needs the same location and
 * columns that follow in the chain.
 */
#include "KestruneRules/Groups/GroupLinkLayout.hpp"

#include "KestruneRules/Strip/Axis.hpp"

#include <algorithm>

namespace kestrune {

namespace {

using Tile = GroupLinkLayout::Tile;
using Row = std::vector<const Tile*>;

// Two tiles without a group don't match, so ungrouped neighbours form no run.
bool sameGroup(const Tile& a, const Tile& b) { return a.member && b.member && a.member->group == b.member->group; }

/// Members of one group, in one place, that follow each other in the chain.
bool chained(const Tile& left, const Tile& right) {
    // The column inequality stops a member whose `nextColumn` is its own column from being linked
    // to that same column.
    return left.member && right.member && left.location && right.location && *left.location == *right.location &&
           left.member->group == right.member->group && left.member->column != right.member->column &&
           left.member->nextColumn == right.member->column;
}

}  // namespace

GroupLinkLayout::Plan GroupLinkLayout::plan(const std::vector<Tile>& tiles, bool vertical) {
    const Axis axis = vertical ? Axis::vertical : Axis::horizontal;
    std::vector<Row> rows;
    for (const Tile& tile : tiles) {
        // Written as a negated test so that a NaN size is skipped too.
        if (!(tile.frame.width() > 0 && tile.frame.height() > 0)) continue;
        Row* home = nullptr;
        for (Row& row : rows) {
            // A row's band is that of its first tile alone; later tiles don't widen it. The strict
            // comparison keeps rows that merely touch apart: bands 0 to 100 and 100 to 200 make
            // two rows.
            const Rect& first = row.front()->frame;
            if (std::max(axis.crossMin(first), axis.crossMin(tile.frame)) <
                std::min(axis.crossMax(first), axis.crossMax(tile.frame))) {
                home = &row;
                break;
            }
        }
        if (home)
            home->push_back(&tile);
        else
            rows.push_back({&tile});
    }

    Plan plan;
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        for (size_t i = 0; i < row.size();) {
            if (!row[i]->member) {
                ++i;
                continue;
            }
            size_t end = i + 1;
            while (end < row.size() && sameGroup(*row[i], *row[end])) ++end;
            Rect frame = row[i]->frame;
            for (size_t k = i + 1; k < end; ++k) frame = frame.united(row[k]->frame);
            Outline outline;
            outline.frame = frame.insetBy(-1, -1);
            outline.openLeading = i == 0 && r > 0 && sameGroup(*rows[r - 1].back(), *row[i]);
            outline.openTrailing = end == row.size() && r + 1 < rows.size() && sameGroup(*row[end - 1], *rows[r + 1].front());
            plan.outlines.push_back(outline);
            i = end;
        }

        std::vector<WindowGroups::ConnectorBox> boxes;
        boxes.reserve(row.size());
        for (const Tile* tile : row) {
            WindowGroups::ConnectorBox box;
            if (tile->member) {
                box.group = tile->member->group.raw;
                box.column = tile->member->column;
            }
            box.start = axis.mainMin(tile->frame);
            box.extent = axis.mainExtent(tile->frame);
            boxes.push_back(box);
        }
        // `boxes` matches `row` index for index, so the returned indices can be used on the row.
        // These pairs come from group and geometry only, hence the chain test that follows.
        for (const auto& candidate : WindowGroups::boundaryLinks(boxes)) {
            const Tile& left = *row[candidate.left];
            const Tile& right = *row[candidate.right];
            if (!chained(left, right)) continue;
            const double cross = std::min({axis.crossExtent(left.frame), axis.crossExtent(right.frame), 16.0});
            // The mean of both tiles' cross centres: bands 0 to 100 and 20 to 80 give 200 / 4 =
            // 50.
            const double middle = (axis.crossMin(left.frame) + axis.crossMax(left.frame) + axis.crossMin(right.frame) +
                                   axis.crossMax(right.frame)) / 4;
            plan.links.push_back({{left.member->group, left.id, right.id, *left.location},
                                  axis.makeRect(candidate.center - candidate.width / 2, candidate.width,
                                                middle - cross / 2, cross)});
        }

        if (r == 0) continue;
        const Tile& previous = *rows[r - 1].back();
        const Tile& first = *row.front();
        if (!chained(previous, first)) continue;
        Rect above = rows[r - 1].front()->frame;
        for (const Tile* tile : rows[r - 1]) above = above.united(tile->frame);
        // Measured from the far edge of the whole row above, not of its last tile. The link ends
        // at the first tile and reaches back at most 16: an edge at 300 and a tile at 340 give 324
        // to 340. Overlap or NaN gives a thickness of 0.
        double gap = axis.crossMin(first.frame) - axis.crossMax(above);
        if (gap > 16) gap = 16;
        if (!(gap >= 0)) gap = 0;
        plan.links.push_back({{previous.member->group, previous.id, first.id, *previous.location},
                              axis.makeRect(axis.mainMin(first.frame), std::min(axis.mainExtent(first.frame), 16.0),
                                            axis.crossMin(first.frame) - gap, gap)});
    }
    return plan;
}

}  // namespace kestrune
