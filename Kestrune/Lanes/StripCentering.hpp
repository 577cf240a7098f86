#pragma once

// A strip's own centring mode, the actions the strip menus hand out (each
// holds the manager and the window weakly and re-checks the window's strip
// when called), and the canvas step that brings strips following the global
// mode back to their focus when "scrolling.centering" changes. Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"
#include "KestruneRules/Strip/CenteringMode.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace kestrune {

class WindowManager;

class StripCentering {
public:
    explicit StripCentering(WindowManager& manager) : manager_(manager) {}

    bool setStripCentering(std::optional<CenteringMode> mode, const LaneID& lane, WindowNumber window,
                           const SpaceKey& key);

    using CenteringCommit = std::function<bool(std::optional<CenteringMode>)>;
    using HeightCommit = std::function<bool(double)>;
    using AllFullHeightCommit = std::function<bool()>;
    /// Refuses while tiling is paused, and whenever the window is gone or no
    /// longer tiles in that strip of that desktop.
    static CenteringCommit centeringCommit(std::weak_ptr<WindowManager> manager, std::weak_ptr<ManagedWindow> window,
                                           WindowNumber windowID, SpaceKey key, LaneID lane);
    /// The same checks, paused or not.
    static HeightCommit heightCommit(std::weak_ptr<WindowManager> manager, std::weak_ptr<ManagedWindow> window,
                                     WindowNumber windowID, SpaceKey key, LaneID lane);
    static AllFullHeightCommit allFullHeightCommit(std::weak_ptr<WindowManager> manager, SpaceKey key);

private:
    WindowManager& manager_;
};

/// Called by every ordinary layout apply before placing: when the global
/// centring mode changed since the last apply, every occupied strip without
/// a mode of its own is refocused under the new one. A new canvas only
/// records the configuration.
void adoptLayoutConfiguration(Canvas& canvas, const DisplayInfo& display, const Settings& settings);

}  // namespace kestrune
