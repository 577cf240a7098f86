/*
 * Assembles the MinimapState of one display, which publishMinimap stores and passes on to the
 * minimap. buildMinimapModel first measures the content and settles the focused window, then
 * refreshes the previous items or reads everything anew, and finally adds icons, full-screen
 * destinations, lanes and jump labels. Positions, widths and item focus come from the canvas on
 * each build, so reuse never shows old strip geometry. The strip items must be ready before the
 * lanes are built from them.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"

#include <algorithm>

// One display's minimap model: the strip's extent and viewport, its items,
// the focus, the orientation and the chips, desktops and display targets.
// A tick or navigation publication of the same canvas takes texts, icons and
// the header lists from the previous model instead of asking again.

namespace kestrune {

namespace {

// The far edge of a window along the strip: canvasX 300 with a width of 500 ends at 800.
double minimapWindowEnd(const ManagedWindow& window) { return window.canvasX + window.clampedRequestedWidth(); }

// Geometry, focus and the float flag are always current; stack and group
// fields wait for the decoration.
MinimapItem minimapItemFrame(const ManagedWindow& window, std::optional<WindowNumber> focusedID) {
    MinimapItem item;
    item.id = window.windowID;
    item.canvasX = window.canvasX;
    item.width = window.clampedRequestedWidth();
    // An empty focusedID equals no window number, so no item is marked as focused then.
    item.isFocused = focusedID == window.windowID;
    item.isFloating = window.isFloating();
    item.stackInView = true;
    return item;
}

}  // namespace

MinimapItem WindowManager::minimapItem(ManagedWindow& window, std::optional<WindowNumber> focusedID) {
    MinimapItem item = minimapItemFrame(window, focusedID);
    const double now = context_.host().processInfo().uptime();
    // A title read less than minimapTitleAge ago is taken from the window; an older one is read
    // again through the accessibility client, which means asking the application.
    item.title = now - window.titleReadAt < minimapTitleAge ? window.lastKnownTitle
                                                            : window.refreshTitle(context_.axClient(), now);
    item.appName = minimapAppName(window.app, "Window");
    item.bundleID = window.app.bundleIdentifier;
    item.icon = context_.host().workspace().icon(window.pid);
    return item;
}

// Takes frame and focus from the window and the slower fields from the previous item. A window the
// previous model did not hold, such as a new one, is read in full by minimapItem.
MinimapItem WindowManager::reusedMinimapItem(ManagedWindow& window, const std::map<WindowNumber, MinimapItem>& previous,
                                             std::optional<WindowNumber> focusedID) {
    const auto found = previous.find(window.windowID);
    if (found == previous.end()) return minimapItem(window, focusedID);
    MinimapItem item = minimapItemFrame(window, focusedID);
    item.title = found->second.title;
    item.appName = found->second.appName;
    // An empty bundle ID or icon is not carried on but asked for again, so an icon that was not
    // available earlier can still appear on a later tick.
    item.bundleID = found->second.bundleID ? found->second.bundleID : window.app.bundleIdentifier;
    item.icon = found->second.icon ? found->second.icon : context_.host().workspace().icon(window.pid);
    return item;
}

std::map<WindowNumber, MinimapItem> WindowManager::minimapItemsByID(const std::vector<MinimapItem>& items) {
    std::map<WindowNumber, MinimapItem> byID;
    for (const MinimapItem& item : items) byID.try_emplace(item.id, item);
    return byID;
}

// Returns null when the stored model belongs to another space than the canvas. The pointer leads
// into the stored pair, so it must not be used after publishMinimap has replaced that entry.
const MinimapState* WindowManager::previousMinimapState(const std::pair<SpaceKey, MinimapState>& stored,
                                                       const Canvas& canvas) {
    return stored.first == canvas.key ? &stored.second : nullptr;
}

MinimapState WindowManager::buildMinimapModel(Canvas& canvas, const DisplayInfo& display, bool tick, bool navigation) {
    const Axis axis = display.mainAxis;
    const StripLayout::Configuration current = currentLayoutConfiguration(settings());
    const double mainLength = axis.mainExtent(display.visibleFrame);
    const double viewport = StripLayout::usableMain(stripDisplay(display), current);

    const bool lanes = lanesLaidOut(canvas);
    const Canvas::WindowList strip = lanes ? canvas.windowsInLane(canvas.activeLane()) : canvas.tiledWindows();
    // The last window is taken to reach furthest, which relies on the list being in strip order.
    // An empty strip counts as one main length.
    const double stripEnd = strip.empty() ? mainLength : minimapWindowEnd(*strip.back());
    const StripLayout::Bounds bounds = scrollBounds(canvas, display, std::nullopt, current);
    // Origin and extent span both the windows and all the viewport can scroll to. With bounds from
    // -200 to 600, a viewport of 1000 and a strip ending at 1500, the origin is -200, the extent
    // max(1500, 1600) = 1600, and contentExtent 1600 + 200 = 1800 unless mainLength is larger.
    double origin = std::min(bounds.min, 0.0);
    double extent = std::max(stripEnd, bounds.max + viewport);
    // Each lane has its own scroll offset, so the range is widened until it holds the windows and
    // the viewport of every occupied lane, not just the active one.
    if (lanes) {
        for (const LaneID& lane : canvas.occupiedLanes()) {
            const auto scroll = canvas.laneScroll.find(lane);
            const double offset = scroll == canvas.laneScroll.end() ? 0 : scroll->second;
            const Canvas::WindowList members = canvas.windowsInLane(lane);
            const double end = members.empty() ? 0 : minimapWindowEnd(*members.back());
            extent = std::max({extent, end, offset + viewport});
            origin = std::min(origin, offset);
        }
    }

    std::optional<WindowNumber> focusedID;
    const std::optional<WindowNumber> anchor = flowAnchorID();
    const bool anchorHere = anchor && canvas.containsWindow(*anchor);
    // The flow anchor wins if this canvas holds it; otherwise the canvas shows its own focused
    // window, even while the anchor is on another display.
    if (anchorHere) focusedID = anchor;
    else if (const auto focused = canvas.focusedWindow()) focusedID = focused->windowID;

    const MinimapState* previous = nullptr;
    // Only a tick or a navigation may reuse the stored model. A full publication leaves previous
    // null and so reads everything again.
    if (tick || navigation) {
        const auto stored = minimapPublication.lastMinimapState.find(display.uuid);
        if (stored != minimapPublication.lastMinimapState.end()) previous = previousMinimapState(stored->second, canvas);
    }

    MinimapState state;
    state.items.reserve(strip.size());
    if (previous) {
        const auto byID = minimapItemsByID(previous->items);
        for (const auto& window : strip) state.items.push_back(reusedMinimapItem(*window, byID, focusedID));
        state.floats = previous->floats;
        // A navigation moves the focus, so the copied chips get new flags. Utility chips keep
        // theirs, and on a tick all chips do.
        if (navigation)
            for (MinimapFloat& chip : state.floats)
                if (!chip.isUtility) chip.isFocused = focusedID == chip.id;
        state.minimized = previous->minimized;
        state.hiddenApps = previous->hiddenApps;
        state.desktops = previous->desktops;
        state.displayTargets = previous->displayTargets;
    } else {
        for (const auto& window : strip) state.items.push_back(minimapItem(*window, focusedID));
        MinimapChips chips = minimapChips(canvas, display, focusedID);
        state.floats = std::move(chips.floats);
        state.minimized = std::move(chips.minimized);
        state.hiddenApps = std::move(chips.hiddenApps);
        // Counted from the canvas and not from the strip, which holds only the active lane's
        // windows when lanes are laid out. The utility windows are added from the chips.
        const auto windowCount = static_cast<std::int64_t>(canvas.tiledWindows().size() +
                                                           canvas.floatingWindows().size()) +
                                 chips.utilityCount;
        state.desktops = minimapDesktops(display, windowCount);
        state.displayTargets = minimapDisplayTargets(sortedDisplays(), display);
    }
    state.items = decorateMinimapItems(std::move(state.items), canvas, display);

    state.spaceKey = canvas.key;
    state.focusedID = focusedID;
    state.count = static_cast<std::int64_t>(strip.size());
    state.contentOrigin = origin;
    state.contentExtent = std::max(mainLength, extent - origin);
    state.viewportWidth = viewport;
    state.scrollOffset = canvas.scrollOffset();
    // Vertical needs both a vertical main axis and the setting, which counts as on when it is not
    // set.
    state.axis = axis.isHorizontal() || !settings().boolSetting("minimap.vertical-for-portrait", true)
                     ? Axis::horizontal
                     : Axis::vertical;
    // With no anchor at all, every display counts as active; with one, only the display whose
    // canvas holds it.
    state.isActiveDisplay = !anchor || anchorHere;

    minimapAppIcons(state, canvas, display, tick);
    state.fullscreen = SpacesService::nativeFullscreenDestinations(context_, display).destinations;
    if (lanesAvailable(display) && canvas.lanesEnabled) {
        state.lanesEnabled = true;
        state.lanes = minimapLanes(canvas, display, state.items, focusedID, previous);
    }
    state.jumpLabels = previous ? previous->jumpLabels : quickJump().labelMap(canvas.key, false);
    return state;
}

}  // namespace kestrune
