/*
 * Finds stack children that are planned out of view yet still reported on screen, hides their
 * host's Space again and checks the result shortly after. The audit gathers candidates over the
 * given canvases, reads their on-screen states in one query and queues one delayed confirmation
 * for each offender. That confirmation works from values captured at the retry and compares them
 * with the live model, so a child that changed in between is left alone. No state is kept here:
 * the manager's model and the process context hold it.
 */
#include "Kestrune/Stacks/HiddenStackAudit.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/Motion/SnapshotScrollController.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Platform/Graphics/InputEvents.hpp"

#include <array>
#include <map>

namespace kestrune {

namespace {

// Window lists: on screen only, no desktop elements.
constexpr std::uint32_t hiddenAuditListOptions = 17;

// The "?" keeps the bundle field in the log lines filled for apps without an identifier.
std::string hiddenChildBundle(const ManagedWindow& window) { return window.app.bundleIdentifier.value_or("?"); }

// A hidden child's own host: admitted, hidden for being scrolled out, of this
// desktop and this very window.
bool hostsHiddenChild(const TileHost& host, const Canvas& canvas, const ManagedWindow& window) {
    // stackHidden is required besides hidden, so a host hidden for another reason does not count.
    // The element is compared as well as the number, so a host recorded for another element under
    // the same number is not taken for this child's.
    return host.admitted && host.hidden && host.stackHidden && host.key == canvas.key &&
           host.windowID == window.windowID && host.element == window.element;
}

}  // namespace

// Each candidate carries its own copy of the host record and the plan, so the audit goes on with
// the values that were true when it looked.
std::vector<HiddenStackAuditCandidate> HiddenStackAudit::candidates(const std::shared_ptr<Canvas>& canvas,
                                                                    const DisplayInfo& display) {
    std::vector<HiddenStackAuditCandidate> out;
    // Space 0 is treated as no desktop, so such a canvas yields nothing.
    if (!canvas || canvas->key.spaceID == 0) return out;
    const auto current = manager_.context().skyLight().managedDisplayCurrentSpace(display.uuid);
    // An empty answer compares unequal to the canvas's Space, so a display whose current Space is
    // unknown yields no candidates either.
    if (current != std::optional<SpaceId>(canvas->key.spaceID)) return out;
    for (const auto& window : canvas->tiledWindows()) {
        // The plan is asked first: only a child planned out of view has its host looked up.
        const auto& plan = window->stackPresentation;
        // A plan without a shape marks a child out of view; a window with no plan is not a hidden
        // stack child and is skipped too.
        if (!plan || plan->shape) continue;
        const auto host = manager_.model.tileHosts.find(window->windowID);
        if (host == manager_.model.tileHosts.end() || !hostsHiddenChild(host->second, *canvas, *window)) continue;
        out.push_back({canvas, display, window, host->second, *plan});
    }
    return out;
}

void HiddenStackAudit::audit(const std::vector<CanvasOnDisplay>& canvases, const std::string& trigger) {
    std::vector<HiddenStackAuditCandidate> found;
    for (const auto& [canvas, display] : canvases) {
        auto some = candidates(canvas, display);
        // The per-canvas list is a temporary of this loop, so its entries can be moved out instead
        // of copied.
        found.insert(found.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));
    }
    // With no hidden children the window server is not asked at all.
    if (found.empty()) return;
    std::vector<WindowNumber> windows;
    windows.reserve(found.size());
    for (const auto& candidate : found) windows.push_back(candidate.window->windowID);
    // One query covers the children of all displays. A window missing from the map has an unknown
    // state, which is different from false.
    const std::map<WindowNumber, bool> onscreen = manager_.onscreenStates(windows);

    ProcessContext& context = manager_.context();
    for (const auto& candidate : found) {
        const WindowNumber wid = candidate.window->windowID;
        const auto flag = onscreen.find(wid);
        // An unknown state is treated like off screen here: no retry, no log line and no
        // confirmation.
        if (flag == onscreen.end() || !flag->second) continue;
        bool issued = false;
        // With the failure switch on, the first retry is dropped once per process context: the
        // flag is set, issued stays false and the log says "refused". Later retries go through as
        // usual.
        if (context.failStackHideRetry() && !context.stackHideRetryFailed) {
            context.stackHideRetryFailed = true;
        } else {
            // The retry hides the Space of the child's host, not the window itself.
            const std::array<SpaceId, 1> spaces{candidate.host.space};
            issued = context.spaceMover().hideSpaces(spaces);
        }
        const std::string bundle = hiddenChildBundle(*candidate.window);
        context.logger().log(LogLevel::warn, std::string("tileHost: hidden stack visibility retry=") +
                                                 (issued ? "issued" : "refused") + " wid=" + std::to_string(wid) +
                                                 " bundle=" + bundle + " trigger=" + trigger);
        // The manager may be gone when the delay ends, so the queued work must not keep it alive
        // or use it unchecked.
        std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
        // Queued after a refused retry as well, so the outcome is judged by what is on screen and
        // not by the call's answer. The captures are copies because the candidates end with this
        // function.
        context.host().mainQueue().after(
            confirmDelay, [weak, wid, key = candidate.canvas->key, uuid = candidate.display.uuid,
                           element = candidate.window->element, plan = candidate.plan,
                           space = candidate.host.space, bundle] {
                if (auto self = weak.lock())
                    self->confirmHiddenStackVisibility(wid, key, uuid, element, plan, space, bundle);
            });
    }
}

// Acts only if the child, its plan and its host are still those of the retry; each mismatch
// returns before the window server is asked about the child.
void HiddenStackAudit::confirm(WindowNumber window, const SpaceKey& canvasKey, const std::string& displayUUID,
                               const AXElement& element, const StackLayout::ChildPlan& plan, SpaceId hostSpace,
                               const std::string& bundle) {
    // A screen that is not quiet ends the confirmation for good; nothing here queues it again.
    if (!isQuiet(canvasKey.spaceID, displayUUID)) return;
    const auto canvas = manager_.model.canvases.find(canvasKey);
    if (canvas == manager_.model.canvases.end() || !canvas->second) return;
    std::shared_ptr<ManagedWindow> child;
    // Number and element must both match, so another window now using the same number is not
    // mistaken for the child.
    for (const auto& tiled : canvas->second->tiledWindows())
        if (tiled->windowID == window && tiled->element.sameObject(element)) child = tiled;
    if (!child) return;
    const auto& now = child->stackPresentation;
    // A child scrolled back into view has a plan with a shape, and being on screen is then right.
    // A changed plan without a shape also ends the check.
    if (!now || now->shape || *now != plan) return;
    const auto host = manager_.model.tileHosts.find(window);
    if (host == manager_.model.tileHosts.end()) return;
    const TileHost& h = host->second;
    // A host that moved to another Space or was shown since the retry says nothing about whether
    // that retry worked.
    if (h.space != hostSpace || !(h.key == canvasKey) || !h.admitted || !h.hidden || !h.stackHidden ||
        !h.element.sameObject(element))
        return;

    const std::array<WindowNumber, 1> one{window};
    // Read afresh, because the states the audit saw date from before the retry.
    const std::map<WindowNumber, bool> onscreen = manager_.onscreenStates(one);
    Logger& logger = manager_.context().logger();
    const std::string wid = std::to_string(window);
    const auto flag = onscreen.find(window);
    // No answer is neither success nor failure: it is logged and the hosting is left as it is.
    if (flag == onscreen.end()) {
        logger.log(LogLevel::warn, "tileHost: hidden stack visibility unconfirmed wid=" + wid + " bundle=" + bundle +
                                       " reason=onscreen-read-unknown");
        return;
    }
    if (!flag->second) {
        logger.log(LogLevel::info, "tileHost: hidden stack visibility confirmed wid=" + wid +
                                       " bundle=" + hiddenChildBundle(*child));
        return;
    }
    // The back-off comes before the refresh request, so the refresh can already take it into
    // account.
    manager_.backOffUnconfirmedPlacement(window, "hidden stack still onscreen");
    manager_.scheduleRefresh(false, false, 0);
    logger.log(LogLevel::warn, "tileHost: hidden stack visibility refused wid=" + wid + " bundle=" + hiddenChildBundle(*child) +
                                   " reason=host-remains-onscreen");
}

// Goes from the manager's own flags to the window list, the input state and finally the display's
// Space. One failed test is enough for false, and so is a window list that can't be read.
bool HiddenStackAudit::isQuiet(SpaceId space, const std::string& displayUUID) {
    WindowManager& wm = manager_;
    if (!wm.isSessionActive() || wm.tileHosting.tilingPaused || wm.tileHosting.tileOverviewHeld || wm.zoom)
        return false;
    if (wm.snapshotScroll().isActive()) return false;
    ProcessContext& context = wm.context();
    Host& host = context.host();
    // The quiet period ends at the moment uptime reaches the deadline, since the comparison is
    // strict.
    if (host.processInfo().uptime() < context.deadlines().pollQuietUntil) return false;
    const auto list = host.graphics().windowList(hiddenAuditListOptions, 0);
    const auto* entries = list ? list->asArray() : nullptr;
    if (!entries) return false;
    // One Exposé shield window in the list is enough to call the screen busy.
    for (const PlistValue& entry : *entries)
        if (const auto* dictionary = entry.asDictionary();
            dictionary && MissionControlLabelOverlay::isExposeShieldWindow(host.processInfo(), *dictionary))
            return false;
    if (host.graphics().pressedMouseButtons() != 0) return false;
    // The limit itself still counts as recent: input 0.15 s ago is not quiet, 0.16 s ago is.
    if (host.graphics().secondsSinceLastEvent(EventSourceState::combinedSessionState, eventType::anyInput) <=
        quietInput)
        return false;
    if (space == 0 || wm.desktopTransition().isRunning(displayUUID)) return false;
    // The desktop must still be the one its display shows; otherwise the child's on-screen state
    // would be read for a desktop no longer in view.
    return context.skyLight().managedDisplayCurrentSpace(displayUUID) == std::optional<SpaceId>(space);
}

}  // namespace kestrune
