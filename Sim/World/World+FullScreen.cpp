#include "Sim/World/World.hpp"

#include <algorithm>

// Native full screen as an application does it: the window gets a Space of
// its own right after its Desktop, and the display goes there.

namespace kestrune::sim {

namespace {

bool isUserDesktop(World& world, SpaceId id) {
    const World::SpaceRef ref = world.space(id);
    return ref.desktop && ref.desktop->type == SpaceType::user;
}

}  // namespace

std::optional<SpaceId> World::fullScreenSpaceOf(WindowNumber number) const {
    for (const auto& [space, entry] : fullScreens_)
        if (entry.window == number) return space;
    return std::nullopt;
}

bool World::setFullScreen(WindowNumber number, bool on) {
    const WindowRef ref = window(number);
    if (!ref.window) return false;
    WindowState& window = *ref.window;
    if (!on) {
        if (fullScreenSpaceOf(number)) {
            const Pid pid = ref.app->pid;
            leaveFullScreen(number, true);
            journalApp(pid, "app.fullScreen", {std::to_string(number)}, "left");
            // The application gives the window its Desktop frame back, which an
            // observer hears as a move and a resize, also when the display shows
            // another Space and does not switch. (The World keeps the frame
            // through full screen, so only the notifications tell.)
            notifyWindow(pid, number, "AXWindowMoved");
            notifyWindow(pid, number, "AXWindowResized");
        }
        return true;
    }
    if (fullScreenSpaceOf(number)) return true;
    // Its own Desktop; a hosted window without one counts the Desktop shown
    // on the display under it (the first display when none is).
    SpaceId home = 0;
    for (SpaceId id : window.spaces)
        if (isUserDesktop(*this, id)) {
            home = id;
            break;
        }
    if (!home && !state_.displays.empty()) {
        const Point centre{window.frame.origin.x + window.frame.size.width / 2,
                           window.frame.origin.y + window.frame.size.height / 2};
        DisplayState* under = &state_.displays.front();
        for (auto& display : state_.displays)
            if (display.frame.contains(centre)) {
                under = &display;
                break;
            }
        DisplayState* owner = spacesOwner(*under);
        home = isUserDesktop(*this, owner->current) ? owner->current : 0;
        for (const auto& desktop : owner->desktops)
            if (!home && desktop.type == SpaceType::user) home = desktop.id;
    }
    const SpaceRef homeRef = space(home);
    if (!homeRef.display) return false;
    auto& spaces = homeRef.display->desktops;
    const auto at = spaces.begin() + (homeRef.desktop - spaces.data()) + 1;
    DesktopState fullScreen;
    fullScreen.id = ++lastSpaceId_;
    fullScreen.type = SpaceType::fullScreen;
    fullScreen.uuid = "FS-" + std::to_string(fullScreen.id);
    spaces.insert(at, fullScreen);
    // It leaves its Desktops and keeps its containers.
    std::erase_if(window.spaces, [&](SpaceId id) { return space(id).display != nullptr; });
    window.spaces.push_back(fullScreen.id);
    fullScreens_[fullScreen.id] = {number, home};
    journalApp(ref.app->pid, "app.fullScreen", {std::to_string(number)}, "entered");
    switchDesktop(fullScreen.id);
    noteVisibleChange();
    return true;
}

void World::leaveFullScreen(WindowNumber number, bool returnHome) {
    const auto space = fullScreenSpaceOf(number);
    if (!space) return;
    const FullScreenEntry entry = fullScreens_.at(*space);
    fullScreens_.erase(*space);
    const SpaceRef fullRef = World::space(*space);
    if (!fullRef.display) return;
    // Its Desktop, or the first user Desktop of the display when that one went.
    SpaceId home = World::space(entry.home).display ? entry.home : 0;
    for (const auto& desktop : fullRef.display->desktops)
        if (!home && desktop.type == SpaceType::user) home = desktop.id;
    if (fullRef.display->current == *space && home) switchDesktop(home);
    const SpaceRef again = World::space(*space);
    if (again.display) {
        auto& spaces = again.display->desktops;
        spaces.erase(spaces.begin() + (again.desktop - spaces.data()));
    }
    if (WindowState* window = this->window(number).window) {
        std::erase(window->spaces, *space);
        if (returnHome && home && std::find(window->spaces.begin(), window->spaces.end(), home) == window->spaces.end())
            window->spaces.push_back(home);
    }
    // Windows opened onto the Space while it showed go to the Desktop it came from.
    for (auto& app : state_.apps)
        for (auto& other : app.windows) {
            if (other.id == number || std::find(other.spaces.begin(), other.spaces.end(), *space) == other.spaces.end())
                continue;
            std::erase(other.spaces, *space);
            if (other.spaces.empty() && home) other.spaces.push_back(home);
        }
    noteVisibleChange();
}

}  // namespace kestrune::sim
