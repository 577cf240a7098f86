/*
 * Moves focus and scroll to a window that was sent to this canvas, once its desktop is showing and
 * the window holds the system focus. The early returns test recorded arrivals and tiled windows
 * first, then the display's current space, then the frontmost focused window. The arrival is
 * consumed only after all of them pass, so a call that comes too early leaves it for a later one.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

#include <algorithm>

namespace kestrune {

void WindowManager::followMovedWindow(Canvas& canvas, const DisplayInfo& display) {
    if (desktops.isSendingWindow) return;
    const auto followsHere = [&](WindowNumber window) {
        const auto arrival = model.moveArrivals.find(window);
        return arrival != model.moveArrivals.end() && arrival->second.followTarget == canvas.key;
    };
    if (std::none_of(model.moveArrivals.begin(), model.moveArrivals.end(),
                     [&](const auto& entry) { return entry.second.followTarget == canvas.key; }))
        return;
    const auto tiled = canvas.tiledWindows();
    if (std::none_of(tiled.begin(), tiled.end(), [&](const auto& window) { return followsHere(window->windowID); }))
        return;

    // Only once the destination shows and the user has not gone to another application meanwhile.
    if (display.uuid != canvas.key.displayUUID) return;
    const auto current = context_.skyLight().managedDisplayCurrentSpace(display.uuid);
    if (!current || *current != canvas.key.spaceID) return;
    const auto front = context_.axClient().frontmostFocusedWindow();
    if (!front) return;
    const auto focusedID = axWindowNumber(context_.host().accessibility(), front->window);
    if (!focusedID || *focusedID == 0 || !followsHere(*focusedID)) return;

    const auto found = std::find_if(tiled.begin(), tiled.end(),
                                    [&](const auto& window) { return window->windowID == *focusedID; });
    if (found == tiled.end()) return;
    // Erased so that the follow happens once; another call finds no arrival for this window.
    model.moveArrivals.erase(*focusedID);
    ManagedWindow& window = **found;

    const StripLayout::Configuration configuration = currentLayoutConfiguration(settings());
    const Axis axis = display.mainAxis;
    // The outer gap counts at both ends: an extent of 1000 with gaps of 10 leaves 980. The floor
    // of 1 keeps the width positive on a very small frame.
    const double usable = std::max(axis.mainExtent(display.visibleFrame) -
                                       2 * (axis.isHorizontal() ? configuration.outerGapHorizontal
                                                                : configuration.outerGapVertical),
                                   1.0);
    window.requestedWidth = std::min(usable, window.clampedRequestedWidth());
    if (window.savedWidth) window.savedWidth = std::min(*window.savedWidth, usable);

    // The index counts tiled windows only, so it is the position in `tiled`, not in
    // `canvas.windows`.
    canvas.focusedIndex = static_cast<std::int64_t>(found - tiled.begin());
    canvas.recordFocusSelection();
    setFlowAnchorID(window.windowID);
    pack(canvas, configuration, context_.logger());
    scrollToFocus(canvas, display);
}

}  // namespace kestrune
