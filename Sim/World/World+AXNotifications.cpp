/*
 * Opens and closes windows, and tells accessibility observers about them. No callback runs in
 * place: each one is posted to its observer's lane with zero delay, and the registration is tested
 * again on arrival. `openWindow` announces a window once it is in the state, while `closeWindow`
 * announces the end before it erases, because `notifyWindow` needs the window to work out its
 * element.
 */
#include "Sim/World/World.hpp"

#include <algorithm>

namespace kestrune::sim {

// Reaches the observers registered on the application itself, which is element 0. `about` does not
// change who is told, only the element the callback receives; if that window is not this
// application's, nobody is told.
void World::notifyApplication(Pid pid, std::string_view name, std::optional<WindowNumber> about) {
    if (axObservers_.empty()) return;
    AppState* found = app(pid);
    if (!found) return;
    std::uint64_t element = 0;
    if (about) {
        const WindowRef ref = window(*about);
        if (!ref.window || ref.app != found) return;
        element = elements_.elementOf(elements_.table(state_, *found), *ref.window);
    }
    for (AXObserverId id : axObservers_.registered(pid, 0, name)) {
        const LaneId lane = axObservers_.find(id)->lane;
        // The name is copied, as the caller's view may be gone by the time the lane runs this.
        scheduler_.post(lane, 0, [this, id, pid, element, name = std::string(name)] {
            // Released or unregistered on the way: it does not arrive.
            const AXObservers::Observer* observer = axObservers_.find(id);
            if (!observer || !axObservers_.isRegistered(id, 0, name)) return;
            const AXObserverCallback callback = observer->callback;  // the callback may release it
            callback(id, AXElement{pid, element, elements_.nextInstance()}, name);
        });
    }
}

void World::notifyWindow(Pid pid, WindowNumber number, std::string_view name) {
    if (axObservers_.empty()) return;
    AppState* found = app(pid);
    WindowState* window = found ? elements_.window(state_, pid, number) : nullptr;
    if (!window) return;
    const std::uint64_t element = elements_.elementOf(elements_.table(state_, *found), *window);
    // Registrations are looked up by the window's own element here, so observers of the
    // application's element 0 are not reached.
    for (AXObserverId id : axObservers_.registered(pid, element, name)) {
        const LaneId lane = axObservers_.find(id)->lane;
        scheduler_.post(lane, 0, [this, id, pid, element, name = std::string(name)] {
            const AXObservers::Observer* observer = axObservers_.find(id);
            if (!observer || !axObservers_.isRegistered(id, element, name)) return;
            const AXObserverCallback callback = observer->callback;
            callback(id, AXElement{pid, element, elements_.nextInstance()}, name);
        });
    }
}

std::optional<WindowNumber> World::openWindow(Pid pid, WindowState window) {
    AppState* found = app(pid);
    if (!found || found->terminated) return std::nullopt;
    // A number chosen by the caller must be free among the panels and every application's windows.
    // It also raises the counter, so 40 given while the counter is at 12 leaves it at 40.
    if (window.id != 0) {
        if (state_.panels.count(window.id)) return std::nullopt;
        for (const auto& each : state_.apps)
            for (const auto& other : each.windows)
                if (other.id == window.id) return std::nullopt;
        lastWindowNumber_ = std::max(lastWindowNumber_, window.id);
    } else {
        window.id = newWindowNumber();
    }
    if (window.spaces.empty() && !state_.displays.empty()) window.spaces.push_back(state_.displays.front().current);
    const WindowNumber number = window.id;
    found->windows.push_back(std::move(window));
    // The front of the list is the front-most window.
    state_.zOrder.insert(state_.zOrder.begin(), number);
    noteVisibleChange();
    notifyApplication(pid, "AXWindowCreated", number);
    return number;
}

bool World::closeWindow(Pid pid, WindowNumber window) {
    AppState* found = app(pid);
    if (!found) return false;
    const auto at = std::find_if(found->windows.begin(), found->windows.end(),
                                 [&](const WindowState& each) { return each.id == window; });
    if (at == found->windows.end()) return false;
    notifyWindow(pid, window, "AXUIElementDestroyed");
    leaveFullScreen(window, false);
    // Searched for again, since an iterator from before the calls above holds only if none of them
    // touched the vector.
    found->windows.erase(std::find_if(found->windows.begin(), found->windows.end(),
                                      [&](const WindowState& each) { return each.id == window; }));
    std::erase(state_.zOrder, window);
    noteVisibleChange();
    return true;
}

}  // namespace kestrune::sim
