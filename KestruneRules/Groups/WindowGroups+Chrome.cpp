/*
 * Works out connector geometry along one strip from boxes listed in strip order. One method yields
 * a piece for each box, index for index; the other merges boxes of one column and centres a link
 * between neighbouring columns of the same group. Neither sorts, so neighbours in the input are
 * taken as neighbours on the strip.
 */
#include "KestruneRules/Groups/WindowGroups.hpp"

#include <algorithm>

namespace kestrune {

std::vector<std::optional<WindowGroups::ConnectorPiece>> WindowGroups::connector(
    const std::vector<ConnectorBox>& boxes) {
    std::vector<std::optional<ConnectorPiece>> pieces;
    pieces.reserve(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        const ConnectorBox& box = boxes[i];
        if (!box.group) {
            pieces.push_back(std::nullopt);
            continue;
        }
        ConnectorPiece piece;
        piece.first = i == 0 || boxes[i - 1].group != box.group;
        if (i + 1 < boxes.size() && boxes[i + 1].group == box.group) {
            // Reaches to the next box's start, so the piece covers the gap as well: starts 0 and
            // 110 give 110 for a box of extent 100. Boxes that share a start give 0.
            double length = boxes[i + 1].start - box.start;
            piece.length = length > 0 ? length : 0;
            piece.last = false;
        } else {
            piece.length = box.extent;
            piece.last = true;
        }
        pieces.push_back(piece);
    }
    return pieces;
}

std::vector<WindowGroups::BoundaryLink> WindowGroups::boundaryLinks(const std::vector<ConnectorBox>& boxes) {
    struct MergedColumn {
        size_t index;
        std::optional<std::string> group;
        double start;
        double end;
        std::optional<uint32_t> key;
    };
    std::vector<MergedColumn> columns;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const ConnectorBox& box = boxes[i];
        double end = box.start + box.extent;
        // Only consecutive boxes with the same column key merge, and the merged column keeps the
        // index of its first box.
        if (box.column && !columns.empty() && columns.back().key && *columns.back().key == *box.column) {
            MergedColumn& column = columns.back();
            column.start = std::min(column.start, box.start);
            column.end = std::max(column.end, end);
            // A column of mixed groups loses its group and so takes part in no link.
            if (column.group != box.group) column.group.reset();
            continue;
        }
        columns.push_back({i, box.group, box.start, end, box.column});
    }

    struct Candidate {
        size_t column;
        double center;
    };
    std::vector<Candidate> candidates;
    for (size_t k = 0; k + 1 < columns.size(); ++k)
        if (columns[k].group && columns[k].group == columns[k + 1].group)
            candidates.push_back({k, (columns[k].end + columns[k + 1].start) / 2});

    std::vector<BoundaryLink> links;
    for (size_t i = 0; i < candidates.size(); ++i) {
        size_t k = candidates[i].column;
        double center = candidates[i].center;
        double leadEdge = k == 0 ? columns[k].start : std::max(columns[k].start, columns[k - 1].end);
        double trailEdge = k + 2 < columns.size() ? std::min(columns[k + 1].end, columns[k + 2].start)
                                                  : columns[k + 1].end;
        double gapBefore = i == 0 ? 16 : center - candidates[i - 1].center;
        double gapAfter = i + 1 == candidates.size() ? 16 : candidates[i + 1].center - center;
        // Twice the distance to the nearer edge keeps the link centred without passing its
        // columns, and the distance between centres keeps links from overlapping. Columns 0 to
        // 100, 104 to 110 and 114 to 214 have centres 102 and 112, so both links are 10 wide.
        double width = std::min({16.0, gapBefore, gapAfter, 2 * (center - leadEdge), 2 * (trailEdge - center)});
        links.push_back({columns[k].index, columns[k + 1].index, center, width > 0 ? width : 0});
    }
    return links;
}

}  // namespace kestrune
