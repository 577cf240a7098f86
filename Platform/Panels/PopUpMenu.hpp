#pragma once

// A menu of the program (NSMenu with its NSMenuItems): items in order, each
// with its title, tag and image; the main menu's also with their actions, key
// equivalents and submenus.

#include "Platform/Workspace/Image.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct MenuItemDescription {
    std::string title;
    /// NSMenuItem.tag: what the program reads back from the chosen item.
    std::int64_t tag = 0;
    /// NSMenuItem.image, at the size it is shown.
    std::optional<Image> image;
    bool enabled = true;
    /// NSMenuItem.separator(): a divider line, never chosen.
    bool separator = false;
    /// NSMenuItem.action: the selector sent to the first responder ("copy:"); empty: none.
    std::string action = {};
    /// NSMenuItem.keyEquivalent ("z"); empty: none.
    std::string keyEquivalent = {};
    /// NSMenuItem.keyEquivalentModifierMask; Command unless set otherwise.
    std::uint64_t keyEquivalentModifierMask = commandModifier;
    /// NSMenuItem.submenu: the items of the menu it opens; empty: none.
    std::vector<MenuItemDescription> submenu = {};

    /// NSEvent.ModifierFlags.command and .shift.
    static constexpr std::uint64_t commandModifier = 1ull << 20;
    static constexpr std::uint64_t shiftModifier = 1ull << 17;
    friend bool operator==(const MenuItemDescription&, const MenuItemDescription&) = default;
};

struct MenuDescription {
    std::vector<MenuItemDescription> items;
    friend bool operator==(const MenuDescription&, const MenuDescription&) = default;
};

}  // namespace kestrune
