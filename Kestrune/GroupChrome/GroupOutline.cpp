/*
 * Builds the stroke commands for one outline in strip terms, a main length along the strip and a
 * cross length across it, and swaps the axes only when a point is written. path() rounds its
 * closed ends with the corner size from radius().
 */
#include "Kestrune/GroupChrome/GroupOutline.hpp"

#include <algorithm>

namespace kestrune {

double GroupOutline::radius(Size size, bool vertical) {
    const double main = vertical ? size.height : size.width;
    const double cross = vertical ? size.width : size.height;
    // Halving each side keeps two corners from overlapping: a horizontal 40 by 8 gives min(20, 4,
    // 5) = 4.
    return std::min({main / 2, cross / 2, maxRadius});
}

std::vector<ViewPathList::Command> GroupOutline::path(Size size) const {
    using Kind = ViewPathList::Command::Kind;
    const double L = vertical ? size.height : size.width;
    const double C = vertical ? size.width : size.height;
    const double r = radius(size, vertical);
    const double rL = openLeading ? 0 : r;
    const double rT = openTrailing ? 0 : r;
    // Points are written (main, cross); a vertical strip draws them as (cross, main).
    const auto at = [&](double main, double cross) { return vertical ? Point{cross, main} : Point{main, cross}; };
    std::vector<ViewPathList::Command> out;
    const auto move = [&](double m, double c) { out.push_back({Kind::move, at(m, c), {}}); };
    const auto line = [&](double m, double c) { out.push_back({Kind::line, at(m, c), {}}); };
    const auto curve = [&](double m, double c, double cm, double cc) {
        out.push_back({Kind::quadCurve, at(m, c), at(cm, cc)});
    };

    move(rL, 0);
    line(L - rT, 0);
    if (!openTrailing) {
        curve(L, rT, L, 0);
        line(L, C - rT);
        curve(L - rT, C, L, C);
    } else {
        // The open end gets no edge: the pen lifts from (L, 0) to (L, C) and the far side is drawn
        // back from there.
        move(L, C);
    }
    line(rL, C);
    if (!openLeading) {
        curve(0, C - rL, 0, C);
        line(0, rL);
        curve(rL, 0, 0, 0);
    }
    return out;
}

}  // namespace kestrune
