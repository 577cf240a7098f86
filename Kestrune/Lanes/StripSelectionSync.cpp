/*
 * Carries a change of the active strip on one display over to the current canvases of the other
 * displays, and answers the centring menu and the bridge for a single strip. sync checks the
 * source once and takes its lane order; follow then vets each display by itself, picks a lane and
 * a window through StripSync, and writes the focus before it packs, reveals and applies the
 * layout. The centring half finds a window's strip through laneOf and leaves the change itself to
 * the window manager. No state is kept here but the manager reference, so each call reads the
 * canvases as they stand.
 */
#include "Kestrune/Lanes/StripSelectionSync.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Lanes/StripCentering.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "KestruneRules/Strip/StripSync.hpp"

#include <algorithm>

namespace kestrune {

namespace {

std::vector<std::uint32_t> tiledIDsOf(const Canvas& canvas, const LaneID& lane) {
    std::vector<std::uint32_t> out;
    for (const auto& window : canvas.windowsInLane(lane)) out.push_back(window->windowID);
    return out;
}

// The display's current space is compared as an optional, so an answer without a space is unequal
// to the canvas's and counts as not shown.
bool showsCanvas(ProcessContext& context, const Canvas& canvas, const DisplayInfo& display) {
    return display.uuid == canvas.key.displayUUID &&
           context.skyLight().managedDisplayCurrentSpace(display.uuid) == std::optional<SpaceId>(canvas.key.spaceID);
}

}  // namespace

std::string StripSelectionSync::shortUUID(const std::string& uuid) { return uuid.substr(0, 8); }

// Read from the configuration on each call, so a changed setting counts from the next sync. A
// missing key or a value with no boolean reading means off.
bool StripSelectionSync::enabled() const {
    const auto read = ConfigKeyPath::get(manager_.context().configStore().config, "layout.sync-strips-across-displays");
    if (!read) return false;
    const auto on = read->value.boolValue();
    return on && *on;
}

void StripSelectionSync::sync(Canvas& source, const DisplayInfo& display, const LaneID& previous) {
    if (!enabled()) return;
    if (!source.lanesEnabled || source.laneOrder.size() < 2) return;
    // The canvas already holds the new lane here, which is why the caller has to pass in the old
    // one.
    const LaneID active = source.activeLane();
    if (active == previous) return;
    ProcessContext& context = manager_.context();
    if (!showsCanvas(context, source, display)) return;
    // Taken once before the loop, so every follower is matched against the same source order.
    const std::vector<LaneID> sourceOrder = source.occupiedLanes();

    for (const auto& [canvas, follower] : manager_.currentCanvases()) {
        if (follower.uuid == display.uuid) continue;
        follow(*canvas, follower, sourceOrder, previous, active, display);
    }
}

// Every return of false comes before the first write to the focus, so a display that is left alone
// keeps its focused window and its layout.
bool StripSelectionSync::follow(Canvas& follower, const DisplayInfo& display, const std::vector<LaneID>& sourceOrder,
                                const LaneID& previous, const LaneID& active, const DisplayInfo& sourceDisplay) {
    if (manager_.tileHosting.tilingPaused || manager_.tileHosting.tileOverviewHeld) return false;
    if (manager_.desktopTransition().isRunning(display.uuid)) return false;
    if (manager_.zoom && manager_.zoom->key == follower.key) return false;
    if (!manager_.lanesAvailable(display) || !follower.lanesEnabled || follower.laneOrder.size() < 2) return false;
    if (manager_.moveArrivalPending(follower.key)) return false;

    const std::vector<LaneID> followerOrder = follower.occupiedLanes();
    const auto lane = StripSync::followerLane(sourceOrder, previous, active, followerOrder, follower.activeLane());
    if (!lane) return false;
    // The remembered window may have left the lane since, so it is offered together with the
    // present members instead of being used directly.
    std::optional<std::uint32_t> remembered;
    if (const auto found = follower.laneSelected.find(*lane); found != follower.laneSelected.end())
        remembered = found->second;
    const std::vector<std::uint32_t> members = tiledIDsOf(follower, *lane);
    const auto chosen = StripSync::member(remembered, members);
    if (!chosen) return false;
    // focusedIndex counts the tiled windows of the whole canvas, not those of one lane. With tiled
    // windows 11, 12, 21, 22 and the lane holding 21 and 22, choosing 22 gives index 3, not 1.
    const Canvas::WindowList tiled = follower.tiledWindows();
    const auto found = std::find_if(tiled.begin(), tiled.end(), [&](const auto& w) { return w->windowID == *chosen; });
    if (found == tiled.end()) return false;

    ProcessContext& context = manager_.context();
    follower.focusedIndex = found - tiled.begin();
    // Has to follow the new focusedIndex: it takes no argument, so the canvas is its only source
    // for the selection. Packing comes next, since applying the layout needs positions that match.
    follower.recordFocusSelection();
    pack(follower, currentLayoutConfiguration(manager_.settings()), context.logger());
    manager_.revealActiveLane(follower, display);
    manager_.applyLayout(follower, display, DisplayInfo::all(context.displayModel()), false, false, std::nullopt);
    context.logger().log(LogLevel::info, "synced strips: " + shortUUID(sourceDisplay.uuid) + " \u2192 '" +
                                             active.raw + "' selected '" + lane->raw + "' on " +
                                             shortUUID(display.uuid) + " wid=" + std::to_string(*chosen));
    return true;
}

// Searches the canvases for the one that tiles this window. Any check that fails after that gives
// a default state, as does a window found nowhere.
StripCenteringMenuState StripSelectionSync::menuState(WindowNumber window) {
    if (manager_.tileHosting.tilingPaused) return {};
    ProcessContext& context = manager_.context();
    for (const auto& [key, canvas] : manager_.model.canvases) {
        const Canvas::WindowList tiled = canvas->tiledWindows();
        const auto found =
            std::find_if(tiled.begin(), tiled.end(), [&](const auto& w) { return w->windowID == window; });
        if (found == tiled.end()) continue;
        const auto display = displayInfoForUUID(context.displayModel(), key.displayUUID);
        // Returns instead of going on: the window's canvas is found, and a desktop that is not on
        // show offers no centring.
        if (!display || !showsCanvas(context, *canvas, *display)) return {};
        if (!manager_.lanesAvailable(*display) || !canvas->lanesEnabled) return {};
        const auto lane = canvas->laneOf.find(window);
        if (lane == canvas->laneOf.end()) return {};
        const Canvas::WindowList members = canvas->windowsInLane(lane->second);
        if (std::find(members.begin(), members.end(), *found) == members.end()) return {};

        StripCenteringMenuState state;
        // The override stays unset for a strip without a mode of its own; the global mode is
        // filled in beside it either way, so the menu can tell the two apart.
        if (const auto own = canvas->laneCentering.find(lane->second); own != canvas->laneCentering.end())
            state.centeringOverride = own->second;
        state.global = manager_.settings().centering();
        state.hasArrangeHold = canvas->laneHeld.count(lane->second) != 0;
        // Handed a weak reference, so the commit gets no ownership of the manager from this call.
        state.commit = StripCentering::centeringCommit(manager_.weak_from_this(), *found, window, key, lane->second);
        return state;
    }
    return {};
}

void StripSelectionSync::bridgeFocusedLaneCentering(std::optional<CenteringMode> mode) {
    if (manager_.tileHosting.tilingPaused) return;
    const auto target = manager_.commandTarget();
    if (!target) return;
    const auto lane = target->canvas->laneOf.find(target->window->windowID);
    if (lane == target->canvas->laneOf.end()) return;
    // An empty mode is passed on as it is and logged as "inherit"; the result only feeds the log
    // line.
    const bool changed = manager_.setStripCentering(mode, lane->second, target->window->windowID, target->canvas->key);
    manager_.context().logger().log(LogLevel::info, std::string("bridge Strip centering changed=") +
                                                        (changed ? "true" : "false") + " mode=" +
                                                        (mode ? std::string(toString(*mode)) : "inherit"));
}

}  // namespace kestrune
