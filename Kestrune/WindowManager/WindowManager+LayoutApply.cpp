#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/Lanes/StripCentering.hpp"
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/TileHosting/HostAllPass.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"

namespace kestrune {

namespace {

constexpr const char* splitNote = "Windows cannot fit \u2014 placed beside the column";

}  // namespace

void WindowManager::applyLayout(Canvas& canvas, const DisplayInfo& display, const std::vector<DisplayInfo>& displays,
                                bool tick, bool readBack, const std::optional<std::set<WindowNumber>>& only) {
    // A tab drag holding the desktop leaves it where the drag sees it.
    if (tileHosting.tabDrag && tileHosting.tabDrag->keys.count(canvas.key)) return;
    if (!recovery.applyingRecovery && recovery.recoveryReadiness.held().count(display.uuid)) return;
    Logger& logger = context_.logger();
    const bool trace = logger.recoveryTraceEnabled();
    if (trace) logger.log(LogLevel::info, "layout-probe begin kind=apply");
    MainThreadOperationLabels& labels = context_.operationLabels();
    // Made only when it is taken: a scroll tick applies every frame.
    const bool labelled =
        labels.taking() && labels.push("layout space=" + std::to_string(canvas.key.spaceID) + (tick ? " tick" : ""));
    const auto finish = [&] {
        tileHosting.ownershipFreshFor.reset();
        tileHosting.passOwnershipReads.hold();
        if (labelled) labels.pop();
        if (trace) logger.log(LogLevel::info, "layout-probe end kind=apply");
    };

    SkyLight& skyLight = context_.skyLight();
    const SpaceId spaceID = canvas.key.spaceID;
    if (spaceID != 0 && (skyLight.spaceType(spaceID) != SpaceType::user ||
                         skyLight.managedDisplayCurrentSpace(display.uuid) != spaceID)) {
        finish();
        return;
    }
    // Under a matching captured strip the full-screen upkeep waits until the
    // scene has declined the change: a step it serves asks the windows nothing.
    const bool sceneFirst = snapshotScroll().sceneMatches(canvas, display);
    // A scroll tick changes no window's Space, display or full-screen state,
    // so it decides on the answers of the desktop's last upkeep while nothing
    // that could change one has happened since; so do the realisation of a
    // navigation, which only moves focus and scroll, and a full pass in the
    // same main-queue turn as that upkeep.
    const bool mayReuse =
        tileHosting.ownershipHeldFor == canvas.key &&
        (tick || tileHosting.realisingNavigation || tileHosting.ownershipTurnMark != 0);
    const auto upkeep = [&] {
        HostAllPass(*this).upkeepOwnership(canvas, mayReuse);
        tileHosting.ownershipFreshFor = canvas.key;
    };
    if (!sceneFirst) upkeep();
    checkZoomMembership(canvas);

    const bool bracket = beginGlidePass(canvas, tick);
    const auto endPass = [&] {
        if (bracket) endGlidePass(canvas);
        finish();
    };
    std::optional<std::string> deferral;
    if (tileHosting.tilingPaused)
        deferral = "paused";
    else if (tileHosting.tileOverviewHeld)
        deferral = "overview-held";
    else if (desktopTransition().isRunning(display.uuid))
        deferral = "desktop-transition";
    else if (zoomShowsDesktop(canvas.key))
        // The open overview owns the desktop's containers; its exit lays the desktop out again.
        deferral = "zoom-overview";
    if (deferral) {
        if (sceneFirst) upkeep();
        glidePass.glidePassReasons.push_back(*deferral);
        endPass();
        return;
    }

    foldLanes(canvas, display);
    const auto raise = restoreAppHideView(canvas, display);
    const auto shared = model.canvases.find(canvas.key);
    if (shared != model.canvases.end() && shared->second.get() == &canvas &&
        snapshotScroll().begin(shared->second, display, tick)) {
        glidePass.glidePassReasons.push_back("snapshot-scene");
        requestMinimapPublish(canvas, display, tick, false);
        if (raise) raiseAndFocus(*raise);
        endPass();
        return;
    }
    if (sceneFirst) upkeep();
    adoptLayoutConfiguration(canvas, display, settings());

    PhaseTimeLedger& phases = context_.phaseTimes();
    ProcessInfo& info = context_.host().processInfo();
    if (!tick) {
        const double start = info.uptime();
        followMovedWindow(canvas, display);
        phases.recordPhaseTime("follow", start, info.uptime());
    }
    std::set<WindowNumber> stacked;
    for (const auto& [wid, stack] : canvas.stackOf) stacked.insert(wid);
    {
        const double start = info.uptime();
        hostAll(canvas, display, displays.empty() ? DisplayInfo::all(context_.displayModel()) : displays, {}, only,
                tick, readBack);
        phases.recordPhaseTime("tiles", start, info.uptime());
    }
    // Smart return insertions are dropped here once Smart Strips keep them.
    for (const auto& window : canvas.windows)
        if (stacked.count(window->windowID) && !canvas.stackOf.count(window->windowID) && WindowClass::tiled(*window)) {
            showSplitNote(splitNote, display);
            break;
        }
    refreshPortraitPeeks(canvas, display);
    if (skyLight.managedDisplayCurrentSpace(display.uuid) == spaceID) updateStackBackdrops(canvas, display);
    {
        const double start = info.uptime();
        requestMinimapPublish(canvas, display, tick, false);
        phases.recordPhaseTime("minimap", start, info.uptime());
    }

    const auto focused = canvas.focusedWindow();
    if (!tick) {
        if (!only) refreshMenuBarAppIcons(canvas, display);
        std::optional<Rect> avoid;
        if (focused) {
            const auto stack = canvas.stackOf.find(focused->windowID);
            const auto host = model.tileHosts.find(focused->windowID);
            if (stack != canvas.stackOf.end() && canvas.stackFrames.count(stack->second))
                avoid = canvas.stackFrames.at(stack->second).box.intersection(display.visibleFrame);
            else if (host != model.tileHosts.end() && host->second.admitted)
                avoid = host->second.presented;
            else
                avoid = focused->lastManagedRect;
        }
        // Read only for a minimap to tell.
        if (collaborators.minimap) {
            const auto avoidSetting = ConfigKeyPath::get(context_.configStore().config, "minimap.avoid-focused");
            if (avoidSetting && avoidSetting.value().value.boolValue() == false) avoid.reset();
            avoidFocusedWindow(display.visibleFrame, avoid, display.uuid);
        }
    }
    if (focused && focused->lastManagedRect) {
        if (collaborators.border) moveFocusRing(focused->windowID, *focused->lastManagedRect);
        if (!tick) rememberWindowState(canvas);
    } else if (!tick) {
        if (collaborators.border) updateFocusRing();
        rememberWindowState(canvas);
    }
    if (raise) raiseAndFocus(*raise);
    endPass();
}

void WindowManager::avoidFocusedWindow(const Rect& visibleFrame, std::optional<Rect> avoid,
                                       const std::string& displayUUID) {
    if (collaborators.minimap) collaborators.minimap->avoidFocusedWindow(avoid, displayUUID, visibleFrame);
}

}  // namespace kestrune
