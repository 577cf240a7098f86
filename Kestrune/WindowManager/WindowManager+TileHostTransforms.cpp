/*
 * Passes transform and shape writes to a TileTransformWriter made for each call, and gives a host
 * its display clip back. The size check relies on that last step once a full-width reveal has
 * landed.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"

// Container translations and stack-child shapes: entry points into
// TileTransformWriter; and what they ask of the host lifecycle (a cross
// answer noted, the display clip restored).

namespace kestrune {

bool WindowManager::writeHostTransform(WindowNumber window, TileHost& host, bool glide, const DisplayInfo& display,
                                       Point target, Point current) {
    return TileTransformWriter(*this).writeHostTransform(window, host, glide, display, target, current);
}

std::optional<bool> WindowManager::writeStackChildTransform(const StackLayout::ChildPlan& plan, WindowNumber window,
                                                            TileHost& host, bool glide, const DisplayInfo& display,
                                                            Point target, Point current) {
    return TileTransformWriter(*this).writeStackChildTransform(plan, window, host, glide, display, target, current);
}

bool WindowManager::applyChildShape(const StackLayout::ChildPlan& plan, TileHost& host, WindowNumber window) {
    return TileTransformWriter(*this).applyChildShape(plan, host, window);
}

bool WindowManager::noteHostedCrossAnswer(ManagedWindow& window, double asked, double got) {
    return window.noteCrossAnswer(asked, got);
}

// Without a shape there is nothing to undo. On success the shape is cleared only in the caller's
// host, which the caller must then store, as checkFullWidthReveal does. On failure the host is
// stored here, with any changes the caller already made to it, and its placement is backed off.
bool WindowManager::restoreDisplayClip(TileHost& host) {
    if (!host.shape) return true;
    SpaceMover& mover = context_.spaceMover();
    const bool restored = mover.withRegistry([&](TileTransforms& registry) {
        // The clip is set only if the unpin succeeded.
        return mover.unpinEmptyClip(host.space, registry, false) && mover.setShape(host.space, host.clip);
    });
    if (restored) {
        host.shape.reset();
        return true;
    }
    model.tileHosts.store(host);
    backOffUnconfirmedPlacement(host.windowID, "display clip restore");
    return false;
}

}  // namespace kestrune
