#pragma once

// The rule overrides in force for a window, for its menu's toggles.

namespace kestrune {

struct WindowRuleState {
    bool appFloat = false;
    bool appIgnore = false;
    bool windowFloat = false;
    bool windowIgnore = false;
    friend bool operator==(const WindowRuleState&, const WindowRuleState&) = default;
};

}  // namespace kestrune
