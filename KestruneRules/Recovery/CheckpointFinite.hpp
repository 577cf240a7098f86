#pragma once

// Keeps non-finite numbers out of checkpoint records (JSON cannot hold them, and
// one would make every later save of the checkpoint fail).

#include <cmath>
#include <optional>

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Recovery/LayoutRecovery.hpp"

namespace kestrune::checkpointfinite {

/// Writes `value` into a required number only when it is finite.
inline void assign(double& target, double value) {
    if (std::isfinite(value)) target = value;
}

/// An optional number that is not finite is left out.
inline std::optional<double> orAbsent(std::optional<double> value) {
    return value && std::isfinite(*value) ? value : std::nullopt;
}

inline std::optional<Rect> orAbsent(const std::optional<Rect>& rect) {
    if (!rect) return std::nullopt;
    const bool finite = std::isfinite(rect->origin.x) && std::isfinite(rect->origin.y) &&
                        std::isfinite(rect->size.width) && std::isfinite(rect->size.height);
    return finite ? rect : std::nullopt;
}

/// The window with every number finite; a non-finite required number takes the
/// one of `previous` (0 without one).
LayoutRecovery::Window window(LayoutRecovery::Window window, const LayoutRecovery::Window* previous);

/// The same for a lane of a saved board (its stacks matched by id in `previous`).
LaneBoardRecord::Lane lane(LaneBoardRecord::Lane lane, const LaneBoardRecord::Lane* previous);

/// The same for a whole canvas, matched against `previous` by window, lane,
/// stack and dictionary key.
LayoutRecovery::Canvas canvas(LayoutRecovery::Canvas canvas, const LayoutRecovery::Canvas* previous);

}  // namespace kestrune::checkpointfinite
