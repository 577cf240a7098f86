#pragma once

// The host-all pass: one desktop's computed layout put on screen, through
// tile hosts when the desktop is hosted (each window placed in its own
// container by TilePlacement), natively otherwise, with every host released
// first. Besides the layout engine's callbacks it keeps the desktop's and
// the windows' back-off state, and ends each pass with its summaries.
// Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/TileHosting/ParkedCarry.hpp"

#include <memory>
#include <optional>
#include <set>
#include <span>
#include <vector>

namespace kestrune {

class Canvas;
class ManagedWindow;
class WindowManager;

class HostAllPass {
public:
    /// A desktop's cooldown line is logged at most this often.
    static constexpr double cooldownLogSeconds = 1.0;

    explicit HostAllPass(WindowManager& manager) : manager_(manager) {}

    void hostAll(Canvas& canvas, const DisplayInfo& display, const std::vector<DisplayInfo>& allDisplays,
                 std::set<WindowNumber> held, const std::optional<std::set<WindowNumber>>& movable, bool continuous,
                 bool passThrough);

    /// Brings the native full-screen ownership of the canvas's windows up to
    /// date for the pass about to run, keeping the answers for its later
    /// checks; with `mayReuse`, the answers the desktop's last upkeep held
    /// serve instead while nothing has let them go.
    /// True when it read a window's ownership afresh.
    bool upkeepOwnership(Canvas& canvas, bool mayReuse);

    // The end of a pass and what the layout engine borrows besides placement.
    /// True when the window is native again.
    bool unhostTile(ManagedWindow& window);
    /// Stops the glides of the canvas's admitted hosts at their final translation.
    void settleCanvasGlides(const Canvas& canvas);
    /// The summary of placements that did not glide and the owed edge zones.
    /// `displays`: those the pass read, for the zones it owes (none: read them
    /// again), and `current` the canvas it found current on one of them.
    void finishHostPass(const Canvas& canvas, bool deferring, std::span<const DisplayInfo> displays = {},
                        const Canvas* current = nullptr);
    /// Whether the glide the host's container makes is still under way.
    bool inMotion(SpaceId space);

private:
    /// `tiled`: the canvas's tiled windows as the pass found them.
    void nativePath(Canvas& canvas, const DisplayInfo& display, const std::vector<DisplayInfo>& allDisplays,
                    const std::vector<std::shared_ptr<ManagedWindow>>& tiled, std::set<WindowNumber> held,
                    bool continuous, bool passThrough);
    bool glidePermitted();
    /// The answers a tick carries parked hosts on; none when it carries none.
    std::optional<ParkedCarry::Pass> carryPass(const Canvas& canvas, const DisplayInfo& display,
                                               const std::set<WindowNumber>& plannedNative, bool continuous,
                                               bool hostAllFlag);

    WindowManager& manager_;
};

}  // namespace kestrune
