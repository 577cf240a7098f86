/*
 * Puts a desktop's strips into a new order and shows the result. The one-step command works out
 * the order for the focused window's strip and passes it to apply, which accepts any order and
 * makes its own checks. Each refusal in apply returns before laneOrder is written, so a refused
 * order leaves the old one standing. After the write, the focus is found again, and packing,
 * revealing and placing follow in that order.
 */
#include "Kestrune/Lanes/StripOrdering.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/CanvasPacking.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"

#include <algorithm>
#include <map>

namespace kestrune {

bool StripOrdering::sessionAllows() {
    manager_.startup.sessionActiveCache.reset();
    return manager_.isSessionActive() && !manager_.desktops.isSendingWindow;
}

bool StripOrdering::moveFocusedStrip(LaneDirection direction) {
    if (!sessionAllows()) return false;
    const auto target = manager_.commandTarget();
    if (!target) return false;
    Canvas& canvas = *target->canvas;
    manager_.foldLanes(canvas, target->display);
    if (!canvas.lanesEnabled) return false;
    const auto lane = canvas.laneOf.find(target->window->windowID);
    if (lane == canvas.laneOf.end()) return false;
    const auto order = LaneLayout::reordered(canvas.laneOrder, canvas.occupiedLanes(), lane->second, direction);
    if (!order) return false;
    return apply(*order, canvas, target->display, target->window->windowID);
}

// A window without a known minimum counts as 0 high, so it never blocks an order by itself.
bool StripOrdering::fits(const std::vector<LaneID>& order, const Canvas& canvas, double tileCross) {
    // One pass over the windows, not one per strip.
    std::map<LaneID, std::vector<LaneLayout::WindowCross>> crosses;
    for (const auto& window : canvas.tiledWindows())
        if (const auto lane = canvas.laneOf.find(window->windowID); lane != canvas.laneOf.end())
            crosses[lane->second].push_back({window->windowID, window->minCross.value_or(0)});
    // Strips without tiled windows are dropped before the middle is judged. With order A, B, C and
    // nothing tiled in A, kept is B, C: B is then an end strip and escapes the middle-strip limit.
    std::vector<LaneID> kept;
    for (const LaneID& lane : order)
        if (crosses.count(lane)) kept.push_back(lane);
    return !LaneLayout::middleRowConflict(kept, crosses, tileCross);
}

bool StripOrdering::apply(const std::vector<LaneID>& order, Canvas& canvas, const DisplayInfo& display,
                          std::optional<WindowNumber> focus) {
    if (!sessionAllows()) return false;
    ProcessContext& context = manager_.context();
    // The desktop must be the one its display shows now. A failed read gives no value and refuses
    // as well.
    const auto current = context.skyLight().managedDisplayCurrentSpace(display.uuid);
    if (!current || display.uuid != canvas.key.displayUUID || *current != canvas.key.spaceID) return false;
    if (!manager_.lanesAvailable(display) || !canvas.lanesEnabled) return false;
    if (!canvas.pendingRehome.empty() || !manager_.stripOrderFits(order, canvas, display)) return false;
    // A single window for which this returns true refuses the whole reorder.
    for (const auto& window : canvas.tiledWindows())
        if (manager_.updateNativeFullscreenOwnership(*window, false, false)) return false;

    // The focus is remembered by window number, because focusedIndex is a position in the window
    // list and may point at another window once the arrangement is normalized.
    std::optional<WindowNumber> focusAfter = focus;
    if (!focusAfter)
        if (const Canvas::WindowRef focused = canvas.focusedWindow()) focusAfter = focused->windowID;
    if (manager_.zoomOverviewActive()) manager_.exitZoom("Strip reorder");
    canvas.laneOrder = order;
    canvas.normalizeArrangement();
    if (focusAfter) {
        const Canvas::WindowList tiled = canvas.tiledWindows();
        const auto found =
            std::find_if(tiled.begin(), tiled.end(), [&](const auto& w) { return w->windowID == *focusAfter; });
        // If the window is no longer tiled, focusedIndex stays as normalizing left it.
        if (found != tiled.end()) {
            canvas.focusedIndex = found - tiled.begin();
            canvas.recordFocusSelection();
        }
    }
    // The anchor's observer refreshes the minimap with the previous anchor.
    if (focus) manager_.setFlowAnchorID(*focus);
    pack(canvas, currentLayoutConfiguration(manager_.settings()), context.logger());
    manager_.revealActiveLane(canvas, display);
    manager_.applyLayout(canvas, display, DisplayInfo::all(context.displayModel()), false, false, std::nullopt);
    return true;
}

}  // namespace kestrune
