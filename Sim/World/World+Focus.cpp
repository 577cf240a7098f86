#include "Sim/World/World.hpp"

#include "Platform/Graphics/InputEvents.hpp"

namespace kestrune::sim {

std::optional<WindowNumber> World::keyWindow() const {
    if (!state_.frontmost) return std::nullopt;
    const AppState* front = app(*state_.frontmost);
    if (!front || front->terminated || !front->focusedWindow) return std::nullopt;
    // A test's close leaves the number behind; a closed window is no key window.
    for (const auto& window : front->windows)
        if (window.id == *front->focusedWindow) return window.id;
    return std::nullopt;
}

// As a user's click lands: the window comes to the front, becomes its app's
// main and focused window, then its app comes forward. A panel takes the
// click for itself.
std::optional<WindowNumber> World::click(Point point) {
    state_.pointer = point;
    state_.lastMouseDownAt[eventType::leftMouseDown] = now();
    // An open overview shows the applications' windows over every panel; a
    // click on one closes it, a click on none leaves it open.
    const bool overview = state_.missionControlOpen;
    for (const WindowRef& ref : windowsFrontToBack()) {
        if (overview && (!ref.app || ref.window->layer < 0)) continue;
        if (!isOnScreen(ref)) continue;
        const auto drawn = drawing(ref);
        if (!drawn || drawn->alpha <= 0 || !drawn->bounds.contains(point)) continue;
        if (drawn->clip && !drawn->clip->contains(point)) continue;
        if (!ref.app && state_.panels.at(ref.window->id).ignoresMouse) continue;
        if (!ref.app) return ref.window->id;
        if (overview) closeMissionControl(knobs_.shieldLingerSeconds);
        landClick(ref.app->pid, ref.window->id);
        return ref.window->id;
    }
    return std::nullopt;
}

void World::landClick(Pid pid, WindowNumber number) {
    std::erase(state_.zOrder, number);
    state_.zOrder.insert(state_.zOrder.begin(), number);
    noteVisibleChange();
    setMainWindow(pid, number);
    setFocusedWindow(pid, number);
    activate(pid);
}

void World::setMouseButtons(std::uint64_t buttons) {
    const std::uint64_t down = buttons & ~state_.mouseButtons;
    const std::uint64_t up = state_.mouseButtons & ~buttons;
    state_.mouseButtons = buttons;
    if (down & 1) state_.lastMouseDownAt[eventType::leftMouseDown] = now();
    if (down & 2) state_.lastMouseDownAt[eventType::rightMouseDown] = now();
    if (down & ~std::uint64_t{3}) state_.lastMouseDownAt[eventType::otherMouseDown] = now();
    if (up & 1) state_.lastMouseUpAt[eventType::leftMouseUp] = now();
    if (up & 2) state_.lastMouseUpAt[eventType::rightMouseUp] = now();
    if (up & ~std::uint64_t{3}) state_.lastMouseUpAt[eventType::otherMouseUp] = now();
}

void World::mouseDown(std::uint32_t button) {
    if (button >= 64) return;
    setMouseButtons(state_.mouseButtons | (std::uint64_t{1} << button));
}

void World::mouseUp(std::uint32_t button) {
    if (button >= 64) return;
    setMouseButtons(state_.mouseButtons & ~(std::uint64_t{1} << button));
}

}  // namespace kestrune::sim
