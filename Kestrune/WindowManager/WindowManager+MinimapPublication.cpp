/*
 * Decides whether a requested minimap is built now, later or not at all, and hands finished models
 * to the controller. requestMinimapPublish picks the route; deferred displays collect in a set
 * until flushDeferredMinimapPublishes finds the host glide over or the wait too long, and the
 * desktop lists are then read in the background. Every route that publishes ends in
 * publishMinimap, which checks visibility and stores the model that later ticks reuse. Timers and
 * tasks hold the manager weakly, so pending work does not keep it alive.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/Diagnostics/BenchTuning.hpp"
#include "Kestrune/Diagnostics/MainThreadOperationLabels.hpp"
#include "Kestrune/Motion/HostGlide.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Platform/Queue/DetachedWork.hpp"

#include <functional>
#include <utility>

// When a display's minimap model is rebuilt. Building reads titles, icons and
// the window server's desktop lists, so ordinary requests wait while host
// glides run and are coalesced per display; a scroll tick publishes at once
// from the previous model; a navigation does too and is followed by one full
// publication after its glide.

namespace kestrune {

void WindowManager::requestMinimapPublish(Canvas& canvas, const DisplayInfo& display, bool tick, bool navigation) {
    // Ticks and navigations do not report a group change; only a full request does.
    if (!tick && !navigation && collaborators.onGroupsChanged) collaborators.onGroupsChanged();
    OperationLabelScope label(context_.operationLabels(), "minimap publish");
    const BenchSwitches& switches = context_.benchSwitches();

    // With the switch on, a tick during navigation stays a tick, and a navigation publishes at
    // once only if the last model still fits. If it does not, or the switch is off, a navigation
    // that is not a tick takes the ordinary route below.
    if (navigation && switches.isOn(BenchSwitch::navpublish)) {
        if (tick) return publishMinimap(canvas, display, true, false);
        const auto last = minimapPublication.lastMinimapState.find(display.uuid);
        if (last != minimapPublication.lastMinimapState.end() && lastMinimapStateFits(last->second, canvas)) {
            scheduleNavigationMinimapRepublish(display.uuid);
            return publishMinimap(canvas, display, false, true);
        }
    } else if (tick) {
        return publishMinimap(canvas, display, true, false);
    }

    // Whatever cannot be seen goes straight to the gate, which drops it.
    if (desktopTransition().isRunning(display.uuid) || !collaborators.minimap ||
        !settings().minimapEnabled(display.uuid) || collaborators.minimap->isDormant(display.uuid))
        return publishMinimap(canvas, display, false, false);
    if (switches.isOn(BenchSwitch::minimapdefer)) return deferMinimapPublish(display.uuid);
    context_.skyLight().withManagedDisplaySpacesSnapshot([&] { publishMinimap(canvas, display, false, false); });
}

// Tells whether a navigation may reuse the last model. Its float chips are copied and only their
// focus flags renewed, so the space and the floating windows must be unchanged. The comparison
// includes the order: chips 4, 7 against windows 7, 4 do not fit. Utility chips are left out, as
// floatingWindows is not expected to list them.
bool WindowManager::lastMinimapStateFits(const std::pair<SpaceKey, MinimapState>& last, const Canvas& canvas) const {
    if (!(last.first == canvas.key)) return false;
    std::vector<WindowNumber> shown;
    for (const MinimapFloat& chip : last.second.floats)
        if (!chip.isUtility) shown.push_back(chip.id);
    std::vector<WindowNumber> floating;
    for (const auto& window : canvas.floatingWindows()) floating.push_back(window->windowID);
    return shown == floating;
}

void WindowManager::scheduleNavigationMinimapRepublish(const std::string& displayUUID) {
    auto& pending = minimapPublication.navigationMinimapRepublishes;
    // Cancelling the earlier timer restarts the wait, so a quick run of navigations on one display
    // ends in a single full publication after the last one.
    if (const auto found = pending.find(displayUUID); found != pending.end()) found->second.cancel();
    // The glide length is in milliseconds and the delay in seconds: 250 becomes 0.25, plus the
    // pause.
    const double delay =
        static_cast<double>(navigationGlideMilliseconds(context_.benchTuning(), settings())) / 1000.0 +
        navigationRepublishPause;
    std::weak_ptr<WindowManager> weak = weak_from_this();
    pending.insert_or_assign(displayUUID, context_.host().mainQueue().after(delay, [weak, displayUUID] {
        const auto self = weak.lock();
        if (!self) return;
        // The timer has fired, so its handle goes first. Display and canvas are then looked up
        // afresh, since either may have changed during the wait.
        self->minimapPublication.navigationMinimapRepublishes.erase(displayUUID);
        const auto display = displayInfoForUUID(self->context_.displayModel(), displayUUID);
        if (!display) return;
        const auto current = self->currentCanvas(*display);
        if (current) self->requestMinimapPublish(*current->first, current->second, false, false);
    }));
}

void WindowManager::deferMinimapPublish(const std::string& displayUUID) {
    auto& state = minimapPublication;
    state.deferredMinimapDisplays.insert(displayUUID);
    // Only the first request of a batch sets the time. Later ones do not move it, so steady
    // requests cannot put off the limit.
    if (!state.deferredMinimapSince) state.deferredMinimapSince = context_.host().processInfo().uptime();
    // Requests for A, B and A again leave two displays in the set and one flush. The flag stays
    // set until publishDeferredMinimapsWith takes the batch, so requests arriving during a recheck
    // or the background read join it.
    if (state.deferredMinimapFlushScheduled) return;
    state.deferredMinimapFlushScheduled = true;
    std::weak_ptr<WindowManager> weak = weak_from_this();
    context_.host().mainQueue().async([weak] {
        if (const auto self = weak.lock()) self->flushDeferredMinimapPublishes();
    });
}

void WindowManager::flushDeferredMinimapPublishes() {
    const double now = context_.host().processInfo().uptime();
    const double age = now - minimapPublication.deferredMinimapSince.value_or(0);
    MainQueue& queue = context_.host().mainQueue();
    // While a glide runs, the flush checks again after deferredMinimapRecheck. Once the batch is
    // older than deferredMinimapLimit it goes ahead anyway, so a long glide cannot hold the
    // minimaps back for good.
    if (!context_.hostGlide().isActive() || age > deferredMinimapLimit) {
        // A started task runs to its end without its handle.
        publishDeferredMinimaps(weak_from_this()).start(queue);
        return;
    }
    std::weak_ptr<WindowManager> weak = weak_from_this();
    queue.after(deferredMinimapRecheck, [weak] {
        if (const auto self = weak.lock()) self->flushDeferredMinimapPublishes();
    });
}

Task<> WindowManager::publishDeferredMinimaps(std::weak_ptr<WindowManager> manager) {
    SkyLight* skyLight = nullptr;
    Executor* background = nullptr;
    // The strong pointer lives only in this block. Held across the co_await, it would keep the
    // manager alive for as long as the read takes.
    if (const auto self = manager.lock()) {
        skyLight = &self->context_.skyLight();
        background = &self->context_.host().executors().background();
    } else {
        co_return;
    }
    // The process context, and with it the wrapper, outlives every manager.
    // Named types only in the coroutine's frame: a lambda's would have no linkage.
    std::function<std::shared_ptr<const DisplaySpacesList>()> readSpaces = [skyLight] {
        return skyLight->managedDisplaySpaces();
    };
    auto read = co_await task::detached(*background, std::move(readSpaces));
    // A failed read becomes a null list, and the publication still goes on with it.
    std::shared_ptr<const DisplaySpacesList> spaces = read.value_or(nullptr);

    const auto self = manager.lock();
    if (!self) co_return;
    auto& state = self->minimapPublication;
    const double age = self->context_.host().processInfo().uptime() - state.deferredMinimapSince.value_or(0);
    // A glide may have begun during the read. The batch then returns to waiting and this list is
    // dropped; the start time is kept, so the limit still counts from the first request.
    if (self->context_.hostGlide().isActive() && age <= deferredMinimapLimit) {
        self->flushDeferredMinimapPublishes();
        co_return;
    }
    self->publishDeferredMinimapsWith(spaces);
}

void WindowManager::publishDeferredMinimapsWith(const std::shared_ptr<const DisplaySpacesList>& spaces) {
    auto& state = minimapPublication;
    // A std::set: ascending UUID order.
    const std::set<std::string> displays = std::exchange(state.deferredMinimapDisplays, {});
    // The set, the time and the flag are all cleared before the first publication, so a request
    // made while publishing opens a new batch instead of being lost.
    state.deferredMinimapSince.reset();
    state.deferredMinimapFlushScheduled = false;
    for (const std::string& uuid : displays) {
        const auto display = displayInfoForUUID(context_.displayModel(), uuid);
        // A display that was disconnected while its request waited is skipped, and the others are
        // still published.
        if (!display) continue;
        const auto current = currentCanvas(*display);
        if (!current) continue;
        OperationLabelScope label(context_.operationLabels(), "minimap publish");
        context_.skyLight().withManagedDisplaySpacesSnapshot(
            spaces, [&] { publishMinimap(*current->first, current->second, false, false); });
    }
}

void WindowManager::publishMinimap(Canvas& canvas, const DisplayInfo& display, bool tick, bool navigation) {
    const std::shared_ptr<MinimapController> minimap = collaborators.minimap;
    // Checked here even though requestMinimapPublish has looked already, because deferred requests
    // arrive later, when a transition may be running or the minimap may have been turned off.
    if (desktopTransition().isRunning(display.uuid) || !minimap || !settings().minimapEnabled(display.uuid) ||
        minimap->isDormant(display.uuid))
        return;
    MinimapState state = buildMinimapModel(canvas, display, tick, navigation);
    // Stored only after the build, which may still read the old entry through its previous
    // pointer. The canvas key goes in with the model so that it is not reused for another space.
    minimapPublication.lastMinimapState.insert_or_assign(display.uuid, std::pair{canvas.key, state});
    minimap->update(state, display.uuid, canvas.selection, arrangeBand(display).maxMembers(),
                    arrangeCount(canvas).value_or(0));
}

void WindowManager::publishAllMinimaps() {
    for (const auto& [canvas, display] : currentCanvases()) requestMinimapPublish(*canvas, display, false, false);
    // The requests above may be deferred, whereas this call is made at once and is given all
    // displays.
    buildMinimapState(DisplayInfo::all(context_.displayModel()));
}

void WindowManager::republishDesktopLabels() {
    // Displays showing a full-screen Space too.
    publishAllMinimaps();
    publishMenuBarState();
    // Only a card on screen: a pending one reads the names when it shows.
    if (const auto& minimap = collaborators.minimap) {
        MinimapPreviewController& card = minimap->previewController;
        if (card.panelVisible() && card.anchor) card.show();
    }
}

}  // namespace kestrune
