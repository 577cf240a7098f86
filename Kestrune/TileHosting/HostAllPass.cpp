#include "Kestrune/TileHosting/HostAllPass.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/LayoutEngine/WindowPlacement.hpp"
#include "Kestrune/TileHosting/TileHostBackOff.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace kestrune {

namespace {

PlacementEnvironment hostAllEnvironment(WindowManager& manager) {
    ProcessContext& context = manager.context();
    ProcessInfo& info = context.host().processInfo();
    return PlacementEnvironment{currentLayoutConfiguration(manager.settings()), context.logger(),
                                [&info] { return info.newUUID(); },
                                context.benchSwitches().value(BenchSwitch::prehome)};
}

}  // namespace

bool HostAllPass::glidePermitted() {
    const JQX246MissionControlCurtain& physical = manager_.physicalMissionControlCurtain();
    const JQX246MissionControlCurtain& reactive = manager_.reactiveMissionControlCurtain();
    return navigationGlideMilliseconds(manager_.context().benchTuning(), manager_.settings()) > 0 &&
           !(physical.generation && physical.exitCoverOpaque) &&
           !manager_.missionControl.reactiveOverviewGeneration &&
           !(reactive.generation && reactive.exitCoverOpaque);
}

bool HostAllPass::upkeepOwnership(Canvas& canvas, bool mayReuse) {
    TileHostingState& state = manager_.tileHosting;
    PassOwnershipReads& reads = state.passOwnershipReads;
    if (mayReuse && reads.reopen()) {
        // A window whose own notification let its answers go is read again.
        const bool allKept = std::all_of(canvas.windows.begin(), canvas.windows.end(),
                                         [&](const auto& window) { return reads.find(window->windowID) != nullptr; });
        if (allKept) return false;
        state.keepingOwnershipReads = true;
        for (const auto& window : std::vector(canvas.windows))
            if (!reads.find(window->windowID)) manager_.updateNativeFullscreenOwnership(*window, false, false);
        state.keepingOwnershipReads = false;
        return true;
    }
    reads.clear();
    // Answers read afresh may differ from those a carried host was kept on.
    state.parkedCarry.drop();
    state.keepingOwnershipReads = true;
    for (const auto& window : std::vector(canvas.windows)) manager_.updateNativeFullscreenOwnership(*window, false, false);
    state.keepingOwnershipReads = false;
    state.ownershipHeldFor = canvas.key;
    // The turn ends when the main queue runs what was queued after it.
    const std::uint64_t mark = ++state.ownershipMarks;
    state.ownershipTurnMark = mark;
    manager_.context().host().mainQueue().async([weak = manager_.weak_from_this(), mark] {
        if (const auto self = weak.lock(); self && self->tileHosting.ownershipTurnMark == mark)
            self->tileHosting.ownershipTurnMark = 0;
    });
    return true;
}

std::optional<ParkedCarry::Pass> HostAllPass::carryPass(const Canvas& canvas, const DisplayInfo& display,
                                                        const std::set<WindowNumber>& plannedNative, bool continuous,
                                                        bool hostAllFlag) {
    // Only a tick carries a parked host, and only while nothing that is asked
    // once a pass, rather than of each host, could send one down the full path.
    TileHostingState& state = manager_.tileHosting;
    if (!continuous || !hostAllFlag || !plannedNative.empty() || !state.tileWindowCooldown.empty() ||
        !canvas.stackOf.empty())
        return std::nullopt;
    const JQX246MissionControlCurtain& curtain = manager_.physicalMissionControlCurtain();
    if (curtain.generation && curtain.exitCoverOpaque) return std::nullopt;
    const auto answers = manager_.emptyClipPassAnswers(display);
    if (!answers.pinnable || !answers.undragged) return std::nullopt;
    if (canvas.key.displayUUID != display.uuid) return std::nullopt;
    const auto& system = manager_.focus.lastObservedSystemFocus;
    return ParkedCarry::Pass{state.passStrip.focused(), manager_.flowAnchorID(),
                             system ? std::optional(system->windowID) : std::nullopt,
                             {canvas.key, display.frameFull, display.visibleFrame, display.mainAxis},
                             canvas.laneHeightDragOffset.has_value()};
}

void HostAllPass::hostAll(Canvas& canvas, const DisplayInfo& display, const std::vector<DisplayInfo>& allDisplays,
                          std::set<WindowNumber> held, const std::optional<std::set<WindowNumber>>& movable,
                          bool continuous, bool passThrough) {
    ProcessContext& context = manager_.context();
    ProcessInfo& info = context.host().processInfo();
    SkyLight& skyLight = context.skyLight();
    TileHostingState& state = manager_.tileHosting;
    std::vector<std::string>& reasons = manager_.glidePass.glidePassReasons;

    // A drag reflow's caller may have normalised the board just before it.
    const bool normalisedByCaller = continuous && manager_.drag.normalisedBoard == canvas.key;
    manager_.drag.normalisedBoard.reset();

    // Entry checks.
    if (!manager_.isSessionActive()) return;
    if (state.tileOverviewHeld) return;
    if (manager_.desktopTransition().isRunning(display.uuid)) return;
    if (canvas.key.spaceID != 0 && skyLight.spaceType(canvas.key.spaceID) != SpaceType::user) return;

    // Preparation. A pass that is not a tick checks every parked host again.
    if (!continuous) state.parkedCarry.drop();
    // The layout pass that runs this one has just read every window's ownership.
    const bool ownershipFresh = state.ownershipFreshFor == canvas.key;
    state.ownershipFreshFor.reset();
    // Else the pass reads it itself and holds the answers when it ends. A live
    // drag's reflow (continuous) moves no window between Spaces or displays,
    // nor into or out of full screen: like a scroll tick it decides on the
    // answers the desktop's last upkeep held while nothing has let them go.
    struct HeldReads {
        PassOwnershipReads* reads = nullptr;
        ~HeldReads() {
            if (reads) reads->hold();
        }
    } heldReads;
    // An answer read afresh may change the board that normalisation reads.
    bool readAfresh = false;
    if (!ownershipFresh) {
        readAfresh = upkeepOwnership(canvas, continuous && state.ownershipHeldFor == canvas.key);
        heldReads.reads = &state.passOwnershipReads;
    }
    // A tick keeps the display's idle driver when a new one would hold the
    // same hosts, so it asks once the pass has placed them, whichever way it ends.
    struct TickDriver {
        DesktopTransition* transition = nullptr;
        const DisplayInfo* display = nullptr;
        ~TickDriver() {
            if (transition) transition->prepareDriver(*display, true);
        }
    } tickDriver;
    if (continuous) {
        tickDriver.transition = &manager_.desktopTransition();
        tickDriver.display = &display;
    } else {
        manager_.desktopTransition().prepareDriver(display);
    }
    manager_.showArrivedContainers(display.uuid);
    if (manager_.tileSpaceSwitches().count(display.uuid)) return;
    // Windows recovery will put on another Desktop are not hosted here.
    const auto elsewhere = manager_.windowsRecoveryPlacesElsewhere(canvas);
    held.insert(elsewhere.begin(), elsewhere.end());

    // The held set. A tick asks for the strip's tiled windows only when
    // something it holds or cools down needs them.
    std::optional<Canvas::WindowList> tiledList;
    const auto tiled = [&]() -> const Canvas::WindowList& {
        if (!tiledList) tiledList = canvas.tiledWindows();
        return *tiledList;
    };
    if (movable)
        for (const auto& window : tiled())
            if (!movable->count(window->windowID)) held.insert(window->windowID);
    const bool buttonDown = (context.host().graphics().pressedMouseButtons() & 1U) != 0;
    if (buttonDown) {
        for (const auto& [window, host] : manager_.model.tileHosts)
            if (host.resizing) held.insert(window);
        if (const auto& title = manager_.drag.userTitleDrag; title && manager_.drag.dragSettleWork.count(canvas.key))
            for (const auto& window : canvas.windows)
                if (window->windowID == title->wid) held.insert(title->wid);
    }
    if (const auto& drag = manager_.chordDrag();
        drag && drag->kind == ChordDragController::Kind::move && drag->key == canvas.key) {
        held.insert(drag->wid);
        // With a drop target under the pointer the drag places the whole strip.
        if (drag->aim)
            for (const auto& window : tiled()) held.insert(window->windowID);
    }
    if (const auto& follow = manager_.groupFollow(); follow && follow->key == canvas.key)
        for (const auto& [sibling, frame] : follow->siblings) held.insert(sibling);

    // Hosted or native.
    const double now = info.uptime();
    const bool available = manager_.tileHostingAvailable();
    std::optional<double> cooldownUntil;
    if (const auto found = state.tileHostCooldown.find(canvas.key); found != state.tileHostCooldown.end())
        cooldownUntil = found->second.until;
    if (!TileHostRegistry::canvasHosted(available, cooldownUntil, now)) {
        if (available) {
            const auto logged = state.hostingCooldownLogTimes.find(canvas.key);
            if (logged == state.hostingCooldownLogTimes.end() || now - logged->second > cooldownLogSeconds) {
                state.hostingCooldownLogTimes[canvas.key] = now;
                char line[160];
                std::snprintf(line, sizeof line, "glide: skipped space=%llu reason=hosting-cooldown remaining=%.1fs",
                              static_cast<unsigned long long>(canvas.key.spaceID), *cooldownUntil - now);
                context.logger().log(LogLevel::info, line);
            }
            reasons.push_back("hosting-cooldown");
        } else {
            reasons.push_back("no-hosting");
        }
        nativePath(canvas, display, allDisplays, tiled(), std::move(held), continuous, passThrough);
        return;
    }
    const auto current = skyLight.managedDisplayCurrentSpace(display.uuid);
    if (!current) {
        reasons.push_back("desktop-unreadable");
        return;
    }
    if (canvas.key.spaceID == 0) {
        nativePath(canvas, display, allDisplays, tiled(), std::move(held), continuous, passThrough);
        return;
    }
    if (*current != canvas.key.spaceID) {
        reasons.push_back("not-current-desktop");
        return;
    }

    // Hosted path.
    const std::optional<double> cooldownAtStart = cooldownUntil;
    const bool hostAllFlag = context.benchSwitches().value(BenchSwitch::hostall).value_or(true);
    HostAllCounters& counters = context.hostAllCounters();
    if (hostAllFlag) counters = HostAllCounters{};
    state.tilePlacementHolds.clear();
    std::set<WindowNumber> plannedNative;
    for (const auto& window : state.tileWindowCooldown.empty() ? Canvas::WindowList{} : tiled())
        if (const auto found = state.tileWindowCooldown.find(window->windowID);
            found != state.tileWindowCooldown.end() && found->second.until > now)
            plannedNative.insert(window->windowID);
    const std::set<WindowNumber> widened = canvas.lanesEnabled && !canvas.stackOf.empty()
                                               ? StackLayout::wholeColumns(plannedNative, canvas.stackOf)
                                               : plannedNative;
    const bool glideAllowed = glidePermitted();
    const bool deferring = manager_.requestHostAllHold(hostAllFlag, plannedNative, glideAllowed);

    PlacementRequest request;
    request.hosted = held;
    request.allowSlide = continuous;
    request.verifyBeforeWrite = passThrough;
    request.hostAll = hostAllFlag;
    request.unpresented = plannedNative;
    const auto presentHome = [&](ManagedWindow& window, const Rect& logical, const Rect& home) {
        const double start = info.uptime();
        const bool placed = manager_.placeTile(window, logical, home, canvas, widened, display, allDisplays,
                                               hostAllFlag, continuous, glideAllowed);
        context.phaseTimes().recordPhaseTime("host", start, info.uptime());
        return placed;
    };
    const auto carry = [&](std::span<const PlacementRequest::Pair> pairs, std::vector<char>& taken) {
        manager_.carryParkedTiles(pairs, taken, held, display, continuous, glideAllowed);
    };
    // The request outlives neither; holding one reference each, its functions
    // keep them in place rather than on the heap.
    request.presentHome = [&presentHome](ManagedWindow& window, const Rect& logical, const Rect& home) {
        return presentHome(window, logical, home);
    };
    request.beforePark = [this](ManagedWindow& window) { return unhostTile(window); };
    request.shouldPlace = [this](ManagedWindow& window) {
        return !manager_.updateNativeFullscreenOwnership(window, false, false);
    };
    request.carry = [&carry](std::span<const PlacementRequest::Pair> pairs, std::vector<char>& taken) {
        carry(pairs, taken);
    };
    request.mayRerun = true;
    request.boardNormalised = normalisedByCaller && !readAfresh;
    {
        // The placements ask each application whether it is hidden once.
        const PassAppReadingsScope apps(state.passApps);
        const PassStripFactsScope strip(state.passStrip, canvas);
        const ParkedCarryScope carry(state.parkedCarry,
                                     carryPass(canvas, display, plannedNative, continuous, hostAllFlag),
                                     context.spaceMover(), state.tileHostPathCounts);
        // The strip's facts hold its tiled windows for the placement.
        request.tiled = &state.passStrip.tiledInOrder();
        placeWindows(context.frameWriteServices(), hostAllEnvironment(manager_), canvas, display, allDisplays, request);
    }

    if (context.screenUpdateHold().moveMark()) settleCanvasGlides(canvas);
    manager_.closeScreenUpdateHold();
    context.hostGlide().glide(context.spaceMover());
    // The pass found its canvas current on its display.
    finishHostPass(canvas, deferring, allDisplays, canvas.key.displayUUID == display.uuid ? &canvas : nullptr);

    if (!continuous) {
        {
            const PassStripFactsScope strip(state.passStrip, canvas);
            for (const auto& [window, host] : manager_.model.tileHosts.all())
                if (host.key == canvas.key) manager_.pinEmptyClipTransform(host, canvas, display, *current);
        }
        std::vector<WindowNumber> copies;
        for (const auto& [window, host] : manager_.model.tileHosts.all())
            if (host.key == canvas.key && (host.desktopCopy || host.desktopCopyPending)) copies.push_back(window);
        for (WindowNumber window : copies) {
            auto host = manager_.model.tileHosts.host(window);
            if (!host || !manager_.desktopCopyIneligibility(*host, std::nullopt)) continue;
            manager_.revokeHostDesktopCopy(*host, "eligibility");
        }
        // This strip's focused window only: the other displays' strips did not change.
        manager_.grantFocusedDesktopCopy(canvas);
    }
    if (!state.tileSizeChecks.empty()) {
        std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
        context.host().mainQueue().async([weak] {
            if (const auto strong = weak.lock()) strong->verifyTileSize();
        });
    }
    if (hostAllFlag) {
        if (counters.fullPath > 0 || counters.released > 0)
            context.logger().log(
                LogLevel::info, "HOSTALL windows=" + std::to_string(tiled().size()) +
                                    " transformOnly=" + std::to_string(counters.transformOnly) +
                                    " fullPath=" + std::to_string(counters.fullPath) +
                                    " fresh=" + std::to_string(counters.fresh) +
                                    " released=" + std::to_string(counters.released) +
                                    " sized=" + std::to_string(counters.sized) +
                                    " origined=" + std::to_string(counters.origined));
        manager_.scheduleHomeRepair(canvas.key);
    }
    // An expired pause ends with this pass; one set during it stays.
    if (cooldownAtStart)
        if (const auto found = state.tileHostCooldown.find(canvas.key);
            found != state.tileHostCooldown.end() && found->second.until == *cooldownAtStart)
            state.tileHostCooldown.erase(found);
    // Only a window still cooling down or waiting to wake has anything to let go.
    const bool coolingDown = !state.tileWindowCooldown.empty() || !state.tileBackoffWake.empty();
    for (const auto& window : coolingDown ? canvas.tiledWindows() : Canvas::WindowList{}) {
        const auto host = manager_.model.tileHosts.find(window->windowID);
        if (host == manager_.model.tileHosts.end() || !host->second.admitted) continue;
        state.tileWindowCooldown.erase(window->windowID);
        if (const auto wake = state.tileBackoffWake.find(window->windowID); wake != state.tileBackoffWake.end()) {
            wake->second.cancel();
            state.tileBackoffWake.erase(wake);
        }
    }
    if (NavTrace& trace = context.navTrace(); trace.enabled()) {
        int hosts = 0;
        for (const auto& [window, host] : manager_.model.tileHosts.all()) hosts += host.key == canvas.key ? 1 : 0;
        trace.commit(hosts);
    }
}

void HostAllPass::nativePath(Canvas& canvas, const DisplayInfo& display, const std::vector<DisplayInfo>& allDisplays,
                             const std::vector<std::shared_ptr<ManagedWindow>>& tiled, std::set<WindowNumber> held,
                             bool continuous, bool passThrough) {
    ProcessContext& context = manager_.context();
    std::set<WindowNumber> retained;
    for (const auto& window : tiled)
        if (const auto host = manager_.model.tileHosts.find(window->windowID);
            host != manager_.model.tileHosts.end() && host->second.retainedForSpaceSwitch)
            retained.insert(window->windowID);
    manager_.requestScreenUpdateHold(true);
    // A host released here takes its window's pointer zones with it; no tile
    // placed on this path publishes them again.
    bool zonedRelease = false;
    const TileHostBackOff backOff(manager_);
    for (const auto& window : tiled) {
        if (retained.count(window->windowID)) continue;
        const bool zoned = backOff.hasPointerZone(window->windowID);
        // A window with no host has none to let go: the release would say so.
        const bool hosted = manager_.model.tileHosts.find(window->windowID) != manager_.model.tileHosts.end();
        if (hosted && !manager_.releaseTileHost(*window, std::nullopt, true))
            held.insert(window->windowID);
        else
            zonedRelease = zonedRelease || zoned;
    }

    PlacementRequest request;
    request.hosted = std::move(held);
    request.allowSlide = continuous;
    request.verifyBeforeWrite = passThrough;
    request.hostAll = false;
    if (!retained.empty())
        request.presentHome = [retained](ManagedWindow& window, const Rect&, const Rect&) {
            return retained.count(window.windowID) != 0;
        };
    request.shouldPlace = [this](ManagedWindow& window) {
        return !manager_.updateNativeFullscreenOwnership(window, false, false);
    };
    request.mayRerun = true;
    placeWindows(context.frameWriteServices(), hostAllEnvironment(manager_), canvas, display, allDisplays, request);
    manager_.closeScreenUpdateHold();
    if (zonedRelease) manager_.publishEdgeZones();
}

}  // namespace kestrune
