/*
 * Runs the tile-hosting calls on a HostAllPass built on this manager for each call, so anything
 * that must last from one call to the next has to live outside that temporary.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/TileHosting/HostAllPass.hpp"

// The host-all pass: entry points into HostAllPass.

namespace kestrune {

// `held` arrives by value and is moved into the pass, so the pass cannot alter a set the caller
// keeps.
void WindowManager::hostAll(Canvas& canvas, const DisplayInfo& display, const std::vector<DisplayInfo>& allDisplays,
                            std::set<WindowNumber> held, const std::optional<std::set<WindowNumber>>& movable,
                            bool continuous, bool passThrough) {
    HostAllPass(*this).hostAll(canvas, display, allDisplays, std::move(held), movable, continuous, passThrough);
}

bool WindowManager::unhostTile(ManagedWindow& window) { return HostAllPass(*this).unhostTile(window); }
void WindowManager::settleCanvasGlides(const Canvas& canvas) { HostAllPass(*this).settleCanvasGlides(canvas); }
void WindowManager::finishHostPass(const Canvas& canvas, bool deferring) {
    HostAllPass(*this).finishHostPass(canvas, deferring);
}

}  // namespace kestrune
