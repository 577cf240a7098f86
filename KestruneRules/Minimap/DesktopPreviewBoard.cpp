/*
 * Fits rows of lengths to a total in two passes: `rowLengths` first scales all rows by one factor
 * and raises entries to a floor, then shrinks again if the raised entries made the widest row too
 * long.
 */
#include "KestruneRules/Minimap/DesktopPreviewBoard.hpp"

#include <numeric>

namespace kestrune {

namespace {

double widestRowTotal(const std::vector<std::vector<double>>& rows) {
    double widest = 0;
    for (const std::vector<double>& row : rows) widest = std::max(widest, std::accumulate(row.begin(), row.end(), 0.0));
    return widest;
}

}  // namespace

std::vector<std::vector<double>> DesktopPreviewBoard::rowLengths(const std::vector<std::vector<double>>& rows,
                                                                 double maxTotal, double minEach, double absoluteMin) {
    std::size_t maxCount = 0;
    for (const std::vector<double>& row : rows) maxCount = std::max(maxCount, row.size());
    const double share = maxCount >= 2 ? maxTotal / static_cast<double>(maxCount) : maxTotal;
    // With `maxTotal` 100, `minEach` 30 and four entries in the fullest row, the share of 25
    // becomes the floor.
    const double floor = std::max(std::min(share, minEach), absoluteMin);

    std::vector<std::vector<double>> result = rows;
    const double widest = widestRowTotal(rows);
    // Without a positive total there is nothing to divide by, so each entry becomes the floor.
    if (!(widest > 0)) {
        for (std::vector<double>& row : result) std::fill(row.begin(), row.end(), floor);
        return result;
    }
    const double scale = std::min(maxTotal / widest, 1.0);
    for (std::vector<double>& row : result)
        for (double& x : row) x = std::max(floor, scale * x);
    // Totals 100, floor 20, `absoluteMin` 5: the row 90, 10 becomes 90, 20, then about 81.8, 18.2.
    // This pass may go below the floor, but not below `absoluteMin`.
    const double widest2 = widestRowTotal(result);
    if (maxTotal < widest2)
        for (std::vector<double>& row : result)
            for (double& y : row) y = std::max(absoluteMin, maxTotal * y / widest2);
    return result;
}

}  // namespace kestrune
