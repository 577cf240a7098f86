#pragma once

// A menu of the program (NSMenu with its NSMenuItems): items in order, each
// with its title, tag and image; the main menu's also with their actions, key
// equivalents and submenus; a status item's menu also with the id each item
// is chosen by, its state, tool tip, alternates, section headers and rows
// the program draws itself.

#include "Platform/Workspace/Image.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

/// NSControl.StateValue of a menu item: its check mark.
enum class MenuItemState { off, on, mixed };

/// An item whose view the program draws (NSMenuItem.view): its picture, as
/// tall as `height` points, and a title for lists; choosing it presses the
/// row and leaves the menu open.
struct MenuHostedRow {
    Image picture;
    double height = 0;
    std::string title;
    friend bool operator==(const MenuHostedRow&, const MenuHostedRow&) = default;
};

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
    /// What an open menu answers when this item is chosen; 0: none.
    std::uint64_t id = 0;
    /// NSMenuItem.isHidden: not shown and never chosen.
    bool hidden = false;
    MenuItemState state = MenuItemState::off;
    std::optional<std::string> toolTip = std::nullopt;
    /// NSMenuItem.isAlternate: shown in place of the item before it while
    /// its extra modifiers are held.
    bool isAlternate = false;
    /// NSMenuItem.sectionHeader: a small grey title, never chosen.
    bool sectionHeader = false;
    std::optional<MenuHostedRow> row = std::nullopt;
    /// A system symbol shown as the item's image ("pencil"); empty: none.
    std::string symbol = {};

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
