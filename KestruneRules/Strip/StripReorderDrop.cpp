/*
 * Finds the drop index by comparing the pointer with row midlines, and turns such an index into a
 * caret height. Both functions need rows sorted from top to bottom, since the first and last rows
 * give the list's vertical limits.
 */
#include "KestruneRules/Strip/StripReorderDrop.hpp"

namespace kestrune {

std::optional<std::int64_t> StripReorderDrop::insertion(Point at, std::span<const Rect> rows, std::int64_t source,
                                                        double gripWidth) {
    if (rows.empty() || source < 0 || static_cast<std::uint64_t>(source) >= rows.size()) return std::nullopt;
    double rightmost = rows.front().maxX();
    for (const Rect& row : rows) {
        if (row.maxX() > rightmost) rightmost = row.maxX();
    }
    if (at.x < rows.front().minX() - gripWidth || at.x > rightmost) return std::nullopt;
    if (at.y < rows.front().minY() || at.y > rows.back().maxY()) return std::nullopt;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // With three rows and source 1, a pointer on row 1's upper half gives 2, and moving row 1
        // before row 2 changes nothing.
        if (static_cast<std::int64_t>(i) == source) continue;
        if (rows[i].midY() > at.y) return static_cast<std::int64_t>(i);
    }
    return static_cast<std::int64_t>(rows.size());
}

std::optional<double> StripReorderDrop::caretY(std::int64_t before, std::span<const Rect> rows) {
    if (rows.empty() || before < 0 || static_cast<std::uint64_t>(before) > rows.size()) return std::nullopt;
    const auto index = static_cast<std::size_t>(before);
    if (index == 0) return rows.front().minY();
    if (index == rows.size()) return rows.back().maxY();
    return (rows[index - 1].maxY() + rows[index].minY()) / 2;
}

}  // namespace kestrune
