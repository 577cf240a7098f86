#pragma once

// What a strip's menu shows and how it carries a choice out: the strip's
// names and Smart Strip icon, the apps of its windows, the app to propose
// first, whether it may become a Smart Strip, and the two callbacks. A strip
// counts as a Smart Strip exactly when `icon` is set.

#include "Kestrune/Minimap/MinimapLaneAction.hpp"
#include "KestruneRules/Lanes/LaneName.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct StripMenuState {
    std::string name;
    std::optional<std::string> storedName;
    std::string defaultName;
    /// The symbol of the strip's Smart Strip icon.
    std::optional<std::string> icon;
    /// One per window of the strip that has a bundle id, in window order.
    std::vector<LaneName::App> apps;
    std::optional<std::string> preferredApp;
    bool canMakeSmart = false;
    /// Called just before the menu opens a modal dialog.
    std::function<void()> willPresentModal;
    std::function<void(MinimapLaneAction)> perform;
};

}  // namespace kestrune
