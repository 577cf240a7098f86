/*
 * Moves the pointer after a change of keyboard focus, either into the visible part of a window or
 * to the centre of a display. Both entry points give up early when the setting is off or a mouse
 * button is down, and both end in the same warp helper. For a window, the frame is first cut down
 * to what its tile host, stack and lane leave visible, and the target is then chosen from that
 * rectangle and the present pointer position.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/WindowManager/ShortUUID.hpp"
#include "KestruneRules/Pointer/MouseFollowFocus.hpp"

#include <cmath>
#include <string>

// The pointer goes where keyboard focus goes: into the visible part of the
// focused window, or to the middle of a display that newly has focus.

namespace kestrune {

namespace {

// Off only when the configuration says false outright.
bool followsFocusSetting(const Settings& settings) { return settings.boolSetting("mouse.follows-focus", true); }

// A program-made warp first tells the edge-warp gate to ignore the move.
void warpPointerTo(ProcessContext& context, WarpGate& gate, Point target) {
    gate.noteWarp(WindowManager::warpQuietSeconds);
    Graphics& graphics = context.host().graphics();
    graphics.warpCursor(target);
    // On macOS a warp holds back mouse movement for a moment; associating mouse and cursor again
    // ends that pause at once.
    graphics.associateMouseAndCursor(true);
}

}  // namespace

void WindowManager::mouseFollowsFocus(const ManagedWindow& window) {
    if (tileHosting.tilingPaused || tileHosting.tileOverviewHeld) return;
    if (!followsFocusSetting(settings())) return;
    Graphics& graphics = context_.host().graphics();
    // With a button down, a warp would pull whatever is being dragged along with it.
    if (graphics.pressedMouseButtons() != 0 || window.minimized || window.hiddenByApp) return;

    std::shared_ptr<Canvas> canvas;
    for (const auto& [key, candidate] : model.canvases) {
        for (const auto& member : candidate->windows)
            if (member->windowID == window.windowID) canvas = candidate;
        if (canvas) break;
    }
    if (!canvas) return;
    const auto display = displayInfoForUUID(context_.displayModel(), canvas->key.displayUUID);
    if (!display) return;
    // The canvas's Space must be the one its display is showing. A Space that cannot be read
    // compares unequal and also ends here.
    if (context_.skyLight().managedDisplayCurrentSpace(display->uuid) != std::optional(canvas->key.spaceID)) return;
    if (desktopTransition().isRunning(display->uuid)) return;

    std::optional<TileHost> host;
    // A host that is not admitted is ignored, and the window is treated as unhosted. An admitted
    // host that is hidden or held for a Space switch has nothing on screen to point at.
    if (const auto found = model.tileHosts.find(window.windowID);
        found != model.tileHosts.end() && found->second.admitted) {
        if (found->second.hidden || found->second.stackHidden || found->second.retainedForSpaceSwitch) return;
        host = found->second;
    }

    // A floating window is measured live. A hosted tile uses the frame it is presented at, which
    // can differ from its native one, and any other tile uses the last frame given to it. Without
    // a frame the pointer stays put.
    Rect frame;
    if (window.isFloating()) {
        const auto read = context_.axClient().readFrame(window.element);
        if (!read) return;
        frame = *read;
    } else if (host) {
        frame = host->presented;
    } else if (window.lastManagedRect) {
        frame = *window.lastManagedRect;
    } else {
        return;
    }

    if (!window.isFloating()) {
        if (host) {
            // The visible part of a stack comes first, then the host's shape, then its plain clip.
            // Without this cut the pointer could land on a part of the tile covered by something
            // else.
            if (window.stackPresentation && window.stackPresentation->visible)
                frame = frame.intersection(*window.stackPresentation->visible);
            else
                frame = frame.intersection(host->shape ? *host->shape : host->clip);
        }
        if (canvas->lanesEnabled && canvas->laneOrder.size() > 1) {
            const auto lane = canvas->laneOf.find(window.windowID);
            const LaneID laneID = lane != canvas->laneOf.end() ? lane->second : LaneID::defaultLane();
            if (const auto band = laneBands(*canvas, laneID, *display, currentLayoutConfiguration(settings())))
                frame = frame.intersection(*band);
        }
    }

    const Point bottomLeft = graphics.mouseLocationBottomLeft();
    // The mouse location is measured up from the bottom of the primary screen, while the frames
    // run down from its top. On a primary screen 1080 high, a y of 200 becomes 880.
    const Point cursor{bottomLeft.x, primaryScreenHeight(context_.host().workspace()) - bottomLeft.y};
    const auto target = MouseFollowFocus::target(frame, display->visibleFrame, cursor);
    if (!target) return;
    warpPointerTo(context_, warpGate(), *target);
}

// Does nothing when the pointer is already on the display, wherever on it that may be.
void WindowManager::warpCursorForFocus(const DisplayInfo& display) {
    if (!followsFocusSetting(settings())) return;
    if (context_.host().graphics().pressedMouseButtons() != 0) return;
    if (const auto under = DisplayInfo::underPointer(context_.displayModel()); under && under->displayID == display.displayID)
        return;
    const Point target{display.visibleFrame.midX(), display.visibleFrame.midY()};
    // Besides the warp, the casts to integers in the log line need finite numbers.
    if (!std::isfinite(target.x) || !std::isfinite(target.y)) return;
    warpPointerTo(context_, warpGate(), target);
    context_.logger().log(LogLevel::info, "select monitor " + shortUUID(display.uuid) + " — warp cursor to " +
                                              std::to_string(static_cast<std::int64_t>(std::trunc(target.x))) + "," +
                                              std::to_string(static_cast<std::int64_t>(std::trunc(target.y))));
}

}  // namespace kestrune
