#pragma once

// Whether the focus border keeps riding a gliding window, hands over to the
// next one, or settles; and whether its sweep stays on its home display.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace kestrune {

struct BorderRide {
    enum class Action {
        /// Not riding: place the border on the target as usual.
        place,
        /// Keep riding the same window.
        keep,
        /// Start riding the new target.
        transfer,
        /// Stop riding and settle.
        land,
    };

    static Action action(std::optional<std::uint32_t> ridden, bool riddenGliding, std::optional<std::uint32_t> target,
                         bool targetGliding);
    /// False when the area swept from `frame` to `frame` moved by `offset`
    /// meets a display other than `home` (a frame equal to home never counts).
    static bool staysOnDisplay(std::span<const Rect> displays, const Rect& frame, Point offset, const Rect& home);
    /// Where the ring of a window presented at `presented` stands while its
    /// host is still at `from` on the way to `to`: shifted back by the
    /// distance left to travel, then grown by `width` on every side.
    static Rect ringFrame(const Rect& presented, Point from, Point to, double width);
};

}  // namespace kestrune
