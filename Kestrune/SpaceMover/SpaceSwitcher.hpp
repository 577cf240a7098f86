#pragma once

// The system's own Desktop shortcuts, pressed by the program: Control with a
// digit for Desktop n, Control with an arrow for the Desktop beside. Whether
// the system acts on the press is not observed here.

#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Graphics/Graphics.hpp"

#include <array>
#include <cstdint>

namespace kestrune {

struct SpaceSwitcher {
    /// Key codes of the digits 1 to 9, Desktop 1 first.
    static constexpr std::array<std::uint16_t, 9> desktopKeys{18, 19, 20, 21, 23, 22, 26, 28, 25};
    static constexpr std::uint16_t leftKey = 123;
    static constexpr std::uint16_t rightKey = 124;

    /// Posts the key down then up at the HID tap with Control alone; nothing
    /// (and a WARN line) when either event cannot be made.
    static void postSpaceSwitchKey(Graphics& graphics, Logger& logger, std::uint16_t keyCode);
    /// A Desktop switch as a mover asks for it: kind 1 presses the digit of
    /// Desktop `amount` (nothing outside 1 to 9), kind 255 nothing, any other
    /// kind the arrow one step right (`amount` at least 0) or left.
    static void pressDesktopSwitchKey(Graphics& graphics, Logger& logger, std::int64_t amount, std::uint8_t kind);
};

}  // namespace kestrune
