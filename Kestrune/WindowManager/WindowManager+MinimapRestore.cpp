/*
 * Brings a minimised window back into the strip at the position where it was dropped in the
 * minimap. The first method works out the target position, records the focus intent and asks
 * Accessibility to un-minimise the window. The second reconciles the canvas, and if the window is
 * not yet tiled it schedules itself again with one retry fewer. Once the window is there, it is
 * either moved to its slot or focused where it stands.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/MinimapStripList.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "Kestrune/WindowManager/ShortUUID.hpp"

#include <algorithm>
#include <limits>
#include <string>

namespace kestrune {

namespace {

// The result points into the list passed in, so callers keep that list in a named variable for as
// long as they use the iterator.
Canvas::WindowList::const_iterator findRestoredTile(const Canvas::WindowList& tiled, WindowNumber window) {
    return std::find_if(tiled.begin(), tiled.end(), [&](const auto& w) { return w->windowID == window; });
}

}  // namespace

// The slot counts positions in the minimap's strip list, and is ignored when atEnd is set. A
// window that is not minimised on this display is logged and left as it is.
void WindowManager::minimapRestoreMinimized(const std::string& displayUUID, WindowNumber window, std::int64_t slot,
                                            bool atEnd) {
    const auto current = reconciledForMinimap(displayUUID);
    if (!current) return;
    const std::shared_ptr<Canvas> canvas = current->first;

    // Searches all windows of the canvas rather than its tiles, since a minimised window has yet
    // to return to the strip.
    const auto found = std::find_if(canvas->windows.begin(), canvas->windows.end(),
                                    [&](const auto& w) { return w->windowID == window && w->minimized; });
    if (found == canvas->windows.end()) {
        context_.logger().log(LogLevel::warn, "minimap restoreMinimized: wid=" + std::to_string(window) +
                                                  " not minimized on display " + shortUUID(displayUUID));
        return;
    }
    const std::shared_ptr<ManagedWindow> target = *found;

    // The drop names a position of the strip as it is now; the window that
    // stands there is what the restored one must end up before.
    std::int64_t placementSlot = slot;
    // A window number survives changes to the strip that would make an index wrong. In a strip of
    // 10, 20, 30, slot 1 gives anchor 20. Slot 3 or more has no anchor and becomes the largest
    // integer, which is later clamped to the end; a negative slot has none either and is clamped
    // to the start.
    std::optional<WindowNumber> anchor;
    if (!atEnd) {
        const Canvas::WindowList list = minimapStripList(*canvas);
        const auto count = static_cast<std::int64_t>(list.size());
        if (slot >= count)
            placementSlot = std::numeric_limits<std::int64_t>::max();
        else if (slot >= 0)
            anchor = list[static_cast<std::size_t>(slot)]->windowID;
    }

    // The selection, active desktop, focus intent and flow anchor are recorded before the
    // Accessibility calls, so whatever those calls set off already meets the new state.
    focus.nativeSelectionGeneration += 1;
    model.activeDesktopKey = canvas->key;
    snoozes().noteSelection(target->element);
    noteFocusIntent(window, target->pid, true);
    setFlowAnchorID(window);

    Accessibility& accessibility = context_.host().accessibility();
    AXClient& ax = context_.axClient();
    accessibility.setAttribute(target->element, "AXMinimized", AXValue(false));
    const AXElement app = ax.appElement(target->pid);
    // The lambda limits the shortened timeout to this one read, as the bracket ends with its
    // scope.
    const auto hidden = [&] {
        const auto bracket = ax.withTimeout(app);
        return ax.readBool(app, "AXHidden");
    }();
    // An unreadable answer is not equal to true, so the app is then left as it is. Un-minimising
    // alone would not show a window whose app is hidden.
    if (hidden == true) accessibility.setAttribute(app, "AXHidden", AXValue(false));
    raiseAndFocus(target->element, target->app, window, target->pid, false, true);

    placeRestoredWindow(displayUUID, window, placementSlot, atEnd, anchor, restorePlacementRetries);

    std::string line = "minimap restore MINIMIZED wid=" + std::to_string(window);
    if (!atEnd) {
        line += " → slot ";
        line += std::to_string(slot);
    }
    line += " on display ";
    line += shortUUID(displayUUID);
    line += ": '";
    line += oneLineTitle(target->lastKnownTitle);
    line += "'";
    context_.logger().log(LogLevel::info, line);
}

// Takes the anchor and slot by value, as the strip may have changed by the time a retry runs. The
// canvas is looked up anew on each try, so a display that has gone away ends the chain.
void WindowManager::placeRestoredWindow(const std::string& displayUUID, WindowNumber window, std::int64_t slot,
                                        bool atEnd, std::optional<WindowNumber> anchor, std::int64_t retries) {
    const auto current = currentCanvas(displayUUID);
    if (!current) return;
    const DisplayInfo& display = current->second;
    const std::shared_ptr<Canvas> canvas = current->first;
    // The pass is what takes the un-minimised window back into the strip.
    reconcileLabelled(canvas, display, nullptr, nullptr, nullptr, std::nullopt);

    const Canvas::WindowList tiled = canvas->tiledWindows();
    const auto found = findRestoredTile(tiled, window);
    // With three retries left the window is looked for up to four times in all. The weak pointer
    // keeps a waiting timer from holding the manager alive.
    if (found == tiled.end()) {
        // Un-minimising is asynchronous: look again shortly, a bounded number of times.
        if (retries < 1) return;
        std::weak_ptr<WindowManager> weak = weak_from_this();
        context_.host().mainQueue().after(restorePlacementRetrySeconds,
                                          [weak, displayUUID, window, slot, atEnd, anchor, retries] {
                                              if (auto self = weak.lock())
                                                  self->placeRestoredWindow(displayUUID, window, slot, atEnd, anchor,
                                                                            retries - 1);
                                          });
        return;
    }
    const auto from = static_cast<std::int64_t>(found - tiled.begin());

    if (!atEnd) {
        Canvas::WindowSet present;
        for (const auto& w : canvas->windows) present.insert(w->windowID);
        // A live group's member stays with its group.
        if (!WindowGroups::liveMembers(canvas->groupOf, present).contains(window)) {
            const Canvas::Strip strip = canvas->stripContaining(window);
            // Counting without the window itself gives the index it should end up at, whichever
            // side it starts from. For 10, 20, 30, 99 with 99 restored before 20, the anchor is at
            // 1 among the others, and moving 99 to 1 gives 10, 99, 20, 30.
            Canvas::WindowList others;
            for (const auto& w : strip.windows)
                if (w->windowID != window) others.push_back(w);
            std::int64_t position = slot;
            if (anchor) {
                const auto at = std::find_if(others.begin(), others.end(),
                                             [&](const auto& w) { return w->windowID == *anchor; });
                // If the anchor has left the strip in the meantime, the slot number stands in for
                // it.
                if (at != others.end()) position = static_cast<std::int64_t>(at - others.begin());
            }
            const auto last = std::max<std::int64_t>(static_cast<std::int64_t>(strip.windows.size()) - 1, 0);
            // The clamp keeps the move inside the window's own strip. For a strip of four windows
            // starting at 5, the largest integer gives 3 and so index 8, and a negative slot gives
            // 5.
            const std::int64_t to = strip.startIndex + std::clamp<std::int64_t>(position, 0, last);
            if (to != from && reorderTile(*canvas, display, from, to, true, true, true, true)) {
                // The move has changed the tiles, so the window is found again in a fresh list
                // before it is raised.
                const Canvas::WindowList after = canvas->tiledWindows();
                if (const auto moved = findRestoredTile(after, window); moved != after.end())
                    raiseAndFocus(**moved, true, true);
                return;
            }
        }
    }

    // At end, a group member, already in place, or a refused move: focus it where it stands.
    canvas->focusedIndex = from;
    canvas->recordFocusSelection();
    setFlowAnchorID(window);
    pack(*canvas, currentLayoutConfiguration(settings()), context_.logger());
    scrollToFocus(*canvas, display);
    applyLayout(*canvas, display, {}, false, true, std::nullopt);
    const Canvas::WindowList after = canvas->tiledWindows();
    if (const auto placed = findRestoredTile(after, window); placed != after.end()) raiseAndFocus(**placed, true, true);
}

}  // namespace kestrune
