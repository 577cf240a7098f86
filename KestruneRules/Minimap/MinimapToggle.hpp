#pragma once

// What the minimap toggle does: with always-show on it switches the display's
// minimap setting, with it off it only shows or hides the panel.

namespace kestrune {

struct MinimapToggle {
    enum class Action { enable, disable, show, hide };

    static constexpr Action action(bool alwaysShow, bool enabled, bool shown) {
        if (alwaysShow) return enabled ? Action::disable : Action::enable;
        return shown ? Action::hide : Action::show;
    }
};

}  // namespace kestrune
