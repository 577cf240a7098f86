/*
 * Sorts desktop ids by the type the window server reports, one shared test deciding for the three
 * queries. Nothing is cached, so a repeated call asks the server again.
 */
#include "Kestrune/WindowManager/UserDesktops.hpp"

#include "Kestrune/SkyLight/SkyLight.hpp"

namespace kestrune {

namespace {

bool isUserDesktop(SkyLight& skyLight, SpaceId space) {
    const auto type = skyLight.rawSpaceType(space);
    return type && *type == 0;
}

}  // namespace

std::vector<SpaceId> currentUserDesktopSpaces(SkyLight& skyLight, std::span<const DisplayInfo> displays) {
    std::vector<SpaceId> out;
    for (const DisplayInfo& display : displays)
        if (const auto current = skyLight.managedDisplayCurrentSpace(display.uuid);
            current && isUserDesktop(skyLight, *current))
            out.push_back(*current);
    return out;
}

// Stops at the first user desktop it meets; an empty list gives false.
bool containsUserDesktop(SkyLight& skyLight, std::span<const SpaceId> spaces) {
    for (SpaceId space : spaces)
        if (isUserDesktop(skyLight, space)) return true;
    return false;
}

std::vector<SpaceId> nonUserDesktopSpaces(SkyLight& skyLight, std::span<const SpaceId> spaces) {
    std::vector<SpaceId> out;
    for (SpaceId space : spaces)
        if (!isUserDesktop(skyLight, space)) out.push_back(space);
    return out;
}

// The separator goes in front of each id but the first, so an empty list reads "[]".
std::string spaceListText(std::span<const SpaceId> spaces) {
    std::string text = "[";
    for (std::size_t i = 0; i < spaces.size(); ++i) text += (i ? ", " : "") + std::to_string(spaces[i]);
    return text + "]";
}

}  // namespace kestrune
