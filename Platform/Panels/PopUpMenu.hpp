#pragma once

// A menu the program pops up (NSMenu with its NSMenuItems): items in order,
// each with its title, tag and image.

#include "Platform/Workspace/Image.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct MenuItemSpec {
    std::string title;
    /// NSMenuItem.tag: what the program reads back from the chosen item.
    std::int64_t tag = 0;
    /// NSMenuItem.image, at the size it is shown.
    std::optional<Image> image;
    bool enabled = true;
    /// NSMenuItem.separator(): a divider line, never chosen.
    bool separator = false;
    friend bool operator==(const MenuItemSpec&, const MenuItemSpec&) = default;
};

struct MenuSpec {
    std::vector<MenuItemSpec> items;
    friend bool operator==(const MenuSpec&, const MenuSpec&) = default;
};

}  // namespace kestrune
