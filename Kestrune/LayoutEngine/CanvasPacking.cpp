/*
 * Turns a canvas's windows into strip slots and writes the packed positions back to the windows.
 * The strip builders read the canvas and fold each stack into one column, while packStrips chooses
 * between packing full strips and a plain running sum where no stack is in play. Several short
 * paths repeat the result of the general one without building lists, so a change to how a slot, a
 * run or an advance is formed has to be made in each of them. pack normalises the canvas first;
 * packNormalizedBoard relies on its caller for that.
 */
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"

#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/LayoutEngine/LaneWindows.hpp"

#include <algorithm>
#include <limits>

namespace kestrune {
namespace {

// Writes the packed positions back; runs and slots are paired while both last.
void writeCanvasX(const Canvas::WindowList& windows, const Canvas& canvas, const StripLayout::Strip& packed) {
    // The same test as in stripSlots, which made the slots. If the two differed, slot i would no
    // longer belong to window or run i.
    if (!canvas.lanesEnabled || canvas.stackOf.empty()) {
        // Every window is a run of its own: no need to build the runs.
        const std::size_t count = std::min(windows.size(), packed.slots.size());
        for (std::size_t i = 0; i < count; ++i) windows[i]->canvasX = packed.slots[i].canvasX;
        return;
    }
    // With stacked windows 1 and 2 followed by a lone 3 there are two runs and two slots: 1 and 2
    // both take the first position, and 3 takes the second.
    const auto runs = columnRuns(windows, canvas);
    const std::size_t count = std::min(runs.size(), packed.slots.size());
    for (std::size_t i = 0; i < count; ++i) {
        for (const auto& window : runs[i]) window->canvasX = packed.slots[i].canvasX;
    }
}

}  // namespace

// A missing minimum becomes 0 here, so a slot cannot tell "none" from zero; the code that merges a
// stack's minima therefore reads the windows and not their slots.
StripLayout::Slot windowSlot(const ManagedWindow& window) {
    StripLayout::Slot slot;
    slot.id = window.windowID;
    slot.width = window.clampedRequestedWidth();
    slot.minMain = window.minMain.value_or(0);
    slot.minCross = window.minCross.value_or(0);
    slot.canvasX = window.canvasX;
    slot.wasParked = window.parked;
    slot.parkedOrigin = window.parkedOrigin;
    slot.lastManagedRect = window.lastManagedRect;
    return slot;
}

StripLayout::Slot columnSlot(std::span<const Canvas::WindowRef> run) {
    if (run.empty()) return {};
    StripLayout::Slot slot = windowSlot(*run.front());
    if (run.size() == 1) return slot;
    // Kept optional until the end: minima of none, 300 and 450 give 450, and a run where no member
    // has one gives 0. Starting from minus infinity lets the first minimum present win whatever
    // its value.
    std::optional<double> minMain;
    std::optional<double> minCross;
    for (const auto& member : run) {
        if (member->minMain) minMain = std::max(minMain.value_or(-std::numeric_limits<double>::infinity()), *member->minMain);
        if (member->minCross) minCross = std::max(minCross.value_or(-std::numeric_limits<double>::infinity()), *member->minCross);
    }
    slot.minMain = minMain.value_or(0);
    slot.minCross = minCross.value_or(0);
    return slot;
}

// Only neighbours are joined. Windows in stacks S, S, none, S give runs of two, one and one, since
// the window between them resets the previous stack.
std::vector<Canvas::WindowList> columnRuns(const Canvas::WindowList& windows, const Canvas& canvas) {
    std::vector<Canvas::WindowList> runs;
    runs.reserve(windows.size());
    if (!canvas.lanesEnabled || canvas.stackOf.empty()) {
        for (const auto& window : windows) runs.push_back({window});
        return runs;
    }
    const StackID* previous = nullptr;
    for (const auto& window : windows) {
        const auto entry = canvas.stackOf.find(window->windowID);
        const StackID* stack = entry == canvas.stackOf.end() ? nullptr : &entry->second;
        // The null checks keep two unstacked neighbours apart, as both have a null stack.
        if (stack && previous && *stack == *previous && !runs.empty()) {
            runs.back().push_back(window);
        } else {
            runs.push_back({window});
        }
        previous = stack;
    }
    return runs;
}

std::vector<StripLayout::Slot> stripSlots(const Canvas::WindowList& windows, const Canvas& canvas) {
    std::vector<StripLayout::Slot> slots;
    slots.reserve(windows.size());
    if (!canvas.lanesEnabled || canvas.stackOf.empty()) {
        for (const auto& window : windows) slots.push_back(windowSlot(*window));
        return slots;
    }
    // The column slots of columnRuns, each folded in as its run is walked: a
    // board is built many times a layout pass, and a list a run cost a
    // stacked strip twice what an unstacked one costs.
    const auto larger = [](std::optional<double> held, const std::optional<double>& member) {
        if (!member) return held;
        return std::optional(std::max(held.value_or(-std::numeric_limits<double>::infinity()), *member));
    };
    // Points into the canvas's stackOf, which must not change during the walk.
    const StackID* previous = nullptr;
    // The open column's minima stay optional beside its slot, where a missing one already reads 0.
    std::optional<double> minMain;
    std::optional<double> minCross;
    for (const auto& window : windows) {
        const auto entry = canvas.stackOf.find(window->windowID);
        const StackID* stack = entry == canvas.stackOf.end() ? nullptr : &entry->second;
        if (stack && previous && *stack == *previous && !slots.empty()) {
            minMain = larger(minMain, window->minMain);
            minCross = larger(minCross, window->minCross);
            slots.back().minMain = minMain.value_or(0);
            slots.back().minCross = minCross.value_or(0);
        } else {
            // The first window of a run supplies the id, width and position of the column; later
            // members can only raise its minima.
            slots.push_back(windowSlot(*window));
            minMain = window->minMain;
            minCross = window->minCross;
        }
        previous = stack;
    }
    return slots;
}

// Slots carry the id of a stack's first window, so a focus on another member has to be translated
// or it would match no slot. With 7 and 9 stacked in that order, asking for 9 gives 7.
Canvas::WindowID stackHead(Canvas::WindowID id, const Canvas& canvas) {
    if (!canvas.lanesEnabled) return id;
    const auto entry = canvas.stackOf.find(id);
    if (entry == canvas.stackOf.end()) return id;
    for (const auto& window : canvas.windows) {
        // Windows that are not tiled have no slot, so they cannot stand as the head.
        if (!WindowClass::tiled(*window)) continue;
        const auto other = canvas.stackOf.find(window->windowID);
        if (other != canvas.stackOf.end() && other->second == entry->second) return window->windowID;
    }
    return id;
}

StripLayout::Strip layoutStrip(const Canvas::WindowList& windows, const Canvas& canvas) {
    StripLayout::Strip strip;
    strip.slots = stripSlots(windows, canvas);
    if (!windows.empty()) {
        const auto last = static_cast<std::int64_t>(windows.size()) - 1;
        // The index may lie outside the list: with three windows, 5 becomes 2 and -1 becomes 0. An
        // empty list skips this and leaves the strip without a focus.
        const auto index = std::clamp<std::int64_t>(canvas.focusedIndex, 0, last);
        strip.focusedID = stackHead(windows[static_cast<std::size_t>(index)]->windowID, canvas);
    }
    strip.heldGroup = canvas.heldGroup();
    strip.scrollOffset = canvas.scrollOffset();
    return strip;
}

// Stacks need the runs of layoutStrip; without them the slots are made directly from the windows,
// and the clamped index names the focus because slots and tiled windows then match one to one.
StripLayout::Strip tiledStrip(const Canvas& canvas) {
    if (canvas.lanesEnabled && !canvas.stackOf.empty()) return layoutStrip(canvas.tiledWindows(), canvas);
    // Every window is a column of its own, its own stack head.
    StripLayout::Strip strip;
    strip.slots.reserve(canvas.windows.size());
    for (const auto& window : canvas.windows)
        if (WindowClass::tiled(*window)) strip.slots.push_back(windowSlot(*window));
    if (!strip.slots.empty()) {
        const auto last = static_cast<std::int64_t>(strip.slots.size()) - 1;
        strip.focusedID = strip.slots[static_cast<std::size_t>(std::clamp<std::int64_t>(canvas.focusedIndex, 0, last))].id;
    }
    strip.heldGroup = canvas.heldGroup();
    strip.scrollOffset = canvas.scrollOffset();
    return strip;
}

// With five tiled windows and focused index 2 the slots are those of windows 0, 2 and 4. An index
// of 0 or of 4 leaves just the two ends, and a lone window gives one slot.
StripLayout::Strip tiledStripEnds(const Canvas& canvas) {
    if (canvas.lanesEnabled && !canvas.stackOf.empty()) return tiledStrip(canvas);
    // A held group needs the columns in between, so the whole strip is built.
    if (canvas.heldGroup()) return tiledStrip(canvas);
    // Found from the ends and up to the focused index, not by a walk of every window.
    const auto tiled = [](const auto& window) { return WindowClass::tiled(*window); };
    const auto firstAt = std::find_if(canvas.windows.begin(), canvas.windows.end(), tiled);
    const auto lastAt = std::find_if(canvas.windows.rbegin(), canvas.windows.rend(), tiled);
    const ManagedWindow* first = firstAt == canvas.windows.end() ? nullptr : firstAt->get();
    const ManagedWindow* last = lastAt == canvas.windows.rend() ? nullptr : lastAt->get();
    const ManagedWindow* focused = nullptr;
    // An index of 0 or less means the first window and needs no walk.
    if (first && canvas.focusedIndex > 0) {
        std::int64_t index = 0;
        // Stops before the last tiled window. An index that points at it or past it finds nothing
        // here and falls to the last window below, which is the clamp.
        for (auto at = firstAt; at != canvas.windows.end() && at->get() != last; ++at) {
            if (!tiled(*at)) continue;
            if (index == canvas.focusedIndex) {
                focused = at->get();
                break;
            }
            ++index;
        }
    }
    StripLayout::Strip strip;
    if (first) {
        // The focused index clamped to the tiled windows, as tiledStrip clamps it.
        if (!focused) focused = canvas.focusedIndex <= 0 ? first : last;
        strip.slots.reserve(3);
        strip.slots.push_back(windowSlot(*first));
        // Comparing pointers keeps a window that plays two of the three parts from being added
        // twice.
        if (focused != first) strip.slots.push_back(windowSlot(*focused));
        if (last != focused) strip.slots.push_back(windowSlot(*last));
        strip.focusedID = focused->windowID;
    }
    strip.scrollOffset = canvas.scrollOffset();
    return strip;
}

StripLayout::Strip laneStrip(const Canvas& canvas, const LaneID& lane) {
    return laneStrip(canvas, lane, canvas.windowsInLane(lane));
}

// The focus comes from the lane's own selection and not from focusedIndex, which spans the whole
// canvas. The list must hold this lane's windows, as it is not checked against the lane.
StripLayout::Strip laneStrip(const Canvas& canvas, const LaneID& lane, const Canvas::WindowList& list) {
    StripLayout::Strip strip;
    strip.slots = stripSlots(list, canvas);
    if (const auto selected = canvas.laneSelected.find(lane); selected != canvas.laneSelected.end()) {
        // A selection that is no longer in the list leaves the strip unfocused instead of naming a
        // window with no slot.
        const bool present = std::any_of(list.begin(), list.end(),
                                         [&](const auto& w) { return w->windowID == selected->second; });
        if (present) strip.focusedID = stackHead(selected->second, canvas);
    }
    const auto scroll = canvas.laneScroll.find(lane);
    strip.scrollOffset = scroll == canvas.laneScroll.end() ? 0 : scroll->second;
    if (const auto held = canvas.laneHeld.find(lane); held != canvas.laneHeld.end()) strip.heldGroup = held->second;
    return strip;
}

namespace {

// The advance of a window that is a column of its own, as packStrip takes its slot's.
double columnAdvance(const ManagedWindow& window, const StripLayout::Configuration& configuration) {
    const double width = window.clampedRequestedWidth();
    const double minMain = window.minMain.value_or(0);
    // The wider of the requested width and the minimum counts: with a gap of 10, a width of 300
    // and a minimum of 450, the next column starts 460 further on.
    return configuration.innerGap + (width > minMain ? width : minMain);
}

// Every window a column of its own: each strip's windows follow one another
// in canvas order, as packStrip packs their slots, with no strip built to
// hold them; a window of a strip not in laneOrder is left as it is.
void packUnstackedStrips(Canvas& canvas, const StripLayout::Configuration& configuration) {
    // One lane's running position. The lane pointer refers into laneOrder, which has to stay
    // unchanged while the runs are in use.
    struct Run {
        const LaneID* lane = nullptr;
        double x = 0;
    };
    std::vector<Run> runs;
    runs.reserve(canvas.laneOrder.size());
    // A lane listed twice gets a single run, so its windows share one count.
    for (const LaneID& lane : canvas.laneOrder)
        if (std::none_of(runs.begin(), runs.end(), [&](const Run& run) { return *run.lane == lane; }))
            runs.push_back({&lane, 0});
    // Points into runs, which is complete by now; growing it later could leave the pointer
    // dangling.
    Run* last = nullptr;
    // A lane that is left and met again goes on where it stopped. With widths of 100, a gap of 10
    // and lanes A, A, B, A, the positions are 0, 110, 0 and 220.
    forEachTiledWindowByLaneRun(
        canvas,
        [&](const LaneID& lane) {
            const auto run = std::find_if(runs.begin(), runs.end(), [&](const Run& r) { return *r.lane == lane; });
            last = run == runs.end() ? nullptr : &*run;
        },
        [&](const Canvas::WindowRef& window) {
            if (!last) return;
            window->canvasX = last->x;
            last->x += columnAdvance(*window, configuration);
        });
}

// Four cases: several lanes without stacks, several lanes with stacks, one lane with stacks, and
// the rest as one plain row. With lanes off the last case applies, and laneOrder and stackOf are
// ignored.
void packStrips(Canvas& canvas, const StripLayout::Configuration& configuration) {
    if (canvas.lanesEnabled && canvas.laneOrder.size() > 1 && canvas.stackOf.empty()) {
        packUnstackedStrips(canvas, configuration);
    } else if (canvas.lanesEnabled && canvas.laneOrder.size() > 1) {
        const auto members = tiledWindowsByLane(canvas);
        for (const LaneID& lane : canvas.laneOrder) {
            const auto held = members.find(lane);
            // A lane with no tiled windows has no entry and nothing to write.
            if (held == members.end()) continue;
            const Canvas::WindowList& windows = held->second;
            // The list that makes the slots is also the one written back to; packed slots are
            // matched to it by order alone.
            const auto packed = StripLayout::packStrip(laneStrip(canvas, lane, windows), configuration);
            writeCanvasX(windows, canvas, packed);
        }
    } else if (canvas.lanesEnabled && !canvas.stackOf.empty()) {
        const Canvas::WindowList tiled = canvas.tiledWindows();
        const auto packed = StripLayout::packStrip(layoutStrip(tiled, canvas), configuration);
        writeCanvasX(tiled, canvas, packed);
    } else {
        // One column a window: each tiled window follows the one before it and
        // a gap, as packStrip packs their slots, with no strip built to hold them.
        double x = 0;
        // With a gap of 10 and widths of 300, 400 and 200, the positions are 0, 310 and 720.
        // Windows that are not tiled keep their canvasX and take no room.
        for (const auto& window : canvas.windows) {
            if (!WindowClass::tiled(*window)) continue;
            window->canvasX = x;
            x += columnAdvance(*window, configuration);
        }
    }
}

}  // namespace

void pack(Canvas& canvas, const StripLayout::Configuration& configuration, Logger& logger) {
    // Read once, so the begin and end lines follow the same answer even if tracing is switched in
    // between.
    const bool tracing = logger.recoveryTraceEnabled();
    if (tracing) logger.log(LogLevel::info, "layout-probe begin kind=pack");
    // Has to come before the packing, which takes the order, lanes and stacks of the canvas as it
    // finds them.
    canvas.normalizeArrangement();
    packStrips(canvas, configuration);
    if (tracing) logger.log(LogLevel::info, "layout-probe end kind=pack");
}

// Logs the same lines as pack, so a trace does not tell the two apart.
void packNormalizedBoard(Canvas& canvas, const StripLayout::Configuration& configuration, Logger& logger) {
    const bool tracing = logger.recoveryTraceEnabled();
    if (tracing) logger.log(LogLevel::info, "layout-probe begin kind=pack");
    packStrips(canvas, configuration);
    if (tracing) logger.log(LogLevel::info, "layout-probe end kind=pack");
}

}  // namespace kestrune
