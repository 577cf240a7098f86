#pragma once

// A float or ignore toggle chosen in a window's menu (the minimap's and the
// switcher's), or the command bridge's simulated one.

#include "KestruneRules/AppRules/RuleOverride.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <string>

namespace kestrune {

/// Every window of the application, or this window by its exact title.
enum class RuleLevel { app, window };

struct RuleOverrideCommand {
    /// 0 from the simulated override.
    WindowNumber windowID = 0;
    std::string bundleID;
    /// The display name of a rule that has to be added.
    std::string appName;
    /// The window's title when the menu was built.
    std::string title;
    RuleLevel level = RuleLevel::app;
    RuleOverride::Dimension dimension = RuleOverride::Dimension::float_;
    bool on = false;
    friend bool operator==(const RuleOverrideCommand&, const RuleOverrideCommand&) = default;
};

}  // namespace kestrune
