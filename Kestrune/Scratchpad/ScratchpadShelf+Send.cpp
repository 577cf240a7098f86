/*
 * Sending a window runs in a fixed order so that each failure knows what to take back: ledger
 * entry, container Space, shelf membership, release from the old hosting, removal from the source
 * canvas, the move itself, and last the record's entry into the shelf canvas.
 * requestSendToScratchpad makes the outer checks and then calls sendToScratchpad, which does the
 * work. Failures after the container exists remove the membership and the hidden mark again,
 * except when neither the move nor its reversal can be confirmed; then the window stays a member.
 * The source Desktop is packed again only if it is the one showing.
 */
#include "Kestrune/Scratchpad/ScratchpadShelf.hpp"

#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/Scratchpad/Scratchpad.hpp"
#include "Kestrune/Store/Labs.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>
#include <cmath>
#include <string>

// Putting a window on the shelf: a container of its own, recorded before it
// exists, the window taken out of its Desktop's hosting, float and Smart
// Strip machinery and moved in, its record joining the shelf's strip. The
// Desktop it left closes up; focus moves on first when it had it.

namespace kestrune {

namespace {

constexpr double handBackRefreshDelay = 0.15;

}  // namespace

bool ScratchpadShelf::sendToScratchpad(WindowNumber window) {
    if (!manager_.settings().labsScratchpadEnabled()) return false;
    Scratchpad& pad = this->pad();
    ProcessContext& context = manager_.context();
    Logger& logger = context.logger();
    SpaceMover& mover = context.spaceMover();

    std::shared_ptr<Canvas> source;
    std::shared_ptr<ManagedWindow> record;
    // The record found here is shared, not rebuilt: the same ManagedWindow later joins the shelf,
    // and this pointer keeps it alive after the source canvas drops it.
    for (const auto& [key, canvas] : manager_.model.canvases) {
        const auto found = std::find_if(canvas->windows.begin(), canvas->windows.end(),
                                        [&](const auto& each) { return each->windowID == window; });
        if (found == canvas->windows.end()) continue;
        source = canvas;
        record = *found;
        break;
    }
    const std::string unmanaged = "scratchpad: wid=" + std::to_string(window) + " is not managed on any Desktop";
    if (!record) {
        logger.log(LogLevel::warn, unmanaged);
        return false;
    }
    const auto display = shelfDisplay();
    if (!display) {
        logger.log(LogLevel::warn, unmanaged);
        return false;
    }
    if (record->minimized) return false;
    manager_.syncScratchpad();

    // Read before anything moves, since the refocus further down may change the answer; both the
    // refocus and the later choice of flow anchor depend on it.
    bool heldFocus = false;
    if (const auto focused = context.axClient().frontmostFocusedWindow())
        heldFocus = axWindowNumber(context.host().accessibility(), focused->window) == std::optional(window);

    ProcessInfo& info = context.host().processInfo();
    const std::string name = Labs::scratchpadHostPrefix() + info.newUUID().uuidString();
    // If the name can't be recorded, no Space is made, so no container comes from here without a
    // ledger entry.
    if (!manager_.ownedTileHostLedger().recordOwnedTileHost(name, std::nullopt, 0, window, record->pid)) return false;
    const auto space = mover.createTileHostSpace(name, display->frameFull);
    if (!space) return false;
    bool hidden = false;
    // With the shelf hidden, the new Space is hidden before the window enters it. The result is
    // kept because hiddenContainers may list only containers whose hiding succeeded.
    if (!pad.visible()) {
        const SpaceId one[] = {*space};
        hidden = mover.hideSpaces(one);
    }
    auto members = pad.members();
    members[window] = Scratchpad::Member{*space, name};
    pad.setMembers(std::move(members));
    pad.displayUUID = display->uuid;
    if (hidden) pad.hiddenContainers.insert(window);

    manager_.forgetTileHost(window, "scratchpad");
    // An entry that is still present means the old tile host did not let go. The source canvas is
    // untouched so far, so removing the membership and destroying the new Space is enough to back
    // out.
    if (manager_.model.tileHosts.contains(window)) {
        auto undo = pad.members();
        undo.erase(window);
        pad.setMembers(std::move(undo));
        pad.hiddenContainers.erase(window);
        (void)manager_.destroyTileHostSpace(name, *space);
        manager_.persistOwnedTileHostNames();
        return false;
    }

    manager_.releaseFromFloatHost(window);
    manager_.endSmartClassification(window);
    manager_.smartStrips.smartMembers.erase(window);
    manager_.stateMemory().setSmartStripID(std::nullopt, window);
    manager_.smartStrips.smartBlocked.erase(window);
    if (!pad.visible()) muteScratchpadOcclusion(window);

    std::erase_if(source->windows, [&](const auto& each) { return each->windowID == window; });
    source->dropWindowReferences(window, true);

    const auto left = manager_.canvasAndDisplay(source->key);
    // Asks for the current Space at each call, because the refocus and the move lie between its
    // two uses. It is false when the source canvas or its display can't be found.
    const auto onCurrent = [&] {
        return left && context.skyLight().managedDisplayCurrentSpace(left->second.uuid) ==
                           std::optional(source->key.spaceID);
    };
    // A visible shelf needs no refocus here, as it takes focus itself at the end.
    if (!pad.visible() && heldFocus && onCurrent()) refocusAfterScratchpad(left->second);

    // Being on the container is not enough; it must be the window's only Space. A window listed on
    // both its Desktop and the container counts as not admitted.
    const auto admitted = [&] {
        if (!mover.addWindowsToSpace(window, *space)) return false;
        const auto spaces = mover.bridgedSpacesForWindow(window);
        return spaces && spaces->size() == 1 && spaces->front() == *space;
    };
    if (!admitted()) {
        const auto desktop = context.skyLight().managedDisplayCurrentSpace(display->uuid);
        // Without a current Desktop there is nowhere to put the window back, which counts as a
        // failed release and so keeps it a member.
        const auto release =
            desktop ? releaseContainer(*space, name, *desktop, window) : ContainerRelease::failed;
        if (release != ContainerRelease::failed) {
            // The window is out but its container remains, so the name is kept for cleanup before
            // the membership that held it is erased.
            if (release == ContainerRelease::containerKept) pad.leftForCleanup.insert(name);
            logger.log(LogLevel::warn, "scratchpad: exclusive admission unconfirmed wid=" + std::to_string(window) +
                                           "; handed back to the Desktop");
            auto undo = pad.members();
            undo.erase(window);
            pad.setMembers(std::move(undo));
            pad.hiddenContainers.erase(window);
            // The window went back bare: the reconcile takes it in again.
            pad.occlusionMuted.erase(window);
            manager_.scheduleRefresh(false, false, handBackRefreshDelay);
            return false;
        }
        logger.log(LogLevel::warn, "scratchpad: admission AND release unconfirmed wid=" + std::to_string(window) +
                                       "; keeping it as a member");
    }

    // Parking, managed frame and stack inset belong to the strip the window left and would mislead
    // the shelf's layout.
    record->parked = false;
    record->parkedOrigin.reset();
    record->lastManagedRect.reset();
    record->stackResizeInset.reset();
    if (record->isFloating() && (!left || left->second.uuid != display->uuid)) {
        const std::optional<DisplayInfo> from = left ? std::optional(left->second) : std::nullopt;
        carryFloatingFrame(*record, from, *display);
    }

    Canvas& shelf = *pad.canvas;
    insertIntoDesktop(shelf, record);
    focusIfTiled(shelf, record);
    logger.log(LogLevel::info, "scratchpad: +wid=" + std::to_string(window) + " '" + record->lastKnownTitle +
                                   "' space=" + std::to_string(*space) +
                                   " members=" + std::to_string(shelf.windows.size()));

    if (onCurrent()) {
        Canvas& canvas = *left->first;
        pack(canvas, currentLayoutConfiguration(manager_.settings()), logger);
        // The anchor must not go on naming a window that has left this canvas, so it passes to the
        // canvas's focused window, or is cleared if there is none.
        if (heldFocus || manager_.flowAnchorID() == std::optional(window)) {
            const auto focused = canvas.focusedWindow();
            manager_.setFlowAnchorID(focused ? std::optional(focused->windowID) : std::nullopt);
        }
        manager_.applyLayout(canvas, left->second, {}, false, true, std::nullopt);
    }
    layoutScratchpad(*display);
    if (pad.visible() && attachScratchpadToDesktop()) syncScratchpadFocus(nullptr);
    return true;
}

// Keeps a floating window at the same offset within the new display's visible frame. From a
// visible origin of (0, 25) to one of (1440, 25), a window at x = 100 lands at x = 1540. With no
// known source display the frame is not shifted.
void ScratchpadShelf::carryFloatingFrame(ManagedWindow& window, const std::optional<DisplayInfo>& from,
                                         const DisplayInfo& to) {
    std::optional<Rect> frame = window.lastManagedRect;
    // sendToScratchpad has just cleared lastManagedRect, so on that path the frame is read live;
    // if that fails too, the window is left where it is.
    if (!frame) frame = manager_.context().axClient().readFrame(window.element);
    if (!frame) return;
    if (from)
        *frame = frame->offsetBy(to.visibleFrame.minX() - from->visibleFrame.minX(),
                                 to.visibleFrame.minY() - from->visibleFrame.minY());
    // Centring applies only when no part of the frame meets the visible area; a partly visible
    // window keeps its place, and the size stays the same either way.
    if (!frame->intersects(to.visibleFrame))
        *frame = Rect{to.visibleFrame.midX() - frame->width() / 2, to.visibleFrame.midY() - frame->height() / 2,
                      frame->width(), frame->height()};
    writeFrame(window, *frame);
}

// Every refusal here comes before sendToScratchpad has recorded, created or moved anything.
// Minimized windows, windows in native fullscreen ownership and refused group departures all end
// as false.
bool ScratchpadShelf::requestSendToScratchpad(WindowNumber window) {
    if (!manager_.settings().labsScratchpadEnabled()) return false;
    if (!containerPrimitivesAvailable()) return false;
    const auto located = manager_.locateWindow(window);
    if (!located) return false;
    if (located->window->minimized || manager_.updateNativeFullscreenOwnership(*located->window, false, false))
        return false;
    if (manager_.refuseGroupLeavingDesktop({window})) return false;
    return sendToScratchpad(window);
}

bool ScratchpadShelf::containerPrimitivesAvailable() {
    SpaceMover& mover = manager_.context().spaceMover();
    // Both gates must hold, since a send both creates a host Space and moves a window into it.
    if (mover.tileHostGate() && mover.asyncMoveGate()) return true;
    manager_.context().logger().log(LogLevel::warn, "scratchpad: container primitives unavailable on this macOS");
    return false;
}

}  // namespace kestrune
