/*
 * Takes windows out of their container Spaces and puts them into a Desktop's canvas, singly, as a
 * batch or at quit. A return calls releaseContainer before it forgets the member: failed keeps the
 * window on the shelf, containerKept completes the return but marks the container for cleanup, and
 * released leaves nothing behind. While returnBatch_ is set, the helpers only note layout, ledger
 * and checkpoint work, which finishReturnBatch carries out once. Quitting differs in that the
 * shelf's state is cleared whatever the releases answer.
 */
#include "Kestrune/Scratchpad/ScratchpadShelf.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/Scratchpad/Scratchpad.hpp"
#include "Kestrune/Scratchpad/ScratchpadBackdrop.hpp"
#include "Kestrune/Store/ScratchpadLifecycle.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Strip/StripPlacement.hpp"

#include <algorithm>
#include <string>

// Taking windows off the shelf: the container's release (occlusion back on,
// clip and translation reset, the window moved to the Desktop and confirmed
// there, the container destroyed only when nothing live may be left in it),
// the return into the current Desktop's strip, and the release of everything
// at quit. A release that cannot be confirmed leaves the container recorded.

namespace kestrune {

namespace {

// Limits the wait for one application's answer, since a sync or quit asks this of its members one
// after another.
constexpr double minimizedReadTimeout = 0.25;

}  // namespace

// A valid state means alive, and an invalid one that still carries a minimised value means gone.
// With neither the answer is unknown, which callers must not treat as gone.
std::optional<bool> ScratchpadShelf::elementLive(const AXClient::MinimizedState& state) {
    if (state.valid) return true;
    if (state.minimized) return false;
    return std::nullopt;
}

// Gives null for a window that is not on the shelf's canvas. The result shares ownership, so a
// caller can go on using it after the canvas has dropped the window.
std::shared_ptr<ManagedWindow> ScratchpadShelf::shelfRecord(WindowNumber window) const {
    const auto& windows = pad().canvas->windows;
    const auto found =
        std::find_if(windows.begin(), windows.end(), [&](const auto& each) { return each->windowID == window; });
    return found == windows.end() ? nullptr : *found;
}

// Prefers the display the shelf was recorded on and falls back to the one under the pointer when
// none is recorded or it can no longer be found.
std::optional<DisplayInfo> ScratchpadShelf::shelfDisplay() const {
    DisplayModel& displays = manager_.context().displayModel();
    if (pad().displayUUID)
        if (auto display = displayInfoForUUID(displays, *pad().displayUUID)) return display;
    return DisplayInfo::underPointer(displays);
}

AXClient::MinimizedState ScratchpadShelf::readMinimized(const ManagedWindow& window) {
    AXClient& ax = manager_.context().axClient();
    // Held in a named local so that it lives until the read has returned; an unnamed temporary
    // would be destroyed before the read began.
    auto bracket = ax.withTimeout(window.element, minimizedReadTimeout);
    return ax.minimizedState(window.element);
}

// Places the window relative to the canvas's focused window. This changes only the list: focus,
// anchor and layout are left to the caller.
void ScratchpadShelf::insertIntoDesktop(Canvas& canvas, const std::shared_ptr<ManagedWindow>& window) {
    std::vector<std::uint32_t> order;
    for (const auto& each : canvas.windows) order.push_back(each->windowID);
    const auto focused = canvas.focusedWindow();
    const std::size_t at = StripPlacement::insertionIndex(
        order, focused ? std::optional<std::uint32_t>(focused->windowID) : std::nullopt, 0,
        StripPlacement::PlacementMode::afterFocused);
    // The index is capped at the list's size, because inserting past the end is undefined. In a
    // strip of three, 2 puts the window before the third and 9 would become 3, an append.
    canvas.windows.insert(canvas.windows.begin() + static_cast<std::ptrdiff_t>(std::min(at, canvas.windows.size())),
                          window);
}

// focusedIndex counts tiled windows only. With a tiled, a floating and a tiled window in the
// canvas, the last one has index 1, not 2. A window that is not tiled leaves the focus as it was.
void ScratchpadShelf::focusIfTiled(Canvas& canvas, const std::shared_ptr<ManagedWindow>& window) {
    const auto tiled = canvas.tiledWindows();
    const auto at = std::find(tiled.begin(), tiled.end(), window);
    if (at == tiled.end()) return;
    canvas.focusedIndex = at - tiled.begin();
    canvas.recordFocusSelection();
}

// Drops what recovery and the saved session remember of the window. The generation is compared
// before and after, so a checkpoint that held nothing about it is not written again.
void ScratchpadShelf::forgetReturnedRecovery(WindowNumber window) {
    manager_.recovery.recoveryUserMoves.erase(window);
    SessionLayoutMemory& layout = manager_.sessionLayout();
    const std::uint64_t generation = layout.checkpoint.generation;
    layout.checkpoint.discardWindow(window);
    if (layout.checkpoint.generation == generation) return;
    if (returnBatch_)
        returnBatch_->checkpoint = true;
    else
        layout.persist();
}

// During a batch this only sets a flag; otherwise the host names are written at once and the
// orphan cleanup is scheduled.
void ScratchpadShelf::persistLedger() {
    if (returnBatch_) {
        returnBatch_->ledger = true;
        return;
    }
    manager_.persistOwnedTileHostNames();
    manager_.ensureOrphanCleanupScheduled();
}

// A batch notes each canvas once, by pointer identity, with the display given first. Ten returns
// to one Desktop thus lead to a single layout.
void ScratchpadShelf::layOutAfterReturn(const std::shared_ptr<Canvas>& canvas, const DisplayInfo& display) {
    if (returnBatch_) {
        auto& layouts = returnBatch_->layouts;
        if (std::none_of(layouts.begin(), layouts.end(), [&](const auto& each) { return each.first == canvas; }))
            layouts.emplace_back(canvas, display);
        return;
    }
    pack(*canvas, currentLayoutConfiguration(manager_.settings()), manager_.context().logger());
    manager_.applyLayout(*canvas, display, {}, false, true, std::nullopt);
}

void ScratchpadShelf::finishReturnBatch(ReturnBatch batch) {
    // The ledger first: the released containers leave it before the layout
    // records each returned window's new host in it.
    if (batch.ledger) {
        manager_.persistOwnedTileHostNames();
        manager_.ensureOrphanCleanupScheduled();
    }
    // The batch must already be out of returnBatch_ here. Were it still set, layOutAfterReturn
    // would merely note the canvas again and nothing would be laid out.
    for (const auto& [canvas, display] : batch.layouts) layOutAfterReturn(canvas, display);
    if (batch.checkpoint) manager_.sessionLayout().persist();
    // Raising waits until the layouts are done and follows the order of the returns, so the last
    // window returned is the last to ask for focus.
    for (const auto& window : batch.raises) (void)manager_.raiseAndFocus(*window);
}

// Checks everything that can refuse the return before touching the container, then releases it,
// forgets the member and rebuilds the window's place on the Desktop.
bool ScratchpadShelf::returnFromScratchpad(WindowNumber window) {
    Scratchpad& pad = this->pad();
    ProcessContext& context = manager_.context();
    const auto member = pad.members().find(window);
    const auto record = shelfRecord(window);
    if (member == pad.members().end() || !record) return false;
    // Copied because forgetting the member below replaces the map and would leave the iterator
    // dangling.
    const Scratchpad::Member held = member->second;

    const AXClient::MinimizedState state = readMinimized(*record);
    // An unreadable state refuses the return, since the minimised and the ordinary path differ and
    // neither can be chosen on a guess.
    if (!state.valid || !state.minimized) return false;
    record->minimized = *state.minimized;
    if (record->minimized) return returnMinimizedFromScratchpad(record, held.space, held.name);

    const auto display = shelfDisplay();
    if (!display) return false;
    SkyLight& skyLight = context.skyLight();
    const auto current = skyLight.managedDisplayCurrentSpace(display->uuid);
    // The target must be an ordinary Desktop. If the display currently shows another type of
    // Space, or its Space cannot be read, the return stops while the window is still untouched.
    if (!current || skyLight.spaceType(*current) != SpaceType::user) return false;
    const SpaceId desktop = *current;

    const std::string unconfirmed =
        "scratchpad: return to Desktop " + std::to_string(desktop) + " unconfirmed wid=" + std::to_string(window);
    switch (releaseContainer(held.space, held.name, desktop, window)) {
        case ContainerRelease::failed: context.logger().log(LogLevel::warn, unconfirmed); return false;
        // The window already sits on the Desktop: finish the return and leave
        // the container, still recorded, to the orphan cleanup.
        case ContainerRelease::containerKept:
            context.logger().log(LogLevel::warn, unconfirmed);
            pad.leftForCleanup.insert(held.name);
            break;
        case ContainerRelease::released: break;
    }

    forgetReturnedRecovery(window);
    forgetScratchpadMember(window);
    const auto target = manager_.currentCanvas(*display);
    if (!target) return false;
    Canvas& canvas = *target->first;
    // Both values were remembered before the move, so they are dropped and not carried into the
    // Desktop's layout.
    record->lastManagedRect.reset();
    record->stackResizeInset.reset();
    insertIntoDesktop(canvas, record);
    // Needs the insertion above, because it looks the window up among the canvas's tiled windows.
    focusIfTiled(canvas, record);
    context.logger().log(LogLevel::info, "scratchpad: -wid=" + std::to_string(window) + " '" + record->lastKnownTitle +
                                             "' \u2192 Desktop " + std::to_string(desktop));
    // A window hidden by its application joins the strip but is neither anchored nor raised; the
    // anchor goes to the canvas's focused window, or to none.
    const bool away = record->minimized || record->hiddenByApp;
    if (away) {
        const auto focused = canvas.focusedWindow();
        manager_.setFlowAnchorID(focused ? std::optional(focused->windowID) : std::nullopt);
    } else {
        manager_.setFlowAnchorID(window);
    }
    layOutAfterReturn(target->first, target->second);
    // If that was the last member, forgetting it has already hidden the shelf, so only a shelf
    // with members left is hidden here.
    if (pad.visible() && !pad.members().empty()) hideScratchpad(away, false);
    if (away) return true;
    if (returnBatch_)
        returnBatch_->raises.push_back(record);
    else
        (void)manager_.raiseAndFocus(*record);
    return true;
}

// Like the ordinary return, but without a layout or a raise, as a minimised window takes no
// visible place. The canvas is looked up before the release, so a missing one refuses while the
// window is still in its container.
bool ScratchpadShelf::returnMinimizedFromScratchpad(const std::shared_ptr<ManagedWindow>& window, SpaceId space,
                                                    const std::string& name) {
    ProcessContext& context = manager_.context();
    const auto display = shelfDisplay();
    if (!display) return false;
    const auto target = manager_.currentCanvas(*display);
    if (!target) return false;
    Canvas& canvas = *target->first;
    const SpaceId desktop = canvas.key.spaceID;
    const WindowNumber id = window->windowID;
    const auto release = releaseContainer(space, name, desktop, id);
    // Only failed ends the return here. With containerKept the window has reached the Desktop, so
    // the return is completed and the container noted for cleanup.
    if (release != ContainerRelease::released) {
        context.logger().log(LogLevel::warn, "scratchpad: minimized return to Desktop " + std::to_string(desktop) +
                                                 " unconfirmed wid=" + std::to_string(id));
        if (release == ContainerRelease::failed) return false;
        pad().leftForCleanup.insert(name);
    }
    forgetReturnedRecovery(id);
    forgetScratchpadMember(id);
    window->lastManagedRect.reset();
    window->stackResizeInset.reset();
    insertIntoDesktop(canvas, window);
    // The anchor moves on only if it pointed at this window; an anchor on another window is left
    // alone.
    if (manager_.flowAnchorID() == std::optional(id)) {
        const auto focused = canvas.focusedWindow();
        manager_.setFlowAnchorID(focused ? std::optional(focused->windowID) : std::nullopt);
    }
    context.logger().log(LogLevel::info, "scratchpad: minimized wid=" + std::to_string(id) + " \u2192 Desktop " +
                                             std::to_string(desktop));
    return true;
}

bool ScratchpadShelf::returnAllFromScratchpad() {
    // The numbers are copied first because each successful return removes its window from the
    // canvas.
    std::vector<WindowNumber> windows;
    for (const auto& window : pad().canvas->windows) windows.push_back(window->windowID);
    bool all = true;
    // Each return as alone, but the Desktops laid out and the ledger and
    // checkpoint written once at the end: forty returns would otherwise pass
    // forty times over a strip that grows with them.
    returnBatch_ = ReturnBatch{};
    // A failed return does not stop the others; it only makes the overall result false.
    for (WindowNumber window : windows)
        if (!returnFromScratchpad(window)) all = false;
    // Moved out and cleared before finishing, so that the helpers do their work at once and no
    // longer add to the batch.
    ReturnBatch batch = std::move(*returnBatch_);
    returnBatch_.reset();
    finishReturnBatch(std::move(batch));
    // Membership is checked as well, because the list came from the canvas and a member without a
    // record there was never tried.
    return all && pad().members().empty();
}

// Answers come in the order of the input, one for each window, with an empty optional where the
// window list gave none.
std::vector<std::optional<bool>> ScratchpadShelf::scratchpadWindowsListed(std::span<const WindowNumber> windows) {
    std::vector<std::optional<bool>> listed;
    listed.reserve(windows.size());
    for (WindowNumber window : windows) listed.push_back(manager_.windowIsOnscreen(window));
    return listed;
}

// Folds containerKept into false, so a caller that gets false has to keep the container's name for
// cleanup, even if the window itself was moved.
bool ScratchpadShelf::releaseScratchpadContainer(SpaceId space, const std::string& name, SpaceId target,
                                                 std::optional<WindowNumber> primary) {
    return releaseContainer(space, name, target, primary) == ContainerRelease::released;
}

// A failure up to the primary's move ends the release with failed. After the move, each early exit
// asks where the primary is now and answers containerKept if it reached the target. Without a
// primary the result is either released or failed.
ScratchpadShelf::ContainerRelease ScratchpadShelf::releaseContainer(SpaceId space, const std::string& name,
                                                                    SpaceId target,
                                                                    std::optional<WindowNumber> primary) {
    Scratchpad& pad = this->pad();
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    SkyLight& skyLight = context.skyLight();
    // Members are found by their Space, so they must still be on the shelf when this runs. One
    // that cannot have its occlusion restored stops the release before any window moves.
    for (const auto& [window, member] : pad.members())
        if (member.space == space && !restoreScratchpadOcclusion(window)) return ContainerRelease::failed;
    if (!mover.withRegistry([&](TileTransforms& registry) { return mover.unpinEmptyClip(space, registry, false); }))
        return ContainerRelease::failed;
    (void)mover.translate(space, 0, 0);
    if (primary && !moveWindowToDesktopConfirmed(*primary, space, target)) return ContainerRelease::failed;
    // From here on the primary window may already sit on the Desktop: a
    // container that must stay does not undo its return.
    const auto handedBack = [&] {
        // Without a primary there is nothing to confirm, so this is true. Otherwise the window's
        // Spaces are read afresh on each call.
        return !primary ||
               ScratchpadLifecycle::confirmsDesktopHandBack(mover.bridgedSpacesForWindow(*primary), target, space);
    };
    // The primary is tested separately because handedBack alone is true without one, and a release
    // that has no primary must report failed here.
    const auto kept = [&] { return primary && handedBack() ? ContainerRelease::containerKept : ContainerRelease::failed; };

    const auto listed = skyLight.windowsOnSpace(space, true);
    if (!listed) return kept();
    for (WindowNumber other : *listed) {
        // Comparing with an empty optional is false for every window, so without a primary all
        // listed windows are looked at.
        if (other == primary) continue;
        // Only a definite false skips the window. An unknown answer compares unequal to false, so
        // that window is treated as live and has to be confirmed on the target.
        if (manager_.windowIsOnscreen(other) == false) continue;
        if (!manager_.confirmSpaceMembership(other, space, target, false, {})) {
            context.logger().log(LogLevel::warn, "scratchpad: release of wid=" + std::to_string(other) +
                                                     " from space=" + std::to_string(space) + " unconfirmed");
            return kept();
        }
    }

    std::optional<std::vector<std::optional<bool>>> remaining;
    // Listed again because the loop above has moved windows since the first reading. If this
    // reading fails, remaining stays empty, which means unknown and not that no windows are left.
    if (const auto again = skyLight.windowsOnSpace(space, true)) {
        std::vector<WindowNumber> others;
        for (WindowNumber other : *again)
            if (other != primary) others.push_back(other);
        remaining = scratchpadWindowsListed(others);
    }
    // Read once and used for both decisions below, so that they cannot rest on two different
    // answers.
    const bool confirmed = handedBack();
    if (!ScratchpadLifecycle::canDestroyContainer(remaining, confirmed))
        return primary && confirmed ? ContainerRelease::containerKept : ContainerRelease::failed;
    (void)manager_.destroyTileHostSpace(name, space);
    // The name leaves the cleanup set before the ledger is written or marked for writing, as its
    // Space has been given up.
    pad.leftForCleanup.erase(name);
    persistLedger();
    return ContainerRelease::released;
}

// Clears each per-window table, so that nothing stays behind under this window number, then ends
// the showing if the shelf is empty. It does not move the window or release its container; callers
// do that first.
void ScratchpadShelf::forgetScratchpadMember(WindowNumber window) {
    Scratchpad& pad = this->pad();
    manager_.forgetSmartRouting(window);
    // The map is edited as a copy and handed back through setMembers instead of being changed in
    // place.
    auto members = pad.members();
    members.erase(window);
    pad.setMembers(std::move(members));
    pad.baseDX.erase(window);
    pad.written.erase(window);
    pad.levels.erase(window);
    pad.occlusionMuted.erase(window);
    pad.hiddenContainers.erase(window);
    pad.captureAttempts.erase(window);
    pad.attached.erase(window);
    pad.transientBlocked.erase(window);
    std::erase_if(pad.selectedOnDeactivate, [&](const auto& entry) { return entry.second == window; });
    if (pad.activationSelection && pad.activationSelection->wid == std::optional(window))
        pad.activationSelection.reset();
    if (pad.lastFocused == std::optional(window)) pad.lastFocused.reset();
    std::erase_if(pad.canvas->windows, [&](const auto& each) { return each->windowID == window; });
    pad.canvas->dropWindowReferences(window, true);
    // An empty shelf is taken down at once, without a slide. A running slide timer is cancelled
    // first so that it cannot go on moving a shelf that is gone.
    if (pad.members().empty() && pad.visible()) {
        if (pad.slideTimer) pad.slideTimer->cancel();
        pad.slideTimer.reset();
        pad.setVisible(false);
        setScratchpadBackdropShown(false);
    }
    persistLedger();
}

// Returns true only if everything was released. A false result means that at least one container
// or the backdrop's Space could not be given up; the shelf's state is cleared either way.
bool ScratchpadShelf::releaseScratchpadForQuit() {
    Scratchpad& pad = this->pad();
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    SkyLight& skyLight = context.skyLight();
    Logger& logger = context.logger();
    // Slide timer and completion go first, so that neither runs while the containers are being
    // taken apart.
    if (pad.slideTimer) pad.slideTimer->cancel();
    pad.slideTimer.reset();
    pad.slideCompletion = nullptr;
    bool result = true;

    if (pad.backdrop) {
        ScratchpadBackdrop& backdrop = *pad.backdrop;
        Panels& panels = context.host().panels();
        if (backdrop.space) (void)mover.addWindowsToSpace(panels.windowNumber(backdrop.panel), *backdrop.space);
        panels.close(backdrop.panel);
        if (backdrop.space && backdrop.name) {
            const auto listed = skyLight.windowsOnSpace(*backdrop.space, true);
            // An unreadable list counts like an occupied Space: it is not destroyed, and the
            // result becomes false.
            if (listed && listed->empty()) {
                (void)manager_.destroyTileHostSpace(*backdrop.name, *backdrop.space);
                // Clearing the name also keeps the check below from noting a Space that has just
                // been destroyed.
                backdrop.name.reset();
                backdrop.space.reset();
                manager_.persistOwnedTileHostNames();
            } else {
                result = false;
            }
        }
        // A backdrop Desktop left behind stays recorded for the next launch's cleanup.
        if (backdrop.name) pad.leftForCleanup.insert(*backdrop.name);
        pad.backdrop.reset();
    }

    if (!pad.members().empty()) {
        std::optional<DisplayInfo> display;
        if (pad.displayUUID) display = displayInfoForUUID(context.displayModel(), *pad.displayUUID);
        // Any connected display will do when the recorded one is gone, since the windows only need
        // a Desktop to land on.
        if (!display) {
            const auto all = DisplayInfo::all(context.displayModel());
            if (!all.empty()) display = all.front();
        }
        const auto desktop = display ? skyLight.managedDisplayCurrentSpace(display->uuid) : std::nullopt;
        // With no Desktop to move to, no release is tried: every container's name is kept for
        // cleanup before the state is cleared.
        if (!desktop) {
            for (const auto& [window, member] : pad.members()) pad.leftForCleanup.insert(member.name);
            clearScratchpadState();
            manager_.persistOwnedTileHostNames();
            return false;
        }
        // Copied so that the loop does not depend on the live map while containers are being
        // released.
        const Scratchpad::Members members = pad.members();
        for (const auto& [window, member] : members) {
            std::optional<WindowNumber> primary = window;
            if (const auto record = shelfRecord(window)) {
                // A member whose element needs no hand-back is released without a primary, so the
                // release does not wait for a window that is gone. A member without a record stays
                // primary.
                if (!ScratchpadLifecycle::needsQuitHandBack(elementLive(readMinimized(*record)))) primary.reset();
            }
            // A release that fails is noted for cleanup and the loop goes on, so one stuck window
            // does not keep the others in their containers.
            if (!releaseScratchpadContainer(member.space, member.name, *desktop, primary)) {
                logger.log(LogLevel::warn, "scratchpad: quit release unconfirmed wid=" + std::to_string(window) +
                                               "; left for launch cleanup");
                pad.leftForCleanup.insert(member.name);
                result = false;
            }
        }
    }
    clearScratchpadState();
    manager_.persistOwnedTileHostNames();
    return result;
}

}  // namespace kestrune
