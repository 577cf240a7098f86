/*
 * Adds to the manager fixture what overview tests need: short builders for layouts, counts of
 * bridge calls, and read access to the simulated panels and containers. An overlay is made and
 * hosted in one lane call and then kept by the fixture, which releases it on the same lane before
 * the manager underneath goes away.
 */
#pragma once

// A window manager on the two-display simulated Mac, with helpers to build
// overview layouts and read the overlay's panels and Spaces back.

#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/ZoomOverview/ZoomBadges.hpp"
#include "Kestrune/ZoomOverview/ZoomInputPanel.hpp"
#include "Kestrune/ZoomOverview/ZoomOverlayPanel.hpp"
#include "Kestrune/ZoomOverview/ZoomReadBack.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kestrune {

inline ZoomOverview::Placed zoomPlaced(std::uint32_t id, Rect drawn) {
    return ZoomOverview::Placed(id, LaneID(), drawn);
}

inline ZoomOverview::Layout zoomLayout(std::vector<ZoomOverview::Placed> items,
                                       std::vector<ZoomOverview::Placed> hidden = {}) {
    ZoomOverview::Layout layout;
    layout.items = std::move(items);
    layout.hidden = std::move(hidden);
    return layout;
}

class ZoomProgram : public ManagerProgram {
public:
    ZoomProgram() : ManagerProgram() {}
    /// The panels go on the program's lane, where they were made.
    ~ZoomProgram() {
        // A derived destructor's body runs before the base's, so the lane still exists here.
        onLane([&] {
            made.clear();
            return true;
        });
    }

    DisplayInfo display(const char* uuid = displayA) {
        return onLane([&] { return *displayInfoForUUID(context->displayModel(), uuid); });
    }
    // Throws for a window without a panel; ask panelExists first when it may be gone.
    const sim::PanelState& panel(WindowNumber window) const { return world.state().panels.at(window); }
    bool panelExists(WindowNumber window) const { return world.state().panels.count(window) != 0; }
    bool containerExists(SpaceId space) const { return world.state().containers.count(space) != 0; }
    // Counts calls from index first on whose text contains cls; a call that names it twice still
    // counts once.
    std::size_t sends(std::string_view cls, std::size_t first = 0) const {
        std::size_t n = 0;
        for (const auto& call : calls("bridge.performSync", first)) n += call.find(cls) != std::string::npos;
        return n;
    }
    /// An overlay made and hosted on display A.
    std::pair<SpaceId, std::shared_ptr<ZoomOverlayPanel>> overlay(const ZoomOverview::Layout& layout) {
        const DisplayInfo info = display();
        auto result = run([&](WindowManager& wm) {
            auto pair = wm.makeZoomOverlay(info, layout);
            // A null panel isn't hosted but is still returned, so callers must check the pair's
            // second.
            if (pair.second) wm.hostZoomOverlay(*pair.second, pair.first);
            return pair;
        });
        // Holds a share of the panel, so it outlives the pair the test receives.
        this->made.push_back(result.second);
        return result;
    }
    std::vector<std::shared_ptr<ZoomOverlayPanel>> made;
};

}  // namespace kestrune
