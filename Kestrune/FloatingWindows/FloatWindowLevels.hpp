#pragma once

// The window levels the float host's rules compare window-list layers with,
// read once per process into its context: the admission levels (the
// backstop-menu level bounds the windows that stand in the strip's order),
// the help level (the highest of the program's own panels that go into the
// float host) and the cursor level (never a transient overlay).

#include "KestruneRules/Admission/WindowLevels.hpp"
#include "Platform/Graphics/Graphics.hpp"

#include <cstdint>

namespace kestrune {

struct FloatWindowLevels {
    /// CGWindowLevelForKey keys.
    static constexpr std::int32_t helpLevelKey = 16;
    static constexpr std::int32_t cursorLevelKey = 19;
    /// The layers of the Dock and of the main menu bar.
    static constexpr std::int64_t dockLayer = 20;
    static constexpr std::int64_t mainMenuLayer = 24;

    WindowLevels admission;
    std::int64_t help = 0;
    std::int64_t cursor = 0;
    friend bool operator==(const FloatWindowLevels&, const FloatWindowLevels&) = default;

    static FloatWindowLevels read(const WindowLevels& admission, Graphics& graphics) {
        return FloatWindowLevels{admission, graphics.windowLevelForKey(helpLevelKey),
                                 graphics.windowLevelForKey(cursorLevelKey)};
    }
};

}  // namespace kestrune
