/*
 * Computes the lane rows' layout and what a vertical drag does to it. Heights feed the spans,
 * where each row starts from the running y left by the one before. The drop decision works on rows
 * as drawn: it tests an offered band first, then the boundaries between rows, then the nearest
 * row. Its slot leaves out the dragged tile, and the sideways shift of the other tiles counts
 * slots the same way. Nothing is stored between calls, so the caller passes in the band on offer
 * each time.
 */
#include "KestruneRules/Minimap/MinimapLanes.hpp"

#include <cmath>

namespace kestrune {

std::vector<double> MinimapLanes::rowHeights(std::span<const double> laneCrosses, double tileCross, double fullRow,
                                             double minRow) {
    std::vector<double> heights;
    heights.reserve(laneCrosses.size());
    for (double cross : laneCrosses) {
        const double height = fullRow * cross / tileCross;
        // Written so that a NaN height fails the test and gives the minimum.
        heights.push_back(minRow <= height ? height : minRow);
    }
    return heights;
}

std::vector<MinimapLanes::RowSpan> MinimapLanes::rowSpans(std::span<const double> heights, double gap,
                                                          const std::set<std::size_t>& namedRows) {
    std::vector<RowSpan> spans;
    spans.reserve(heights.size());
    double y = 0;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        RowSpan span;
        span.minY = y;
        span.maxY = y + heights[i];
        if (namedRows.contains(i)) {
            // With height 50 and gap 6, a named first row has its caption from 56 to 70 and ends
            // at 76, where the next row starts; unnamed, it ends at 50 and the next starts at 56.
            span.caption = std::pair{span.maxY + gap, span.maxY + gap + captionHeight};
            span.endY = span.caption->second + gap;
            y = span.endY;
        } else {
            span.endY = span.maxY;
            y = span.maxY + gap;
        }
        spans.push_back(span);
    }
    return spans;
}

double MinimapLanes::panelHeight(double boardHeight, bool collapsed) { return collapsed ? 40 : boardHeight + 54; }

std::optional<double> MinimapLanes::heightDragFraction(double stored, double translation, double fullRow) {
    if (!(std::abs(translation) >= creationIntent)) return std::nullopt;
    if (!(fullRow > 0) || !std::isfinite(fullRow)) return std::nullopt;
    // With a full row of 80, a drag of 20 adds 0.25 to the stored fraction.
    return stored + translation / fullRow;
}

std::optional<double> MinimapLanes::boundaryY(std::int64_t beforeRow, std::span<const Row> rows) {
    const auto n = static_cast<std::int64_t>(rows.size());
    if (n == 0 || beforeRow < 0 || beforeRow > n) return std::nullopt;
    if (beforeRow == 0) return rows.front().minY;
    if (beforeRow == n) return rows.back().endY;
    const auto at = static_cast<std::size_t>(beforeRow);
    // Both indices are in range, since 0 and the row count returned above. A row ending at 50 and
    // the next starting at 56 give 53.
    return (rows[at - 1].endY + rows[at].minY) / 2;
}

std::optional<MinimapLanes::Preview> MinimapLanes::Preview::init(std::int64_t beforeRow, std::span<const Row> rows) {
    const auto y = boundaryY(beforeRow, rows);
    if (!y) return std::nullopt;
    Preview preview;
    preview.beforeRow = beforeRow;
    preview.minY = *y;
    return preview;
}

namespace {

// The smaller of 12 and a third of the shortest row; a row of no number
// leaves it as it is.
double dropTolerance(std::span<const MinimapLanes::Row> rows) {
    // The cap of a third keeps the new-lane zones at a row's two edges apart: a row 24 high gives
    // 8, so its middle 8 still takes a drop into the row.
    double tol = 12;
    for (const MinimapLanes::Row& row : rows) {
        const double third = (row.maxY - row.minY) / 3;
        if (third < tol) tol = third;
    }
    return tol;
}

// The decision among the rows, each drawn moved down by `shift(i)` (the
// offered band's rows, without copying them).
template <class Shift>
std::optional<MinimapLanes::Drop> dropAmongRows(double x, double y, std::span<const MinimapLanes::Row> rows,
                                                std::uint32_t draggedID, bool creating, double tol, Shift shift) {
    using Lanes = MinimapLanes;
    // Must come first: with no rows, n - 1 below would wrap around.
    if (rows.empty()) return std::nullopt;
    const std::size_t n = rows.size();
    const auto minY = [&](std::size_t i) { return rows[i].minY + shift(i); };
    const auto endY = [&](std::size_t i) { return rows[i].endY + shift(i); };
    // Negated, so a pointer of no number has left the lane area too.
    if (!(y >= minY(0) - tol && y <= endY(n - 1) + tol)) return std::nullopt;
    // Boundaries go before rows, so a pointer just inside a row but within the tolerance of its
    // edge gets a new lane. Without enough vertical movement the same pointer falls through to the
    // nearest row.
    if (creating) {
        if (std::abs(y - minY(0)) <= tol) return Lanes::NewLane{0};
        for (std::size_t i = 1; i < n; ++i)
            if (std::abs(y - (endY(i - 1) + minY(i)) / 2) <= tol) return Lanes::NewLane{static_cast<std::int64_t>(i)};
        if (std::abs(y - endY(n - 1)) <= tol) return Lanes::NewLane{static_cast<std::int64_t>(n)};
    }
    std::size_t target = 0;
    double nearest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The distance is 0 anywhere from the row's top to its end, caption included. The strict
        // comparison below keeps the upper row when two are equally near.
        const double distance = y < minY(i) ? minY(i) - y : y > endY(i) ? y - endY(i) : 0;
        if (i == 0 || distance < nearest) {
            target = i;
            nearest = distance;
        }
    }
    std::int64_t slot = 0;
    // Counts the other tiles left of the pointer. With centres 10, 30 and 50, dragging the first
    // to x 40 gives slot 1, as only the tile at 30 counts.
    for (const Lanes::Row::Item& item : rows[target].items)
        if (item.id != draggedID && item.centerX < x) ++slot;
    return Lanes::Lane{static_cast<std::int64_t>(target), slot};
}

}  // namespace

std::optional<MinimapLanes::Drop> MinimapLanes::drop(double x, double y, std::span<const Row> rows,
                                                     std::uint32_t draggedID, double verticalTranslation,
                                                     const std::optional<Preview>& preview) {
    const double tol = dropTolerance(rows);
    const bool creating = std::abs(verticalTranslation) >= creationIntent;
    if (!preview) return dropAmongRows(x, y, rows, draggedID, creating, tol, [](std::size_t) { return 0.0; });
    // An offered band holds while the pointer stays on it.
    if (creating && y >= preview->minY - tol && y <= preview->minY + preview->height + tol)
        return NewLane{preview->beforeRow};
    // Off the band, rows are still tested where they are drawn: a band before row 1 leaves row 0
    // in place and moves the later rows' edges down by its height.
    return dropAmongRows(x, y, rows, draggedID, creating, tol,
                         [&](std::size_t i) { return preview->shift(static_cast<std::int64_t>(i)); });
}

double MinimapLanes::magneticShift(std::int64_t row, std::int64_t position, Position source,
                                   const std::optional<Drop>& drop, double extent) {
    if (row == source.row && position == source.position) return 0;
    // Only tiles after the source in its own row move back to fill its place.
    const bool closesGap = row == source.row && position > source.position;
    const double base = closesGap ? -extent : 0;
    // A new-lane drop yields no `Lane` here, so no row opens a gap and only the source row closes
    // up.
    const Lane* into = drop ? std::get_if<Lane>(&*drop) : nullptr;
    if (!into || into->row != row) return base;
    // Positions count the dragged tile but slots do not, hence the step back. With source position
    // 1, slot 2 in the same row and extent 40, tile 2 shifts by -40 and tile 3 by -40 + 40 = 0,
    // leaving the gap between them.
    const std::int64_t effective = closesGap ? position - 1 : position;
    return effective >= into->slot ? base + extent : base;
}

}  // namespace kestrune
