#pragma once

// Which window-server desktops are ordinary user desktops (raw type 0); a
// type that cannot be read is not one. And the log text of a desktop list.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <span>
#include <string>
#include <vector>

namespace kestrune {

class SkyLight;

/// The current desktop of each display, in display order, kept only when it is known and a user desktop.
std::vector<SpaceId> currentUserDesktopSpaces(SkyLight& skyLight, std::span<const DisplayInfo> displays);
bool containsUserDesktop(SkyLight& skyLight, std::span<const SpaceId> spaces);
/// The ids, in order, that are not user desktops of a known type.
std::vector<SpaceId> nonUserDesktopSpaces(SkyLight& skyLight, std::span<const SpaceId> spaces);
/// "[3, 17]".
std::string spaceListText(std::span<const SpaceId> spaces);

}  // namespace kestrune
