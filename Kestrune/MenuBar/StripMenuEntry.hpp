#pragma once

// One line of a strip's menu: its title, its symbol and what choosing it
// does. The list is built fresh for each showing from the strip's menu
// state, reading then whether Smart Strips are on and the configuration;
// each action holds its own copy of the state and of what was chosen then.

#include "Kestrune/MenuBar/StripMenuDialogs.hpp"
#include "Kestrune/MenuBar/StripMenuState.hpp"

#include <functional>
#include <string>
#include <vector>

namespace kestrune {

class Settings;

struct StripMenuEntry {
    std::string title;
    std::string symbol;
    std::function<void()> action;

    /// The entries of `state`'s menu, in order; the dialogs they open run
    /// through `dialogs`. Without `settings`, Smart Strips are on and the
    /// configuration is the built-in one.
    static std::vector<StripMenuEntry> entries(const StripMenuState& state, const Settings* settings,
                                               const StripMenuDialogs& dialogs);
};

}  // namespace kestrune
