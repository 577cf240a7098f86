#pragma once

// A flat push button of a fixed size: its title (lines broken at newlines,
// each centred), a tag handed to its action, a key equivalent the owning
// panel matches keys against, and what assistive software and the tool tip
// say of it. A disabled button draws dimmed and takes no click.

#include "Kestrune/Views/ViewNode.hpp"
#include "Platform/Panels/PanelEvent.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace kestrune {

struct ViewPushButton {
    /// The key equivalents a panel's buttons may carry.
    enum class Key { none, returnKey, escape };

    std::string id;
    std::string title;
    std::int64_t tag = 0;
    Key keyEquivalent = Key::none;
    bool enabled = true;
    double width = 80;
    double height = 24;
    double fontSize = 13;
    std::string accessibilityLabel;
    std::string toolTip;
    std::function<void(std::int64_t tag)> action;

    /// Return (key code 36 or 76) or Escape (key code 53) of a key event, else none.
    static Key keyOf(const PanelEvent& event);
    ViewNode node() const;
};

}  // namespace kestrune
