/*
 * Turns a window's measured height into a layout change. refit finds the canvas that holds the
 * window, raises its minCross if the height exceeds it by more than a point, and passes the
 * height, the band and the strip's position to refusalOutcome. Spill and Grows ask for a refresh
 * just when the minimum rose, so measuring the same height again does not start another pass.
 * Rehome marks the window in pendingRehome and takes it out of its group.
 */
#include "Kestrune/Lanes/LaneFit.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Lanes/LaneMoves.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

/// Whole points, truncated toward zero; only ever given finite values.
std::string wholePoints(double value) { return std::to_string(static_cast<long long>(std::trunc(value))); }

}  // namespace

// The exits before minCross is written leave the canvas as it was: an unusable height, a window
// that is not held, fewer than two strips, or no band.
bool LaneFit::refit(WindowNumber windowID, const DisplayInfo& display, double height) {
    // A measured size that is not a number would poison the minimum and cannot be printed.
    if (!std::isfinite(height)) return false;
    // Searches the canvases of the whole model by window number; the display passed in is used for
    // the geometry, not for this lookup.
    const auto held = std::find_if(manager_.model.canvases.begin(), manager_.model.canvases.end(),
                                   [&](const auto& entry) { return entry.second->containsWindow(windowID); });
    if (held == manager_.model.canvases.end()) return false;
    Canvas& canvas = *held->second;
    if (!canvas.lanesEnabled || canvas.laneOrder.size() < 2) return false;
    const auto lane = canvas.laneOf.find(windowID);
    if (lane == canvas.laneOf.end()) return false;
    const LaneID strip = lane->second;
    // The position is judged among the occupied strips, so one that is listed but not occupied
    // does not count as the top or bottom.
    const std::vector<LaneID> occupied = canvas.occupiedLanes();
    const auto at = std::find(occupied.begin(), occupied.end(), strip);
    if (at == occupied.end()) return false;
    const auto record = std::find_if(canvas.windows.begin(), canvas.windows.end(),
                                     [&](const auto& w) { return w->windowID == windowID; });
    if (record == canvas.windows.end()) return false;
    ManagedWindow& window = **record;
    const StripLayout::Configuration configuration = currentLayoutConfiguration(manager_.settings());
    const auto band = laneBands(canvas, strip, display, configuration);
    if (!band) return false;
    const double bandCross = display.mainAxis.crossExtent(*band);
    // wholePoints casts this value to an integer for the log, and that cast is undefined for
    // infinity or NaN.
    if (!std::isfinite(bandCross)) return false;

    bool grew = false;
    // The one-point margin keeps rounding noise from counting as growth. With a stored 600, a
    // height of 600.6 changes nothing and 601.5 is stored. Without a stored minimum the height
    // must exceed 1. The minimum is not lowered here.
    if (window.minCross ? height > *window.minCross + 1 : height > 1) {
        window.minCross = height;
        grew = true;
    }
    const auto index = static_cast<std::int64_t>(at - occupied.begin());
    const auto count = static_cast<std::int64_t>(occupied.size());
    // The count is tested first, so a lone strip is "only" and not "top". With three strips, index
    // 0 is top, 1 middle and 2 bottom.
    const LaneLayout::LanePosition position = count < 2        ? LaneLayout::LanePosition::only
                                              : index == 0     ? LaneLayout::LanePosition::top
                                              : index == count - 1 ? LaneLayout::LanePosition::bottom
                                                                   : LaneLayout::LanePosition::middle;
    const double tileCross = LaneMoves::tileCross(display, configuration);
    const LaneLayout::RefusalOutcome outcome =
        LaneLayout::refusalOutcome(height, *band, tileCross, position, display.mainAxis);
    Logger& logger = manager_.context().logger();
    const std::string kept = "lanes: wid=" + std::to_string(windowID) + " kept " + wholePoints(height) +
                             " pt in lane '" + strip.raw + "' (band " + wholePoints(bandCross) + ") \u2014 ";

    if (std::holds_alternative<LaneLayout::Spill>(outcome) || std::holds_alternative<LaneLayout::Grows>(outcome)) {
        // The minimum already covers this height, so the layout has nothing new to take in.
        // Returning here stops a cycle of measuring and refreshing.
        if (!grew) return false;
        const char* how = std::holds_alternative<LaneLayout::Grows>(outcome)
                              ? "the lane grows to it"
                          : position == LaneLayout::LanePosition::top
                              ? "bottom-aligned, overflow above the display top"
                              : "top-aligned, overflow below the display bottom";
        logger.log(LogLevel::warn, kept + how);
        manager_.scheduleRefresh(false, false, 0);
        return true;
    }
    if (!std::holds_alternative<LaneLayout::Rehome>(outcome)) return false;

    // When this reports true, a refresh is enough for now: the window is neither marked for
    // re-homing nor taken out of its group on this call.
    if (manager_.withdrawSmartReturns(windowID, canvas)) {
        manager_.scheduleRefresh(false, false, 0);
        return true;
    }
    canvas.pendingRehome.insert(windowID);
    // Must be worked out before removeFromGroups, which erases the membership it reads. Passing
    // the windows now on the canvas keeps members that have gone from counting, and the note is
    // shown just for a window that was in a live group.
    bool grouped = false;
    if (!canvas.groupOf.empty()) {
        Canvas::WindowSet present;
        for (const auto& w : canvas.windows) present.insert(w->windowID);
        grouped = WindowGroups::liveMembers(canvas.groupOf, present).count(windowID) != 0;
    }
    canvas.removeFromGroups({windowID}, false);
    if (grouped) manager_.showActionNote(leftGroupNote, display);
    logger.log(LogLevel::warn, "lanes: wid=" + std::to_string(windowID) + " refused lane '" + strip.raw +
                                      "' height (kept " + wholePoints(height) +
                                      ", past the band) \u2014 re-homed to the top visible lane");
    // laneOf is not changed here. The window has only been marked, and the move itself is left to
    // a later pass.
    manager_.scheduleRefresh(false, false, 0);
    return true;
}

}  // namespace kestrune
