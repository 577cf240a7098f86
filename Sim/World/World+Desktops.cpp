/*
 * Adds, removes and reorders the Spaces of a display, editing the desktop list of whichever
 * display owns them. New ids come from the counter lastSpaceId_, and 0 stands for failure. Removal
 * hands the windows and, if needed, the current place to a neighbouring user Desktop, so the last
 * one can't be removed.
 */
#include "Sim/World/World.hpp"

#include <algorithm>

namespace kestrune::sim {

namespace {

std::size_t userDesktops(const std::vector<DesktopState>& spaces) {
    return static_cast<std::size_t>(
        std::count_if(spaces.begin(), spaces.end(), [](const DesktopState& s) { return s.type == SpaceType::user; }));
}

}  // namespace

SpaceId World::addDesktop(std::size_t displayIndex) {
    if (displayIndex >= state_.displays.size()) return 0;
    auto& spaces = spacesOwner(state_.displays[displayIndex])->desktops;
    // Only user Desktops count towards the cap, so with a cap of 3, two user Desktops and four
    // full-screen Spaces still leave room for one.
    if (static_cast<std::int64_t>(userDesktops(spaces)) >= knobs_.desktopCap) return 0;
    DesktopState desktop;
    desktop.id = ++lastSpaceId_;
    desktop.uuid = "MC-" + std::to_string(desktop.id);
    // After the last user Desktop, before the full-screen Spaces that follow it.
    auto at = spaces.end();
    while (at != spaces.begin() && std::prev(at)->type != SpaceType::user) --at;
    spaces.insert(at, desktop);
    noteVisibleChange();
    return desktop.id;
}

bool World::removeDesktop(SpaceId id) {
    SpaceRef ref = space(id);
    if (!ref.display || ref.desktop->type != SpaceType::user) return false;
    auto& spaces = ref.display->desktops;
    // At least two user Desktops guarantee that one of the searches below finds an heir.
    if (userDesktops(spaces) < 2) return false;
    const auto index = static_cast<std::size_t>(ref.desktop - spaces.data());
    // The windows go to the Desktop before (after, for the first).
    SpaceId heir = 0;
    for (std::size_t i = index; i-- > 0;)
        if (spaces[i].type == SpaceType::user) {
            heir = spaces[i].id;
            break;
        }
    for (std::size_t i = index + 1; !heir && i < spaces.size(); ++i)
        if (spaces[i].type == SpaceType::user) heir = spaces[i].id;
    // Erasing shifts the list and leaves ref.desktop stale, so the index and this comparison are
    // taken beforehand.
    const bool wasCurrent = ref.display->current == id;
    spaces.erase(spaces.begin() + static_cast<std::ptrdiff_t>(index));
    for (auto& app : state_.apps)
        for (auto& window : app.windows) {
            if (std::find(window.spaces.begin(), window.spaces.end(), id) == window.spaces.end()) continue;
            // A window already on the heir just loses the old id; replacing it would list the heir
            // twice.
            const bool held = std::find(window.spaces.begin(), window.spaces.end(), heir) != window.spaces.end();
            if (held)
                std::erase(window.spaces, id);
            else
                std::replace(window.spaces.begin(), window.spaces.end(), id, heir);
        }
    if (wasCurrent) switchDesktop(heir);
    noteVisibleChange();
    return true;
}

bool World::moveDesktop(SpaceId id, std::size_t to) {
    SpaceRef ref = space(id);
    if (!ref.display) return false;
    auto& spaces = ref.display->desktops;
    const auto from = static_cast<std::size_t>(ref.desktop - spaces.data());
    // The target is the index after the move: with A, B, C, moving A to 2 gives B, C, A, and 9 is
    // cut to 2 as well.
    to = std::min(to, spaces.size() - 1);
    const DesktopState moved = spaces[from];
    spaces.erase(spaces.begin() + static_cast<std::ptrdiff_t>(from));
    spaces.insert(spaces.begin() + static_cast<std::ptrdiff_t>(to), moved);
    return true;
}

}  // namespace kestrune::sim
