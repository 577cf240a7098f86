#pragma once

// What the practice tour asks the window manager about the window it practises
// on. The tour that reads it comes with the onboarding subsystem.

#include <optional>
#include <variant>

namespace kestrune {

struct PracticeContext {
    /// Move the window to the other strip, up or down.
    struct ToOther {
        bool up = false;
        friend bool operator==(const ToOther&, const ToOther&) = default;
    };
    /// Move the window down into a new strip.
    struct StartBelow {
        friend bool operator==(const StartBelow&, const StartBelow&) = default;
    };
    using StripMove = std::variant<ToOther, StartBelow>;

    std::optional<StripMove> stripMove;
    friend bool operator==(const PracticeContext&, const PracticeContext&) = default;
};

}  // namespace kestrune
