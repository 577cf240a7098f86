#pragma once

// The context menu of a minimap desktop pill.

#include "Kestrune/Minimap/MinimapModel.hpp"
#include "Kestrune/Views/ViewMenu.hpp"

namespace kestrune {

struct DesktopItemMenu {
    /// Built when the menu opens; each item calls the model's callback as it is then.
    static ViewMenu build(const MinimapDesktop& desktop, MinimapModel& model);
};

}  // namespace kestrune
