#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <variant>

namespace kestrune {

/// Decides the focus on arriving at a desktop.
struct DesktopArrivalFocus {
    struct Focus {
        std::uint32_t windowID = 0;
        friend bool operator==(const Focus&, const Focus&) = default;
    };
    struct Keep {
        friend bool operator==(const Keep&, const Keep&) = default;
    };
    /// No managed window of the arrived desktop can take focus.
    struct FloatFallback {
        friend bool operator==(const FloatFallback&, const FloatFallback&) = default;
    };
    using Action = std::variant<Focus, Keep, FloatFallback>;

    /// A remembered managed window of the arrived desktop takes focus back from
    /// another managed window until the user acts; a window already focused on
    /// the arrived desktop keeps it; focus left behind on the previous desktop
    /// moves to the frontmost managed window of the new one.
    static Action decide(std::optional<std::uint32_t> focusedWindowID,
                         std::optional<std::uint32_t> sourceFocusedID,
                         std::span<const std::uint32_t> arrivedSpaceWindowsFrontToBack,
                         const std::set<std::uint32_t>& managedWindowIDs,
                         std::optional<std::uint32_t> rememberedWindowID,
                         bool userActedSinceArrival);
};

}  // namespace kestrune
