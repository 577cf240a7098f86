/*
 * Lays out one background canvas and carries the result out with space transforms, so the native
 * frames stay where they are. `arrange` settles the order, focus and scroll offset, then runs the
 * shared placement code with a hook that hands each planned frame to `place`. `place` either
 * translates the host a window already has or builds a new one, and answers with a reason when it
 * can't. Those reasons drive a retry: failed windows leave the canvas and the rest are packed
 * again. Hosts live in the manager's model, so a later attempt finds those an earlier one
 * admitted.
 */
#include "Kestrune/TileHosting/Prewarm.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/LayoutEngine/WindowPlacement.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/TileHosting/OverviewFrames.hpp"
#include "Kestrune/TileHosting/TileHostCreation.hpp"
#include "KestruneRules/Strip/StripReorder.hpp"

#include <cmath>
#include <memory>

// A background Desktop's canvas laid out as if it were shown, each tiled
// window put into a hidden, admitted host at the position the layout gives
// it. No window is moved or resized through Accessibility.

namespace kestrune {

namespace {

// Attempts per arrangement. A new one starts only after a failure, since the loop returns as soon
// as every placement succeeded.
constexpr int prewarmAttempts = 3;
constexpr double prewarmPresentedTolerance = 1;
constexpr double prewarmOversizeTolerance = 0.5;
constexpr double prewarmFailureRetrySeconds = 60;

}  // namespace

// `natives` must hold the native frame of each window that has no admitted host yet, because
// `place` fails without it. `focusedID` may name a window that is no longer tiled here; the focus
// index is then merely clamped.
void Prewarm::arrange(WindowManager& manager, Canvas& canvas, const DisplayInfo& display, const Natives& natives,
                      std::optional<WindowNumber> focusedID) {
    (void)order(manager, canvas);
    // Looked up after `order` has run, since that call may itself store a pending arrangement for
    // this key.
    if (const auto pending = manager.refreshing.pendingArrangement.find(canvas.key);
        pending != manager.refreshing.pendingArrangement.end()) {
        canvas.windows = StripReorder::applyOrder(
            canvas.windows, [](const Canvas::WindowRef& window) { return window->windowID; },
            [](const Canvas::WindowRef& window) { return window->isTiled(); }, pending->second);
    }
    const auto tiled = canvas.tiledWindows();
    std::optional<std::int64_t> focusAt;
    if (focusedID)
        for (std::size_t i = 0; i < tiled.size(); ++i)
            if (tiled[i]->windowID == *focusedID) focusAt = static_cast<std::int64_t>(i);
    // Without a match the old index is clamped to the tiled windows: index 4 with three tiled
    // windows becomes 2, and with none it becomes 0.
    if (focusAt)
        canvas.focusedIndex = *focusAt;
    else
        canvas.focusedIndex = std::min<std::int64_t>(
            canvas.focusedIndex, std::max<std::int64_t>(0, static_cast<std::int64_t>(tiled.size()) - 1));
    canvas.recordFocusSelection();

    ProcessContext& context = manager.context();
    ProcessInfo& info = context.host().processInfo();
    // The hook and the arrangement share the failures of an attempt.
    const auto failures = std::make_shared<std::map<WindowNumber, std::string>>();
    const std::vector<DisplayInfo> allDisplays = DisplayInfo::all(context.displayModel());
    // With windows A, B and C where B fails, the first attempt hosts A and C and drops B. The
    // second packs A and C without the gap, finds their admitted hosts and only translates them.
    for (int attempt = 0; attempt < prewarmAttempts; ++attempt) {
        failures->clear();
        const StripLayout::Configuration current = currentLayoutConfiguration(manager.settings());
        pack(canvas, current, context.logger());
        if (canvas.focusedWindow()) {
            // Depends on `pack` having run for this attempt: the lane's strip is measured from the
            // packed canvas, and the offset brings the focused window to where a shown Desktop
            // would have it.
            const auto lane = activeLaneDisplay(canvas, display, current);
            canvas.setScrollOffset(StripLayout::focusOffset(
                lane.strip, lane.display, laneConfiguration(canvas, canvas.activeLane(), current)));
        }
        PlacementRequest request;
        request.hostAll = true;
        request.shouldPlace = [&manager](ManagedWindow& window) {
            return !manager.updateNativeFullscreenOwnership(window, false, false);
        };
        // Returns true even when `place` failed, so the placement code treats the window as
        // handled; the failure is kept in the shared map and dealt with after the placement.
        request.presentHome = [&manager, failures, &canvas, display, &natives](ManagedWindow& window,
                                                                               const Rect& logical, const Rect&) {
            if (auto reason = place(manager, window, logical, canvas, display, natives))
                (*failures)[window.windowID] = std::move(*reason);
            return true;
        };
        // Nothing is parked through Accessibility while prewarming: with every
        // placement handled above, no frame is written.
        request.beforePark = [](ManagedWindow&) { return false; };
        const PlacementEnvironment environment{current, context.logger(), [&info] { return info.newUUID(); },
                                               std::nullopt};
        placeWindows(context.frameWriteServices(), environment, canvas, display, allDisplays, request);
        canvas.lastAxis = display.mainAxis;
        if (failures->empty()) return;

        const double now = info.uptime();
        SkyLight& skyLight = context.skyLight();
        // Walks a copy of the list, because `forgetManagedWindow` is given the canvas while the
        // loop is still running.
        for (const auto& window : Canvas::WindowList(canvas.windows)) {
            const auto failure = failures->find(window->windowID);
            if (failure == failures->end()) continue;
            const WindowNumber wid = window->windowID;
            context.logger().log(LogLevel::warn, "tileHost: prewarm failed wid=" + std::to_string(wid) +
                                                     " space=" + std::to_string(canvas.key.spaceID) +
                                                     " reason=" + failure->second);
            if (skyLight.isWindowGone(wid)) {
                manager.forgetManagedWindow(window, canvas, now);
                // A window that is gone needs no retry time, while one that still exists gets one
                // below.
                manager.prewarm.prewarmSkip.erase(wid);
            } else {
                manager.forgetTileHost(wid, "prewarmArrange(_:display:natives:focusedID:)");
                // `candidates` passes over the window while this time lies ahead: a failure at
                // uptime 1000 keeps it out until 1060.
                manager.prewarm.prewarmSkip[wid] = now + prewarmFailureRetrySeconds;
            }
        }
        // Done after the loop for all failed windows at once; the next attempt then packs only
        // those that are left.
        std::erase_if(canvas.windows, [&](const auto& window) { return failures->contains(window->windowID); });
    }
}

std::optional<std::string> Prewarm::place(WindowManager& manager, ManagedWindow& window, const Rect& planned,
                                          Canvas& canvas, const DisplayInfo& display, const Natives& natives) {
    const WindowNumber wid = window.windowID;
    ProcessContext& context = manager.context();
    SpaceMover& mover = context.spaceMover();
    if (auto existing = manager.model.tileHosts.host(wid); existing && existing->admitted) {
        TileHost host = *existing;
        // Comes before the position check, so that a host already in the right place has its clip
        // restored too.
        const bool unpinned = mover.withRegistry(
            [&](TileTransforms& registry) { return mover.unpinEmptyClip(host.space, registry, false); });
        if (!unpinned) return "empty clip restore";
        // Both axes must be within a point: presented at x 1500 and planned at 1500.8 stays as it
        // is, planned at 1502 is moved.
        if (std::abs(planned.minX() - host.presented.minX()) <= prewarmPresentedTolerance &&
            std::abs(planned.minY() - host.presented.minY()) <= prewarmPresentedTolerance)
            return std::nullopt;
        const bool revoked = manager.revokeHostDesktopCopy(host, "prewarm placement");
        // Stored before the result is looked at, so the model keeps the host as the revoke left it
        // on failure as well.
        manager.model.tileHosts.store(host);
        if (!revoked) return "focus desktop copy revoke";
        // The offset is counted from the native frame, not from the last presented one. With
        // native x 100, a plan of 1500 gives 1400, and a later plan of 1700 gives 1600 rather than
        // 200.
        if (!mover.translate(host.space, planned.minX() - host.native.minX(), planned.minY() - host.native.minY()))
            return "transform";
        host.presented = Rect(planned.minX(), planned.minY(), host.native.width(), host.native.height());
        manager.model.tileHosts.store(host);
        return std::nullopt;
    }

    const auto nativeEntry = natives.find(wid);
    if (nativeEntry == natives.end()) return "no native frame";
    const Rect native = nativeEntry->second;
    // With a visible width of 1440, a plan of 1440.4 passes and one of 1441 is refused. Tested
    // before anything is recorded or created, so a refusal leaves nothing to undo.
    if (planned.width() > display.visibleFrame.width() + prewarmOversizeTolerance ||
        planned.height() > display.visibleFrame.height() + prewarmOversizeTolerance)
        return "oversize";
    const std::string name = TileHostCreation(manager).newHostName();
    // The name goes into the ledger before the space exists, so no host space is created without a
    // record of its owner.
    if (!manager.ownedTileHostLedger().recordOwnedTileHost(name, canvas.key.displayUUID, canvas.key.spaceID, wid,
                                                           window.pid)) {
        manager.pauseSpaceHosting(canvas.key, "ledger");
        return "ledger";
    }
    const auto space = mover.createTileHostSpace(name, display.frameFull);
    if (!space) return "space create";
    // Hidden before the window is added, or the window could appear over the Desktop being shown.
    const SpaceId hidden[] = {*space};
    (void)mover.hideSpaces(hidden);

    TileHost host;
    host.space = *space;
    host.name = name;
    host.key = canvas.key;
    host.clip = display.frameFull;
    host.native = native;
    // The planned origin with the native size: a translation moves the window but doesn't resize
    // it.
    host.presented = Rect(planned.minX(), planned.minY(), native.width(), native.height());
    host.windowID = wid;
    host.pid = window.pid;
    host.element = window.element;
    // Never part of a Mission Control episode, whose counter is at least 1.
    host.overviewGeneration = 0;
    // Stored while not yet admitted, so that when a step below fails `arrange` can forget the host
    // by window number.
    manager.model.tileHosts.store(host);

    if (!mover.translate(*space, planned.minX() - native.minX(), planned.minY() - native.minY())) return "transform";
    const bool moved = mover.addWindowsToSpace(wid, *space);
    // Membership is read back rather than taken from the add call alone. A window listed on its
    // old space as well as the new one gives two entries and isn't admitted.
    const auto spaces = mover.bridgedSpacesForWindow(wid);
    if (!moved || !spaces || spaces->size() != 1 || spaces->front() != *space) return "admission unconfirmed";

    host.admitted = true;
    host.retainedForSpaceSwitch = true;
    manager.model.tileHosts.store(host);
    // Records the real native frame, not the presented one, since the window itself hasn't moved.
    window.lastManagedRect = native;
    window.stackResizeInset.reset();
    context.logger().log(LogLevel::info, "tileHost: prewarm wid=" + std::to_string(wid) +
                                             " space=" + std::to_string(canvas.key.spaceID) +
                                             " host=" + std::to_string(*space) + " native=" + overviewRectText(native) +
                                             " presented=" + overviewRectText(host.presented));
    return std::nullopt;
}

}  // namespace kestrune
