/*
 * Finds the stack child that focus should reach on entering a lane, and supplies the column length
 * this needs, which the minimap facts use too. The landing reads the stack's stored frame when
 * that still matches the members, and otherwise rebuilds heights and scroll from the canvas. It
 * records its choice on the canvas as the revealed child. The height and scroll requests change no
 * layout: they check that a stack is meant and leave a note.
 */
#include "Kestrune/Stacks/StackLanding.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/LayoutEngine/StackFitting.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"

#include <algorithm>

namespace kestrune {

// Lanes being off, a window in no stack, or one absent from its stack's member list all return
// `window` unchanged and leave the canvas's reveal state alone.
WindowNumber StackLanding::laneCrossingLanding(WindowNumber window, Canvas& canvas, const DisplayInfo& display) {
    if (!canvas.lanesEnabled) return window;
    const auto owner = canvas.stackOf.find(window);
    if (owner == canvas.stackOf.end()) return window;
    const StackID stack = owner->second;
    const Canvas::WindowList members = canvas.windowsInStack(stack);
    const auto at = std::find_if(members.begin(), members.end(), [&](const auto& w) { return w->windowID == window; });
    if (at == members.end()) return window;
    std::int64_t index = at - members.begin();

    const StripLayout::Configuration current = currentLayoutConfiguration(manager_.settings());
    const double gap = manager_.settings().innerGap();
    std::optional<std::vector<double>> heights;
    double offset = 0;
    double columnCross = 0;
    const auto frame = canvas.stackFrames.find(stack);
    // The number of heights is the test for a current frame. A frame with two heights for three
    // members cannot be used, since `index` would no longer point at the matching height.
    if (frame != canvas.stackFrames.end() && frame->second.heights.size() == members.size()) {
        heights = frame->second.heights;
        offset = frame->second.offset;
        columnCross = frame->second.viewport.height();
    } else if (const auto cross = stackColumnCross(stack, canvas, display)) {
        // The frame is stale (a child came or went): recompute from the stored scroll.
        columnCross = *cross;
        heights = fitStackChildHeights(members, canvas, columnCross, gap);
        // The stored scroll may date from a longer stack, so it is clamped to the range the new
        // heights allow. A stack with no stored scroll starts from 0.
        const StripLayout::Bounds bounds = StackLayout::bounds(*heights, columnCross, current);
        const auto stored = canvas.stackScroll.find(stack);
        offset = bounds.clamp(stored == canvas.stackScroll.end() ? 0.0 : stored->second);
    }
    // When no shown child is found, the index stays on the remembered window. If the remembered
    // child is index 0 and the search answers 1, focus goes to `members[1]` instead.
    if (heights)
        if (const auto shown =
                StackLayout::shownChild(index, *heights, offset, columnCross, gap, current.minVisibleMain))
            index = *shown;

    const WindowNumber landing = members[static_cast<std::size_t>(index)]->windowID;
    // Set even when the landing is the remembered window itself. The manual reveal owner is
    // dropped with it, so the new landing does not sit beside an older manual choice.
    canvas.stackRevealed = landing;
    canvas.stackManualRevealOwner = std::nullopt;
    if (landing != window)
        manager_.context().logger().log(LogLevel::info, "stacks: lane crossing lands on shown child wid=" +
                                                            std::to_string(landing) + " (remembered " +
                                                            std::to_string(window) + " is scrolled out)");
    return landing;
}

// None only for a stack without members. A missing lane or band still gives a length, taken from
// the display.
std::optional<double> StackLanding::stackColumnCross(const StackID& stack, const Canvas& canvas,
                                                     const DisplayInfo& display) const {
    const Canvas::WindowList members = canvas.windowsInStack(stack);
    if (members.empty()) return std::nullopt;
    std::optional<Rect> band;
    if (const auto lane = crossLane(canvas, members))
        band = laneBands(canvas, *lane, display, currentLayoutConfiguration(manager_.settings()));
    return columnCross(band, display);
}

// The first member's lane stands for the whole stack. The empty check comes first because
// `front()` needs a member, and a single lane gives none, so the column is measured against the
// display.
std::optional<LaneID> StackLanding::crossLane(const Canvas& canvas, const Canvas::WindowList& members) {
    if (members.empty() || !canvas.lanesEnabled || canvas.laneOrder.size() <= 1) return std::nullopt;
    const auto lane = canvas.laneOf.find(members.front()->windowID);
    if (lane == canvas.laneOf.end()) return std::nullopt;
    return lane->second;
}

// Without a band, both outer gaps come off the visible frame across the strip: 900 high with a gap
// of 10 gives 880. A frame of 15 with that gap would give -5, and the floor raises it to 1 so that
// later height sums get a positive length.
double StackLanding::columnCross(const std::optional<Rect>& band, const DisplayInfo& display) const {
    if (band) return display.mainAxis.crossExtent(*band);
    const StripLayout::Configuration current = currentLayoutConfiguration(manager_.settings());
    const bool horizontal = display.mainAxis.isHorizontal();
    const double extent = horizontal ? display.visibleFrame.height() : display.visibleFrame.width();
    const double outer = horizontal ? current.outerGapVertical : current.outerGapHorizontal;
    return std::max(1.0, extent - 2 * outer);
}

bool StackLanding::hasStackTarget() { return manager_.focusedStackTarget().has_value(); }

// Returns false on both paths, so a caller cannot tell from the result whether a stack was
// focused; only the note differs. The note is written after the target check, which leaves that
// check's own outcome in place when there is no target.
bool StackLanding::cycleStackHeightPreset(WindowSizePresetCycler::Direction direction) {
    if (!hasStackTarget()) return false;
    manager_.notes.lastActionNote = heightControlsNote;
    manager_.context().logger().log(LogLevel::info, "stacks: height preset " + std::string(toString(direction)) +
                                                        " ignored; " + heightControlsNote);
    return false;
}

// Same pattern as the height preset: target check, note, log line, and false because no height
// changes.
bool StackLanding::toggleStackFullHeight() {
    if (!hasStackTarget()) return false;
    manager_.notes.lastActionNote = heightControlsNote;
    manager_.context().logger().log(LogLevel::info,
                                    std::string("stacks: full height toggle ignored; ") + heightControlsNote);
    return false;
}

// Works on the canvas current for that display. An unknown display, no current canvas or lanes
// being off ends it without a note.
void StackLanding::scrollStack(const StackID& stack, const std::string& displayUUID) {
    const auto display = displayInfoForUUID(manager_.context().displayModel(), displayUUID);
    if (!display) return;
    const auto current = manager_.currentCanvas(*display);
    if (!current) return;
    const Canvas& canvas = *current->first;
    if (!canvas.lanesEnabled) return;
    // `stackOf` is keyed by window, so the stack has to be looked for among the values. One member
    // is enough, and an id no window holds leaves the last note as it was.
    const bool held = std::any_of(canvas.stackOf.begin(), canvas.stackOf.end(),
                                  [&](const auto& entry) { return entry.second == stack; });
    if (held) manager_.notes.lastActionNote = scrollingNote;
}

}  // namespace kestrune
