#pragma once

// With "layout.sync-strips-across-displays" on, a change of the active strip
// on one display selects the strip at the same position on every other
// display's current desktop; the sync never moves windows or makes strips.
// Also the strip centring submenu's state and the bridge's request for the
// focused strip's centring. Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/MenuBar/StripCenteringMenuState.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"
#include "KestruneRules/Strip/CenteringMode.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <optional>
#include <string>

namespace kestrune {

class WindowManager;

class StripSelectionSync {
public:
    explicit StripSelectionSync(WindowManager& manager) : manager_(manager) {}

    /// `previous`: the source's active lane before the change.
    void sync(Canvas& source, const DisplayInfo& display, const LaneID& previous);
    StripCenteringMenuState menuState(WindowNumber window);
    /// None: the strip follows the global mode again.
    void bridgeFocusedLaneCentering(std::optional<CenteringMode> mode);

    /// The first 8 characters of a display UUID, the whole of a shorter one.
    static std::string shortUUID(const std::string& uuid);

private:
    bool enabled() const;
    /// Follows the source's new active lane; false when this display is left alone.
    bool follow(Canvas& follower, const DisplayInfo& display, const std::vector<LaneID>& sourceOrder,
                const LaneID& previous, const LaneID& active, const DisplayInfo& sourceDisplay);

    WindowManager& manager_;
};

}  // namespace kestrune
