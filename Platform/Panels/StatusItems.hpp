#pragma once

// The program's items in the system status bar (NSStatusItem with its
// NSStatusBarButton) and the menus it opens under them (NSMenu tracking from
// a status item): what the window server knows of an item (its length, its
// picture, tool tip and accessibility), what a menu that is open shows, and
// what the program hears back from one.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

using StatusItemId = std::uint64_t;
using OpenMenuId = std::uint64_t;

/// One accessibility element inside an item (a token of the menu-bar strip):
/// its label, its role, its frame in the item (bottom-left points) and
/// whether it reports itself selected.
struct StatusItemAccessibilityChild {
    std::string label;
    std::string role = "AXButton";
    Rect frame;
    bool selected = false;
    friend bool operator==(const StatusItemAccessibilityChild&, const StatusItemAccessibilityChild&) = default;
};

/// What assistive software reads of an item's button.
struct StatusItemAccessibility {
    std::optional<std::string> label;
    std::optional<std::string> value;
    std::vector<StatusItemAccessibilityChild> children;
    friend bool operator==(const StatusItemAccessibility&, const StatusItemAccessibility&) = default;
};

/// What an open menu tells its owner, on the main queue: it closed, with the
/// item chosen (its `MenuItemDescription.id`) or none; or a hosted row was
/// pressed at its centre (in the row, bottom-left points) and the menu stays open.
struct MenuEvent {
    enum class Kind { closed, rowPressed };
    Kind kind = Kind::closed;
    std::optional<std::uint64_t> item;
    Point rowLocation;
    friend bool operator==(const MenuEvent&, const MenuEvent&) = default;
};

using MenuEventHandler = std::function<void(OpenMenuId, const MenuEvent&)>;

}  // namespace kestrune
