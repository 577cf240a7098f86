/*
 * Answers questions about the model from its canvases, its tile hosts, the drag sessions and the
 * pressed buttons as they stand at the time of the call. Tiled windows lead back to their desktop,
 * floats are gathered with those removed recently, and a window's move is judged to be an echo or
 * not. The border's answer depends on whether a chord drag or a group follow carries the window.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/Motion/HostGlide.hpp"
#include "Platform/Graphics/Graphics.hpp"

#include <set>

// What the switcher and the focus border ask of the model: read only, main thread.

namespace kestrune {

namespace {

// A float removed this long ago is no longer offered.
constexpr double removedFloatSeconds = 600;

}  // namespace

// Searches only what tiledWindows() returns, so a float on a canvas gives nullopt.
std::optional<SpaceKey> WindowManager::canvasHome(WindowNumber window) const {
    for (const auto& [key, canvas] : model.canvases)
        for (const auto& tiled : canvas->tiledWindows())
            if (tiled->windowID == window) return key;
    return std::nullopt;
}

std::vector<WindowNumber> WindowManager::canvasFloats(const SpaceKey& key) const {
    // The set merges both sources, so a window found in both is listed once, and the result
    // ascends by window number.
    std::set<WindowNumber> floats;
    if (const auto canvas = model.canvases.find(key); canvas != model.canvases.end())
        for (const auto& managed : canvas->second->windows)
            if (managed->isFloating() && !managed->hiddenByApp) floats.insert(managed->windowID);
    const double now = context_.host().processInfo().uptime();
    // The removed floats are added even when the key has no canvas. The limit is strict: a float
    // removed at uptime 1000 is offered at 1599 and no longer at 1600.
    for (const auto& [window, removed] : model.removedState)
        if (removed.isFloating && now - removed.at < removedFloatSeconds) floats.insert(window);
    return {floats.begin(), floats.end()};
}

// The order decides. Motions in progress answer true first, then the user's own drag answers
// false, and the timed suppression is asked last, so a native drag overrides an echoSuppressUntil
// that is still running.
bool WindowManager::suppressesMoveEcho(WindowNumber window) {
    if (tileHosting.dragSettleMotion && tileHosting.dragSettleMotion->wid == window) return true;
    if (chordDrag() && chordDrag()->wid == window) return true;
    if (groupFollow() && groupFollow()->siblings.count(window)) return true;
    if (resizeSession() && resizeSession()->wid == window) return true;
    if (snapshotScroll().isWindowInActiveScene(window)) return true;
    if (const auto host = model.tileHosts.find(window); host != model.tileHosts.end() && host->second.admitted) {
        if (context_.hostGlide().isInMotion(host->second.space)) return true;
        if (desktopTransition().isRunning(host->second.key.displayUUID)) return true;
    }
    // The user's own move is never an echo.
    if (drag.nativeEdgeDrag && drag.nativeEdgeDrag->wid == window) return false;
    // The press counts only with no release recorded and the lowest bit of the button mask set. A
    // mask of 2 gives 0 here, and the timed check below decides.
    if (drag.nativePress && drag.nativePress->wid == window && !drag.nativePress->release &&
        (context_.host().graphics().pressedMouseButtons() & 1) != 0)
        return false;
    const double now = context_.host().processInfo().uptime();
    for (const auto& [key, canvas] : model.canvases)
        for (const auto& managed : canvas->windows)
            if (managed->windowID == window && managed->echoSuppressUntil > now) return true;
    return false;
}

std::optional<WindowManager::BorderPresentation> WindowManager::presentationForWindow(WindowNumber window) const {
    const auto found = model.tileHosts.find(window);
    if (found == model.tileHosts.end() || !found->second.admitted) return std::nullopt;
    const TileHost& host = found->second;
    const auto& chord = chordDrag();
    // A chord that only resizes a lane carries nothing unless it has also lifted the window.
    const bool carried =
        (chord && chord->wid == window &&
         (chord->lifted || (chord->edgeResize && !chord->laneResize))) ||
        (groupFollow() && groupFollow()->siblings.count(window));
    if (carried) return BorderPresentation{host.presented, host.clip, host};
    // A host hidden in its stack gets an empty clip; otherwise its shape, when set, takes
    // precedence over its clip.
    const Rect clip = host.stackHidden ? Rect{} : host.shape.value_or(host.clip);
    return BorderPresentation{host.presented, clip, std::nullopt};
}

}  // namespace kestrune
