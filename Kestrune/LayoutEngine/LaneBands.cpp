/*
 * Turns a canvas into lane boards, the bands of its lanes across the display, and frames for its
 * tiled windows. A band question builds the light board of bandBoard, lets LaneLayout cut it into
 * bands, and narrows the whole display to one band; the lane's strip is then scrolled, focused or
 * framed on that narrowed display. When lanes are not laid out, the same questions are answered
 * for one strip on the whole display. No result is kept between calls, so bands handed from one
 * function to another hold only while the canvas, display and configuration stay as they were.
 */
#include "Kestrune/LayoutEngine/LaneBands.hpp"

#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneWindows.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/LayoutEngine/StackFitting.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace kestrune {
namespace {

// The lane's strip on its band, or on the whole display when it has none.
LaneStripDisplay laneStripOnBand(const Canvas& canvas, const LaneID& lane, const DisplayInfo& display,
                                 const StripLayout::Configuration& current) {
    // A lane without a tiled window has no band. It keeps the whole display, so callers get a
    // usable area and need no case of their own for an empty lane.
    const StripLayout::Display whole = stripDisplay(display);
    const auto band = laneBands(canvas, lane, display, current);
    return {laneStrip(canvas, lane), band ? LaneLayout::laneDisplay(whole, *band, current) : whole};
}

// The lane counts only when lanes are laid out. Otherwise the one strip of the canvas answers for
// whichever lane was asked, in the form activeLaneEnds gives, so the result serves focus offsets
// and scroll bounds, not frames.
LaneStripDisplay stripForScrolling(const Canvas& canvas, const LaneID& lane, const DisplayInfo& display,
                                   const StripLayout::Configuration& current) {
    return lanesLaidOut(canvas) ? laneStripOnBand(canvas, lane, display, current)
                                : activeLaneEnds(canvas, display, current);
}

// What the strips' bands are made of, without their windows: each occupied
// strip as one slot holding its tallest column's minimum cross size, folded
// as the board's column slots fold it (the bands read nothing else of a
// strip). Many callers ask for the bands in one pass; the whole board costs
// a list and a slot a window each time.
LaneBoard bandBoard(const Canvas& canvas) {
    // The running state of one lane's walk: minCross is the largest minimum in the column still
    // open, tallest the largest among the columns already closed.
    struct Fold {
        const StackID* previous = nullptr;
        bool any = false;
        std::optional<double> minCross;
        double tallest = 0;
        // Called when the next column starts and once more after the walk, because the last column
        // of a lane has no successor to close it. A column without a known minimum counts as 0 and
        // so leaves tallest alone.
        void close() {
            const double column = minCross.value_or(0);
            if (any && column > tallest) tallest = column;
        }
    };
    // With lanes off or no stacks, the stack pointer below stays null for every window, and each
    // window becomes a column of its own.
    const bool stacked = canvas.lanesEnabled && !canvas.stackOf.empty();
    // A lane whose windows come in several runs finds its own fold again and goes on with it.
    // Entries of a std::map do not move when others are added, so the last pointer stays good.
    std::map<LaneID, Fold> folds;
    Fold* last = nullptr;
    forEachTiledWindowByLaneRun(
        canvas, [&](const LaneID& lane) { last = &folds[lane]; },
        [&](const Canvas::WindowRef& window) {
            Fold& fold = *last;
            const StackID* stack = nullptr;
            if (stacked)
                if (const auto entry = canvas.stackOf.find(window->windowID); entry != canvas.stackOf.end())
                    stack = &entry->second;
            // A window joins the open column only when the window just before it in the same lane
            // has the same stack. Minimums in a column are folded by maximum, not added: a stack
            // of 300 and 500 followed by a lone 400 closes as 500 and then 400, so tallest ends at
            // 500.
            if (stack && fold.previous && *stack == *fold.previous && fold.any) {
                // A member without a minimum leaves the column's value as it is. Starting from
                // minus infinity lets the first known minimum win, whatever its sign.
                if (window->minCross)
                    fold.minCross = std::max(fold.minCross.value_or(-std::numeric_limits<double>::infinity()),
                                             *window->minCross);
            } else {
                fold.close();
                fold.any = true;
                fold.minCross = window->minCross;
            }
            // Set for unstacked windows too, as null: a later window of the earlier stack then
            // opens a new column instead of joining across the gap.
            fold.previous = stack;
        });
    LaneBoard board;
    // The folds are ordered by lane id, so the board is filled from laneOrder to get the order on
    // screen. A lane without tiled windows has no fold and gets no place on the board.
    for (const LaneID& lane : canvas.laneOrder) {
        auto held = folds.find(lane);
        if (held == folds.end()) continue;
        held->second.close();
        LaneStrip entry;
        entry.id = lane;
        StripLayout::Slot tallest;
        tallest.minCross = held->second.tallest;
        entry.strip.slots.push_back(tallest);
        const auto height = canvas.laneHeight.find(lane);
        entry.heightFraction = height == canvas.laneHeight.end() ? 1 : height->second;
        board.lanes.push_back(std::move(entry));
        // With its fold gone, a lane listed a second time in laneOrder adds no second entry.
        folds.erase(held);
    }
    board.activeLaneID = canvas.activeLane();
    board.verticalOffset = effectiveVerticalOffset(canvas);
    return board;
}

}  // namespace

// Counts the lanes listed, not the occupied ones: two lanes of which one is empty still take the
// banded path.
bool lanesLaidOut(const Canvas& canvas) { return canvas.lanesEnabled && canvas.laneOrder.size() > 1; }

StripLayout::Display stripDisplay(const DisplayInfo& display) {
    return StripLayout::Display{display.displayID, display.visibleFrame, display.frameFull, display.mainAxis};
}

// The boards and allLaneBands all take the offset from here, so they agree with one another while
// a lane height is being dragged.
double effectiveVerticalOffset(const Canvas& canvas) {
    return canvas.laneHeightDragOffset.value_or(canvas.verticalOffset);
}

namespace {

// Each strip's slots, made in one walk of the windows when every window is a
// column of its own (no stacks): no list of a strip's windows is held for
// them. Also whether the strip's selected window is among them.
struct GatheredStrip {
    // Points at the lane inside canvas.laneOf, so a gathered strip must not outlive a change to
    // that map.
    const LaneID* lane = nullptr;
    std::optional<Canvas::WindowID> selected;
    bool selectedPresent = false;
    std::vector<StripLayout::Slot> slots;
};

// The strips come out in the order in which their first windows stand in the canvas, not in lane
// order; laneLayoutInputs puts them in lane order afterwards.
std::vector<GatheredStrip> gatherUnstackedStrips(const Canvas& canvas) {
    std::vector<GatheredStrip> gathered;
    gathered.reserve(canvas.laneOrder.size());
    GatheredStrip* current = nullptr;
    forEachTiledWindowByLaneRun(
        canvas,
        [&](const LaneID& lane) {
            const auto known = std::find_if(gathered.begin(), gathered.end(),
                                            [&](const GatheredStrip& strip) { return *strip.lane == lane; });
            // A lane met again after another lane's windows continues its earlier strip; a second
            // strip for it would split its slots, and the look-up by lane would find only the
            // first half.
            if (known != gathered.end()) {
                current = &*known;
                return;
            }
            GatheredStrip& made = gathered.emplace_back();
            made.lane = &lane;
            // Most often every strip holds about as many windows as the next.
            made.slots.reserve(canvas.windows.size() / std::max<std::size_t>(canvas.laneOrder.size(), 1) + 1);
            if (const auto selected = canvas.laneSelected.find(lane); selected != canvas.laneSelected.end())
                made.selected = selected->second;
            // Taken after emplace_back, since a growing vector may move the strips made before.
            // laneOf can name more lanes than laneOrder reserved room for.
            current = &made;
        },
        [&](const Canvas::WindowRef& window) {
            current->slots.push_back(windowSlot(*window));
            // An absent selection equals no window id, so a lane without one keeps selectedPresent
            // false.
            if (current->selected == window->windowID) current->selectedPresent = true;
        });
    return gathered;
}

}  // namespace

// Without stacks the slots come straight from one walk of the windows, and the focus, scroll
// offset and held group are filled in here because laneStrip is not called. With stacks, laneStrip
// builds each strip from its window list. Either way a lane without tiled windows is left out, a
// lane without a stored height gets a fraction of 1, and the centring override is set only where
// one is stored.
LaneBoard laneLayoutInputs(const Canvas& canvas) {
    LaneBoard board;
    board.lanes.reserve(canvas.laneOrder.size());
    if (!canvas.lanesEnabled || canvas.stackOf.empty()) {
        std::vector<GatheredStrip> gathered = gatherUnstackedStrips(canvas);
        // An iterator is used so that the rest of laneOrder can be searched: the slots may be
        // moved out only when no later entry names the same lane, or that entry would find them
        // empty.
        for (auto lane = canvas.laneOrder.begin(); lane != canvas.laneOrder.end(); ++lane) {
            const auto held = std::find_if(gathered.begin(), gathered.end(),
                                           [&](const GatheredStrip& strip) { return *strip.lane == *lane; });
            if (held == gathered.end()) continue;
            LaneStrip entry;
            entry.id = *lane;
            // As laneStrip makes it; without stacks a window heads its own column.
            if (std::find(std::next(lane), canvas.laneOrder.end(), *lane) == canvas.laneOrder.end())
                entry.strip.slots = std::move(held->slots);
            else
                entry.strip.slots = held->slots;
            // A selection that is not a tiled window of this lane leaves the focus unset, so the
            // strip never names a focused slot it does not hold.
            if (held->selectedPresent) entry.strip.focusedID = held->selected;
            const auto scroll = canvas.laneScroll.find(*lane);
            entry.strip.scrollOffset = scroll == canvas.laneScroll.end() ? 0 : scroll->second;
            if (const auto group = canvas.laneHeld.find(*lane); group != canvas.laneHeld.end())
                entry.strip.heldGroup = group->second;
            const auto height = canvas.laneHeight.find(*lane);
            entry.heightFraction = height == canvas.laneHeight.end() ? 1 : height->second;
            if (const auto centering = canvas.laneCentering.find(*lane); centering != canvas.laneCentering.end())
                entry.centeringOverride = centering->second;
            board.lanes.push_back(std::move(entry));
        }
        board.activeLaneID = canvas.activeLane();
        board.verticalOffset = effectiveVerticalOffset(canvas);
        return board;
    }
    // One pass sorts the tiled windows into their strips, keeping the canvas's
    // order; a walk of every window for each strip made a board cost strips × windows.
    const auto members = tiledWindowsByLane(canvas);
    for (const LaneID& lane : canvas.laneOrder) {
        const auto held = members.find(lane);
        if (held == members.end()) continue;
        LaneStrip entry;
        entry.id = lane;
        entry.strip = laneStrip(canvas, lane, held->second);
        const auto height = canvas.laneHeight.find(lane);
        entry.heightFraction = height == canvas.laneHeight.end() ? 1 : height->second;
        if (const auto centering = canvas.laneCentering.find(lane); centering != canvas.laneCentering.end())
            entry.centeringOverride = centering->second;
        board.lanes.push_back(std::move(entry));
    }
    board.activeLaneID = canvas.activeLane();
    board.verticalOffset = effectiveVerticalOffset(canvas);
    return board;
}

// Lays out the whole board to answer for one lane. A caller with several lanes to ask about should
// call allLaneBands once and search its result.
std::optional<Rect> laneBands(const Canvas& canvas, const LaneID& lane, const DisplayInfo& display,
                              const StripLayout::Configuration& current) {
    for (const auto& [id, band] : allLaneBands(canvas, display, current))
        if (id == lane) return band;
    return std::nullopt;
}

std::vector<std::pair<LaneID, Rect>> allLaneBands(const Canvas& canvas, const DisplayInfo& display,
                                                  const StripLayout::Configuration& current) {
    const LaneBoard board = bandBoard(canvas);
    const auto bands = LaneLayout::bands(board, stripDisplay(display), current, effectiveVerticalOffset(canvas));
    std::vector<std::pair<LaneID, Rect>> out;
    // Bands are matched to lanes by position. Stopping at the shorter list means that a lane
    // without a band is dropped rather than read past the end.
    for (std::size_t i = 0; i < board.lanes.size() && i < bands.size(); ++i) out.emplace_back(board.lanes[i].id, bands[i]);
    return out;
}

LaneStripDisplay activeLaneDisplay(const Canvas& canvas, const DisplayInfo& display,
                                   const StripLayout::Configuration& current) {
    if (lanesLaidOut(canvas)) return laneStripOnBand(canvas, canvas.activeLane(), display, current);
    return {tiledStrip(canvas), stripDisplay(display)};
}

LaneStripDisplay activeLaneEnds(const Canvas& canvas, const DisplayInfo& display,
                                const StripLayout::Configuration& current) {
    // The shorter strip exists only for the single-strip case; with lanes laid out this gives the
    // same result as activeLaneDisplay.
    if (lanesLaidOut(canvas)) return laneStripOnBand(canvas, canvas.activeLane(), display, current);
    return {tiledStripEnds(canvas), stripDisplay(display)};
}

StripLayout::Bounds scrollBounds(const Canvas& canvas, const DisplayInfo& display, const std::optional<LaneID>& lane,
                                 const StripLayout::Configuration& current) {
    const LaneID chosen = lane.value_or(canvas.activeLane());
    const auto [strip, stripOn] = stripForScrolling(canvas, chosen, display, current);
    // The lane's own centring mode enters here, for the strip alone; its band was laid out with
    // the plain current configuration.
    return StripLayout::scrollBounds(strip, stripOn, laneConfiguration(canvas, chosen, current));
}

StripLayout::Bounds scrollBounds(const Canvas& canvas, const DisplayInfo& display, const std::optional<LaneID>& lane,
                                 const StripLayout::Configuration& current,
                                 const std::vector<std::pair<LaneID, Rect>>& bands,
                                 const Canvas::WindowList* windows) {
    // Without laid-out lanes neither the bands nor the window list is used.
    if (!lanesLaidOut(canvas)) return scrollBounds(canvas, display, lane, current);
    const LaneID chosen = lane.value_or(canvas.activeLane());
    const StripLayout::Display whole = stripDisplay(display);
    // The starting value for a lane that is not among the bands, the same fallback as in
    // laneStripOnBand.
    StripLayout::Display stripOn = whole;
    for (const auto& [id, band] : bands)
        if (id == chosen) {
            stripOn = LaneLayout::laneDisplay(whole, band, current);
            break;
        }
    return StripLayout::scrollBounds(windows ? laneStrip(canvas, chosen, *windows) : laneStrip(canvas, chosen), stripOn,
                                     laneConfiguration(canvas, chosen, current));
}

// Two configurations take part: current lays out the bands, while configuration, with the lane's
// centring mode put over it, decides the offset within the strip. A caller can thus ask for the
// target under another configuration without moving the bands.
double laneScrollTarget(const Canvas& canvas, const LaneID& lane, const DisplayInfo& display,
                        const StripLayout::Configuration& configuration, const StripLayout::Configuration& current) {
    const auto [strip, stripOn] = stripForScrolling(canvas, lane, display, current);
    const auto laneConfig = laneConfiguration(canvas, lane, configuration);
    if (strip.focusedID) return StripLayout::focusOffset(strip, stripOn, laneConfig);
    return StripLayout::scrollBounds(strip, stripOn, laneConfig).clamp(strip.scrollOffset);
}

double laneFocusVerticalOffset(const Canvas& canvas, const DisplayInfo& display,
                               const StripLayout::Configuration& current) {
    // A height drag in progress wins: its offset is returned unchanged, so bringing the active
    // lane into view cannot shift the lanes during the drag.
    if (canvas.laneHeightDragOffset) return *canvas.laneHeightDragOffset;
    // The lanes are treated as slots of a strip running across the display, which lets the
    // ordinary focus computation serve for the vertical direction. The light board is enough, as
    // no window frame is asked for.
    const auto vertical = LaneLayout::verticalStrip(bandBoard(canvas), stripDisplay(display), current);
    return StripLayout::focusOffset(vertical.strip, vertical.display, vertical.configuration);
}

std::map<Canvas::WindowID, Rect> homeFrames(const StripLayout::Strip& strip, const StripLayout::Display& display,
                                            const StripLayout::Configuration& configuration) {
    std::map<Canvas::WindowID, Rect> frames;
    for (const auto& [id, frame] : StripLayout::focusedFrames(strip, display, configuration))
        frames.try_emplace(id, frame);
    return frames;
}

// Works in two steps: each strip first gives its columns a frame, then each stack's column frame
// is divided among the stack's members. The second step overwrites the entry of the member that
// held the column frame, so the order cannot be turned round.
std::map<Canvas::WindowID, Rect> layoutAllLanes(const Canvas& canvas, const DisplayInfo& display,
                                                const StripLayout::Configuration& current) {
    std::map<Canvas::WindowID, Rect> result;
    const StripLayout::Display whole = stripDisplay(display);
    if (lanesLaidOut(canvas)) {
        // The board laid out once for every lane, not once a lane.
        const auto bands = allLaneBands(canvas, display, current);
        for (const LaneID& lane : canvas.occupiedLanes()) {
            std::optional<Rect> band;
            for (const auto& [id, each] : bands)
                if (id == lane) {
                    band = each;
                    break;
                }
            const auto laneOn = band ? LaneLayout::laneDisplay(whole, *band, current) : whole;
            const auto frames = homeFrames(laneStrip(canvas, lane), laneOn, laneConfiguration(canvas, lane, current));
            result.insert(frames.begin(), frames.end());
        }
    } else {
        // One lane with lanes on also comes here, and its own centring mode still counts; with
        // lanes off laneConfiguration returns the base unchanged.
        result = homeFrames(tiledStrip(canvas), whole,
                            laneConfiguration(canvas, canvas.activeLane(), current));
    }

    // stackOf has an entry for each stacked window; the set reduces them to distinct stacks, so
    // that no column is divided twice.
    std::set<StackID> stacks;
    for (const auto& [id, stack] : canvas.stackOf) stacks.insert(stack);
    for (const StackID& stack : stacks) {
        const Canvas::WindowList members = canvas.windowsInStack(stack);
        if (members.empty()) continue;
        // The column's frame stands under the id of the stack's first window. If that window has
        // no frame, the stack is skipped and its members get none from this step.
        const auto column = result.find(members.front()->windowID);
        if (column == result.end()) continue;
        // A copy on purpose: the loop below writes the first member's own frame into this same map
        // entry, and a reference would from then on read that smaller frame instead of the
        // column's.
        const Rect r = column->second;
        const auto heights = fitStackChildHeights(members, canvas, r.height(), current.innerGap);
        const auto tops = StackLayout::tops(heights, current.innerGap);
        for (std::size_t j = 0; j < members.size() && j < heights.size(); ++j) {
            // Tops are measured from the column's upper edge. In a column at y 100, a child with
            // top 310 and height 490 lands at y 410 and ends at 900. Members keep the column's
            // full width.
            result[members[j]->windowID] = Rect{r.minX(), r.minY() + tops[j], r.width(), heights[j]};
        }
    }
    return result;
}

}  // namespace kestrune
