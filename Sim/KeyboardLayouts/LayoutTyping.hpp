#pragma once

// The key presses that type a text on a keyboard layout: for each
// character the key and the modifiers (Carbon bits) of the first key that
// types it alone, with no modifier before Shift and Shift before Option.

#include "Sim/KeyboardLayouts/LayoutState.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrune::sim {

struct LayoutTyping {
    struct Press {
        std::uint16_t keyCode = 0;
        std::uint32_t carbonModifiers = 0;
        friend bool operator==(const Press&, const Press&) = default;
    };
    /// The presses, or the first character (UTF-8) the layout cannot type;
    /// text that is not UTF-8 is refused whole.
    static std::variant<std::vector<Press>, std::string> presses(const LayoutState& layout, std::string_view text);
};

}  // namespace kestrune::sim
