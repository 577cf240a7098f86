/*
 * Sets or clears a strip's own centring mode, hands out callbacks that carry out strip menu
 * choices later, and aims strips at their focus again when a mode changes. A strip's own mode is
 * its entry in laneCentering; a strip without one follows the global setting. The window-bound
 * callbacks pass through commitTarget when they run, so a menu that has outlived its window or
 * strip changes nothing. Scroll offsets are worked out only after the mode they depend on is in
 * place.
 */
#include "Kestrune/Lanes/StripCentering.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>

namespace kestrune {

namespace {

// Both sources must agree: an entry in laneOf is not enough if windowsInLane does not list the
// window.
bool tilesInStrip(const Canvas& canvas, WindowNumber window, const LaneID& lane) {
    const auto found = canvas.laneOf.find(window);
    if (found == canvas.laneOf.end() || found->second != lane) return false;
    const Canvas::WindowList members = canvas.windowsInLane(lane);
    return std::any_of(members.begin(), members.end(), [&](const auto& w) { return w->windowID == window; });
}

/// The manager, when the window is still that window in that strip of that desktop.
std::shared_ptr<WindowManager> commitTarget(const std::weak_ptr<WindowManager>& manager,
                                            const std::weak_ptr<ManagedWindow>& window, WindowNumber windowID,
                                            const SpaceKey& key, const LaneID& lane) {
    auto self = manager.lock();
    const auto held = window.lock();
    // The number is compared as well, since the object may be alive but stand for a different
    // window number than when the menu was made.
    if (!self || !held || held->windowID != windowID) return nullptr;
    const auto canvas = self->model.canvases.find(key);
    if (canvas == self->model.canvases.end() || !tilesInStrip(*canvas->second, windowID, lane)) return nullptr;
    // Returning the shared pointer keeps the manager alive until the caller's action has finished.
    return self;
}

}  // namespace

bool StripCentering::setStripCentering(std::optional<CenteringMode> mode, const LaneID& lane, WindowNumber window,
                                       const SpaceKey& key) {
    // Every way out from here must end the edit begun on this line, either through refuse or at
    // the bottom. A new early return has to use refuse too.
    const auto before = manager_.beginLayoutEdit();
    const auto refuse = [&] {
        manager_.endLayoutEdit(before);
        return false;
    };
    const auto located = manager_.laneContext(key, lane);
    if (!located) return refuse();
    Canvas& canvas = *located->first;
    const DisplayInfo& display = located->second;
    const std::vector<LaneID> occupied = canvas.occupiedLanes();
    if (std::find(occupied.begin(), occupied.end(), lane) == occupied.end()) return refuse();
    if (!tilesInStrip(canvas, window, lane)) return refuse();

    std::optional<CenteringMode> own;
    if (const auto found = canvas.laneCentering.find(lane); found != canvas.laneCentering.end()) own = found->second;
    // No mode means following the global one, so clearing a strip that has none is refused as no
    // change. Choosing the mode that happens to be global is a change for such a strip: it is
    // stored and no longer follows the setting.
    if (mode == own) return refuse();

    // Left until all checks have passed, so a refused request does not close the overview.
    if (manager_.zoomOverviewActive()) manager_.exitZoom("Strip centering");
    if (mode)
        canvas.laneCentering[lane] = *mode;
    else
        canvas.laneCentering.erase(lane);
    const StripLayout::Configuration current = currentLayoutConfiguration(manager_.settings());
    // laneScrollTarget is given the canvas and not the new mode, so the table has to be written
    // first.
    canvas.laneScroll[lane] = laneScrollTarget(canvas, lane, display, current, current);
    manager_.applyLayout(canvas, display, DisplayInfo::all(manager_.context().displayModel()), false, false,
                         std::nullopt);
    manager_.endLayoutEdit(before);
    return true;
}

// The strip and desktop are fixed when the callback is made. If the window has moved to another
// strip by the time it runs, the call returns false and does not follow the window.
StripCentering::CenteringCommit StripCentering::centeringCommit(std::weak_ptr<WindowManager> manager,
                                                                std::weak_ptr<ManagedWindow> window,
                                                                WindowNumber windowID, SpaceKey key, LaneID lane) {
    return [manager = std::move(manager), window = std::move(window), windowID, key = std::move(key),
            lane = std::move(lane)](std::optional<CenteringMode> mode) {
        if (const auto alive = manager.lock(); !alive || alive->tileHosting.tilingPaused) return false;
        const auto self = commitTarget(manager, window, windowID, key, lane);
        return self && self->setStripCentering(mode, lane, windowID, key);
    };
}

StripCentering::HeightCommit StripCentering::heightCommit(std::weak_ptr<WindowManager> manager,
                                                          std::weak_ptr<ManagedWindow> window, WindowNumber windowID,
                                                          SpaceKey key, LaneID lane) {
    return [manager = std::move(manager), window = std::move(window), windowID, key = std::move(key),
            lane = std::move(lane)](double fraction) {
        // The window only proves that the menu's strip is still the right one; the height is set
        // for the strip as a whole.
        const auto self = commitTarget(manager, window, windowID, key, lane);
        return self && self->setStripHeight(fraction, lane, key);
    };
}

// Tied to a desktop and to no window or strip, so the only check made here is that the manager
// still exists.
StripCentering::AllFullHeightCommit StripCentering::allFullHeightCommit(std::weak_ptr<WindowManager> manager,
                                                                        SpaceKey key) {
    return [manager = std::move(manager), key = std::move(key)] {
        const auto self = manager.lock();
        return self && self->makeAllStripsFullHeight(key);
    };
}

void adoptLayoutConfiguration(Canvas& canvas, const DisplayInfo& display, const Settings& settings) {
    const StripLayout::Configuration current = currentLayoutConfiguration(settings);
    // A canvas with no recorded configuration has nothing to compare and skips the refocus. When
    // the global mode changes with strip A on its own mode and strip B without one, only B gets a
    // new scroll offset.
    if (canvas.lanesEnabled && canvas.appliedLayoutConfiguration &&
        canvas.appliedLayoutConfiguration->centeringMode != current.centeringMode)
        for (const LaneID& lane : canvas.occupiedLanes())
            if (!canvas.laneCentering.count(lane))
                canvas.laneScroll[lane] = laneScrollTarget(canvas, lane, display, current, current);
    // Recorded on every call, strips enabled or not, and only after the comparison. Recording it
    // earlier would compare the configuration with itself, and no change would ever be noticed.
    canvas.appliedLayoutConfiguration = current;
}

}  // namespace kestrune
