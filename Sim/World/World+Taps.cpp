/*
 * Turns simulated pointer, scroll and gesture input into events and passes them through the event
 * taps before delivery. Each input call queues a TapPass at the hid location; runTapPasses takes
 * the front pass through the taps, location by location, and delivers it at the end. A tap that
 * may change events holds the queue until it answers, times out or is removed, and each of these
 * restarts the queue. Window hit testing and the choice of cursor are here too, and both use the
 * state's current windows.
 */
#include "Sim/World/World.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune::sim {

namespace {

constexpr std::uint32_t dockControlEventType = 30;
constexpr std::uint32_t keyboardKeyCodeField = 9;
// One past the last tap location: a pass that reaches this stage has met all the taps and is ready
// for delivery.
constexpr std::uint32_t deliveryStage = static_cast<std::uint32_t>(EventTapLocation::annotatedSession) + 1;

// Grows the rectangle on all four sides: 100 by 50 at (10, 10), outset by 4, becomes 108 by 58 at
// (6, 6).
Rect outset(const Rect& rect, double by) {
    return Rect{rect.minX() - by, rect.minY() - by, rect.width() + 2 * by, rect.height() + 2 * by};
}

bool isMouseEventType(std::uint32_t type) {
    return (type >= cgEventType::leftMouseDown && type <= cgEventType::rightMouseDragged) ||
           (type >= cgEventType::otherMouseDown && type <= cgEventType::otherMouseDragged);
}

}  // namespace

TapId World::addTap(Pid pid, EventTapLocation location, EventTapPlacement placement, EventTapOptions options,
                    std::uint64_t mask, TapDispatch dispatch, bool neverEnables) {
    TapEntry entry{TapId{nextTap_++}, pid, location, options == EventTapOptions::listenOnly, mask, !neverEnables,
                   neverEnables, std::move(dispatch)};
    const TapId id = entry.id;
    // Keeps taps_ sorted by location. A head insert goes before the first tap of its own location,
    // any other placement after the last one; with taps at hid, hid and annotatedSession, a new
    // hid tap lands at index 0 or 2.
    auto at = std::find_if(taps_.begin(), taps_.end(), [&](const TapEntry& tap) {
        return placement == EventTapPlacement::headInsert ? tap.location >= location : tap.location > location;
    });
    taps_.insert(at, std::move(entry));
    return id;
}

void World::enableTap(TapId tap, bool enabled) {
    for (TapEntry& entry : taps_) {
        if (entry.id != tap) continue;
        // A tap made with neverEnables stays off whatever is asked. Others can be turned on again
        // here, also after a timeout turned them off.
        if (!entry.neverEnables) entry.enabled = enabled;
        return;
    }
}

bool World::isTapEnabled(TapId tap) const {
    for (const TapEntry& entry : taps_)
        if (entry.id == tap) return entry.enabled;
    return false;
}

// The current hold number is passed on so that tapAnswered accepts this as the answer of the
// removed tap and the queue moves again.
void World::removeTap(TapId tap) {
    std::erase_if(taps_, [&](const TapEntry& entry) { return entry.id == tap; });
    // An event the tap holds goes on as it stands.
    if (tapHeldBy_ == tap) tapAnswered(tapHoldNumber_, tapPasses_.front().event);
}

std::vector<std::pair<TapId, EventTapLocation>> World::taps() const {
    std::vector<std::pair<TapId, EventTapLocation>> answer;
    for (const TapEntry& entry : taps_) answer.emplace_back(entry.id, entry.location);
    return answer;
}

// Passes run one at a time, in the order they entered: one that a tap holds
// keeps the others waiting, so a post from inside a callback has its own pass
// after the current one.
void World::runTapPasses() {
    // A nested call returns at once and leaves its newly queued pass to the outer loop, which
    // keeps the order of entry.
    if (runningPasses_) return;
    runningPasses_ = true;
    while (!tapPasses_.empty() && !tapHeldBy_) {
        if (!advanceTapPass(tapPasses_.front())) break;
        // The pass leaves the queue before delivery, so events posted during delivery queue up
        // behind the remaining passes.
        TapPass done = std::move(tapPasses_.front());
        tapPasses_.pop_front();
        deliverEvent(done.pid, done.event);
    }
    runningPasses_ = false;
}

// A dock-control gesture (field 55 = 30) passes the taps as event type 30;
// a key event carries its key code in field 9.
bool World::advanceTapPass(TapPass& pass) {
    if ((pass.event.type == cgEventType::keyDown || pass.event.type == cgEventType::keyUp) &&
        !pass.event.integerFields.contains(keyboardKeyCodeField))
        pass.event.integerFields[keyboardKeyCodeField] = pass.event.keyCode;
    while (pass.stage < deliveryStage) {
        const auto location = static_cast<EventTapLocation>(pass.stage);
        // Filled in only on entering this location. On a resume the passed list is no longer
        // empty, so a value changed by a tap is kept.
        if (location == EventTapLocation::annotatedSession && pass.passed.empty() && isMouseEventType(pass.event.type))
            pass.event.integerFields[eventField::windowUnderPointer] = windowAt(pass.event.location).value_or(0);
        const std::uint32_t type =
            pass.event.integerField(eventField::gestureEventType) == dockControlEventType ? dockControlEventType
                                                                                          : pass.event.type;
        const std::uint64_t bit = eventMaskBit(type);
        for (const TapEntry& entry : taps_) {
            if (entry.location != location) continue;
            if (std::find(pass.passed.begin(), pass.passed.end(), entry.id.value) != pass.passed.end()) continue;
            // Noted before the enabled and mask tests, so a tap that was off when the event came
            // by does not get it on a resume. A tap added to this location during a hold is not in
            // the list and still sees the event.
            pass.passed.push_back(entry.id.value);
            if (!entry.enabled || !(entry.mask & bit)) continue;
            // A listener's answer is ignored, and the pass goes on without waiting for it.
            if (entry.listenOnly) {
                entry.dispatch(type, pass.event, [](std::optional<Event>) {});
                continue;
            }
            // Both the timer and the answer carry this number, so whichever comes second, or
            // belongs to an earlier hold, is recognized and dropped.
            const std::uint64_t number = ++tapHoldNumber_;
            tapHeldBy_ = entry.id;
            tapHoldTimer_ = scheduler_.post(worldLane_, knobs_.tapTimeout, [this, number] { tapTimedOut(number); });
            entry.dispatch(type, pass.event,
                           [this, number](std::optional<Event> answer) { tapAnswered(number, std::move(answer)); });
            return false;
        }
        ++pass.stage;
        pass.passed.clear();
    }
    return true;
}

// An answer with an event replaces the one in the queue, which then goes on to the next tap. An
// empty answer drops the event for good: no later tap sees it and it is not delivered.
void World::tapAnswered(std::uint64_t number, std::optional<Event> answer) {
    if (!tapHeldBy_ || number != tapHoldNumber_) return;  // too late: the event went on without it
    tapHeldBy_.reset();
    tapHoldTimer_.cancel();
    if (answer) {
        tapPasses_.front().event = std::move(*answer);
    } else {
        tapPasses_.pop_front();
    }
    runTapPasses();
}

// The event goes on unchanged and skips this tap, which is already in the pass's list. The tap is
// turned off and told so, and stays off until enableTap turns it on.
void World::tapTimedOut(std::uint64_t number) {
    if (!tapHeldBy_ || number != tapHoldNumber_) return;
    const TapId tap = *tapHeldBy_;
    tapHeldBy_.reset();
    const Event event = tapPasses_.front().event;
    for (TapEntry& entry : taps_) {
        if (entry.id != tap) continue;
        entry.enabled = false;
        countHazard("tapTimedOut");
        entry.dispatch(cgEventType::tapDisabledByTimeout, event, [](std::optional<Event>) {});
    }
    runTapPasses();
}

// Finds the frontmost window that takes a press at the point. With below set, the search starts
// behind that window, and finds nothing if that window is not in the list.
std::optional<WindowNumber> World::windowAt(Point point, WindowNumber below) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return std::nullopt;
    bool behind = below == 0;
    for (const WindowRef& ref : windowsFrontToBack()) {
        if (!behind) {
            behind = ref.window->id == below;
            continue;
        }
        if (!isOnScreen(ref)) continue;
        const auto drawn = drawing(ref);
        // A fully transparent window lets the press through to whatever lies behind it.
        if (!drawn || drawn->alpha <= 0) continue;
        if (drawn->bounds.contains(point)) {
            if (drawn->clip && !drawn->clip->contains(point)) continue;
        } else {
            // An application's resizable window takes presses just outside its edges too.
            if (!ref.app || !appResizable(*ref.window)) continue;
            const double margin = knobs_.resizeMargin;
            if (!outset(drawn->bounds, margin).contains(point)) continue;
            if (drawn->clip && !outset(*drawn->clip, margin).contains(point)) continue;
        }
        // A window without an application must be in state_.panels here, as at throws otherwise.
        if (!ref.app && state_.panels.at(ref.window->id).ignoresMouse) continue;
        return ref.window->id;
    }
    return std::nullopt;
}

// Timestamps are in nanoseconds and strictly rise even when the clock stands still: two events at
// 2 seconds get 2000000000 and 2000000001. Times below zero are raised to zero before the
// conversion to unsigned.
std::uint64_t World::nextPostedTimestamp() {
    const auto at = static_cast<std::uint64_t>(std::max(0.0, now()) * 1e9);
    lastPostedTimestamp_ = std::max(at, lastPostedTimestamp_ + 1);
    return lastPostedTimestamp_;
}

// Each client's cursor is kept, but only the last client to set one is considered by cursorShown,
// which relies on both fields being written together.
void World::setCursor(Pid pid, CursorKind cursor) {
    cursors_[pid] = cursor;
    cursorSetter_ = pid;
}

// A client's cursor applies while it is frontmost, or always once its
// connection lets it set the cursor in the background.
static bool cursorApplies(const WorldState& state, const std::vector<World::Client>& clients, Pid pid) {
    if (state.frontmost == pid) return true;
    for (const World::Client& client : clients) {
        if (client.setup.pid != pid || client.status != World::Client::Status::running) continue;
        const auto found = client.connection.properties.find("SetsCursorInBackground");
        if (found != client.connection.properties.end())
            if (const bool* on = found->second.asBool(); on && *on) return true;
    }
    return false;
}

CursorKind World::cursorShown() {
    // Over a panel, its cursor rectangles decide (the last one added wins where they overlap).
    if (const auto number = windowAt(state_.pointer)) {
        const auto panel = state_.panels.find(*number);
        if (panel != state_.panels.end() && cursorApplies(state_, clients_, panel->second.owner)) {
            const Rect& frame = panel->second.window.frame;
            // Cursor rectangles count y upward from the panel's bottom edge: for a frame from y
            // 100 to 300, a pointer at y 120 is at local y 180.
            const Point local{state_.pointer.x - frame.minX(), frame.maxY() - state_.pointer.y};
            const auto& rects = panel->second.cursorRects;
            for (auto rect = rects.rbegin(); rect != rects.rend(); ++rect)
                if (rect->rect.contains(local)) return rect->cursor;
        }
    }
    if (!cursorSetter_) return CursorKind::arrow;
    const Pid pid = *cursorSetter_;
    return cursorApplies(state_, clients_, pid) ? cursors_.at(pid) : CursorKind::arrow;
}

void World::mouseInput(std::uint32_t type, Point point, std::int64_t clickCount) {
    std::uint32_t button = 2;
    if (type == cgEventType::leftMouseDown || type == cgEventType::leftMouseUp ||
        type == cgEventType::leftMouseDragged || type == cgEventType::mouseMoved)
        button = 0;
    else if (type == cgEventType::rightMouseDown || type == cgEventType::rightMouseUp ||
             type == cgEventType::rightMouseDragged)
        button = 1;
    // A point that is not finite leaves the pointer where it was, though the event still carries
    // it.
    if (std::isfinite(point.x) && std::isfinite(point.y)) state_.pointer = point;
    const bool down = type == cgEventType::leftMouseDown || type == cgEventType::rightMouseDown ||
                      type == cgEventType::otherMouseDown;
    const bool up =
        type == cgEventType::leftMouseUp || type == cgEventType::rightMouseUp || type == cgEventType::otherMouseUp;
    // The button state changes before the event meets the taps, so a callback already sees the new
    // state. Each button has one bit: a right press turns 0 into 2, and its release turns it back.
    if (down) setMouseButtons(state_.mouseButtons | (std::uint64_t{1} << button));
    if (up) setMouseButtons(state_.mouseButtons & ~(std::uint64_t{1} << button));
    Event event;
    event.type = type;
    event.location = point;
    event.flags = state_.keyboard.flags;
    event.timestamp = nextPostedTimestamp();
    event.integerFields[eventField::mouseButtonNumber] = button;
    if (down || up) event.integerFields[eventField::mouseClickState] = clickCount;
    tapPasses_.push_back(TapPass{0, event, static_cast<std::uint32_t>(EventTapLocation::hid), {}});
    runTapPasses();
}

void World::scroll(double vertical, double horizontal, bool continuous, std::int64_t phase,
                   std::int64_t momentumPhase) {
    Event event;
    event.type = cgEventType::scrollWheel;
    event.location = state_.pointer;
    event.flags = state_.keyboard.flags;
    event.timestamp = nextPostedTimestamp();
    event.integerFields[eventField::scrollIsContinuous] = continuous ? 1 : 0;
    // Continuous scrolling fills the point delta fields, notched scrolling the line delta fields;
    // a phase of 0 leaves its field out altogether.
    if (continuous) {
        event.doubleFields[eventField::scrollPointDeltaAxis1] = vertical;
        event.doubleFields[eventField::scrollPointDeltaAxis2] = horizontal;
    } else {
        event.doubleFields[eventField::scrollDeltaAxis1] = vertical;
        event.doubleFields[eventField::scrollDeltaAxis2] = horizontal;
    }
    if (phase != 0) event.integerFields[eventField::scrollPhase] = phase;
    if (momentumPhase != 0) event.integerFields[eventField::scrollMomentumPhase] = momentumPhase;
    tapPasses_.push_back(TapPass{0, event, static_cast<std::uint32_t>(EventTapLocation::hid), {}});
    runTapPasses();
}

void World::magnify(double magnification) {
    Event event;
    event.type = cgEventType::gesture;
    event.location = state_.pointer;
    event.flags = state_.keyboard.flags;
    event.timestamp = nextPostedTimestamp();
    event.integerFields[eventField::gestureHIDType] = eventField::gestureZoomHIDType;
    event.doubleFields[eventField::gestureMagnification] = magnification;
    tapPasses_.push_back(TapPass{0, event, static_cast<std::uint32_t>(EventTapLocation::hid), {}});
    runTapPasses();
}

bool World::userSwipe(SwipeDirection direction, const std::optional<std::string>& displayUUID) {
    Point at = state_.pointer;
    if (displayUUID) {
        const auto found = std::find_if(state_.displays.begin(), state_.displays.end(),
                                        [&](const DisplayState& display) { return display.uuid == *displayUUID; });
        if (found == state_.displays.end()) return false;
        // A pointer outside the named display is replaced by that display's centre for these
        // events only; state_.pointer stays as it is.
        if (!found->frame.contains(at)) at = Point{found->frame.midX(), found->frame.midY()};
    }
    // The sign carries the direction: a swipe right reports progress 0, -0.5 and -1, the others 0,
    // 0.5 and 1.
    const double sign = direction == SwipeDirection::right ? -1 : 1;
    for (const auto& [phase, progress] : {std::pair{1, 0.0}, std::pair{2, 0.5}, std::pair{4, 1.0}}) {
        Event event;
        event.location = at;
        event.flags = state_.keyboard.flags;
        event.timestamp = nextPostedTimestamp();
        event.integerFields[eventField::gestureEventType] = dockControlEventType;
        event.integerFields[eventField::gestureHIDType] = 23;
        event.integerFields[eventField::gestureSwipeMotion] = direction == SwipeDirection::up ? 2 : 1;
        event.integerFields[eventField::gesturePhase] = phase;
        event.doubleFields[eventField::gestureSwipeProgress] = sign * progress;
        tapPasses_.push_back(TapPass{0, event, static_cast<std::uint32_t>(EventTapLocation::hid), {}});
    }
    // All three steps are queued before any runs, so nothing a callback posts can come between
    // them.
    runTapPasses();
    return true;
}

void World::moveMouse(Point to) {
    if (!std::isfinite(to.x) || !std::isfinite(to.y)) return;
    // Bit 0 is the left button, so a move while it is held becomes a drag.
    mouseInput((state_.mouseButtons & 1) ? cgEventType::leftMouseDragged : cgEventType::mouseMoved, to);
}

}  // namespace kestrune::sim
