/*
 * Changes a strip's share of the tile band and works out what the height submenu shows for a
 * window. resizeLane serves a drag: it stores a height at each live step and finishes the drag at
 * release. setStripHeight serves a single outright choice, bracketed by beginLayoutEdit and
 * endLayoutEdit. Both write the canvas's height and saved-height maps through storeHeight, then
 * pack the canvas before a layout is applied or a drag reflow is requested. Heights are compared
 * with a tolerance, so nearly equal values count as no change.
 */
#include "Kestrune/Lanes/LaneHeights.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DragSessions/DragSuppressionKey.hpp"
#include "Kestrune/Lanes/StripCentering.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"
#include "KestruneRules/Support/LogNumber.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

bool LaneHeights::same(double a, double b) { return std::abs(a - b) <= tolerance; }

// Two absent values are equal and an absent one differs from any present one, so dropping a saved
// height counts as a change even when the height itself stays put.
bool LaneHeights::same(const std::optional<double>& a, const std::optional<double>& b) {
    if (!a || !b) return a.has_value() == b.has_value();
    return same(*a, *b);
}

double LaneHeights::height(const Canvas& canvas, const LaneID& lane) {
    const auto found = canvas.laneHeight.find(lane);
    return found != canvas.laneHeight.end() ? found->second : 1.0;
}

namespace {

std::optional<double> savedHeightOf(const Canvas& canvas, const LaneID& lane) {
    const auto found = canvas.laneSavedHeight.find(lane);
    if (found == canvas.laneSavedHeight.end()) return std::nullopt;
    return found->second;
}

// Both maps are written together; an empty `saved` erases the entry, so an old saved height cannot
// outlive the change that dropped it.
void storeHeight(Canvas& canvas, const LaneID& lane, double fraction, const std::optional<double>& saved) {
    canvas.laneHeight[lane] = fraction;
    if (saved)
        canvas.laneSavedHeight[lane] = *saved;
    else
        canvas.laneSavedHeight.erase(lane);
}

std::string heightLine(const LaneID& lane, double fraction) {
    return "lanes: height lane '" + lane.raw + "' \u2192 " + logNumberText(fraction);
}

}  // namespace

// The answer comes from the erase itself, so the debt is cleared as it is reported and a repeated
// call returns false. Callers must keep the result until they publish the zones.
bool LaneHeights::endDrag(const SpaceKey& key) {
    if (const auto held = manager_.model.canvases.find(key); held != manager_.model.canvases.end())
        held->second->laneHeightDragOffset.reset();
    manager_.drag.reflowTrailing.erase(key);
    return manager_.drag.heightDragZonesOwed.erase(key) != 0;
}

bool LaneHeights::resizeLane(const LaneID& lane, const SpaceKey& key, std::optional<double> edgeDistance, bool final,
                             double raw, double startingFraction) {
    // An open zoom overview refuses the drag in the same way as a lane that cannot be located.
    const auto located = manager_.zoomOverviewActive() ? std::nullopt : manager_.laneContext(key, lane);
    if (!located) {
        // A refused release still ends the drag, or the board would stay held.
        if (final) {
            const bool zonesOwed = endDrag(key);
            manager_.endGestureSuppression(dragSuppressionKey(key));
            if (zonesOwed) manager_.publishEdgeZones();
        }
        return false;
    }
    Canvas& canvas = *located->first;
    const DisplayInfo& display = located->second;
    ProcessContext& context = manager_.context();
    const StripLayout::Configuration configuration = currentLayoutConfiguration(manager_.settings());

    // Live steps and the release go through the same snapping, so the height stored in mid-drag is
    // already a snapped one.
    const double fraction = LaneLayout::snappedFraction(raw, manager_.settings().laneHeightPresets(), edgeDistance,
                                                        fullThreshold, edgeTolerance, presetTolerance);
    const std::optional<double> saved = savedHeightOf(canvas, lane);
    // Live steps carry the saved height through untouched. Only the release decides it, from the
    // height the drag started at, so passing heights are never remembered.
    const std::optional<double> keep = final ? LaneLayout::savedHeight(fraction, startingFraction, saved) : saved;

    bool answer = false;
    // A live step that changes nothing stops here without a reflow. A release carries on, because
    // the last live step may have stored this very height while the final layout is still to be
    // applied.
    if (same(height(canvas, lane), fraction) && same(saved, keep)) {
        if (!final) return false;
        pack(canvas, configuration, context.logger());
    } else {
        storeHeight(canvas, lane, fraction, keep);
        if (!final) {
            // A height moves no window between or along the strips: a board
            // still as the last pass normalised it is packed as it is.
            canvas.normalizeArrangementFor(true);
            packNormalizedBoard(canvas, configuration, context.logger());
            manager_.requestDragReflow(key, std::nullopt, &*located);
            return true;
        }
        pack(canvas, configuration, context.logger());
        answer = true;
    }

    // The drag's offset and trailing reflow end before the final layout is applied, so that pass
    // no longer works with a leftover offset.
    const bool zonesOwed = endDrag(key);
    manager_.applyLayout(canvas, display, DisplayInfo::all(context.displayModel()), false, false, std::nullopt);
    manager_.endGestureSuppression(dragSuppressionKey(key));
    if (zonesOwed) manager_.publishEdgeZones();
    // `answer` is false when the live steps already stored the final values, so the start is
    // compared too. A drag from 1.0 whose release finds 0.5 already stored still logs, since 0.5
    // differs from 1.0.
    const double now = height(canvas, lane);
    if (answer || !same(now, startingFraction)) context.logger().log(LogLevel::info, heightLine(lane, now));
    return answer;
}

// Takes the fraction as given, without snapping. Each return path hands `before` back to
// endLayoutEdit, refusals included; a new early return must do the same.
bool LaneHeights::setStripHeight(double fraction, const LaneID& lane, const SpaceKey& key) {
    const auto before = manager_.beginLayoutEdit();
    const auto located = manager_.laneContext(key, lane);
    // A menu or a caller may hand anything over; a height is in (0, 1].
    if (!located || !std::isfinite(fraction) || fraction <= 0 || fraction > 1) {
        manager_.endLayoutEdit(before);
        return false;
    }
    Canvas& canvas = *located->first;
    const DisplayInfo& display = located->second;
    ProcessContext& context = manager_.context();

    const double current = height(canvas, lane);
    const std::optional<double> saved = savedHeightOf(canvas, lane);
    // Only full height keeps a saved value. Going from 0.6 to 1.0 keeps 0.6, choosing 1.0 again
    // carries the existing saved height over, and going to 0.5 leaves `keep` empty, which erases
    // the entry.
    std::optional<double> keep;
    if (same(fraction, 1.0)) keep = current < 1 && !same(current, 1.0) ? std::optional(current) : saved;
    if (same(fraction, current) && same(keep, saved)) {
        manager_.endLayoutEdit(before);
        return false;
    }
    storeHeight(canvas, lane, fraction, keep);
    // The overview is left only after the no-change check, so picking the current height keeps it
    // open.
    if (manager_.zoomOverviewActive()) manager_.exitZoom("Strip height");

    // Scrolling and revealing come before applyLayout because that pass is what puts the new
    // offsets on screen.
    pack(canvas, currentLayoutConfiguration(manager_.settings()), context.logger());
    manager_.scrollToFocus(canvas, display);
    manager_.revealActiveLane(canvas, display);
    manager_.applyLayout(canvas, display, DisplayInfo::all(context.displayModel()), false, false, std::nullopt);
    context.logger().log(LogLevel::info, heightLine(lane, fraction));
    manager_.endLayoutEdit(before);
    return true;
}

// An empty state means the window has no strip height to offer. The first canvas that tiles the
// window settles the answer, and later canvases are not tried.
StripHeightMenuState LaneHeights::menuState(WindowNumber window) {
    if (manager_.tileHosting.tilingPaused) return {};
    ProcessContext& context = manager_.context();
    for (const auto& [key, canvas] : manager_.model.canvases) {
        const Canvas::WindowList tiled = canvas->tiledWindows();
        const auto found =
            std::find_if(tiled.begin(), tiled.end(), [&](const auto& w) { return w->windowID == window; });
        if (found == tiled.end()) continue;
        const auto display = displayInfoForUUID(context.displayModel(), key.displayUUID);
        if (!display) return {};
        // The canvas must belong to the space its display is showing now; a window on a hidden
        // desktop gets an empty state.
        if (context.skyLight().managedDisplayCurrentSpace(display->uuid) != std::optional<SpaceId>(key.spaceID))
            return {};
        if (!manager_.lanesAvailable(*display) || !canvas->lanesEnabled) return {};
        const std::vector<LaneID> occupied = canvas->occupiedLanes();
        if (occupied.size() < 2) return {};
        const auto lane = canvas->laneOf.find(window);
        if (lane == canvas->laneOf.end() ||
            std::find(occupied.begin(), occupied.end(), lane->second) == occupied.end())
            return {};
        const Canvas::WindowList members = canvas->windowsInLane(lane->second);
        if (std::find(members.begin(), members.end(), *found) == members.end()) return {};

        // The commit actions are handed a weak pointer, so building the menu state passes on no
        // ownership of the manager.
        const std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
        StripHeightMenuState state;
        state.fraction = height(*canvas, lane->second);
        state.presets = manager_.settings().laneHeightPresets();
        state.commit = StripCentering::heightCommit(weak, *found, window, key, lane->second);
        state.makeAllFullHeight = StripCentering::allFullHeightCommit(weak, key);
        return state;
    }
    return {};
}

}  // namespace kestrune
