/*
 * Plays what applications do to their own windows: move, close, minimise, reopen under a new
 * number, tear off a tab, take the focus. Each action looks the window up by number, changes the
 * state, journals the outcome or refusal, and sends the matching notifications. Delayed steps go
 * to the world lane and carry numbers or copies rather than pointers, then look the window up
 * again, because it may have closed meanwhile.
 */
#include "Sim/World/World.hpp"

#include "Sim/World/LineText.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune::sim {

namespace {

// A torn-off tab follows the pointer in steps this far apart (choice).
constexpr double dragStep = 0.05;

// The Spaces of a window an application opens in place of `source` (a tab
// torn off it, the same window under a new number): the Desktops the source
// is on. A container is another process's making, which no window the
// application opens joins: a source shown only through one gives the current
// Desktop of the display under `frame`'s centre (the primary's when none is).
std::vector<SpaceId> reopenedWindowDesktops(const World& world, const WindowState& source, const Rect& frame) {
    // Example: a source on Desktop 3 and container 9 gives {3}; a source on container 9 alone
    // falls through to the display under the centre.
    std::vector<SpaceId> spaces;
    for (SpaceId space : source.spaces)
        if (!world.container(space)) spaces.push_back(space);
    if (!spaces.empty()) return spaces;
    const Point centre{frame.midX(), frame.midY()};
    for (const DisplayState& display : world.state().displays)
        if (display.frame.contains(centre)) return {display.current};
    // Still empty here, which leaves the choice to `openWindow`: it fills in the first display's
    // current Desktop.
    return spaces;
}

}  // namespace

void World::journalApp(Pid pid, std::string_view method, std::vector<JournalValue> arguments, JournalValue result) {
    // Checked first, so a disabled journal costs no entry and no clock reading.
    if (!journal_.enabled()) return;
    JournalEntry entry;
    entry.time = now();
    entry.pid = pid;
    entry.method = method;
    entry.arguments = std::move(arguments);
    entry.result = std::move(result);
    journal_.record(std::move(entry));
}

bool World::selfMove(WindowNumber number, Rect frame) { return appChangesFrame(number, frame, "app.selfMove"); }

// The common path for frame changes an application makes itself; `method` only names the journal
// entry. A frame with a non-finite number or a negative size is refused and changes nothing, while
// a zero size is accepted.
bool World::appChangesFrame(WindowNumber number, Rect frame, std::string_view method) {
    const WindowRef ref = window(number);
    if (!ref.window || !ref.app || !std::isfinite(frame.origin.x) || !std::isfinite(frame.origin.y) ||
        !std::isfinite(frame.size.width) || !std::isfinite(frame.size.height) || frame.size.width < 0 ||
        frame.size.height < 0) {
        journalApp(ref.app ? ref.app->pid : 0, method, {std::to_string(number), rectText(frame)}, "refused");
        return false;
    }
    const Pid pid = ref.app->pid;
    const Rect before = ref.window->frame;
    ref.window->frame = frame;
    journalApp(pid, method, {std::to_string(number), rectText(frame)}, "moved");
    // An unchanged frame counts as success and is journalled, but sends no notification.
    if (frame == before) return true;
    windowMoved(number);
    // Origin and size are compared separately, so pulling a left edge from x 0, width 100 to x 10,
    // width 90 sends both notifications.
    if (frame.origin != before.origin) notifyWindow(pid, number, "AXWindowMoved");
    if (frame.size != before.size) notifyWindow(pid, number, "AXWindowResized");
    followToDisplayUnder(number);
    return true;
}

// Moves a window to the current Desktop of the display it now mostly lies on. It applies to an
// unminimised window whose one Space is a user Desktop; a window on several Spaces, or in a
// container, stays where it is.
void World::followToDisplayUnder(WindowNumber number) {
    const WindowRef ref = window(number);
    if (!ref.window || !ref.app || ref.window->minimized || ref.window->spaces.size() != 1) return;
    const SpaceId from = ref.window->spaces.front();
    const SpaceRef held = space(from);
    if (!held.display || !held.desktop || held.desktop->type != SpaceType::user) return;
    // Only a display holding more than half of the window takes it.
    const Rect& frame = ref.window->frame;
    const double area = frame.width() * frame.height();
    // A window without area has no larger half, so no display can take it.
    if (!(area > 0)) return;
    DisplayState* under = nullptr;
    for (DisplayState& display : state_.displays) {
        const Rect shared = display.frame.intersection(frame);
        // A 100 by 100 window has an area of 10000 and needs more than 5000 of it on the display;
        // exactly half is not enough.
        if (!shared.isEmpty() && shared.width() * shared.height() > area / 2) {
            under = &display;
            break;
        }
    }
    if (!under) return;
    DisplayState* owner = spacesOwner(*under);
    // Displays with the same owner share one list of Desktops, so crossing between them changes
    // nothing.
    if (!owner || owner == spacesOwner(*held.display) || owner->current == 0 || owner->current == from) return;
    const SpaceRef arrival = space(owner->current);
    if (!arrival.desktop || arrival.desktop->type != SpaceType::user) return;
    const SpaceId to = owner->current;
    moveWindowToManagedSpace(number, to);
    journalApp(ref.app->pid, "app.joinDesktop", {std::to_string(number), std::to_string(to)},
               "left " + std::to_string(from));
}

// Grows the window to its minimum size after a delay, leaving its origin in place. Frame and
// minimum are read when the task runs: with a minimum of 200 by 100, a window then at 150 by 300
// becomes 200 by 300.
void World::snapToMinimumAfter(WindowNumber number, double seconds) {
    scheduler_.post(worldLane_, seconds, [this, number] {
        const WindowRef ref = window(number);
        if (!ref.window || !ref.window->min) return;
        Rect frame = ref.window->frame;
        frame.size.width = std::max(frame.size.width, ref.window->min->width);
        frame.size.height = std::max(frame.size.height, ref.window->min->height);
        if (frame != ref.window->frame) selfMove(number, frame);
    });
}

// Closes a window whose application is found from the number. Unlike the overload that takes a
// pid, it journals the outcome and passes the main and focused roles on.
bool World::closeWindow(WindowNumber number) {
    const WindowRef ref = window(number);
    if (!ref.window) {
        journalApp(0, "app.closeWindow", {std::to_string(number)}, "no such window");
        return false;
    }
    AppState& app = *ref.app;
    // Comes before the erase, since a notification for a window no longer in the state is dropped.
    notifyWindow(app.pid, number, "AXUIElementDestroyed");
    leaveFullScreen(number, false);
    std::erase_if(app.windows, [&](const WindowState& w) { return w.id == number; });
    std::erase(state_.zOrder, number);
    focusFallsFrom(app, number);
    journalApp(app.pid, "app.closeWindow", {std::to_string(number)}, "closed");
    noteVisibleChange();
    return true;
}

// Hands the main and focused roles on when a window leaves or is minimised. If the application has
// no other suitable window, both become empty.
void World::focusFallsFrom(AppState& app, WindowNumber number) {
    // To the app's front-most window that is neither the one leaving nor minimised (choice).
    std::optional<WindowNumber> next;
    for (WindowNumber each : state_.zOrder) {
        const WindowRef other = window(each);
        // The number is tested explicitly because a window being minimised is still in the
        // z-order. The application is compared before `minimized` is read, so entries that are not
        // its windows are passed over.
        if (each != number && other.app == &app && !other.window->minimized) {
            next = each;
            break;
        }
    }
    if (app.mainWindow == number) app.mainWindow = next;
    if (app.focusedWindow == number) setFocusedWindow(app.pid, next);
}

bool World::setMinimized(WindowNumber number, bool minimized) {
    const WindowRef ref = window(number);
    const std::vector<JournalValue> arguments{std::to_string(number), minimized ? "true" : "false"};
    if (!ref.window || !ref.app) {
        journalApp(0, "app.setMinimized", arguments, "no such window");
        return false;
    }
    AppState& app = *ref.app;
    const bool changed = ref.window->minimized != minimized;
    ref.window->minimized = minimized;
    journalApp(app.pid, "app.setMinimized", arguments, changed ? "changed" : "unchanged");
    // Setting the state it already has is journalled but neither notifies nor moves the focus.
    if (!changed) return true;
    noteVisibleChange();
    notifyWindow(app.pid, number, minimized ? "AXWindowMiniaturized" : "AXWindowDeminiaturized");
    // Bringing a window back does not return the focus to it; only minimising shifts the roles.
    if (minimized) focusFallsFrom(app, number);
    return true;
}

// Closes a window and opens a copy under another number, at once or after `gap` seconds. The new
// number is returned straight away, even while the window is still absent.
std::optional<WindowNumber> World::reincarnate(WindowNumber number, WindowNumber as, double gap) {
    const WindowRef ref = window(number);
    // 0 asks for a fresh number. A chosen one must be above every number counted so far, so with
    // the counter at 20, 21 passes and 20 is refused.
    const bool numberFree = as == 0 || (!window(as).window && !state_.panels.count(as) && as > lastWindowNumber_);
    if (!ref.window || !numberFree) {
        journalApp(ref.app ? ref.app->pid : 0, "app.reincarnate", {std::to_string(number), std::to_string(as)},
                   "refused");
        return std::nullopt;
    }
    const Pid pid = ref.app->pid;
    WindowState again = *ref.window;
    again.id = as == 0 ? newWindowNumber() : as;
    // Cleared so that the copy does not carry the old window's element id.
    again.element = 0;
    again.spaces = reopenedWindowDesktops(*this, *ref.window, ref.window->frame);
    // Raised now rather than on reopening, so that during the gap a second request for the same
    // number is refused.
    lastWindowNumber_ = std::max(lastWindowNumber_, again.id);
    const bool focused = ref.app->focusedWindow == number;
    const bool main = ref.app->mainWindow == number;
    const WindowNumber newNumber = again.id;
    journalApp(pid, "app.reincarnate", {std::to_string(number), std::to_string(newNumber)}, "closing");
    // The copy, the pid and both roles were taken above, because closing erases the window `ref`
    // points to and passes its roles on.
    closeWindow(number);
    auto reappear = [this, pid, again = std::move(again), focused, main]() mutable {
        const WindowNumber id = again.id;
        const bool minimized = again.minimized;
        // The application may have terminated during the gap, in which case the window stays away.
        if (!openWindow(pid, std::move(again))) return;
        // A minimised window is never its app's focused or main window.
        if (main && !minimized) setMainWindow(pid, id);
        if (focused && !minimized) setFocusedWindow(pid, id);
        journalApp(pid, "app.reincarnate", {std::to_string(id)}, "reappeared");
    };
    if (gap > 0) {
        scheduler_.post(worldLane_, gap, std::move(reappear));
    } else {
        reappear();
    }
    return newNumber;
}

// Gives a window a new accessibility identity while its number, frame and Spaces stay as they are.
bool World::renewElement(WindowNumber number) {
    const WindowRef ref = window(number);
    if (!ref.window) {
        journalApp(0, "app.renewElement", {std::to_string(number)}, "no such window");
        return false;
    }
    // The scenario's element id must not come back either.
    ref.window->element = 0;
    elements_.retireWindow(ref.app->pid, number);
    journalApp(ref.app->pid, "app.renewElement", {std::to_string(number)}, "renewed");
    return true;
}

// Opens `torn` as a new window of the source's application, as if the user were dragging a tab
// out. With `to`, the window travels there in steps over `seconds`; without it, the button is
// simply held for that long. If `seconds` is not above 0, everything happens within the call.
std::optional<WindowNumber> World::tearOff(WindowNumber source, WindowState torn, std::optional<Point> to,
                                           double seconds) {
    const WindowRef ref = window(source);
    if (!ref.window) {
        journalApp(0, "app.tearOff", {std::to_string(source)}, "no such window");
        return std::nullopt;
    }
    const Pid pid = ref.app->pid;
    // Spaces named by the caller are kept.
    if (torn.spaces.empty()) torn.spaces = reopenedWindowDesktops(*this, *ref.window, torn.frame);
    // The user's drag holds the primary button from the start until the drop.
    mouseDown(0);
    // Every way out from here runs or posts this, so the button does not stay down.
    const auto drop = [this] { mouseUp(0); };
    const auto opened = openWindow(pid, std::move(torn));
    if (!opened) {
        journalApp(pid, "app.tearOff", {std::to_string(source)}, "refused");
        drop();
        return std::nullopt;
    }
    const WindowNumber number = *opened;
    activate(pid);
    setMainWindow(pid, number);
    setFocusedWindow(pid, number);
    journalApp(pid, "app.tearOff", {std::to_string(source)}, std::to_string(number));
    if (!to) {
        if (seconds > 0) scheduler_.post(worldLane_, seconds, drop);
        else drop();
        return number;
    }
    // The app moves the new window with the drag, then drops it at `to`.
    const Point from = window(number).window->frame.origin;
    // 0.12 seconds gives 2.4, hence 3 steps at 0.04, 0.08 and 0.12. The small subtraction keeps a
    // rounding error from adding a step to an exact multiple, and the lower bound of 1 covers a
    // duration of 0.
    const int steps = std::max(1, static_cast<int>(std::ceil(seconds / dragStep - 1e-9)));
    for (int i = 1; i <= steps; ++i) {
        const double share = static_cast<double>(i) / steps;
        const Point at{from.x + (to->x - from.x) * share, from.y + (to->y - from.y) * share};
        // The size is read at each step, so a resize during the drag survives; a window closed
        // meanwhile is skipped.
        const auto move = [this, number, at] {
            const WindowRef moved = window(number);
            if (moved.window) selfMove(number, Rect(at, moved.window->frame.size));
        };
        if (seconds > 0) scheduler_.post(worldLane_, seconds * share, move);
        else move();
    }
    if (seconds > 0) scheduler_.post(worldLane_, seconds, drop);
    else drop();
    return number;
}

// Brings an application forward by its own doing, with the given window or else its focused one.
// With neither, only the application is activated.
bool World::stealFocus(Pid pid, std::optional<WindowNumber> number) {
    AppState* found = app(pid);
    const auto refuse = [&] {
        journalApp(pid, "app.stealFocus", {number ? std::to_string(*number) : "focused"}, "refused");
        return false;
    };
    if (!found || found->terminated) return refuse();
    const std::optional<WindowNumber> target = number ? number : found->focusedWindow;
    // Refuses a window belonging to another application.
    if (target && window(*target).app != found) return refuse();
    // A minimised window is never its app's focused or main window.
    if (target && window(*target).window->minimized) return refuse();
    // Activation comes before any reordering, so a refusal leaves the z-order as it was.
    if (!activate(pid)) return refuse();
    if (target) {
        std::erase(state_.zOrder, *target);
        state_.zOrder.insert(state_.zOrder.begin(), *target);
        setMainWindow(pid, target);
        setFocusedWindow(pid, target);
        noteVisibleChange();
    }
    journalApp(pid, "app.stealFocus", {number ? std::to_string(*number) : "focused"},
               target ? std::to_string(*target) : "no window");
    return true;
}

}  // namespace kestrune::sim
