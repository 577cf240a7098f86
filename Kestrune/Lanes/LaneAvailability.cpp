/*
 * Answers from the live window manager whether strips can be used, which canvas an edit may touch
 * and whether a moved window is still arriving. The first two build on each other: `laneContext`
 * calls `lanesAvailable`, which calls `stripsAvailable`, and each adds conditions. An answer holds
 * only for the moment it is asked.
 */
#include "Kestrune/Lanes/LaneAvailability.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/TileHosting/TileHostRegistry.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>

namespace kestrune {

bool LaneAvailability::stripsAvailable() const {
    if (!manager_.settings().lanesExperiment) return false;
    ProcessContext& context = manager_.context();
    SpaceMover& mover = context.spaceMover();
    // The gates are passed as functions, so they run only if `available` calls them.
    if (!TileHostRegistry::available(context.host().processInfo().osVersion().major,
                                     manager_.tileHosting.tileHostFailed, [&mover] { return mover.tileHostGate(); },
                                     [&mover] { return mover.asyncMoveGate(); }))
        return false;
    return !manager_.tileHosting.tilingPaused;
}

bool LaneAvailability::lanesAvailable(const DisplayInfo& display) const {
    return stripsAvailable() && display.mainAxis.isHorizontal();
}

std::optional<LaneAvailability::CanvasOnDisplay> LaneAvailability::laneContext(
    const SpaceKey& key, const std::optional<LaneID>& lane) const {
    if (manager_.tileHosting.tilingPaused) return std::nullopt;
    const auto held = manager_.model.canvases.find(key);
    if (held == manager_.model.canvases.end()) return std::nullopt;
    ProcessContext& context = manager_.context();
    const auto display = displayInfoForUUID(context.displayModel(), key.displayUUID);
    if (!display) return std::nullopt;
    // A desktop that is not on screen is refused: a key for space 5 gives none while its display
    // shows space 7.
    if (context.skyLight().managedDisplayCurrentSpace(display->uuid) != std::optional<SpaceId>(key.spaceID))
        return std::nullopt;
    if (!lanesAvailable(*display)) return std::nullopt;
    const std::shared_ptr<Canvas>& canvas = held->second;
    if (!canvas->lanesEnabled) return std::nullopt;
    // Without a lane, an enabled canvas is enough, even an empty one.
    if (lane) {
        const auto& order = canvas->laneOrder;
        if (std::find(order.begin(), order.end(), *lane) == order.end()) return std::nullopt;
        // Asked on every event of a height drag: the first member will do.
        const bool occupied = std::any_of(canvas->windows.begin(), canvas->windows.end(), [&](const auto& w) {
            // Windows that are not arranged do not make a lane occupied, even if `laneOf` still
            // lists them.
            if (!WindowClass::arranged(*w)) return false;
            const auto found = canvas->laneOf.find(w->windowID);
            return found != canvas->laneOf.end() && found->second == *lane;
        });
        if (!occupied) return std::nullopt;
    }
    return CanvasOnDisplay{canvas, *display};
}

bool LaneAvailability::moveArrivalPending(const SpaceKey& key) const {
    const auto& arrivals = manager_.model.moveArrivals;
    if (std::none_of(arrivals.begin(), arrivals.end(),
                     [&](const auto& entry) { return entry.second.followTarget == key; }))
        return false;
    ProcessContext& context = manager_.context();
    const auto front = context.host().workspace().frontmostApplication();
    // Where the focus cannot be read, here and in the tests below, the move counts as pending.
    // Only a definite answer that no window has focus gives false.
    if (!front) return true;
    const AXClient::FocusedWindow read = context.axClient().focusedWindow(front->pid);
    if (read.outcome == AXClient::FocusedWindow::Outcome::none) return false;
    if (read.outcome != AXClient::FocusedWindow::Outcome::window || !read.element) return true;
    const auto number = axWindowNumber(context.host().accessibility(), *read.element);
    if (!number || *number == 0) return true;
    const auto arrival = arrivals.find(*number);
    // True only while the focused window is itself an arrival bound for `key`. With window 41 on
    // its way there, focus on 41 gives true and focus on an unlisted window 50 gives false.
    return arrival != arrivals.end() && arrival->second.followTarget == key;
}

}  // namespace kestrune
