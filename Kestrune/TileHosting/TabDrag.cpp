/*
 * Starts a tab-drag hold and answers whether a window move or a display falls under it. engage
 * checks that a drag is plausible, collects the application's canvases on the desktops shown now,
 * stores the hold and then brings each visible hosted window's real position to where it is seen.
 * Windows already there join their home desktop at once; the others are moved through
 * Accessibility and wait in `landing`. It ends by scheduling the polls that confirm those moves
 * and watch for the button's release. The hold must be stored before the windows are handled,
 * because addMembership and the landing entries write into it.
 */
#include "Kestrune/TileHosting/TabDrag.hpp"

#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceMover/BridgedSignatures.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Pointer/TabDragPolicy.hpp"
#include "KestruneRules/Strip/NeighborBleed.hpp"

#include <cmath>
#include <cstdio>

namespace kestrune {

namespace {

// Within this of its presented origin a window already stands where it is seen.
constexpr double tabDragOriginSlack = 1;
// Our own move of a window echoes back for this long.
constexpr double tabDragEchoSeconds = 0.35;

// {7, 12} gives "[7, 12]"; an empty set gives "[]".
std::string tabDragWindowList(const std::set<WindowNumber>& windows) {
    std::string out = "[";
    for (WindowNumber window : windows) {
        if (out.size() > 1) out += ", ";
        out += std::to_string(window);
    }
    return out + "]";
}

}  // namespace

// Keeps a failed read ("nil") apart from a window that is in no Space ("Optional([])").
std::string TabDrag::spacesRead(const std::optional<std::vector<SpaceId>>& read) {
    if (!read) return "nil";
    std::string out = "Optional([";
    for (std::size_t i = 0; i < read->size(); ++i) out += (i ? ", " : "") + std::to_string((*read)[i]);
    return out + "])";
}

// `frame` is given when the application is moving `window` itself, and is then that window's new
// frame. Without it, no window counts as the moving one. Nothing is queued or retried: a refused
// engagement simply returns.
void TabDrag::engage(Pid pid, WindowNumber window, std::string_view reason, bool allow, std::optional<Rect> frame) {
    WindowManager& manager = manager_;
    ProcessContext& context = manager.context();
    TileHostingState& state = manager.tileHosting;
    Host& host = context.host();
    // One hold at a time: a further trigger during the drag changes nothing.
    if (state.tabDrag || !allow) return;
    const bool hostingAvailable = manager.tileHostingAvailable();
    const bool leftButtonHeld = (host.graphics().pressedMouseButtons() & 1U) != 0;
    const bool interactionInFlight = manager.chordDrag().has_value() || manager.drag.nativeEdgeDrag.has_value() ||
                                     manager.zoomOverviewActive() || manager.desktops.isSendingWindow;
    if (!TabDragPolicy::shouldEngage(hostingAvailable, leftButtonHeld, state.tilingPaused, interactionInFlight)) return;
    if (!manager.isSessionActive() || state.tileOverviewHeld) return;

    // The canvases of the application's admitted hosted windows on desktops shown now.
    const std::vector<DisplayInfo> displays = DisplayInfo::all(context.displayModel());
    std::vector<std::pair<std::shared_ptr<Canvas>, DisplayInfo>> affected;
    for (const auto& [key, canvas] : manager.model.canvases) {
        const auto tiled = canvas->tiledWindows();
        // One admitted window of the application is enough to hold the whole canvas, including the
        // hosts of other applications on it.
        const bool qualifies = std::any_of(tiled.begin(), tiled.end(), [&](const auto& w) {
            const auto found = manager.model.tileHosts.find(w->windowID);
            return w->pid == pid && found != manager.model.tileHosts.end() && found->second.admitted;
        });
        if (!qualifies) continue;
        const auto display = std::find_if(displays.begin(), displays.end(),
                                          [&uuid = key.displayUUID](const DisplayInfo& d) { return d.uuid == uuid; });
        if (display == displays.end()) continue;
        // An unreadable current Space does not compare equal, so its canvas is left out.
        if (context.skyLight().managedDisplayCurrentSpace(display->uuid) == std::optional(key.spaceID))
            affected.emplace_back(canvas, *display);
    }
    if (affected.empty()) return;
    std::set<SpaceKey> keys;
    for (const auto& [canvas, _] : affected) keys.insert(canvas->key);
    SpaceMover& mover = context.spaceMover();
    // Covers every host on the held canvases, whichever application owns it. This runs before the
    // hold is stored, so a failure refuses the engagement with no hold to take back.
    bool restored = true;
    for (const auto& [_, tileHost] : manager.model.tileHosts) {
        if (!keys.count(tileHost.key)) continue;
        const SpaceId space = tileHost.space;
        if (!mover.withRegistry([&](TileTransforms& registry) { return mover.unpinEmptyClip(space, registry, true); }))
            restored = false;
    }
    if (!restored) return;

    // Also the identity of this hold: the landing polls carry it and stop when it no longer
    // matches.
    const double engagedAt = host.processInfo().uptime();
    TabDragHold hold;
    hold.pid = pid;
    hold.keys = keys;
    if (frame) hold.movingWindowID = window;
    hold.engagedAt = engagedAt;
    state.tabDrag = hold;
    std::erase_if(manager.model.pendingCreates, [pid](const PendingCreate& entry) { return entry.pid == pid; });
    manager.cleanUpGestures();
    manager.suppressEnhancedUI("tab-drag", {pid});
    manager.cancelDragSettle();
    // Hold screen updates only when both ends of the hold resolve: a hold
    // that cannot be ended would stay until the window server times it out.
    SkyLight& skyLight = context.skyLight();
    if (state.tabDrag && skyLight.updateHoldsAvailable()) {
        skyLight.beginUpdateHold();
        state.tabDrag->updatesHeld = true;
    }

    Logger& logger = context.logger();
    const double start = host.processInfo().uptime();
    for (const auto& [canvas, display] : affected) {
        // A repair still pending for this canvas would otherwise run in the middle of the hold.
        if (const auto work = manager.tileHosting.homeRepairWork.find(canvas->key);
            work != manager.tileHosting.homeRepairWork.end()) {
            work->second.cancel();
            manager.tileHosting.homeRepairWork.erase(work);
        }
        for (auto& [_, tileHost] : manager.model.tileHosts) {
            if (tileHost.key != canvas->key) continue;
            // A glide stopped halfway leaves the container displaced by `offset`. With native x
            // 100 and offset 40 the window is seen at 140, and the distances below must be
            // measured from there, not from the glide's goal.
            if (const auto offset = context.hostGlide().halt(tileHost.space))
                tileHost.presented = tileHost.native.offsetBy(offset->x, offset->y);
        }
        std::vector<Rect> neighbors;
        for (const DisplayInfo& other : displays)
            if (other.uuid != display.uuid) neighbors.push_back(other.frameFull);

        for (const auto& w : canvas->tiledWindows()) {
            if (w->pid != pid) continue;
            const WindowNumber wid = w->windowID;
            const auto found = manager.model.tileHosts.find(wid);
            // The host must still belong to this window: the same canvas, process and
            // Accessibility element. A hidden or handed-off host has no place on screen to be
            // brought to.
            if (found == manager.model.tileHosts.end() || !found->second.admitted || found->second.hidden ||
                found->second.nativeHandoff || found->second.stackHidden || found->second.key != canvas->key ||
                found->second.pid != pid || found->second.element != w->element) {
                logger.log(LogLevel::info, "tab-drag: skip wid=" + std::to_string(wid) + " host-state");
                continue;
            }
            TileHost& tileHost = found->second;
            // The application has already put this window at `frame`, so no position is written;
            // dropping the container's translation makes it appear there. If that fails, the model
            // keeps its old frames.
            if (wid == window && frame) {
                if (mover.translate(tileHost.space, 0, 0)) {
                    tileHost.native = tileHost.presented = *frame;
                    w->lastManagedRect = *frame;
                    w->stackResizeInset.reset();
                }
                continue;
            }
            // Judged by the presented frame, since that is where the user would drop the tab.
            // Windows mostly off their display, or reaching over a neighbor, stay as they are.
            if (!TabDragPolicy::isVisibleDropTarget(tileHost.presented, display.visibleFrame, neighbors,
                                                    minHomeFraction)) {
                char line[160];
                std::snprintf(line, sizeof line, "tab-drag: skip wid=%u home=%.2f neighbor=%.2f", wid,
                              NeighborBleed::fraction(tileHost.presented, display.visibleFrame),
                              NeighborBleed::neighborFractionSum(tileHost.presented, neighbors));
                logger.log(LogLevel::info, line);
                continue;
            }
            // How far the container's translation shows the window from its real origin. Native x
            // 100 and presented x 340 give dx 240: the window is really moved to 340, while the
            // translation stays in force until landTarget removes it.
            const double dx = tileHost.presented.minX() - tileHost.native.minX();
            const double dy = tileHost.presented.minY() - tileHost.native.minY();
            if (std::abs(dx) > tabDragOriginSlack || std::abs(dy) > tabDragOriginSlack) {
                context.axClient().setPositionSuppressingEUI(w->pid, w->element, tileHost.presented.origin);
                // Keeps the notification of this move from being taken for one made by the user or
                // the application.
                w->echoSuppressUntil = host.processInfo().uptime() + tabDragEchoSeconds;
                // Joining the home desktop waits for landTarget, when the real position is
                // confirmed.
                state.tabDrag->landing[wid] =
                    TabDragTarget{tileHost.presented, Point{dx, dy}, tileHost.space, canvas->key.spaceID};
            } else {
                addMembership(wid, tileHost.space, canvas->key.spaceID);
            }
        }
    }

    const auto& engaged = *state.tabDrag;
    std::set<WindowNumber> landing;
    for (const auto& [wid, _] : engaged.landing) landing.insert(wid);
    logger.log(LogLevel::info, "tab-drag: engaged pid=" + std::to_string(pid) + " reason=" + std::string(reason) +
                                   " touched=" + tabDragWindowList(engaged.touched) +
                                   " landing=" + tabDragWindowList(landing) + " writes=" +
                                   std::to_string(std::llround((host.processInfo().uptime() - start) * 1000)) + "ms");
    // The deadline counts from the end of the writes, so slow Accessibility calls do not use it
    // up. With nothing to land, abandonLanding has no host to mark and just lets screen updates
    // flow again.
    if (!landing.empty()) scheduleLandingPoll(engagedAt, host.processInfo().uptime() + landingDeadline);
    else abandonLanding();
    scheduleReleasePoll();
}

// Recognizes a torn-off tab: with the left button down, the frontmost application focuses a window
// that is on no canvas yet. A focus change to a window already known is ordinary and engages
// nothing.
void TabDrag::engageOnFocusChange(Pid pid, const AXElement& element) {
    WindowManager& manager = manager_;
    Host& host = manager.context().host();
    if (manager.tileHosting.tabDrag) return;
    if ((host.graphics().pressedMouseButtons() & 1U) == 0) return;
    const auto front = host.workspace().frontmostApplication();
    if (!front || front->pid != pid) return;
    const auto window = axWindowNumber(host.accessibility(), element);
    if (!window || *window == 0) return;
    for (const auto& [_, canvas] : manager.model.canvases)
        for (const auto& w : canvas->windows)
            if (w->windowID == *window) return;
    engage(pid, *window, "tear-off", true, std::nullopt);
}

// True means the hold has taken the move over. The window is remembered with its latest element,
// and pollRelease has it checked again after the drag.
bool TabDrag::holdsNativeMove(WindowNumber window, const AXElement& element, const SpaceKey& key) {
    WindowManager& manager = manager_;
    auto& hold = manager.tileHosting.tabDrag;
    if (!hold || !hold->keys.count(key)) return false;
    hold->heldMoves.insert_or_assign(window, element);
    if (hold->movingWindowID == std::optional(window)) {
        const auto frame = manager.context().axClient().readFrame(element);
        const auto found = manager.model.tileHosts.find(window);
        if (frame && found != manager.model.tileHosts.end()) {
            TileHost& tileHost = found->second;
            const double dx = tileHost.presented.minX() - tileHost.native.minX();
            const double dy = tileHost.presented.minY() - tileHost.native.minY();
            // The model follows the application's own window while keeping the shown displacement:
            // with dx 40, a frame read at x 200 makes native 200 and presented 240. When the frame
            // cannot be read, the model stays as it was and the move still counts as held.
            tileHost.native = *frame;
            tileHost.presented = frame->offsetBy(dx, dy);
        }
    }
    return true;
}

// Asks about the desktop the display shows at this moment. After a switch to a desktop outside the
// held keys the answer is false, as it is when the current Space cannot be read.
bool TabDrag::holdsDisplay(const std::string& displayUUID) {
    WindowManager& manager = manager_;
    const auto& hold = manager.tileHosting.tabDrag;
    if (!hold) return false;
    const auto current = manager.context().skyLight().managedDisplayCurrentSpace(displayUUID);
    if (!current) return false;
    return hold->keys.count(SpaceKey{displayUUID, *current}) != 0;
}

// Puts the window on its home desktop as well as in its container, so that it belongs to both
// during the drag.
void TabDrag::addMembership(WindowNumber window, SpaceId hostSpace, SpaceId home) {
    WindowManager& manager = manager_;
    ProcessContext& context = manager.context();
    // Recorded before the requests, so that release restores the window even when the check below
    // fails.
    if (auto& hold = manager.tileHosting.tabDrag) hold->touched.insert(window);
    SpaceMover& mover = context.spaceMover();
    // The move to the home desktop comes first, and the container is then added with options 0,
    // which is meant to keep the home desktop. restoreExclusiveMembership uses the same call with
    // addAndRemoveOptions to take it away again.
    mover.moveWindowsToSpace(window, home);
    mover.performWithSpaceAndObjects(bridgedClass::addWindowsAndRemove, "initWithSpaceID:windows:options:", hostSpace,
                                     WindowList{{window}}, 0);
    const auto read = mover.bridgedSpacesForWindow(window);
    if (read) {
        // Compared as sets, so order does not matter: for home 5 and container 9, both [5, 9] and
        // [9, 5] pass, while [9] is logged.
        std::set<SpaceId> got(read->begin(), read->end());
        if (got == std::set<SpaceId>{home, hostSpace}) return;
    }
    context.logger().log(LogLevel::warn, "tab-drag: additive membership mismatch wid=" + std::to_string(window) +
                                             " read=" + spacesRead(read));
}

}  // namespace kestrune
