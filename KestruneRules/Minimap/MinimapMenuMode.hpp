#pragma once

// The minimap presets the status menu offers, which preset the three minimap
// settings amount to, and the text of the minimap switch.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

enum class MinimapMenuMode { pinned, peek, manual };

/// "pinned", "peek" or "manual".
std::string_view toString(MinimapMenuMode mode);
/// The exact raw value only; any other text is none.
std::optional<MinimapMenuMode> parseMinimapMenuMode(std::string_view text);

struct MinimapMenuModes {
    static constexpr std::array<MinimapMenuMode, 3> allCases{MinimapMenuMode::pinned, MinimapMenuMode::peek,
                                                             MinimapMenuMode::manual};

    /// From "minimap.always-show", "minimap.wake-on-navigation" and
    /// "minimap.wake-on-external-focus": always-show pins; both wakes peek;
    /// neither is manual; one wake alone is no preset.
    static constexpr std::optional<MinimapMenuMode> resolve(bool alwaysShow, bool wakeOnNavigation,
                                                            bool wakeOnExternalFocus) {
        if (alwaysShow) return MinimapMenuMode::pinned;
        if (wakeOnNavigation && wakeOnExternalFocus) return MinimapMenuMode::peek;
        if (!wakeOnNavigation && !wakeOnExternalFocus) return MinimapMenuMode::manual;
        return std::nullopt;
    }

    /// "Off" for no display (checked first), "On" for all, else
    /// "On for 1 of 3 displays".
    static std::string stateText(std::int64_t enabledDisplays, std::int64_t totalDisplays);
};

}  // namespace kestrune
