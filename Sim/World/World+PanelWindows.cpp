/*
 * Each operation changes the panel's entry in state_.panels first and then tells the owner through
 * panel events, own-window notifications and noteDidUpdate. Loss of key status runs through
 * resignPanelKey and changes of frame through setPanelFrame, so their notices are sent from one
 * place. Title bar drags arrive as raw events, are kept in panelDrag_ between calls and end in
 * userMovePanel. Hiding a client marks the panels it took off screen, and unhiding brings back
 * just those.
 */
#include "Platform/Panels/Panels.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"
#include "Sim/World/World.hpp"

#include <algorithm>
#include <cmath>

// The program's titled windows as the user and the window server treat
// them: key status and its notices, miniaturising, the user's moves and
// resizes (the title bar's drag among them), announcements, and the
// program's own hide.

namespace kestrune::sim {

namespace {

constexpr std::size_t keptAnnouncements = 10;

bool isFinitePoint(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

PanelEvent windowEvent(PanelEvent::Kind kind, double now) {
    PanelEvent event;
    event.kind = kind;
    event.timestamp = now;
    return event;
}

}  // namespace

// Keeps at most one key panel per owner by making the owner's other key panels resign first.
// Returns false, with no notices, for a panel that is already key or cannot become key.
bool World::makePanelKey(WindowNumber number) {
    PanelState* state = panel(number);
    if (!state || !state->canBecomeKey || state->key) return false;
    const Pid owner = state->owner;
    // Numbers are gathered first so that the map is not being walked while resignPanelKey sends
    // its events.
    std::vector<WindowNumber> resigning;
    for (const auto& [other, entry] : state_.panels)
        if (other != number && entry.owner == owner && entry.key) resigning.push_back(other);
    for (const WindowNumber other : resigning) resignPanelKey(other);
    // Fetched again because events were sent since the first lookup; if the panel is gone, the
    // others have still resigned.
    state = panel(number);
    if (!state) return false;
    state->key = true;
    postOwnWindow(owner, windowDidBecomeKeyNotification, number);
    sendPanelEvent(number, windowEvent(PanelEvent::Kind::becameKey, now()), nullptr);
    noteDidUpdate(owner);
    return true;
}

// Does nothing for a panel that is missing or not key, so callers need not check first.
void World::resignPanelKey(WindowNumber number) {
    PanelState* state = panel(number);
    if (!state || !state->key) return;
    state->key = false;
    sendPanelEvent(number, windowEvent(PanelEvent::Kind::resignedKey, now()), nullptr);
    noteDidUpdate(state->owner);
}

bool World::miniaturizePanel(WindowNumber number) {
    PanelState* state = panel(number);
    if (!state || !(state->styleMask & windowStyle::miniaturizable) || state->miniaturized) return false;
    // Key status goes while the panel is still visible, so the owner hears resignedKey before
    // didMiniaturize.
    resignPanelKey(number);
    state->miniaturized = true;
    state->visible = false;
    noteVisibleChange();
    sendPanelEvent(number, windowEvent(PanelEvent::Kind::didMiniaturize, now()), nullptr);
    noteDidUpdate(state->owner);
    return true;
}

// Makes the panel visible again but does not give back the key status it lost when miniaturised.
bool World::deminiaturizePanel(WindowNumber number) {
    PanelState* state = panel(number);
    if (!state || !state->miniaturized) return false;
    state->miniaturized = false;
    state->visible = true;
    // Back from the Dock in front of the windows of its level.
    std::erase(state_.zOrder, number);
    // The front of zOrder is the frontmost window; the erase before this keeps the number from
    // being listed twice.
    state_.zOrder.insert(state_.zOrder.begin(), number);
    noteVisibleChange();
    sendPanelEvent(number, windowEvent(PanelEvent::Kind::didDeminiaturize, now()), nullptr);
    noteDidUpdate(state->owner);
    return true;
}

// Takes a frame with a top-left origin; an unchanged frame sends nothing. Growing the height from
// 200 to 300 with the top fixed shifts the bottom-left origin, so both the move and the resize
// notification go out, while a change of width alone posts just the resize.
void World::setPanelFrame(WindowNumber number, Rect topLeft) {
    PanelState* state = panel(number);
    if (!state || topLeft == state->window.frame) return;
    const Rect before = state->window.frame;
    state->window.frame = topLeft;
    windowMoved(number);
    noteDidUpdate(state->owner);
    // The origin a notification speaks of is the bottom-left one.
    if (flipped(before).origin != flipped(topLeft).origin)
        postOwnWindow(state->owner, windowDidMoveNotification, number);
    if (before.size != topLeft.size) postOwnWindow(state->owner, windowDidResizeNotification, number);
}

// True means the move was accepted, even if the panel was already there and no notice followed.
bool World::userMovePanel(WindowNumber number, Point topLeft) {
    PanelState* state = panel(number);
    if (!state || !isFinitePoint(topLeft)) return false;
    setPanelFrame(number, Rect{topLeft, state->window.frame.size});
    return true;
}

bool World::userResizePanel(WindowNumber number, Size size) {
    PanelState* state = panel(number);
    if (!state || !(state->styleMask & windowStyle::resizable)) return false;
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || size.width < 0 || size.height < 0) return false;
    // The minimum is applied to each axis separately: with a least size of 200 by 100, a request
    // for 150 by 300 gives 200 by 300. Negative or non-finite sizes were refused above rather than
    // raised.
    const Size least = state->minContentSize;
    setPanelFrame(number, Rect{state->window.frame.origin,
                               Size{std::max(size.width, least.width), std::max(size.height, least.height)}});
    return true;
}

// Returns true when the event belongs to a title bar drag, false when the caller should treat it
// as ordinary input.
bool World::panelTitleDrag(const Event& event, std::optional<WindowNumber> hit) {
    switch (event.type) {
        case cgEventType::leftMouseDown: {
            // A new press drops a drag whose release did not arrive.
            panelDrag_.reset();
            if (!hit) return false;
            const PanelState* state = panel(*hit);
            if (!state || !(state->styleMask & windowStyle::titled) || state->ignoresMouse) return false;
            const Rect& frame = state->window.frame;
            // With minY at 100 and a titleBar of 28, a press at y 127 starts a drag and one at 128
            // does not.
            if (!(event.location.y < frame.minY() + knobs_.titleBar)) return false;
            panelDrag_ = PanelDrag{*hit, event.location, frame};
            return true;
        }
        case cgEventType::leftMouseDragged: {
            if (!panelDrag_) return false;
            // The panel may have closed since the press, which ends the drag.
            if (!panel(panelDrag_->window)) {
                panelDrag_.reset();
                return false;
            }
            // Measured from the press and the frame at that time, so steps do not add up errors: a
            // frame at x 100 pressed at 120 and dragged to 150 lands at 130.
            const Point at{panelDrag_->startFrame.minX() + event.location.x - panelDrag_->start.x,
                           panelDrag_->startFrame.minY() + event.location.y - panelDrag_->start.y};
            userMovePanel(panelDrag_->window, at);
            return true;
        }
        case cgEventType::leftMouseUp:
            if (!panelDrag_) return false;
            panelDrag_.reset();
            return true;
        default: return false;
    }
}

// Keeps the newest entries: the eleventh announcement pushes out the first.
void World::noteAnnouncement(Announcement announcement) {
    announcements_.push_back(std::move(announcement));
    if (announcements_.size() > keptAnnouncements)
        announcements_.erase(announcements_.begin(),
                             announcements_.begin() + static_cast<std::ptrdiff_t>(announcements_.size() - keptAnnouncements));
}

// Call it after state_.frontmost has been updated, passing the old value. With no frontmost
// process, every key panel resigns.
void World::frontmostChanged(std::optional<Pid> before) {
    if (before == state_.frontmost) return;
    // Another process is active now: every other process's key window resigns.
    std::vector<WindowNumber> resigning;
    for (const auto& [number, entry] : state_.panels)
        if (entry.key && (!state_.frontmost || entry.owner != *state_.frontmost)) resigning.push_back(number);
    for (const WindowNumber number : resigning) resignPanelKey(number);
    if (state_.frontmost && runningClient(*state_.frontmost))
        postToClient(*state_.frontmost, applicationDidBecomeActiveNotification);
}

bool World::hideClient(Pid pid) {
    const Client* client = runningClient(pid);
    if (!client || !declaresApp(*client)) return false;
    // Hiding a client that is already hidden succeeds without further notices.
    if (!hiddenClients_.insert(pid).second) return true;
    for (auto& [number, entry] : state_.panels) {
        // Panels already out of sight are not marked, so a miniaturised one stays in the Dock
        // after unhideClient.
        if (entry.owner != pid || !entry.visible) continue;
        resignPanelKey(number);
        entry.visible = false;
        entry.hiddenWithApp = true;
    }
    noteVisibleChange();
    // The next frontmost process is settled before any notification goes out, and its activation
    // is posted after the hide.
    const auto next = frontmostLeaves(pid);
    postToClient(pid, applicationDidHideNotification);
    post(didHideApplicationNotification, pid);
    if (next) post(didActivateApplicationNotification, *next);
    return true;
}

// Restores visibility only; it neither activates the client nor makes a panel key again.
bool World::unhideClient(Pid pid) {
    const Client* client = runningClient(pid);
    if (!client || !declaresApp(*client)) return false;
    if (!hiddenClients_.erase(pid)) return true;
    for (auto& [number, entry] : state_.panels) {
        if (entry.owner != pid || !entry.hiddenWithApp) continue;
        entry.hiddenWithApp = false;
        entry.visible = true;
    }
    noteVisibleChange();
    postToClient(pid, applicationDidUnhideNotification);
    post(didUnhideApplicationNotification, pid);
    return true;
}

}  // namespace kestrune::sim
