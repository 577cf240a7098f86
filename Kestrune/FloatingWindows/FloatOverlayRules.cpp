/*
 * Works out which floats must yield to windows lying over them, and keeps the program's own panels
 * in the same Space as the floats. Both jobs take a window list read by the caller and first set
 * the decoration windows aside. They share the panel plan state held in the manager's float state:
 * the panel pass writes it, and the blocking pass reads it to tell a hosted panel from one that
 * still lies over the floats. A panel therefore changes sides only after a read-back has confirmed
 * its move.
 */
#include "Kestrune/FloatingWindows/FloatOverlayRules.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Floating/FloatHostPlan.hpp"

#include <algorithm>
#include <string>

namespace kestrune {

namespace {

bool isListedSystemOwner(const std::string& owner) {
    return owner == FloatOverlayRules::notificationCenterOwner || owner == FloatOverlayRules::controlCenterOwner;
}

/// Grown by a point on every side, the display holds the window, which is
/// (nearly) as wide as the display.
bool coversDisplay(const Rect& window, const Rect& display) {
    // The height is not compared. On a 1440-point-wide display a window 1439 wide passes and one
    // 1438 wide does not.
    return display.insetBy(-1, -1).contains(window) && window.width() >= display.width() - 1;
}

// A confirmed window that also has a pending entry is left out, since its place is in doubt until
// a read settles it.
std::set<WindowNumber> settledWindows(const FloatHostPlan::State& state) {
    std::set<WindowNumber> out;
    for (WindowNumber wid : state.confirmed)
        if (!state.pending.count(wid)) out.insert(out.end(), wid);
    return out;
}

}  // namespace

std::set<WindowNumber> FloatOverlayRules::chromeWindows(bool withZoomOverlay) {
    std::set<WindowNumber> chrome;
    // Numbers of 0 or below are dropped, so a decoration that has no window adds nothing to the
    // set.
    const auto add = [&chrome](const auto& windows) {
        for (WindowNumber wid : windows)
            if (wid > 0) chrome.insert(wid);
    };
    if (manager_.collaborators.border) add(manager_.collaborators.border->ownWindowNumbers());
    add(manager_.stackBackdrops().chromeWindowNumbers());
    add(manager_.dragCue().ownWindowNumbers());
    if (withZoomOverlay && manager_.zoom)
        if (const auto overlay = manager_.zoom->overlayWindow(); overlay && *overlay > 0) chrome.insert(*overlay);
    return chrome;
}

std::set<WindowNumber> FloatOverlayRules::transientBlockedWindows(const std::set<WindowNumber>& windows,
                                                                  const std::map<WindowNumber, Rect>& bounds,
                                                                  const std::vector<Overlay>& overlays,
                                                                  std::optional<WindowNumber> focused) {
    if (windows.empty()) return {};
    ProcessContext& context = manager_.context();
    Host& host = context.host();
    const auto front = host.workspace().frontmostApplication();
    const bool hasFrontmost = front.has_value();
    const Pid frontmost = hasFrontmost ? front->pid : 0;
    const Pid ownPid = host.processInfo().ownPid();

    // Windows the program manages never block. The focused floating dialog is kept apart from
    // them, because it has to go through the blocking test below like a foreign window. Without a
    // focused window the comparison matches nothing and there is no such dialog.
    std::set<WindowNumber> managed;
    std::optional<WindowNumber> focusedDialog;
    for (const auto& [key, canvas] : manager_.model.canvases)
        for (const auto& window : canvas->windows) {
            if (focused == window->windowID && window->isFloating() && window->isDialogFloat) {
                focusedDialog = window->windowID;
                continue;
            }
            managed.insert(window->windowID);
        }
    // Another canvas may list the same number and have added it before or after the dialog was
    // recognised.
    if (focusedDialog) managed.erase(*focusedDialog);
    for (const auto& member : manager_.scratchpad().canvas->windows) managed.insert(member->windowID);
    // The zoom overview's overlay is not asked for here, so at layer 1 or above it makes floats
    // yield, while syncFloatHostPanels asks for it and so never hosts it.
    const std::set<WindowNumber> chrome = chromeWindows(false);
    const std::set<WindowNumber> panels = settledWindows(manager_.floats.floatHostPanelState);
    const FloatWindowLevels& levels = context.floatWindowLevels();

    // These point into the caller's list, which must stay unchanged until the call returns.
    std::vector<const Overlay*> blockers;
    for (const Overlay& overlay : overlays) {
        // Own windows are judged by layer alone. A settled panel is skipped because it shares the
        // floats' Space and need not push them out.
        if (overlay.pid == ownPid) {
            if (overlay.layer >= 1 && !chrome.count(overlay.wid) && !panels.count(overlay.wid))
                blockers.push_back(&overlay);
            continue;
        }
        const bool ownFloat = windows.count(overlay.wid) && overlay.wid != focusedDialog;
        if (ownFloat || managed.count(overlay.wid) || overlay.layer == FloatWindowLevels::dockLayer ||
            overlay.layer == FloatWindowLevels::mainMenuLayer || overlay.layer == levels.cursor)
            continue;
        const bool fromFrontmost = hasFrontmost && overlay.pid == frontmost;
        // An unmanaged window of the frontmost application blocks from layer 0 up, while another
        // application's window at layer 25 or 100 does not and one at 101 does. For the two listed
        // system owners the frontmost test is not used: layer 0 never blocks, layer 1 does.
        const bool blocks = overlay.layer > highLayer ||
                            (isListedSystemOwner(overlay.ownerName) ? overlay.layer > 0
                                                                    : fromFrontmost && overlay.layer >= 0);
        if (blocks) blockers.push_back(&overlay);
    }
    if (blockers.empty()) return {};

    const std::vector<DisplayInfo> displays = DisplayInfo::all(context.displayModel());
    // Listed owners are dropped here at whatever layer they were accepted, even above highLayer.
    // The displays are looked up only once there is something to filter.
    std::erase_if(blockers, [&displays](const Overlay* overlay) {
        return isListedSystemOwner(overlay->ownerName) &&
               std::any_of(displays.begin(), displays.end(),
                           [&](const DisplayInfo& display) { return coversDisplay(overlay->bounds, display.frameFull); });
    });

    std::set<WindowNumber> blocked;
    for (WindowNumber wid : windows) {
        if (wid == focusedDialog) continue;
        const auto frame = bounds.find(wid);
        if (frame == bounds.end()) continue;
        if (std::any_of(blockers.begin(), blockers.end(),
                        [&](const Overlay* overlay) { return overlay->bounds.intersects(frame->second); }))
            blocked.insert(blocked.end(), wid);
    }
    return blocked;
}

// A failed read stays distinct from "not in the Space", so the plan is not told that a panel left
// when nothing is known.
std::optional<bool> FloatOverlayRules::panelHosted(WindowNumber panel, SpaceId space) {
    const WindowNumber windows[] = {panel};
    const auto spaces = manager_.context().spaceMover().performSpacesForWindows(bridgedClass::copySpacesForWindows,
                                                                               windows);
    if (!spaces) return std::nullopt;
    return std::find(spaces->begin(), spaces->end(), space) != spaces->end();
}

void FloatOverlayRules::syncFloatHostPanels(const std::vector<Overlay>& overlays, SpaceId space, bool floatsWanted,
                                            bool idle) {
    const std::set<WindowNumber> chrome = chromeWindows(true);
    ProcessContext& context = manager_.context();
    const Pid ownPid = context.host().processInfo().ownPid();
    const std::int64_t helpLevel = context.floatWindowLevels().help;
    // With no float wanted this stays empty, so the plan sees no desired panel and can only take
    // hosted ones out. The layer is kept just for the warning below.
    std::map<WindowNumber, std::int64_t> candidates;
    if (floatsWanted)
        for (const Overlay& overlay : overlays)
            if (overlay.pid == ownPid && overlay.layer > 0 && overlay.layer <= helpLevel && !chrome.count(overlay.wid))
                candidates.emplace(overlay.wid, overlay.layer);

    FloatHostPlan::Observation observation;
    for (const auto& [wid, layer] : candidates) observation.desired.insert(observation.desired.end(), wid);
    observation.spacesResolved = true;
    observation.idleTick = idle;
    FloatState& floats = manager_.floats;
    const FloatHostPlan::Plan plan = FloatHostPlan::plan(floats.floatHostPanelState, observation);
    // The plan is recorded as issued before anything is sent. Each observed() call below then
    // folds one read-back into that recorded state, so the order must stay.
    floats.floatHostPanelState = FloatHostPlan::issued(plan, floats.floatHostPanelState);

    SpaceMover& mover = context.spaceMover();
    for (WindowNumber panel : plan.adds) {
        // The call's own result is not used; only the read-back that follows decides whether the
        // panel counts as hosted.
        mover.performWithSpaceAndObjects(bridgedClass::addWindowsAndRemove, "initWithSpaceID:windows:options:", space,
                                         WindowList{{panel}}, 0);
        floats.floatHostPanelState = FloatHostPlan::observed(panel, panelHosted(panel, space), floats.floatHostPanelState);
        const auto pending = floats.floatHostPanelState.pending.find(panel);
        // Once per failing panel: later failures are the same news.
        if (pending != floats.floatHostPanelState.pending.end() && pending->second.attempts == 1) {
            const auto layer = candidates.find(panel);
            context.logger().log(LogLevel::warn, "floatHost: own panel " + std::to_string(panel) + " (layer " +
                                                     std::to_string(layer == candidates.end() ? 0 : layer->second) +
                                                     ") did not confirm hosting — floats yield to it");
        }
    }
    // Removals are read back in the same way, so a panel that did not leave is not taken as gone.
    for (WindowNumber panel : plan.removes) {
        mover.removeWindowsFromSpaces(panel, space);
        floats.floatHostPanelState = FloatHostPlan::observed(panel, panelHosted(panel, space), floats.floatHostPanelState);
    }
}

}  // namespace kestrune
