#pragma once

// The native frames of hosted windows around Mission Control: whether a host
// may be handed over (or taken back) now, the frame a released window keeps
// or is centred at, the parking of an off-screen window at a corner or edge,
// the trim to a whole frame, the placement of a window that refuses to
// shrink, and the reclaim of a window whose hand-off failed half-way. Each
// writes once per attempt, reads back once and answers nothing instead of
// retrying. Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/TileHosting/TileHost.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class WindowManager;

/// "(x, y, w, h)", each number as log lines write it.
std::string overviewRectText(const Rect& rect);

/// The application kept its position but not the smaller size asked of it.
bool isOverviewSizeRefusal(const Rect& actual, const Rect& requested);

class OverviewFrames {
public:
    static constexpr double tolerance = 1;
    static constexpr double anchorTolerance = 2;
    static constexpr double sliverBound = 64;
    static constexpr double echoSeconds = 0.35;
    static constexpr double fullScreenReadTimeout = 0.25;

    using Check = std::function<bool()>;

    explicit OverviewFrames(WindowManager& manager) : manager_(manager) {}

    bool isEligible(const TileHost& host);
    std::optional<Rect> nativeReleaseFrame(const TileHost& host, const DisplayInfo& display, const Rect& requested,
                                           const Check& isCurrent);
    std::optional<Rect> stage(const TileHost& host, const DisplayInfo& display, const Rect& requested,
                              const Check& isCurrent);
    std::optional<Rect> trim(const TileHost& host, const Rect& frame, bool acceptRestoreSize);
    std::optional<Rect> placeSizeRefused(const TileHost& host, const DisplayInfo& display, const Rect& actual,
                                         const Check& isCurrent);
    bool reclaimAfterDetach(WindowNumber window, const Rect& frame);

    /// The full frames of every other display.
    std::vector<Rect> neighbours(const DisplayInfo& display);
    /// The element still names the host's window.
    bool namesWindow(const TileHost& host);
    /// The window's Spaces are exactly the container alone.
    bool onlyInContainer(const TileHost& host);

private:
    bool unpin(const TileHost& host);
    void suppressEchoes(const TileHost& host, bool matchElement);
    void probe(const TileHost& host, const std::string& line);

    WindowManager& manager_;
};

}  // namespace kestrune
