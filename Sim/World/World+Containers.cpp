/*
 * Manages containers, which are Spaces outside any display's list of Desktops, and works out where
 * and how windows are drawn. A window's `spaces` may mix container and Desktop ids, and most
 * methods here edit that list and then call `noteVisibleChange`. `drawing` reads it back: hosting
 * by a container decides before ordinary Desktop membership does, so changes to membership show up
 * in what is drawn.
 */
#include "Sim/World/World.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrune::sim {

namespace {

bool isDesktopOf(const WorldState& state, SpaceId id) {
    for (const auto& display : state.displays)
        for (const auto& desktop : display.desktops)
            if (desktop.id == id) return true;
    return false;
}

bool isFinite(const Rect& rect) {
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
           std::isfinite(rect.size.height);
}

}  // namespace

SpaceId World::createContainer() {
    // 0 reports that the ids have run out; `spaceExists` treats 0 as no Space.
    if (lastSpaceId_ == std::numeric_limits<SpaceId>::max()) return 0;
    ContainerState container;
    container.id = ++lastSpaceId_;
    state_.containers.emplace(container.id, container);
    return container.id;
}

ContainerState* World::container(SpaceId id) {
    auto found = state_.containers.find(id);
    return found == state_.containers.end() ? nullptr : &found->second;
}

const ContainerState* World::container(SpaceId id) const {
    auto found = state_.containers.find(id);
    return found == state_.containers.end() ? nullptr : &found->second;
}

// The map is ordered by id, so the first match is the lowest.
SpaceId World::containerNamed(std::string_view name) const {
    for (const auto& [id, container] : state_.containers)
        if (container.name == name) return id;
    return 0;
}

void World::containerChanged() { noteVisibleChange(); }

// Removes the container at once or after the configured delay. Until the delay has passed it still
// exists and still hosts its windows.
bool World::destroyContainer(SpaceId id) {
    ContainerState* found = container(id);
    if (!found) return false;
    // A second request during the delay succeeds without posting another removal.
    if (found->destroying) return true;
    if (knobs_.destroyDelay <= 0) {
        removeContainer(id);
        return true;
    }
    found->destroying = true;
    scheduler_.post(worldLane_, knobs_.destroyDelay, [this, id] { removeContainer(id); });
    return true;
}

void World::removeContainer(SpaceId id) {
    // A delayed removal that finds the container already gone ends here.
    if (!state_.containers.erase(id)) return;
    const auto leave = [&](WindowState& window) {
        auto member = std::find(window.spaces.begin(), window.spaces.end(), id);
        if (member == window.spaces.end()) return;
        window.spaces.erase(member);
        // A window that still has another Space stays there; only one left without any is counted
        // as orphaned and may be given a new home.
        if (!window.spaces.empty()) return;
        countHazard("orphaned");
        if (knobs_.orphanTo == OrphanTo::nowhere || state_.displays.empty()) {
            countHazard("windowWithoutSpace");
            return;
        }
        // The display under the window's middle, else the primary one.
        const Point middle{window.frame.midX(), window.frame.midY()};
        DisplayState* under = &state_.displays.front();
        for (auto& display : state_.displays)
            if (display.frame.contains(middle)) {
                under = &display;
                break;
            }
        // The owner's current Desktop is used because a display that shares its Spaces may not
        // hold the list itself.
        window.spaces.push_back(spacesOwner(*under)->current);
    };
    // Every window is looked at and few are in the container: the test
    // that skips the rest stays small enough to run in place.
    const auto holds = [id](const WindowState& window) {
        for (SpaceId each : window.spaces)
            if (each == id) return true;
        return false;
    };
    for (auto& app : state_.apps)
        if (!app.terminated)
            for (auto& window : app.windows)
                if (holds(window)) leave(window);
    // Panels are kept apart from the applications' windows and need their own pass.
    for (auto& [number, panel] : state_.panels)
        if (holds(panel.window)) leave(panel.window);
    noteVisibleChange();
}

bool World::spaceExists(SpaceId id) { return id != 0 && (container(id) || isDesktopOf(state_, id)); }

// Finds application windows and panels alike, so the membership methods below work on both.
WindowState* World::anyWindow(WindowNumber number) {
    if (WindowRef ref = window(number); ref.window) return ref.window;
    if (PanelState* found = panel(number)) return &found->window;
    return nullptr;
}

// With `alone`, the Space replaces the whole list; otherwise it is added once, and a repeat leaves
// the list as it was.
bool World::addWindowToSpace(WindowNumber number, SpaceId space, bool alone) {
    WindowState* target = anyWindow(number);
    if (!target || !spaceExists(space)) return false;
    if (alone) {
        target->spaces = {space};
    } else if (std::find(target->spaces.begin(), target->spaces.end(), space) == target->spaces.end()) {
        target->spaces.push_back(space);
    }
    noteVisibleChange();
    return true;
}

bool World::removeWindowFromSpaces(WindowNumber number, std::span<const SpaceId> spaces) {
    WindowState* target = anyWindow(number);
    if (!target) return false;
    // Remembered so that a window that had no Space to begin with is not counted as a hazard.
    const bool had = !target->spaces.empty();
    for (SpaceId space : spaces) std::erase(target->spaces, space);
    if (had && target->spaces.empty()) countHazard("windowWithoutSpace");
    noteVisibleChange();
    return true;
}

// Replaces the window's Desktops with one and keeps its containers: {3, 9} with container 9, moved
// to Desktop 5, becomes {9, 5}. A container id as the target is refused.
bool World::moveWindowToManagedSpace(WindowNumber number, SpaceId desktop) {
    WindowState* target = anyWindow(number);
    if (!target || !isDesktopOf(state_, desktop)) return false;
    std::erase_if(target->spaces, [&](SpaceId id) { return !container(id); });
    target->spaces.push_back(desktop);
    noteVisibleChange();
    return true;
}

// Gives the stored list, except for a panel that joins all Spaces: that one counts as being on
// every Desktop of every display until a container holds it. `ref.window` must not be null.
std::vector<SpaceId> World::spacesOfWindow(const WindowRef& ref) const {
    if (!ref.app) {
        auto found = state_.panels.find(ref.window->id);
        if (found != state_.panels.end() && found->second.joinsAllSpaces) {
            // Moved into containers, it is in those alone.
            if (std::any_of(ref.window->spaces.begin(), ref.window->spaces.end(),
                            [&](SpaceId id) { return container(id) != nullptr; })) {
                std::vector<SpaceId> hosts;
                for (SpaceId id : ref.window->spaces)
                    if (container(id)) hosts.push_back(id);
                return hosts;
            }
            std::vector<SpaceId> every;
            for (const auto& display : state_.displays)
                for (const auto& desktop : display.desktops) every.push_back(desktop.id);
            for (SpaceId id : ref.window->spaces)
                if (container(id)) every.push_back(id);
            return every;
        }
    }
    return ref.window->spaces;
}

// A container without a shape is unrestricted and can be live; one whose shape is empty cannot.
bool World::isLive(const ContainerState& container) const {
    return container.shown && (!container.shape || !container.shape->isEmpty()) && container.alpha > 0;
}

// Decides whether a window is drawn, and with what bounds, alpha, level and clip; nullopt means
// not drawn. The cases are tried in order: shown full-screen Space, container, running slide,
// current Desktop. `everySpace` skips the tests that depend on which Desktop is showing.
std::optional<World::Drawing> World::drawing(const WindowState& window, bool everySpace) const {
    // A window on the full-screen Space its display shows is drawn there, hosted or not.
    if (!everySpace)
        for (SpaceId id : window.spaces)
            if (fullScreens_.count(id) && isCurrentSpace(id))
                return Drawing{window.frame, window.alpha, 0, std::nullopt, std::nullopt};
    const ContainerState* best = nullptr;
    bool hosted = false;
    for (SpaceId id : window.spaces) {
        const ContainerState* candidate = container(id);
        if (!candidate) continue;
        hosted = true;
        if (!isLive(*candidate)) continue;
        // The highest level wins, and on equal levels the lowest id, so the order of `spaces` does
        // not matter.
        if (!best || candidate->level > best->level || (candidate->level == best->level && candidate->id < best->id))
            best = candidate;
    }
    if (hosted) {
        // A window whose containers are all hidden is not drawn, even if it is also on the current
        // Desktop.
        if (!best) return std::nullopt;
        const AffineTransform& t = best->transform;
        // b and c are kept but not drawn; a or d not above 0 draws nothing.
        if (!(t.a > 0) || !(t.d > 0)) return std::nullopt;
        const Rect& f = window.frame;
        // The transform is applied inversely. With a = 2 and tx = 50, a frame at x 100 and 200
        // wide is drawn at x 75 and 100 wide.
        const Rect bounds{f.origin.x - t.tx / t.a, f.origin.y - t.ty / t.d, f.size.width / t.a, f.size.height / t.d};
        // A very small scale can overflow the division, and such bounds are not drawn.
        if (!isFinite(bounds)) return std::nullopt;
        return Drawing{bounds, window.alpha * best->alpha, best->level, best->shape, best->id};
    }
    // A Desktop switch being shown slides the windows of both its Desktops.
    if (!everySpace && !slides_.empty())
        for (SpaceId id : window.spaces)
            if (auto shift = slideShift(id)) {
                Rect bounds = window.frame;
                bounds.origin.x += shift->first;
                return Drawing{bounds, window.alpha, 0, shift->second, std::nullopt};
            }
    if (!everySpace &&
        std::none_of(window.spaces.begin(), window.spaces.end(), [&](SpaceId id) { return isCurrentSpace(id); }))
        return std::nullopt;
    return Drawing{window.frame, window.alpha, 0, std::nullopt, std::nullopt};
}

std::optional<World::Drawing> World::drawing(const WindowRef& ref) const {
    bool everySpace = false;
    if (!ref.app) {
        auto found = state_.panels.find(ref.window->id);
        everySpace = found != state_.panels.end() && found->second.joinsAllSpaces;
    }
    return drawing(*ref.window, everySpace);
}

// Switches the Desktop and records the old and new ones as misarranged, with a hazard counted. It
// refuses a Space that no display holds, or a display identifier that does not match.
bool World::setCurrentSpaceBridged(std::string_view displayIdentifier, SpaceId space) {
    SpaceRef ref = World::space(space);
    if (!ref.display) return false;
    if (displayIdentifier != "Main" && displayIdentifier != ref.display->uuid) {
        // While displays share their Spaces, any display's UUID names the one list.
        const bool shared = !state_.separateSpaces &&
                            std::any_of(state_.displays.begin(), state_.displays.end(),
                                        [&](const DisplayState& d) { return d.uuid == displayIdentifier; });
        if (!shared) return false;
    }
    // Read before the switch, which changes the display's current Space.
    const SpaceId left = ref.display->current;
    if (left == space) return true;
    switchDesktop(space);
    state_.misarranged.insert(left);
    state_.misarranged.insert(space);
    countHazard("desktopMisarranged");
    return true;
}

}  // namespace kestrune::sim
