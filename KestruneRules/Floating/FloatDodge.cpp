/*
 * Shifts a floating frame along one axis so that a strip of it shows past an obstacle, while that
 * strip stays within the bounds. It takes the shortest move that shows the full strip, else the
 * one that shows the widest strip.
 */
#include "KestruneRules/Floating/FloatDodge.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace kestrune {

namespace {

// Overhang is how far the frame reaches past the obstacle on this side, and is negative when it
// ends short of that edge. Room is how far the bounds reach past it.
struct DodgeSide {
    double overhang = 0;
    double room = 0;
    // The unit move of the side.
    double dx = 0;
    double dy = 0;
};

struct DodgeMove {
    double need = 0;
    double sliver = 0;
    double dx = 0;
    double dy = 0;
};

}  // namespace

Rect FloatDodge::dodgedFrame(const Rect& floating, const Rect& obstacle, const Rect& bounds, double minSliver,
                             double hysteresis) {
    const std::array<DodgeSide, 4> sides{{
        {floating.maxX() - obstacle.maxX(), bounds.maxX() - obstacle.maxX(), 1, 0},
        {obstacle.minX() - floating.minX(), obstacle.minX() - bounds.minX(), -1, 0},
        {obstacle.minY() - floating.minY(), obstacle.minY() - bounds.minY(), 0, -1},
        {floating.maxY() - obstacle.maxY(), bounds.maxY() - obstacle.maxY(), 0, 1},
    }};
    double largest = sides[0].overhang;
    for (const DodgeSide& side : sides) largest = std::max(largest, side.overhang);
    if (largest >= minSliver) return floating;

    std::optional<DodgeMove> full, partial;
    for (const DodgeSide& side : sides) {
        const double sliver = std::min(std::max(side.room, 0.0), minSliver);
        if (!(sliver > 0)) continue;
        // With right edges at 450 for the frame, 500 for the obstacle and 520 for the bounds, and
        // a strip of 30 wanted, the room allows 20 and the overhang is -50. The need is 70, which
        // puts the frame's edge at 520.
        const double need = sliver - side.overhang;
        if (!(need > 0)) continue;
        const DodgeMove move{need, sliver, side.dx * need, side.dy * need};
        if (sliver == minSliver) {
            // The strict comparison lets the earlier side win a tie.
            if (!full || need < full->need) full = move;
        } else if (!partial || sliver > partial->sliver) {
            partial = move;
        }
    }
    const std::optional<DodgeMove>& winner = full ? full : partial;
    // One of the two offsets is zero, so the sum is the distance moved.
    if (!winner || std::abs(winner->dx) + std::abs(winner->dy) < hysteresis) return floating;
    return floating.offsetBy(winner->dx, winner->dy);
}

}  // namespace kestrune
