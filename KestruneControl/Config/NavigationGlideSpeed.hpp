#pragma once

// Named values of "scrolling.navigation-animation-seconds", so that menus and
// the preferences window can offer them by name and recognise them.

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

namespace kestrune {

struct NavigationGlideSpeed {
    struct Preset {
        std::string_view name;
        double seconds = 0;
        friend bool operator==(const Preset&, const Preset&) = default;
    };

    static constexpr std::array<Preset, 3> presets{{{"Fast", 0.12}, {"Normal", 0.22}, {"Slow", 0.35}}};

    /// The first preset within 1e-9 s of `seconds`; anything else is a custom duration.
    static std::optional<Preset> preset(double seconds) {
        for (const Preset& p : presets) {
            if (std::fabs(p.seconds - seconds) < 1e-9) return p;
        }
        return std::nullopt;
    }
};

}  // namespace kestrune
