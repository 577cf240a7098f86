#pragma once

// The context menu of a minimap desktop pill.

#include "Kestrune/Minimap/MinimapModel.hpp"
#include "Kestrune/Views/ViewMenu.hpp"
#include "Platform/Panels/Panels.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

struct DesktopItemMenu {
    /// Built when the menu opens; each item calls the model's callback as it is then.
    static ViewMenu build(const MinimapDesktop& desktop, MinimapModel& model);
    /// The rename dialog of the desktop numbered `number`: its field holds the
    /// trimmed custom name (empty without one), "Desktop <number>" as placeholder.
    static AlertDescription renameAlert(std::int64_t number, const std::optional<std::string>& customName);
    /// The field's text exactly as typed when "Rename" ended the dialog, else none.
    static std::optional<std::string> renameAnswer(const AlertAnswer& answer);
};

}  // namespace kestrune
