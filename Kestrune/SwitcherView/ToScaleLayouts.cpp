/*
 * Turns natural window sizes into card frames by one shared calculation, laid out either in
 * wrapping rows or in a single column. The extents are worked out first, a size is derived from
 * them, and placement works them out again, so measuring and placing agree only when given the
 * same width and children. The arranging step runs both in that order and moves the children into
 * a z-stack. No state outlives a call.
 */
#include "Kestrune/SwitcherView/ToScaleLayouts.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

// A window's size comes from its application: one that is not a finite,
// positive extent counts as 1, the block's own floor, so no NaN or infinity
// reaches the factor.
double toScaleNatural(double extent) { return std::isfinite(extent) && extent > 0 ? extent : 1; }

// Treats an infinite or NaN proposal like an absent one. Both callers then read it as 0, which
// makes the strip empty but leaves the column its full height.
std::optional<double> toScaleProposed(std::optional<double> width) {
    if (!width || !std::isfinite(*width)) return std::nullopt;
    return width;
}

// The common-scale rule both layouts share: every box scaled by one factor into
// `total` less the gaps, a box that would fall below `minimum` held there and
// the factor worked out again for the others, at most three passes.
std::vector<double> toScaleExtents(std::span<const double> natural, double total, double gap, double minimum,
                                   double cap) {
    // With natural sizes 800, 400 and 100, total 420, gap 10 and minimum 60, the space is 400. The
    // first factor, 400 / 1300, would make the last box about 31, so it is held at 60. The second,
    // 340 / 1200, gives about 227 and 113, and the three boxes fill the 400 again.
    const std::size_t n = natural.size();
    // Must come before the gap sum: n is unsigned, so n - 1 would wrap round for an empty list.
    if (n == 0) return {};
    std::vector<double> extents(n);
    for (std::size_t i = 0; i < n; ++i) extents[i] = toScaleNatural(natural[i]);
    // Gaps wider than the total still leave a space of 1, so the factor stays positive until boxes
    // are held at the minimum.
    const double space = std::max(total - gap * static_cast<double>(n - 1), 1.0);
    std::vector<bool> clamped(n, false);
    std::size_t clampedCount = 0;
    const auto factor = [&]() -> std::optional<double> {
        // Once every box is held there is nothing left to scale; the empty answer ends the passes
        // and the closing step gives each box the minimum.
        if (clampedCount == n) return std::nullopt;
        double sum = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (!clamped[i]) sum += extents[i];
        if (!(sum > 0)) return std::nullopt;
        // Held boxes take their minimum out of the space first. If they use up more than there is,
        // the factor is 0 rather than negative.
        const double scale = std::max(space - minimum * static_cast<double>(clampedCount), 0.0) / sum;
        // When the cap wins, the boxes do not fill the space: one window 400 wide in a space of
        // 1000 with a cap of 1 stays 400.
        return std::min(scale, cap);
    };
    for (int pass = 0; pass < 3; ++pass) {
        const auto scale = factor();
        if (!scale) break;
        bool clampedAny = false;
        // All boxes in a pass are tested against the same factor, so the result does not depend on
        // their order.
        for (std::size_t i = 0; i < n; ++i)
            if (!clamped[i] && *scale * extents[i] < minimum) {
                clamped[i] = true;
                ++clampedCount;
                clampedAny = true;
            }
        if (!clampedAny) break;
    }
    // Worked out afresh because the last pass may have held more boxes. Those can push another box
    // under the minimum, which the max below catches, at the price of a sum larger than the space.
    const double scale = factor().value_or(0);
    for (std::size_t i = 0; i < n; ++i) extents[i] = clamped[i] ? minimum : std::max(minimum, scale * extents[i]);
    return extents;
}

// A template because the two layouts share no base type; it needs only their sizeThatFits and
// place.
template <class Layout>
ViewNode toScaleArranged(const Layout& layout, double width, std::vector<ViewNode> children,
                         std::span<const PxSize> sizes) {
    // A child past the sizes given sets no layout values.
    std::vector<PxSize> values(children.size());
    // Sizes beyond the last child are ignored, so values always has one entry per child and no
    // frame index can run past the children.
    std::copy_n(sizes.begin(), std::min(sizes.size(), children.size()), values.begin());
    const Size size = layout.sizeThatFits(width, values);
    // The bounds start at (0, 0), so the frames are relative to the stack's own top leading
    // corner.
    const std::vector<Rect> frames = layout.place({0, 0, size.width, size.height}, values);
    ViewNode stack;
    stack.kind = ViewNode::Kind::zstack;
    stack.alignment = ViewNode::Alignment::topLeading;
    stack.fixedWidth = size.width;
    stack.fixedHeight = size.height;
    // Runs over the frames, not the children: when the strip has no positive width, place answers
    // none and the stack stays empty.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        children[i].placedAt = frames[i];
        stack.children.push_back(std::move(children[i]));
    }
    return stack;
}

}  // namespace

// The widths normally fit one row exactly; rows wrap when boxes held at the minimum push the sum
// past the available width.
std::vector<double> ToScaleStrip::boxWidths(const ToScaleStrip& strip, std::span<const double> naturalWidths,
                                            double available) {
    return toScaleExtents(naturalWidths, available, strip.gap, strip.minBox, strip.maxScale);
}

std::int64_t ToScaleStrip::rowCount(const ToScaleStrip& strip, std::span<const double> widths, double available) {
    std::int64_t rows = 1;
    double running = 0;
    for (const double width : widths) {
        // The running sum holds a gap after every box; the first box of a row never moves on.
        if (running > 0 && available + 0.5 < running + width) {
            ++rows;
            running = 0;
        }
        running += strip.gap + width;
    }
    return rows;
}

Size ToScaleStrip::sizeThatFits(std::optional<double> proposedWidth, std::span<const PxSize> children) const {
    const double width = toScaleProposed(proposedWidth).value_or(0);
    if (width <= 0 || children.empty()) return {0, 0};
    std::vector<double> natural;
    natural.reserve(children.size());
    for (const PxSize& child : children) natural.push_back(PxWidthKey::value(child));
    const auto rows = static_cast<double>(rowCount(*this, boxWidths(*this, natural, width), width));
    // Two rows of height 90 with a row gap of 12 need 192. The width is the proposed one, even
    // when the boxes fill less of it.
    return {width, boxHeight * rows + rowGap * std::max(rows - 1, 0.0)};
}

std::vector<Rect> ToScaleStrip::place(Rect bounds, std::span<const PxSize> children) const {
    const double width = bounds.size.width;
    if (!std::isfinite(width) || width <= 0 || children.empty()) return {};
    std::vector<double> natural;
    natural.reserve(children.size());
    for (const PxSize& child : children) natural.push_back(PxWidthKey::value(child));
    const std::vector<double> widths = boxWidths(*this, natural, width);
    const double minX = bounds.origin.x;
    std::vector<Rect> frames;
    frames.reserve(widths.size());
    double x = minX;
    double y = bounds.origin.y;
    // The row rule of `rowCount`, so the placed rows match the measured height.
    for (const double box : widths) {
        // x > minX plays the part of running > 0 in the row count; change one test and the other
        // must follow, or frames spill out of the measured height.
        if (x > minX && x + box > minX + width + 0.5) {
            x = minX;
            y += boxHeight + rowGap;
        }
        frames.push_back({x, y, box, boxHeight});
        x += box + gap;
    }
    return frames;
}

ViewNode ToScaleStrip::arranged(double width, std::vector<ViewNode> children, std::span<const PxSize> sizes) const {
    return toScaleArranged(*this, width, std::move(children), sizes);
}

// Without a cap, small windows are enlarged to fill the column: a single one 100 tall with a
// maxTotal of 500 gets 500.
std::vector<double> ToScaleColumn::boxHeights(const ToScaleColumn& column, std::span<const double> naturalHeights) {
    return toScaleExtents(naturalHeights, column.maxTotal, column.gap, column.minBox,
                          std::numeric_limits<double>::infinity());
}

Size ToScaleColumn::sizeThatFits(std::optional<double> proposedWidth, std::span<const PxSize> children) const {
    if (children.empty()) return {0, 0};
    std::vector<double> natural;
    natural.reserve(children.size());
    for (const PxSize& child : children) natural.push_back(PxHeightKey::value(child));
    // Windows 600 and 300 tall with a maxTotal of 310 and a gap of 10 get boxes of 200 and 100, so
    // the height comes back to 310.
    double height = gap * static_cast<double>(children.size() - 1);
    for (const double box : boxHeights(*this, natural)) height += box;
    return {toScaleProposed(proposedWidth).value_or(0), height};
}

std::vector<Rect> ToScaleColumn::place(Rect bounds, std::span<const PxSize> children) const {
    if (children.empty()) return {};
    std::vector<double> natural;
    natural.reserve(children.size());
    for (const PxSize& child : children) natural.push_back(PxHeightKey::value(child));
    std::vector<Rect> frames;
    frames.reserve(children.size());
    double y = bounds.origin.y;
    for (const double box : boxHeights(*this, natural)) {
        frames.push_back({bounds.origin.x, y, bounds.size.width, box});
        y += box + gap;
    }
    return frames;
}

ViewNode ToScaleColumn::arranged(double width, std::vector<ViewNode> children, std::span<const PxSize> sizes) const {
    return toScaleArranged(*this, width, std::move(children), sizes);
}

}  // namespace kestrune
