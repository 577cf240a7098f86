/*
 * Brings one canvas into line with the windows that are live on its desktop. A pass first
 * refreshes window ownership and scans live windows, then judges which known windows are missing,
 * removes them, adopts newcomers and settles hidden apps, arrangement, stacks and focus. The steps
 * hand their findings on through one ReconcilePassContext, so their order matters: adoption and
 * focus both depend on what the removals decided. Priming a first visit is separate one-time work
 * that queues a remembered window order and lane board for a canvas.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/TileHosting/HostAllPass.hpp"

#include <algorithm>

namespace kestrune {

// Asks each application at most once per cache. A failed read is stored as an empty optional and
// returned from the cache like any other answer, so it isn't retried until the caller starts a new
// cache.
std::optional<bool> WindowManager::appHidden(Pid pid, HiddenAppCache& cache) {
    if (const auto found = cache.find(pid); found != cache.end()) return found->second;
    AXClient& ax = context_.axClient();
    const AXElement app = ax.appElement(pid);
    std::optional<bool> hidden;
    {
        // The bracket lives only for this block, so the timeout covers the read and nothing after
        // it.
        const auto bracket = ax.withTimeout(app);
        hidden = ax.readBool(app, "AXHidden");
    }
    cache[pid] = hidden;
    return hidden;
}

// Returns true only when the removals forgot at least one window. False covers both a pass that
// was skipped or stopped early and one that ran to its end without forgetting any, so it can't be
// taken as proof that the pass ran.
bool WindowManager::reconcile(const std::shared_ptr<Canvas>& canvasPtr, const DisplayInfo& display,
                              const std::vector<DisplayInfo>* displaysGiven, const AXClient::CandidateScan* candidates,
                              const ApplicationScan* enumeration, const std::optional<std::set<Pid>>& refreshingPIDs) {
    Canvas& canvas = *canvasPtr;
    SkyLight& skyLight = context_.skyLight();
    const SpaceId spaceID = canvas.key.spaceID;
    // A recovery observation with uncertain displays stops the pass once layout recovery observes.
    if (!isSessionActive()) return false;
    if (desktopTransition().isRunning(display.uuid)) return false;
    if (spaceID != 0 && skyLight.spaceType(spaceID) != SpaceType::user) return false;

    // Read as a layout pass's upkeep reads them, so that a layout of this
    // desktop later in the same turn decides on these answers instead of
    // asking every window again. They are held once the pass ends; a pass
    // that adopted or dropped a window lets them go, since the upkeep has
    // not seen its newcomers. Inside a running pass's upkeep nothing is taken over.
    PassOwnershipReads& ownershipReads = tileHosting.passOwnershipReads;
    // Works through its destructor, so the reads are put on hold on each way out of the pass,
    // including the early return after the removals. The raw pointers are only compared, never
    // followed, so a window destroyed meanwhile does no harm. The comparison goes by position, so
    // a mere reordering also invalidates the reads.
    struct HeldOwnership {
        PassOwnershipReads* reads = nullptr;
        const Canvas* canvas = nullptr;
        std::vector<const ManagedWindow*> windows;
        ~HeldOwnership() {
            if (!reads) return;
            const bool same = canvas->windows.size() == windows.size() &&
                              std::equal(windows.begin(), windows.end(), canvas->windows.begin(),
                                         [](const ManagedWindow* w, const auto& now) { return w == now.get(); });
            if (!same) reads->invalidate();
            reads->hold();
        }
    } heldOwnership;
    // Only a pass that finds the reads empty, with nobody keeping them, fills them and arms the
    // holder. Otherwise reads stays null, the destructor does nothing, and each window is asked on
    // its own.
    if (ownershipReads.empty() && !tileHosting.keepingOwnershipReads) {
        HostAllPass(*this).upkeepOwnership(canvas, false);
        heldOwnership.windows.reserve(canvas.windows.size());
        for (const auto& window : canvas.windows) heldOwnership.windows.push_back(window.get());
        heldOwnership.canvas = &canvas;
        heldOwnership.reads = &ownershipReads;
    } else {
        // Walks a copy of the list, so a change to canvas.windows during the call can't break the
        // loop.
        for (const auto& window : std::vector(canvas.windows)) updateNativeFullscreenOwnership(*window, false, false);
    }
    // Taken before any removal, because afterwards the focused window may be gone or carry another
    // number.
    std::optional<WindowNumber> focusID;
    if (const auto focused = canvas.focusedWindow()) focusID = focused->windowID;
    const double now = context_.host().processInfo().uptime();
    expireRemovedStates(now);
    HiddenAppCache hiddenCache;
    // Gathers the windows of every canvas, not just this one's, and sorts them before the scan
    // takes them.
    std::vector<WindowNumber> allManaged;
    for (const auto& [key, other] : model.canvases)
        for (const auto& window : other->windows) allManaged.push_back(window->windowID);
    std::sort(allManaged.begin(), allManaged.end());

    ReconcilePassContext context;
    context.scan = scanLiveWindows(spaceID, allManaged, candidates, enumeration);

    RefreshState& r = refreshing;
    bool deferredFound = false;
    for (const LiveEntry& entry : context.scan.live) {
        if (entry.tileability != WindowAdmission::PhysicalTileability::deferred) continue;
        r.deferredAdmissionIDs.insert(entry.wid);
        deferredFound = true;
    }
    // Scheduling again would cancel a waiting sweep and restart its delay. It is therefore done
    // only when no sweep waits or the waiting one is limited to some displays; a waiting sweep
    // without a scope already covers this desktop.
    if (deferredFound && !desktops.isSendingWindow && (!r.settleReconcileWork || r.settleReconcileScope))
        scheduleDeferredSweep(std::nullopt, 3, 0.3);

    for (const LiveEntry& entry : context.scan.live) context.liveIDs.insert(entry.wid);
    context.liveIDs.insert(context.scan.stickyCandidateIDs.begin(), context.scan.stickyCandidateIDs.end());

    bool stickyRan = false;
    if (spaceID != 0) {
        const bool isCurrent = skyLight.managedDisplayCurrentSpace(display.uuid) == spaceID;
        // A desktop that isn't the one its display shows now marks the context stale, which the
        // later steps receive along with the scan.
        context.staleContext = !isCurrent;
        // A pass restricted to certain processes collects no sticky evidence, and then leaves the
        // solo latches unconfirmed at the end as well.
        if (!refreshingPIDs) {
            collectStickyEvidence(context.scan.stickyCandidateIDs, display.uuid, isCurrent && !desktops.isSendingWindow,
                                  now);
            stickyRan = true;
        }
    } else if (!refreshingPIDs) {
        collectStickyEvidence(context.scan.stickyCandidateIDs, display.uuid, false, now);
        stickyRan = true;
    }

    context.canvas = canvasPtr;
    context.display = display;
    context.displays = displaysGiven ? *displaysGiven : DisplayInfo::all(context_.displayModel());
    context.spaceID = spaceID;
    context.now = now;
    context.refreshingPIDs = refreshingPIDs;

    RemovalJudgement judged = judgeMissingWindows(context, hiddenCache);
    // Windows the same-session checkpoint still places are protected once layout recovery observes.
    const auto applied = applyRemovals(context, judged.removals, judged.retired);
    // No result ends the pass before anything is adopted, so newcomers wait for a later pass.
    if (!applied) return false;
    if (focusID) {
        // A removed window may have come back under a new number. With focus on 41 and a
        // reincarnation from 41 to 58, the steps below look for 58; without this they would search
        // for a number that no longer exists.
        if (const auto found = applied->reincarnations.find(*focusID); found != applied->reincarnations.end())
            focusID = found->second;
    }
    const std::int64_t adopted = adoptLiveWindows(context, judged.retired, focusID);
    reconcileHiddenApps(context, hiddenCache, judged.minimizedReads);
    applyPendingArrangement(context);
    restoreNativeStacks(canvas, display);
    rememberWindowState(canvas);
    restoreFocusAfterRemovals(canvas, display, focusID, applied->anchorID, applied->anchorOffset,
                              applied->anchorMissing);
    followFocusAfterClose(context, focusID, applied->affected, judged.retired);

    context_.logger().log(LogLevel::info,
                          "reconcile: space=" + std::to_string(spaceID) + " apps=" + std::to_string(context.scan.apps) +
                              " std=" + std::to_string(context.scan.stdWins) + " id=" +
                              std::to_string(context.scan.withID) + " onSpace=" + std::to_string(context.scan.onSpace) +
                              " managed=" + std::to_string(canvas.tiledWindows().size()) + " (+" +
                              std::to_string(adopted) + " new)");
    if (stickyRan) canvas.confirmSoloLatches();
    return !applied->forgotten.empty();
}

// Acts once per canvas: firstReconciledAt is both the stamp and the guard. The remembered order is
// only a fallback, used when neither a prewarm source nor a pending arrangement exists.
void WindowManager::primeFirstVisit(Canvas& canvas, const DisplayInfo& display, double now) {
    if (canvas.firstReconciledAt) return;
    auto& sources = prewarm.prewarmOrderSources;
    std::optional<StripPlacement::FirstVisitOrderSource> source;
    // Copied out before the entry may be erased, since the test further down still needs to know
    // that a source existed.
    if (const auto found = sources.find(canvas.key); found != sources.end()) source = found->second;
    canvas.firstReconciledAt = now;
    canvas.prewarmRetainedWindows.clear();
    const bool pending = refreshing.pendingArrangement.count(canvas.key) != 0;
    if (!(source == StripPlacement::FirstVisitOrderSource::automatic && pending)) sources.erase(canvas.key);
    // A canvas restored by recovery is stamped and cleared like the others, but stops here so that
    // remembered state isn't queued over what was restored.
    if (canvas.recoveryMetadataRestored) return;
    const std::string keyString = canvas.key.text();
    const auto ids = stateMemory().windowIDs(keyString);
    if (!source && !pending && !ids.empty())
        setPendingArrangement(std::vector<WindowNumber>(ids.begin(), ids.end()), canvas.key,
                              StripPlacement::FirstVisitOrderSource::automatic);
    if (settings().lanesExperiment && display.mainAxis.isHorizontal() && !ids.empty())
        if (auto board = stateMemory().board(keyString); board && board->isBoard())
            refreshing.pendingLaneBoards[canvas.key] = *board;
}

// Keeps the anchor window at the same distance from the scroll offset as before the removals. With
// canvasX 900 and an anchorOffset of 120 the offset becomes 780, or 600 if that is the upper
// bound. Focus is repaired even when the anchor is missing; the scroll changes only if focus ended
// on the anchor.
void WindowManager::restoreFocusAfterRemovals(Canvas& canvas, const DisplayInfo& display,
                                              std::optional<WindowNumber> focusID, WindowNumber anchorID,
                                              double anchorOffset, bool anchorMissing) {
    canvas.refocusAfterRemoval(focusID);
    if (anchorMissing) return;
    const auto focused = canvas.focusedWindow();
    if (!focused || focused->windowID != anchorID) return;
    const StripLayout::Configuration current = currentLayoutConfiguration(settings());
    // Packing must come first, because the offset and bounds below rest on canvasX values that the
    // removals made stale.
    pack(canvas, current, context_.logger());
    const auto bounds = scrollBounds(canvas, display, std::nullopt, current);
    canvas.setScrollOffset(std::min(std::max(focused->canvasX - anchorOffset, bounds.min), bounds.max));
}

}  // namespace kestrune
