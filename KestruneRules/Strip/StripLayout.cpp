/*
 * Holds the arithmetic of the strip: packing assigns canvas positions, and offsets, scroll bounds
 * and frames are then derived from them. An offset is the canvas position that appears at the
 * leading edge of the tile band, so slots must be packed before the other results mean anything.
 * Focusing a slot first tries the held group, then falls back to the centering mode, and two of
 * the three modes clamp to the scroll bounds. The inputs are not changed; packing works on its own
 * copy.
 */
#include "KestruneRules/Strip/StripLayout.hpp"

#include <cmath>

namespace kestrune {

namespace {

// The pointer refers into the strip's own slots, so it is valid only while that strip lives and
// its slots are not modified. The first match wins if an id repeats.
const StripLayout::Slot* firstSlot(const StripLayout::Strip& strip, std::uint32_t id) {
    for (const auto& slot : strip.slots) {
        if (slot.id == id) return &slot;
    }
    return nullptr;
}

// The held group applies when it has two or more members, holds the focused id,
// every member has a slot and the members' slots are consecutive. Gives the
// group's leading slot when the group fills the band within half a point.
std::optional<double> heldGroupOffset(const StripLayout::Strip& strip, std::uint32_t focused, double usable) {
    if (!strip.heldGroup) return std::nullopt;
    const auto& group = *strip.heldGroup;
    if (group.size() < 2 || !group.contains(focused)) return std::nullopt;

    const auto& slots = strip.slots;
    // The size of the list stands for "no member found yet", since no slot can have that index.
    std::size_t first = slots.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!group.contains(slots[i].id)) continue;
        if (first == slots.size()) first = i;
        last = i;
    }
    if (first == slots.size()) return std::nullopt;
    // A foreign slot between the first and last member breaks the block, and the group no longer
    // decides the offset.
    for (std::size_t i = first; i <= last; ++i) {
        if (!group.contains(slots[i].id)) return std::nullopt;
    }
    // The loop above shows only that the range holds nothing but members. This one catches a
    // member that has no slot at all.
    for (std::uint32_t member : group) {
        bool found = false;
        for (std::size_t i = first; i <= last && !found; ++i) found = slots[i].id == member;
        if (!found) return std::nullopt;
    }
    const auto& head = slots[first];
    const auto& tail = slots[last];
    // Runs from the leading edge of the first member to the trailing edge of the last, inner gaps
    // included. Two columns of 490 with a gap of 20, starting at 500, span 1000; on a band of 1000
    // the offset becomes 500.
    const double span = tail.canvasX + tail.effectiveWidth() - head.canvasX;
    if (std::fabs(span - usable) <= 0.5) return head.canvasX;
    return std::nullopt;
}

// The offset with `slot`, the first slot of `focusedID`, focused.
double focusOffsetAt(const StripLayout::Strip& strip, const StripLayout::Slot* slot, std::uint32_t focusedID,
                     const StripLayout::Display& display, const StripLayout::Configuration& configuration) {
    const double s = strip.scrollOffset;
    // An id without a slot leaves the scroll position as it is.
    if (!slot) return s;
    const double c = slot->canvasX;
    const double w = slot->effectiveWidth();
    const double usable = StripLayout::usableMain(display, configuration);

    // Comes before the centering mode and returns unclamped, so focusing another member of a group
    // that fills the band does not move the strip.
    if (auto held = heldGroupOffset(strip, focusedID, usable)) return *held;

    // Puts half of the free space on each side. A column at 700 that is 400 wide, in a band of
    // 1000, gives 400 and so appears at 300 to 700. The result is negative for a column near the
    // start.
    const double centred = c - (usable - w) * 0.5;
    switch (configuration.centeringMode) {
        case CenteringMode::alwaysCenter:
            return centred;
        case CenteringMode::fillToEdges:
            return StripLayout::scrollBounds(strip, display, configuration).clamp(centred);
        case CenteringMode::edgePacked: {
            double candidate;
            // Scrolls as little as possible: not at all if the column is fully in view, else to
            // its leading edge if it begins before the view, else until its trailing edge shows.
            // From offset 0 with a band of 1000, a column at 1200 that is 400 wide gives 600.
            if (s <= c && c + w <= s + usable) {
                candidate = s;
            } else if (c < s) {
                candidate = c;
            } else {
                candidate = c + w - usable;
            }
            return StripLayout::scrollBounds(strip, display, configuration).clamp(candidate);
        }
    }
    return centred;
}

double focusOffsetFor(const StripLayout::Strip& strip, std::optional<std::uint32_t> focusedID,
                      const StripLayout::Display& display, const StripLayout::Configuration& configuration) {
    if (!focusedID) return strip.scrollOffset;
    return focusOffsetAt(strip, firstSlot(strip, *focusedID), *focusedID, display, configuration);
}

// Callers pass the offset that focuses this very slot; the cross range is the full band.
Rect frameWithFocusAt(const StripLayout::Slot& slot, double offset, const Rect& band, Axis axis) {
    return axis.makeRect(axis.mainMin(band) + slot.canvasX - offset, slot.effectiveWidth(), axis.crossMin(band),
                         axis.crossExtent(band));
}

}  // namespace

// Insets the visible frame by the outer gaps on all four sides. Gaps larger than the frame would
// leave a negative extent; the floor keeps it at 1, so a width of 10 with gaps of 8 gives 1 and
// not -6.
Rect StripLayout::tileBand(const Display& display, const Configuration& configuration) {
    const Rect& v = display.visibleFrameTopLeftCG;
    const double gh = configuration.outerGapHorizontal;
    const double gv = configuration.outerGapVertical;
    // fmax ignores a NaN operand, so a NaN difference gives an extent of 1.
    return Rect{v.minX() + gh, v.minY() + gv, std::fmax(v.width() - 2 * gh, 1.0),
                std::fmax(v.height() - 2 * gv, 1.0)};
}

// Must agree with the main extent of the tile band, since offsets are computed from this value and
// frames from the band.
double StripLayout::usableMain(const Display& display, const Configuration& configuration) {
    const Axis axis = display.axis;
    const double gap = axis.isHorizontal() ? configuration.outerGapHorizontal : configuration.outerGapVertical;
    return std::fmax(1.0, axis.mainExtent(display.visibleFrameTopLeftCG) - 2 * gap);
}

double StripLayout::tileCross(const Display& display, const Configuration& configuration) {
    const Axis axis = display.axis;
    // The gaps are named by direction on screen, so the cross direction takes the opposite one
    // from the main extent above.
    const double gap = axis.isHorizontal() ? configuration.outerGapVertical : configuration.outerGapHorizontal;
    return std::fmax(1.0, axis.crossExtent(display.visibleFrameTopLeftCG) - 2 * gap);
}

// The first slot starts at 0, and each next one follows after a gap: widths of 400 and 300 with a
// gap of 10 land at 0 and 410. Call it again after a change of width or order, or the stored
// positions go stale.
StripLayout::Strip StripLayout::packStrip(Strip strip, const Configuration& configuration) {
    double p = 0;
    for (auto& slot : strip.slots) {
        slot.canvasX = p;
        p += configuration.innerGap + slot.effectiveWidth();
    }
    return strip;
}

// Gives the lowest and highest offset for the mode. It reads only the first and last slot, so it
// relies on the slots being packed in order from 0. An empty strip gives 0 for both.
StripLayout::Bounds StripLayout::scrollBounds(const Strip& strip, const Display& display,
                                              const Configuration& configuration) {
    if (strip.slots.empty()) return Bounds{0, 0};
    const double usable = usableMain(display, configuration);
    const Slot& first = strip.slots.front();
    const Slot& last = strip.slots.back();
    const double end = last.canvasX + last.effectiveWidth();
    switch (configuration.centeringMode) {
        case CenteringMode::alwaysCenter: {
            const double a = first.canvasX - (usable - first.effectiveWidth()) * 0.5;
            const double b = last.canvasX - (usable - last.effectiveWidth()) * 0.5;
            // Ordered here so that the lower bound stays below the upper one even if the last
            // slot's centred offset is the smaller.
            return Bounds{b < a ? b : a, a <= b ? b : a};
        }
        case CenteringMode::fillToEdges:
            if (end > usable) return Bounds{0, end - usable};
            // A strip shorter than the band has one allowed offset, which centres it: an end of
            // 600 in a band of 1000 gives -200, so the strip starts 200 into the band.
            return Bounds{(end - usable) * 0.5, (end - usable) * 0.5};
        case CenteringMode::edgePacked:
            // Here a short strip rests at the leading edge and does not scroll.
            if (end <= usable) return Bounds{0, 0};
            return Bounds{0, end - usable};
    }
    return Bounds{0, 0};
}

double StripLayout::focusOffset(const Strip& strip, const Display& display, const Configuration& configuration) {
    return focusOffsetFor(strip, strip.focusedID, display, configuration);
}

// Answers where a slot would sit if it were focused, whatever the strip's own focused id is. The
// scroll offset still counts, as the edge packed mode starts from it. An unknown id gives no
// frame.
std::optional<Rect> StripLayout::focusedFrame(std::uint32_t id, const Strip& strip, const Display& display,
                                              const Configuration& configuration) {
    const Slot* slot = firstSlot(strip, id);
    if (!slot) return std::nullopt;
    const double offset = focusOffsetAt(strip, slot, id, display, configuration);
    return frameWithFocusAt(*slot, offset, tileBand(display, configuration), display.axis);
}

// Each frame uses the offset that would focus its own slot, so the frames can overlap and do not
// form one layout. The band is computed once, and the slot is passed directly to spare a search
// for each id.
std::vector<std::pair<std::uint32_t, Rect>> StripLayout::focusedFrames(const Strip& strip, const Display& display,
                                                                        const Configuration& configuration) {
    std::vector<std::pair<std::uint32_t, Rect>> frames;
    frames.reserve(strip.slots.size());
    const Rect band = tileBand(display, configuration);
    for (const auto& slot : strip.slots) {
        const double offset = focusOffsetAt(strip, &slot, slot.id, display, configuration);
        frames.emplace_back(slot.id, frameWithFocusAt(slot, offset, band, display.axis));
    }
    return frames;
}

// The copy keeps its centering mode unless one is given, so a strip can override that setting
// alone.
StripLayout::Configuration StripLayout::configuration(Configuration configuration,
                                                      std::optional<CenteringMode> centering) {
    if (centering) configuration.centeringMode = *centering;
    return configuration;
}

}  // namespace kestrune
