#pragma once

// Moving a window, with the group it is locked into, to another strip of its
// desktop: the plan (made with the pure lane rules, changing nothing), the
// group and fit checks with their refusal texts, and the write of an admitted
// move into the canvas. The planning and checks are functions of the canvas
// and the display alone; applying a move and the move commands need the
// manager. Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"
#include "KestruneRules/Lanes/LaneLayout.hpp"
#include "KestruneRules/Lanes/LaneMembership.hpp"
#include "KestruneRules/Strip/StripLayout.hpp"
#include "KestruneRules/Strip/StripPlacement.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace kestrune {

class WindowManager;

class LaneMoves {
public:
    using Configuration = StripLayout::Configuration;

    explicit LaneMoves(WindowManager& manager) : manager_(manager) {}

    // ---- Plans and checks: the canvas is only read.

    /// Counts in its strip: tiled, or suspended for native full screen.
    static bool isLaneMember(const ManagedWindow& window);
    /// The display's cross extent inside the outer gaps, at least 1 pt.
    static double tileCross(const DisplayInfo& display, const Configuration& configuration);
    /// The canvas's strips as the lane rules take them.
    static LaneMembership membership(const Canvas& canvas);
    /// Windows suspended for native full screen, which leave a strip out of the layout order.
    static std::set<std::uint32_t> suspendedWindows(const Canvas& canvas);
    /// A slot among a strip's visible windows becomes one among its members;
    /// new strips below go right under the last occupied strip.
    static LaneLayout::Destination resolveDestination(const LaneLayout::Destination& destination, const Canvas& canvas);
    /// The window and its group's members in its strip, moved to `destination`.
    static std::optional<LaneLayout::Move> plan(std::uint32_t window, const LaneLayout::Destination& destination,
                                                const Canvas& canvas, const LaneID& newLane);
    /// One occupied strip up (-1) or down (+1); past either end into a new strip there.
    static std::optional<LaneLayout::Move> adjacentMove(std::uint32_t window, std::int64_t direction,
                                                        const Canvas& canvas, StripPlacement::PlacementMode placement,
                                                        const LaneID& newLane);
    static std::optional<WindowGroups::ActionRefusal> refusal(const LaneLayout::Move& move, std::uint32_t window,
                                                              const Canvas& canvas, const DisplayInfo& display,
                                                              const Configuration& configuration);
    /// No group refusal, and the window not too tall for a middle strip.
    static bool fits(const LaneLayout::Move& move, std::uint32_t window, const Canvas& canvas,
                     const DisplayInfo& display, const Configuration& configuration);
    /// "window taller than lane (%.0f > %.0f)".
    static std::string tallerThanLaneNote(double windowCross, double tileCross);
    /// Height fraction of a strip made for a group that stood in a band `sourceCross` high.
    static double groupLaneFraction(double sourceCross, double tileCross, double innerGap);

    /// Writes the strips and the window order of their members; groups are made whole again.
    static void applyMembership(const LaneMembership& membership, Canvas& canvas);

    // ---- Moves.

    /// The command: the focused window one strip up (-1) or down (+1).
    bool moveFocusedWindowToAdjacentStrip(std::int64_t direction);
    /// Explains a refusal, or writes the move and focuses the moved window.
    bool moveGroupBetweenLanes(const LaneLayout::Move& move, std::uint32_t window, Canvas& canvas,
                               const DisplayInfo& display);
    /// The group note on the note panel, or the too-tall note kept quietly.
    void explainRefusal(const LaneLayout::Move& move, std::uint32_t window, const Canvas& canvas,
                        const DisplayInfo& display);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
