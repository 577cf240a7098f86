#pragma once

// The Desktop number shown for a moment after a Desktop change, as far as the
// window manager drives it: showing a number and fading the panel out. The
// panel's drawing comes with the overlays; `onShow` and `onFade` stand for it.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kestrune {

class DesktopSwitchOverlayController {
public:
    /// Desktop number, its name, the screen's visible frame.
    std::function<void(std::int64_t, const std::optional<std::string>&, const Rect&)> onShow;
    /// The fade's length in seconds; the panel's alpha reaches 0 at its end.
    std::function<void(double)> onFade;

    /// Made on the first show and kept.
    bool panelExists = false;
    bool panelShown = false;
    /// Bumped for each show and hide, so a stale completion does nothing.
    std::uint64_t generation = 0;

    void show(std::int64_t number, const std::optional<std::string>& name, const Rect& screen) {
        panelExists = true;
        panelShown = true;
        ++generation;
        if (onShow) onShow(number, name, screen);
    }

    /// The completion of a fade: orders the panel out unless a newer show or hide came.
    void finishHide(std::uint64_t forGeneration) {
        if (forGeneration == generation) panelShown = false;
    }
};

}  // namespace kestrune
