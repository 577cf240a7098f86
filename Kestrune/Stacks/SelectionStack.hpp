#pragma once

// Grouping a selection of one lane into one stack column, in strip order, at
// the place of the first selected column ("Group into Vertical Split" of the
// minimap's and the switcher's window menus). The menu asks `canGroup` for
// the window it was opened on; `group` makes the stack. Main thread only.

#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <optional>
#include <string>

namespace kestrune {

class SelectionStack {
public:
    explicit SelectionStack(WindowManager& manager) : manager_(manager) {}

    /// The window's canvas and display when the canvas shows on its display,
    /// has lanes on and tiles the window. With a display: that display's
    /// current canvas; without one: where the window lives.
    std::optional<WindowManager::CommandTarget> target(WindowNumber window, const std::optional<std::string>& display);
    bool canGroup(WindowNumber window, const std::optional<std::string>& display);
    /// Whether the stack was made.
    bool group(WindowNumber window, const std::optional<std::string>& display);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
