/*
 * Plugs displays in and out, resizes and rotates them, and changes their frame rate while the
 * world runs. Removal and resizing can strand windows, so they first note which windows show on a
 * display, then alter the geometry, then pull back those that dropped out of view. A successful
 * change ends with screenParametersChanged, and a refused one returns false with the state
 * untouched. The first display in the list is the primary and can't be removed.
 */
#include "Sim/World/World.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace kestrune::sim {

namespace {

bool usableSize(Size size) {
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 && size.height > 0;
}

}  // namespace

bool World::addDisplay(DisplayState display) {
    if (display.id == 0 || this->display(display.id) || !usableSize(display.frame.size)) return false;
    // Without separate Spaces, a display after the first must come with an empty desktop list; in
    // the other cases it must bring at least one.
    const bool shares = !state_.separateSpaces && !state_.displays.empty();
    if (shares != display.desktops.empty()) return false;
    std::set<SpaceId> ids;
    for (const auto& desktop : display.desktops)
        if (desktop.id == 0 || !ids.insert(desktop.id).second || spaceExists(desktop.id)) return false;
    if (shares) {
        display.current = 0;
    } else if (!ids.count(display.current)) {
        display.current = display.desktops.front().id;
    }
    // Raises the counter past the ids brought in: at 5, adding Spaces 7 and 9 makes it 9, so the
    // next new Space gets 10.
    if (!ids.empty()) lastSpaceId_ = std::max(lastSpaceId_, *ids.rbegin());
    display.menuBar = std::min(display.menuBar, display.frame.height());
    state_.displays.push_back(std::move(display));
    noteVisibleChange();
    screenParametersChanged();
    return true;
}

bool World::removeDisplay(DisplayId id) {
    const auto found = std::find_if(state_.displays.begin(), state_.displays.end(),
                                    [&](const DisplayState& display) { return display.id == id; });
    if (found == state_.displays.end() || found == state_.displays.begin()) return false;
    const auto index = static_cast<std::size_t>(found - state_.displays.begin());
    // Mission Control's tree names displays by their place; it closes first.
    if (state_.missionControlOpen) closeMissionControl();
    // Switches are kept by display place: the ones after it move up.
    std::map<std::size_t, std::pair<SpaceId, std::uint64_t>> switching;
    for (const auto& [at, entry] : switching_) {
        if (at < index) switching.emplace(at, entry);
        // Removing place 1 drops its own entry and moves place 2 to 1; the delayed finish of the
        // dropped switch then finds no number to match.
        if (at > index) switching.emplace(at - 1, entry);
    }
    switching_ = std::move(switching);
    // Both are read while the display is still listed; afterwards its frame is gone and its
    // windows would count as not shown.
    const bool pointerOn = found->frame.contains(state_.pointer);
    const auto shown = windowsOnADisplay();
    auto& primary = state_.displays.front().desktops;
    // The Spaces keep their ids, so the windows' Space lists stay valid. They must be copied
    // before the erase destroys them.
    primary.insert(primary.end(), found->desktops.begin(), found->desktops.end());
    state_.displays.erase(found);
    if (pointerOn) {
        const Rect& frame = state_.displays.front().frame;
        state_.pointer = Point{frame.midX(), frame.midY()};
    }
    bringWindowsOnScreen(shown);
    noteVisibleChange();
    screenParametersChanged();
    return true;
}

bool World::resizeDisplay(DisplayId id, Size size) {
    const auto found = std::find_if(state_.displays.begin(), state_.displays.end(),
                                    [&](const DisplayState& display) { return display.id == id; });
    if (found == state_.displays.end() || !usableSize(size)) return false;
    const auto shown = windowsOnADisplay();
    found->frame.size = size;
    found->menuBar = std::min(found->menuBar, size.height);
    bringWindowsOnScreen(shown);
    noteVisibleChange();
    screenParametersChanged();
    return true;
}

bool World::setDisplayFps(DisplayId id, double fps) {
    const auto found = std::find_if(state_.displays.begin(), state_.displays.end(),
                                    [&](const DisplayState& display) { return display.id == id; });
    if (found == state_.displays.end()) return false;
    found->fps = fps;
    screenParametersChanged();
    return true;
}

bool World::rotateDisplay(DisplayId id) {
    const DisplayState* turned = display(id);
    if (!turned) return false;
    // The swapped size is built before resizeDisplay writes the frame: 1920 by 1080 becomes 1080
    // by 1920, with the origin kept.
    return resizeDisplay(id, Size{turned->frame.height(), turned->frame.width()});
}

std::set<WindowNumber> World::windowsOnADisplay() const {
    std::set<WindowNumber> shown;
    for (const auto& app : state_.apps)
        if (!app.terminated)
            for (const auto& window : app.windows)
                if (std::any_of(state_.displays.begin(), state_.displays.end(), [&](const DisplayState& d) {
                        return !d.frame.intersection(window.frame).isEmpty();
                    }))
                    shown.insert(window.id);
    return shown;
}

void World::bringWindowsOnScreen(const std::set<WindowNumber>& shownBefore) {
    if (state_.displays.empty()) return;
    const auto shown = windowsOnADisplay();
    for (auto& app : state_.apps) {
        if (app.terminated) continue;
        for (auto& window : app.windows) {
            // One placed off screen on purpose before the change is left there.
            if (!shownBefore.count(window.id) || shown.count(window.id)) continue;
            // The first of the window's Spaces that belongs to a display decides where it goes;
            // without one, the primary takes it.
            const DisplayState* home = &state_.displays.front();
            for (const SpaceId id : spacesOfWindow({&app, &window}))
                if (const SpaceRef ref = space(id); ref.display) {
                    home = ref.display;
                    break;
                }
            // Kept whole on the display where it fits, else by its top-left corner.
            const Rect& d = home->frame;
            const double top = d.minY() + home->menuBar;
            // The max keeps the upper limit from falling below the lower one, which std::clamp
            // requires. On a 1000 by 800 display at 0, 0 with a 24 point menu bar, a 300 by 200
            // window at 1500, 900 ends at 700, 600, while a 1200 wide one gets x 0.
            const double right = std::max(d.minX(), d.maxX() - window.frame.width());
            const double bottom = std::max(top, d.maxY() - window.frame.height());
            const Point origin{std::clamp(window.frame.origin.x, d.minX(), right),
                               std::clamp(window.frame.origin.y, top, bottom)};
            window.frame.origin = origin;
            windowMoved(window.id);
            notifyWindow(app.pid, window.id, "AXWindowMoved");
        }
    }
}

}  // namespace kestrune::sim
