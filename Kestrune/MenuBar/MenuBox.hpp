#pragma once

// What the status menu shows in its header and its quick-settings section,
// as the application hands it over.

#include "KestruneRules/Minimap/MenuHeaderState.hpp"
#include "KestruneRules/Minimap/MinimapMenuMode.hpp"
#include "KestruneRules/Strip/CenteringMode.hpp"
#include "KestruneRules/Strip/StripPlacement.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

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
