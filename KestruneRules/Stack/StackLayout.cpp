/*
 * Divides a column's height among its children and compares the plan with the heights windows
 * really took. childHeights makes the exact division from fractions and minimum heights, and
 * fitChildHeights turns it into whole points without losing any of the length. fittingPrefix runs
 * that plan on ever shorter runs of children, swaps in real heights where they answer the same
 * request, and stops at the first run that fits. The small functions around them set the insets,
 * classify size answers and turn heights back into fractions.
 */
#include "KestruneRules/Stack/StackLayout.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kestrune {

namespace {

constexpr double kTolerance = StackLayout::fitHeightTolerance;

double sum(std::span<const double> values) { return std::accumulate(values.begin(), values.end(), 0.0); }

// An empty list is handled apart because count - 1 would wrap around.
double gapsFor(std::size_t count, double gap) { return count == 0 ? 0 : gap * static_cast<double>(count - 1); }

// Shares `amount` among the children marked in `active` by weight. A child whose
// floor is above its share keeps its floor and leaves; the rest is shared again.
void shareWithFloors(double amount, std::span<const double> weights, std::span<const double> floors,
                     std::vector<bool> active, std::vector<double>& heights) {
    // Each round either ends the loop or removes at least one child, so it finishes. For 300
    // shared equally with floors 150, 50 and 50, the first share is 100; child 0 keeps 150 and
    // leaves, and the other two get 75 each.
    while (true) {
        double total = 0;
        bool any = false;
        for (std::size_t i = 0; i < active.size(); ++i) {
            if (active[i]) {
                total += weights[i];
                any = true;
            }
        }
        if (!any) return;
        bool left = false;
        double taken = 0;
        for (std::size_t i = 0; i < active.size(); ++i) {
            if (active[i] && floors[i] > amount * weights[i] / total) {
                heights[i] = floors[i];
                active[i] = false;
                taken += floors[i];
                left = true;
            }
        }
        if (!left) {
            for (std::size_t i = 0; i < active.size(); ++i) {
                if (active[i]) heights[i] = amount * weights[i] / total;
            }
            return;
        }
        // Subtracted only after the pass, so that all children of a round are measured against the
        // same amount.
        amount -= taken;
    }
}

}  // namespace

Rect StackLayout::card(const Rect& column) { return column.insetBy(cardInset, cardInset); }

Rect StackLayout::contentBox(const Rect& column, bool) {
    // This is the inset on one side, 4 + 8 = 12, while crossInset is 24 for both sides together.
    // Changing one constant without the others would put the box off centre.
    const double inset = cardInset + padding;
    return Rect{column.minX() + inset, column.minY() + inset, std::fmax(column.width() - crossInset, 1.0),
                std::fmax(column.height() - crossInset, 1.0)};
}

double StackLayout::mainInset(bool) { return crossInset; }

double StackLayout::defaultShare(std::int64_t childCount) {
    return childCount < 2 ? 1 : 1 / static_cast<double>(childCount);
}

std::vector<double> StackLayout::childHeights(std::span<const Child> children, double columnCross, double gap) {
    const std::size_t n = children.size();
    if (n == 0) return {};
    const double c = columnCross;
    const double g = gap;
    // A lone child fills the column whatever its fraction says, and overflows it if its minimum is
    // larger.
    if (n == 1) return {std::fmax(std::fmax(c, children[0].minCross), 1.0)};

    std::vector<double> floors(n);
    std::vector<double> asked(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Child& child = children[i];
        floors[i] = std::fmax(child.minCross, 1.0);
        if (child.fraction) {
            // The fraction applies to the column plus one gap, so that shares adding up to 1 also
            // cover the gaps. With c = 590 and g = 10, a half gives 600 * 0.5 - 10 = 290, and 290
            // + 10 + 290 fills 590.
            const double want = std::fmin((c + g) * *child.fraction - g, c);
            asked[i] = child.minCross >= 1 ? std::fmax(child.minCross, want) : std::fmax(want, 1.0);
        } else {
            asked[i] = floors[i];
        }
    }
    const double available = c - gapsFor(n, g);
    // When even the minimum heights do not fit, they are returned as they are and the column
    // overflows.
    if (sum(floors) > available) return floors;

    double rest = available;
    double flexibleFloors = 0;
    std::vector<bool> flexible(n);
    bool anyFlexible = false;
    for (std::size_t i = 0; i < n; ++i) {
        flexible[i] = !children[i].fraction;
        if (flexible[i]) {
            anyFlexible = true;
            flexibleFloors += floors[i];
        } else {
            rest -= asked[i];
        }
    }

    std::vector<double> heights(n);
    // Children with a fraction get what they asked for only if the flexible ones can still reach
    // their floors in what is left.
    if (anyFlexible && rest >= flexibleFloors) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!flexible[i]) heights[i] = asked[i];
        }
        const std::vector<double> equal(n, 1.0);
        shareWithFloors(rest, equal, floors, flexible, heights);
        return heights;
    }
    // Otherwise all children are scaled together, an absent fraction counting as an equal share.
    // This also stretches: two children at 0.25 in a column of 590 with gap 10 weigh 140 each and
    // end up at 290 each.
    std::vector<double> weights(n);
    const double even = 1 / static_cast<double>(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double u = children[i].fraction.value_or(even);
        // A weight of at least 1 keeps the total that shareWithFloors divides by above zero.
        weights[i] = std::fmax(std::fmin((c + g) * u - g, c), 1.0);
    }
    shareWithFloors(available, weights, floors, std::vector<bool>(n, true), heights);
    return heights;
}

std::vector<double> StackLayout::fitChildHeights(std::span<const Child> children, double columnCross, double gap) {
    const std::size_t n = children.size();
    const double gaps = gapsFor(n, gap);
    // fmax drops a NaN, so an unusable length gives 0 rather than NaN.
    const double available = std::fmax(std::floor(columnCross - gaps), 0.0);

    std::vector<Child> rounded(children.begin(), children.end());
    // Minimums are rounded up first, so that rounding heights down below cannot take a child under
    // its minimum.
    for (Child& child : rounded) child.minCross = std::ceil(child.minCross);
    std::vector<double> heights = childHeights(rounded, gaps + available, gap);
    // Only the minimum heights can exceed the available length, and they are whole already.
    if (sum(heights) > available + kTolerance) return heights;

    std::vector<double> parts(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double whole = std::floor(heights[i]);
        const double part = heights[i] - whole;
        parts[i] = part >= 0 ? part : 0;  // a non-finite height has no fractional part to speak of
        heights[i] = whole;
    }
    // Never convert a non-finite remainder: compare it with the count instead.
    const double remainder = std::fmax(std::round(available - sum(heights)), 0.0);
    // Flooring leaves a few points over, which go one each to the children with the largest
    // fractional parts. Three equal children in 100 get 33 each with 1 left, so the result is 34,
    // 33, 33. The cap at n keeps the loop inside `order`.
    const std::size_t extra = remainder >= static_cast<double>(n) ? n : static_cast<std::size_t>(remainder);

    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The sort is stable so that on equal parts the upper child gets the point.
    std::stable_sort(order.begin(), order.end(), [&parts](std::size_t a, std::size_t b) { return parts[a] > parts[b]; });
    for (std::size_t k = 0; k < extra; ++k) heights[order[k]] += 1;
    return heights;
}

bool StackLayout::fits(std::span<const double> heights, double columnCross, double gap) {
    return gapsFor(heights.size(), gap) + sum(heights) <= columnCross + kTolerance;
}

std::vector<double> StackLayout::realHeights(std::span<const double> planned,
                                             std::span<const std::optional<HeightAnswer>> real,
                                             double askedTolerance) {
    std::vector<double> result(planned.begin(), planned.end());
    for (std::size_t i = 0; i < result.size() && i < real.size(); ++i) {
        const auto& answer = real[i];
        if (!answer) continue;
        // An answer counts only if it was given for the height now planned and is at most 12 above
        // it. For a plan of 300, a real 310 or 250 is used, while 320 leaves 300 in place.
        if (std::fabs(answer->asked - planned[i]) <= askedTolerance && answer->got <= planned[i] + overflowTolerance) {
            result[i] = std::fmax(answer->got, 1.0);
        }
    }
    return result;
}

std::int64_t StackLayout::fittingPrefix(std::span<const Child> children, double columnCross, double gap,
                                        std::span<const std::optional<HeightAnswer>> real) {
    const std::size_t n = children.size();
    if (n < 2) return static_cast<std::int64_t>(n);
    for (std::size_t k = n; k >= 2; --k) {
        // Each length is planned afresh, since fewer children get taller shares; answers to the
        // old heights then no longer match and drop out.
        const auto planned = fitChildHeights(children.first(k), columnCross, gap);
        const auto heights = realHeights(planned, real.first(std::min(k, real.size())), kTolerance);
        if (gapsFor(k, gap) + sum(heights) <= columnCross + kTolerance) return static_cast<std::int64_t>(k);
    }
    // A first child is accepted even if it is too tall for the column.
    return 1;
}

StackLayout::SizeAnswer StackLayout::fitSizeAnswer(double asked, double got) {
    if (std::fabs(got - asked) <= kTolerance) return SizeAnswer::exact;
    // For 300 asked, 313 counts as a minimum, while 312 or 250 is just the real height.
    if (asked + overflowTolerance < got) return SizeAnswer::minimum;
    return SizeAnswer::real;
}

StackLayout::SizeAnswer StackLayout::sizeAnswer(double asked, double got) {
    if (std::fabs(got - asked) <= 1) return SizeAnswer::exact;
    if (asked + overflowTolerance < got) return SizeAnswer::minimum;
    return SizeAnswer::real;
}

double StackLayout::scrollRange(double content, double viewport) {
    const double range = content - viewport;
    // Uses the same threshold as bounds, so an overflow of 12 or less does not scroll.
    return range > overflowTolerance ? range : 0;
}

double StackLayout::fraction(double forCross, double columnCross, double gap) {
    if (!(columnCross > 0) || !std::isfinite(forCross)) return 0.5;
    // Reverses the formula in childHeights: 290 in a column of 590 with gap 10 gives 300 / 600 =
    // 0.5.
    const double f = (forCross + gap) / (columnCross + gap);
    // Tested before the clamp, which would let NaN through.
    if (std::isnan(f)) return 0.5;
    return std::clamp(f, 0.0, 1.0);
}

StackLayout::FullHeightToggle StackLayout::fullHeightToggle(std::optional<double> fraction, double defaultFraction,
                                                            std::optional<double> savedFraction,
                                                            bool hasSavedFraction) {
    // The flag decides, not the saved value, so a child that had no fraction gets back to having
    // none.
    if (hasSavedFraction) return FullHeightToggle{savedFraction, std::nullopt, false};
    if (std::fabs(fraction.value_or(defaultFraction) - 1) > kTolerance) return FullHeightToggle{1.0, fraction, true};
    // Already at full height with nothing saved, so the child returns to an equal share.
    return FullHeightToggle{};
}

}  // namespace kestrune
