/*
 * Turns a strip into one item per slot, in slot order, each either placed at a frame or parked.
 * The scroll offset is settled first, because the logical frames of all slots derive from it; it
 * changes only when the focused column is too hidden or sits too high. Each slot is then tested
 * against the visible frame and the neighbouring displays, which may trim or park it. A separate
 * method picks the starting origin for writing a frame to a window and tells whether the write
 * ends with a resize.
 */
#include "KestruneRules/Strip/StripLayout.hpp"

#include "KestruneRules/Admission/WindowAdmission.hpp"

#include <algorithm>
#include <utility>

namespace kestrune {

namespace {

double visibleMain(const Rect& r, const Rect& visible, Axis axis) {
    return axis.mainExtentOrZero(r.intersection(visible));
}

/// A trimmed window is resized to its target: below the smallest size any
/// managed window has, the same window rebuilt by its application would be
/// taken for no window at all.
bool belowManagedSize(const Rect& target, Axis axis) {
    return axis.mainExtent(target) <
           (axis.isHorizontal() ? WindowAdmission::floatMinWidth : WindowAdmission::floatMinHeight);
}

}  // namespace

// Slots in `unpresented` take the framed path, with trimming and neighbour checks, even under full
// size presentation. `hostAll` affects only presented slots, which are then placed however little
// of them shows.
StripLayout::Plan StripLayout::plan(const Input& input, bool fullSizePresentation, bool hostAll,
                                    const std::set<std::uint32_t>& unpresented) {
    const Strip& strip = input.strip;
    const Display& display = input.display;
    const Configuration& config = input.configuration;
    const Axis axis = display.axis;
    const Rect& v = display.visibleFrameTopLeftCG;
    const Rect band = tileBand(display, config);
    const double bandMain = axis.mainMin(band);
    const double bandCross = axis.crossMin(band);
    const double bandCrossExtent = axis.crossExtent(band);

    // Most often the display is the only one: nothing to hold then.
    std::vector<Rect> neighbors;
    if (input.allDisplays.size() > 1) neighbors.reserve(input.allDisplays.size() - 1);
    for (const Display& other : input.allDisplays) {
        if (other.id != display.id) neighbors.push_back(other.fullFrameTopLeftCG);
    }

    // Converts canvas to display coordinates. With the band starting at 10, a slot at canvasX 500
    // and an offset of 300 starts at 210. The result may lie partly or wholly off the display.
    auto logicalFrame = [&](const Slot& slot, double offset) {
        return axis.makeRect(bandMain + slot.canvasX - offset, slot.effectiveWidth(), bandCross, bandCrossExtent);
    };

    // Step 1 and 2: the focused slot and the effective scroll offset.
    std::optional<std::size_t> focusedIndex;
    if (strip.focusedID) {
        for (std::size_t i = 0; i < strip.slots.size(); ++i) {
            if (strip.slots[i].id == *strip.focusedID) {
                focusedIndex = i;
                break;
            }
        }
    }
    double offset = strip.scrollOffset;
    if (focusedIndex) {
        const Slot& focused = strip.slots[*focusedIndex];
        const Rect f = logicalFrame(focused, offset);
        const double visible = visibleMain(f, v, axis);
        const double width = focused.effectiveWidth();
        // The current offset is kept while enough of the focused column shows, so a change of
        // focus alone need not scroll the strip.
        bool refocus = visible < config.minVisibleMain;
        if (!refocus && overflowBordersNeighbor(f, display, neighbors)) {
            // A column without width has no fraction to divide out; it counts as fully away from
            // home, so it is below whenever the minimum is positive.
            const bool belowHome = width > 0 ? visible / width < config.neighborMinHomeFraction
                                             : config.neighborMinHomeFraction > 0;
            const bool framed = !fullSizePresentation || unpresented.contains(focused.id);
            refocus = belowHome && framed;
        }
        if (refocus) offset = focusOffset(strip, display, config);
        // The platform keeps a window's top below the menu bar: a focused column
        // planned above the visible top would land lower, over its neighbour. The
        // strip scrolls back until its top shows; hosted windows are clipped by
        // their host and may stay.
        if (!axis.isHorizontal() && (!fullSizePresentation || unpresented.contains(focused.id))) {
            const double top = logicalFrame(focused, offset).minY();
            // With the visible top at 25 and a column top at 5, the offset drops by 20 and the
            // column lands at 25. No clamp follows, so the effective offset may leave the scroll
            // bounds.
            if (top < v.minY()) offset -= v.minY() - top;
        }
    }

    Plan plan;
    plan.effectiveScrollOffset = offset;
    plan.items.reserve(strip.slots.size());

    auto park = [&](const Slot& slot) {
        return Park{parkPlan(slot, display, neighbors, config, true, std::nullopt)};
    };

    for (std::size_t i = 0; i < strip.slots.size(); ++i) {
        const Slot& slot = strip.slots[i];
        const Rect logical = logicalFrame(slot, offset);
        // Without a focused slot the optional is empty and equals no index. If an id occurs twice,
        // only its first slot is focused.
        const bool isFocused = focusedIndex == i;
        // Each item is made in place in the plan and takes its disposition in.
        const auto add = [&](auto&& disposition) {
            plan.items.emplace_back(slot.id, logical, std::forward<decltype(disposition)>(disposition));
        };

        if (fullSizePresentation && !unpresented.contains(slot.id)) {
            // With no focused slot in the strip, all presented slots are placed, since no column
            // is there to rank them against.
            if (isFocused || hostAll || !focusedIndex || visibleMain(logical, v, axis) >= config.minVisibleMain) {
                add(Place{logical, false, false, std::nullopt});
            } else {
                add(park(slot));
            }
            continue;
        }

        Rect target = logical;
        // The focused slot skips these tests and keeps its logical frame, so the size check
        // further down cannot park it either.
        if (!isFocused) {
            const double visible = visibleMain(logical, v, axis);
            bool parked = false;
            if (overflowBordersNeighbor(logical, display, neighbors)) {
                const double extent = axis.mainExtent(logical);
                const double home = extent > 0 ? visible / extent : 0;
                // A parked slot needs a larger share at home to come back than a shown one needs
                // to stay. With a minimum of 0.5 and a hysteresis of 0.1, it returns at 0.6 and
                // parks again below 0.5, which stops flipping around one value.
                const double threshold =
                    config.neighborMinHomeFraction + (slot.wasParked ? config.neighborHysteresis : 0);
                // Written as a negation so that a NaN share also counts as too small.
                if (!(home >= threshold)) {
                    if (config.peekTailMode == PeekTailMode::trim) {
                        const Rect confined = confinedFrame(logical, display, neighbors);
                        // Trimming is worth it only if the cut frame still shows the required
                        // minimum; otherwise the slot parks as in the other mode.
                        if (visibleMain(confined, v, axis) >= config.minVisibleMain) {
                            target = confined;
                        } else {
                            parked = true;
                        }
                    } else {
                        parked = true;
                    }
                }
            } else if (visible < config.minVisibleMain) {
                parked = true;
            }
            if (parked) {
                add(park(slot));
                continue;
            }
            // A vertical strip never places a window above the visible frame's top.
            if (!axis.isHorizontal() && target.minY() < v.minY()) {
                // The bottom edge stays where it was and the height shrinks: 5 to 405 under a
                // visible top of 25 becomes 25 to 405, 380 high. This makes the frame count as
                // trimmed below.
                target = Rect{target.minX(), v.minY(), target.width(), target.maxY() - v.minY()};
            }
        }

        const double logicalExtent = axis.mainExtent(logical);
        if (axis.mainExtent(target) < logicalExtent - 0.5 && belowManagedSize(target, axis)) {
            add(park(slot));
            continue;
        }
        // The first flag says that less than the full column is visible, the second that the frame
        // itself was shortened. A focused column hanging over the edge sets only the first. Half a
        // point of slack absorbs rounding.
        Place place{target, visibleMain(target, v, axis) < logicalExtent - 0.5,
                    axis.mainExtent(target) < logicalExtent - 0.5, std::nullopt};
        // Worked out now, so a trimmed placement already carries the spot to park at.
        if (place.trimmed) place.trimFailurePark = trimFailurePark(slot, display, neighbors, config);
        add(std::move(place));
    }
    return plan;
}

// Chooses a start inside the visible main range. A target of 800 to 1400 on a display of 0 to 1000
// starts at 400, where its whole extent fits, and does not end with a resize.
StripLayout::FrameWritePlan StripLayout::frameWritePlan(const Rect& target, const Display& display,
                                                        const std::function<double()>& currentMainExtent) {
    const Axis axis = display.axis;
    const Rect& v = display.visibleFrameTopLeftCG;
    double start;
    bool endWithResize;
    if (axis.mainMax(target) > axis.mainMax(v) + 0.5) {
        start = std::max(axis.mainMin(v), axis.mainMax(v) - axis.mainExtent(target));
        endWithResize = false;
    } else {
        // Asked for only in this branch. With a target of 200 to 500 and a current extent of 900
        // on 0 to 1000, the start is 100: the window still fits at its old size, and the final
        // resize follows.
        const double current = currentMainExtent();
        const double lo = std::max(axis.mainMin(target), axis.mainMin(v));
        const double hi = std::max(axis.mainMin(v), axis.mainMax(v) - current);
        start = std::min(lo, hi);
        endWithResize = true;
    }
    return FrameWritePlan{axis.makePoint(start, axis.crossMin(target)), endWithResize};
}

}  // namespace kestrune
