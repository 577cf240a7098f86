/*
 * Refreshes the desktops that the displays show now, from model upkeep to layout. After the shared
 * housekeeping it pairs each display with its canvas, scans applications once for all of them,
 * then reconciles, sizes, packs and scrolls each canvas in turn. A record taken before each
 * reconcile tells the loop what changed, which decides between recentring and keeping the scroll,
 * and between a full layout and a minimap publish. Focus, pending creates and delayed follow-up
 * work come last, once all strips are up to date.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

namespace {

// State of a canvas just before its reconcile, compared with the canvas afterwards. A focused
// value of 0 means nothing was tiled, so tests that use it also look at tiled.
struct Before {
    std::size_t windows = 0;
    std::size_t tiled = 0;
    WindowNumber focused = 0;
    /// The tiled windows, sorted.
    std::vector<WindowNumber> tiledIDs;
};

Before recordBefore(const Canvas& canvas) {
    const auto tiled = canvas.tiledWindows();
    Before before{canvas.windows.size(), tiled.size(), 0, {}};
    before.tiledIDs.reserve(tiled.size());
    for (const auto& window : tiled) before.tiledIDs.push_back(window->windowID);
    // The refresh looks these up with a binary search, which needs them sorted.
    std::sort(before.tiledIDs.begin(), before.tiledIDs.end());
    // Clamping needs a lower bound no greater than the upper one, so an empty strip is left out;
    // its upper bound would be -1. With three tiled windows, a focusedIndex of 5 reads the window
    // at 2.
    if (!tiled.empty()) {
        const auto index = std::clamp<std::int64_t>(canvas.focusedIndex, 0, static_cast<std::int64_t>(tiled.size()) - 1);
        before.focused = tiled[static_cast<std::size_t>(index)]->windowID;
    }
    return before;
}

// The main axis's outer gap of the configuration.
double outerGapAlong(const StripLayout::Configuration& configuration, Axis axis) {
    return axis.isHorizontal() ? configuration.outerGapHorizontal : configuration.outerGapVertical;
}

}  // namespace

// Widths of the tiled windows by number, for comparing before and after a solo change. The lane
// narrows the result only when lanes are on and more than one is occupied; otherwise it is ignored
// and the whole canvas counts.
std::map<WindowNumber, double> WindowManager::effectiveWidths(const Canvas& canvas, const LaneID& lane) const {
    std::map<WindowNumber, double> widths;
    const bool byLane = canvas.lanesEnabled && canvas.occupiedLanes().size() > 1;
    for (const auto& window : byLane ? canvas.windowsInLane(lane) : canvas.windows)
        if (window->isTiled()) widths[window->windowID] = window->clampedRequestedWidth();
    return widths;
}

// An empty scope means all displays; otherwise it holds the display UUIDs to lay out. The
// housekeeping at the top ignores the scope, and a held tile overview stops the refresh right
// after the scratchpad sync.
void WindowManager::refresh(bool tilesNew, bool syncsFocus, DisplayScope scope) {
    noteStep(std::string("refresh tilesNew=") + (tilesNew ? "true" : "false") +
             " syncsFocus=" + (syncsFocus ? "true" : "false") + " scope=" + (scope ? std::to_string(scope->size()) : "all"));
    const OperationLabelScope label(context_.operationLabels(), "refresh");

    if (!isSessionActive()) return;
    freezeRecoveryCheckpoint(false, "observation-changed");
    verifyLayoutRecovery();
    reconcileNativeFullscreenWindows();
    if (!refreshing.pendingCloses.empty()) reconcileCurrentDesktop();
    snoozes().check(false);
    syncScratchpad();
    if (tileHosting.tileOverviewHeld) return;
    pruneTileHosts();
    rehomeMovedWindows();

    const std::vector<DisplayInfo> displays = DisplayInfo::all(context_.displayModel());
    std::set<std::string> uuids;
    for (const DisplayInfo& display : displays) uuids.insert(display.uuid);
    // Canvases without a known space are left out of this test, so one of them can't cause a rekey
    // by itself.
    if (std::any_of(model.canvases.begin(), model.canvases.end(), [&](const auto& entry) {
            return entry.first.spaceID != 0 && !uuids.count(entry.first.displayUUID);
        }))
        rekeyCanvases();

    SkyLight& skyLight = context_.skyLight();
    std::vector<CanvasOnDisplay> pairs;
    for (const DisplayInfo& display : displays) {
        // An unreadable current space becomes 0 and still gets a canvas, so its display is managed
        // without a desktop identity. For a known space, an unreadable raw type or one other than
        // 0 skips the display.
        SpaceId space = skyLight.managedDisplayCurrentSpace(display.uuid).value_or(0);
        if (space != 0) {
            const auto type = skyLight.rawSpaceType(space);
            if (!type || *type != 0) continue;
        }
        // The lookup inserts an empty pointer for a new key, so it has to be filled before use.
        auto& canvas = model.canvases[SpaceKey{display.uuid, space}];
        if (!canvas) canvas = std::make_shared<Canvas>(SpaceKey{display.uuid, space});
        pairs.emplace_back(canvas, display);
    }
    // Filtering happens after the canvases were made, so displays outside the scope still have one
    // in the model.
    if (scope)
        std::erase_if(pairs, [&](const CanvasOnDisplay& pair) { return !scope->count(pair.second.uuid); });

    const double now = context_.host().processInfo().uptime();
    // The scheduled path has already cleared its work item when it gets here and passes the fact
    // through runningNavHeal. The second test covers a refresh called directly while the heal item
    // is still queued.
    const bool navHeal = refreshing.runningNavHeal ||
                         (refreshing.refreshWork && focus.navHealRefresh && *refreshing.refreshWork == *focus.navHealRefresh);
    // A heal refresh accepts a settle from the last second: at 50.0, one at 49.2 counts and one at
    // 48.7 doesn't. The -1 is never used, since the test below asks for navHeal first.
    const double cutoff = navHeal ? now - 1.0 : -1;

    const AXClient::CandidateScan candidates = context_.axClient().candidateApplications();
    std::optional<std::set<SpaceId>> spaceIDs = std::set<SpaceId>{};
    bool hasSpace = false;
    for (const auto& [canvas, display] : pairs) {
        spaceIDs->insert(canvas->key.spaceID);
        hasSpace = hasSpace || canvas->key.spaceID != 0;
    }
    // A single canvas with an unknown space drops the whole restriction, because a set holding 0
    // couldn't name the desktop its windows are on.
    if (spaceIDs->count(0)) spaceIDs.reset();
    const ApplicationScan scan = enumerateApplications(candidates, hasSpace, spaceIDs);
    // A full refresh gathers the deferred windows afresh through its reconciles. A scoped one
    // reconciles only some displays, so clearing here would lose the others' entries.
    if (!scope) refreshing.deferredAdmissionIDs.clear();

    const StripLayout::Configuration current = currentLayoutConfiguration(settings());
    bool anyApplied = false;
    std::set<WindowNumber> gained;
    for (const auto& [canvasPtr, display] : pairs) {
        Canvas& canvas = *canvasPtr;
        const Before before = recordBefore(canvas);
        reconcileLabelled(canvasPtr, display, &displays, &candidates, &scan, std::nullopt);
        for (const auto& window : canvas.tiledWindows())
            if (!std::binary_search(before.tiledIDs.begin(), before.tiledIDs.end(), window->windowID))
                gained.insert(window->windowID);
        // A desktop held by a tab drag is reconciled but not laid out.
        if (tileHosting.tabDrag && tileHosting.tabDrag->keys.count(canvas.key)) continue;
        retileOnAxisFlip(canvas, display);

        const double mainExtent = display.mainAxis.mainExtent(display.visibleFrame);
        // Both outer gaps come off the extent, with a floor of 1. An extent of 1440 with gaps of
        // 12 leaves 1416, so a window asking for 1600 is cut to 1416, and a larger saved width
        // with it.
        const double available = std::max(mainExtent - 2 * outerGapAlong(current, display.mainAxis), 1.0);
        for (const auto& window : canvas.windows) {
            if (!window->isTiled()) continue;
            window->requestedWidth = std::min(window->clampedRequestedWidth(), available);
            if (window->savedWidth) window->savedWidth = std::min(*window->savedWidth, available);
        }

        const LaneID lane = canvas.activeLane();
        // Read after the cut above, so a difference found below comes from the solo width alone.
        const auto widthsBefore = effectiveWidths(canvas, lane);
        const bool solo = applySoloWidth(canvas, display, false);
        const bool widthsChanged = solo && effectiveWidths(canvas, lane) != widthsBefore;
        pack(canvas, current, context_.logger());

        const auto focused = canvas.focusedWindow();
        // True only if the formerly focused window left the canvas. Focus that moved to another
        // window while the old one stayed doesn't count.
        const bool focusedGone = before.tiled > 0 && focused && !canvas.containsWindow(before.focused);
        const bool recentre = focusedGone || (before.windows == 0 && (tilesNew || widthsChanged)) ||
                              (before.windows > 0 && widthsChanged);
        if (recentre) {
            const auto lanes = activeLaneDisplay(canvas, display, current);
            canvas.setScrollOffset(
                StripLayout::focusOffset(lanes.strip, lanes.display, laneConfiguration(canvas, lane, current)));
        } else {
            // Packing may have shortened the strip, so even a kept offset is brought back within
            // the bounds.
            const auto bounds = scrollBounds(canvas, display, std::nullopt, current);
            canvas.setScrollOffset(std::min(std::max(canvas.scrollOffset(), bounds.min), bounds.max));
        }

        SnapshotScrollController& snapshot = snapshotScroll();
        const auto settled = snapshot.lastSettled.find(canvas.key);
        const bool sameFocus = focused ? (before.tiled > 0 && focused->windowID == before.focused) : before.tiled == 0;
        // A heal refresh may skip the layout only if the canvas settled recently and neither solo,
        // overview, space switch nor focus gives it a reason to place windows again. One failed
        // condition leads to a full layout.
        const bool onlyPublish = navHeal && settled != snapshot.lastSettled.end() && settled->second >= cutoff &&
                                 before.windows > 0 && !solo && !tileHosting.tileOverviewHeld &&
                                 !tileSpaceSwitches_.count(display.uuid) && sameFocus;
        if (onlyPublish) {
            requestMinimapPublish(canvas, display, false, false);
        } else {
            applyLayout(canvas, display, displays, false, true, std::nullopt);
            anyApplied = true;
        }
        snapshot.scheduleWarm(canvasPtr, display);
    }

    buildMinimapState(displays);
    // The minimap's slots of gone displays are pruned once it keeps slots.
    if (!pairs.empty()) {
        std::set<SpaceKey> keys;
        for (const auto& pair : pairs) keys.insert(pair.first->key);
        checkLayoutInvariants(keys, displays);
    }

    std::string counts = "[";
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i) counts += ", ";
        counts += std::to_string(pairs[i].first->tiledWindows().size());
    }
    counts += "]";
    context_.logger().log(LogLevel::info,
                          "refresh: " + counts + " managed per display | " + SpacesService::displaySummary(context_));

    const ArrivalOutcome arrival = handleDesktopArrival();
    // A window the keyboard is on that joins a strip here (shown again, moved
    // over from a removed Desktop, opened while no focus report could find it)
    // had its focus report before it was tiled: follow it now.
    const auto keyboardWindowGained = [&] {
        // Called only when syncsFocus is false, as the test below stops at the first true operand.
        // The cheap emptiness check comes before the keyboard window is looked up.
        if (gained.empty()) return false;
        const auto keyboard = keyboardWindow();
        return keyboard && gained.count(keyboard->second) && keyboardWindowLeftUnfocused(keyboard->second);
    };
    if (arrival == ArrivalOutcome::idle && (syncsFocus || keyboardWindowGained())) handleFocusChanged(true);
    processPendingCreates();
    // Only a heal refresh that laid out no canvas goes without the content refresh.
    if (!(navHeal && !anyApplied)) scheduleContentRefresh(0.45);
    schedulePrewarm(0.5);
    ensureOrphanCleanupScheduled();
    publishMenuBarState();
    if (const auto& limelight = collaborators.limelight) {
        limelight->pruneAnchors();
        limelight->resumeAfterQuiet();
    }
}

}  // namespace kestrune
