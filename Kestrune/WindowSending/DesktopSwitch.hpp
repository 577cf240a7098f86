#pragma once

// A Desktop switch a send asks for: to Desktop number `amount` (absolute),
// one step right (`amount` at least 0) or left (relative), or none.

#include <cstdint>

namespace kestrune {

struct DesktopSwitch {
    static constexpr std::uint8_t relative = 0;
    static constexpr std::uint8_t absolute = 1;
    static constexpr std::uint8_t none = 255;

    std::int64_t amount = 0;
    std::uint8_t kind = relative;

    static DesktopSwitch steps(std::int64_t amount) { return {amount, relative}; }
    static DesktopSwitch toDesktop(std::int64_t number) { return {number, absolute}; }
    static DesktopSwitch noSwitch() { return {0, none}; }
    friend bool operator==(const DesktopSwitch&, const DesktopSwitch&) = default;
};

}  // namespace kestrune
