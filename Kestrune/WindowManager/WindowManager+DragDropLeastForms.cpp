/*
 * Gives short forms of three drag operations. A native reorder leaves a step note and queues a
 * settle, a float migration leaves only its note, and the focus restore either hands focus back to
 * the prior window or leaves a note and returns nothing.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <algorithm>

// Least forms of the drag operations that neighbouring features bring; each
// does the little the settle and the native observation need of it.

namespace kestrune {

void WindowManager::nativeDragReorder(ManagedWindow& window, Canvas& canvas, const DisplayInfo&, const Rect&) {
    noteStep("nativeDragReorder " + std::to_string(window.windowID));
    // While a native press is held the settle is queued without a window; otherwise it carries
    // this one.
    scheduleDragSettle(canvas.key, drag.nativePress ? std::nullopt : std::optional(window.windowID), false, 0.1);
}

std::optional<WindowNumber> WindowManager::restoreFocusAfterDrop(WindowNumber dropped,
                                                                 std::optional<std::int64_t> startSlot,
                                                                 std::optional<WindowNumber> prior, Canvas& canvas,
                                                                 const DisplayInfo&) {
    const auto tiled = canvas.tiledWindows();
    const auto indexOf = [&](WindowNumber wid) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < tiled.size(); ++i)
            if (tiled[i]->windowID == wid) return i;
        return std::nullopt;
    };
    const auto at = indexOf(dropped);
    // The slot is an index into tiledWindows(), so equality means the drop changed nothing: a
    // window that started at slot 2 and is found at index 2 gives focus back, one found at 3 does
    // not.
    if (startSlot && at && static_cast<std::int64_t>(*at) == *startSlot && prior && *prior != dropped)
        if (const auto found = indexOf(*prior)) {
            const auto focused = canvas.focusedWindow();
            if (focused && focused->windowID == *prior) return std::nullopt;
            // The index must be set first, since recordFocusSelection takes no argument and can
            // only work from the canvas's state.
            canvas.focusedIndex = static_cast<std::int64_t>(*found);
            canvas.recordFocusSelection();
            setFlowAnchorID(*prior);
            return *prior;
        }
    noteStep("focusDroppedWindow " + std::to_string(dropped));
    return std::nullopt;
}

void WindowManager::migrateFloatToDisplay(ManagedWindow& window, Canvas&, const Rect&) {
    noteStep("migrateFloatToDisplay " + std::to_string(window.windowID));
}

}  // namespace kestrune
