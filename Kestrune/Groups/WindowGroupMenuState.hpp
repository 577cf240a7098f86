#pragma once

// What the group items of a window's menu show.

#include <optional>
#include <string>

namespace kestrune {

struct WindowGroupMenuState {
    /// The lock item's title; none hides the item.
    std::optional<std::string> lockTitle;
    bool canLock = false;
    /// A live group member: "Remove from Group" and "Ungroup" are offered.
    bool isMember = false;
    friend bool operator==(const WindowGroupMenuState&, const WindowGroupMenuState&) = default;
};

}  // namespace kestrune
