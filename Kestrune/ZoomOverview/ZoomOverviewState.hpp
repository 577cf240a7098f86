#pragma once

// What the zoom overview keeps for the whole process beside the open session:
// the activation round trip, the overlay kept between openings and the badge
// caches. Owned by the window manager; main thread.

#include "Kestrune/ZoomOverview/ZoomActivationState.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <memory>
#include <optional>

namespace kestrune {

class ZoomBadges;
class ZoomOverlayPanel;

struct ZoomOverviewState {
    /// An overlay panel and its Space, kept by the release of an overview
    /// for the next opening on a display of the same full frame.
    struct KeptOverlay {
        SpaceId space = 0;
        std::shared_ptr<ZoomOverlayPanel> panel;
        /// The display's full frame the panel was built for.
        Rect frame;
    };

    ZoomActivationState activation;
    std::optional<KeptOverlay> keptZoomOverlay;
    /// Made on first use, never pruned.
    std::shared_ptr<ZoomBadges> badges;
};

}  // namespace kestrune
