#pragma once

// The pop-up list of the windows behind an application icon: one item per
// window with its title (its application's name when untitled) and icon;
// choosing one reports its window id. Main thread only.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Minimap/AppIconSlots.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace kestrune {

class ProcessContext;

class AppIconWindowMenu {
public:
    using Select = std::function<void(std::uint32_t windowID)>;
    static constexpr double itemIconSide = 16;

    /// Shows the menu of `windows` at `location` (screen, bottom-left) and,
    /// when the user chooses an item, calls `select` with its window id;
    /// returns once the menu has closed. An empty list shows nothing. Icons
    /// are grey when "app-icons.style" is set to "mono", else in colour.
    static void popUp(ProcessContext& context, const std::vector<AppIconWindow>& windows, Select select, Point location);

    /// The items' action: `select` with the chosen item's tag, a window id.
    void choose(std::int64_t tag) const;

private:
    explicit AppIconWindowMenu(Select select) : select_(std::move(select)) {}
    Select select_;
};

}  // namespace kestrune
