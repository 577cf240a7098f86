#pragma once

// What the status menu shows in its header and its quick-settings section,
// as the application hands it over, and the two rules that pick the header
// and the minimap mode.

#include "KestruneRules/Launch/SeparateSpacesStatus.hpp"
#include "KestruneRules/Strip/CenteringMode.hpp"
#include "KestruneRules/Strip/StripPlacement.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

struct MenuHeaderState {
    enum class Kind { needsSeparateSpaces, needsPermission, configError, paused, arranging };
    Kind kind = Kind::arranging;
    /// What made the Spaces a problem; only with `needsSeparateSpaces`.
    std::optional<SeparateSpacesStatus> separateSpaces;
    friend bool operator==(const MenuHeaderState&, const MenuHeaderState&) = default;

    /// The first that applies: permission, shared Spaces, a configuration
    /// error, paused; otherwise arranging.
    static MenuHeaderState resolve(bool trusted, SeparateSpacesStatus spaces, bool configError, bool paused) {
        if (!trusted) return {Kind::needsPermission, std::nullopt};
        if (blocksManaging(spaces)) return {Kind::needsSeparateSpaces, spaces};
        if (configError) return {Kind::configError, std::nullopt};
        if (paused) return {Kind::paused, std::nullopt};
        return {};
    }
};

enum class MinimapMenuMode { pinned, peek, manual };

/// "minimap.always-show" pins; waking on navigation and on outside focus
/// together peek; neither is manual; one alone is no mode.
constexpr std::optional<MinimapMenuMode> minimapMenuMode(bool alwaysShow, bool wakeOnNavigation,
                                                         bool wakeOnExternalFocus) {
    if (alwaysShow) return MinimapMenuMode::pinned;
    if (wakeOnNavigation && wakeOnExternalFocus) return MinimapMenuMode::peek;
    if (!wakeOnNavigation && !wakeOnExternalFocus) return MinimapMenuMode::manual;
    return std::nullopt;
}

struct MenuBox {
    struct FocusedWindow {
        std::string title;
        bool floating = false;
        friend bool operator==(const FocusedWindow&, const FocusedWindow&) = default;
    };
    struct Inputs {
        MenuHeaderState header;
        bool paused = false;
        std::int64_t minimapEnabledDisplays = 0;
        std::int64_t displays = 0;
        std::int64_t minimapEnabledTargets = 0;
        std::int64_t minimapTargets = 0;
        std::optional<MinimapMenuMode> minimapMode;
        CenteringMode centering = CenteringMode::alwaysCenter;
        StripPlacement::PlacementMode placement{};
        std::optional<FocusedWindow> focused;
        bool outline = false;
        bool limelight = false;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
};

}  // namespace kestrune
