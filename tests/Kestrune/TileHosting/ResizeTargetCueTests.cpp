/*
 * Reports resize zones to the window manager as the pointer would reach them and checks the tint
 * it keeps and the handle its cue shows. Both follow the presented frame of the hosted window and
 * belong to its space. They go when the pointer leaves the zones, unless a resize session is
 * running, and the tint also goes when the host is held, hidden or lost.
 */
#include "tests/Kestrune/TileHosting/HostedByHandFixture.hpp"

#include <gtest/gtest.h>

// The resize cue and tint over the edges of hosted windows.

namespace kestrune {
namespace {

using CueZone = ChordDragController::EdgeZone;

struct ResizeCueProgram : HostedByHandProgram {
    ResizeCueProgram() : HostedByHandProgram({11, 12}) {}
    /// The tint after the pointer reached `zone` with `change` made first.
    std::optional<DragState::ResizeTint> hover(std::optional<CueZone> zone,
                                               const std::function<void(WindowManager&)>& change = {}) {
        // The change and the zone report share one run, so the handler already sees the changed
        // state when it decides on the tint.
        return run([&](WindowManager& wm) {
            if (change) change(wm);
            wm.handleResizeTargetChanged(zone);
            return wm.drag.resizeTint;
        });
    }
};

// The zone starts at 25 and is 600 high. The bar expected below leaves out 12 points at each end,
// so it starts at 37 and is 576 high.
const CueZone leadingOf11{{388, 25, 22, 600}, 11, true, false, false};

TEST(ResizeTargetCue, AHostedEdgeShowsTheCueAndTintAtThePresentedFrame) {
    ResizeCueProgram p;
    const auto tint = p.hover(leadingOf11);
    ASSERT_TRUE(tint);
    EXPECT_EQ(tint->wid, 11u);
    p.run([](WindowManager& wm) {
        const TileHost host = *wm.model.tileHosts.host(11);
        EXPECT_EQ(wm.drag.resizeTint->space, host.space);
        // The handle bar 4 points outside the leading edge, 12 in from the corners.
        EXPECT_EQ(wm.dragCue().shownFrame, std::optional<Rect>(Rect{391, 37, 10, 576}));
        EXPECT_EQ(wm.dragCue().moverSpace, std::optional<SpaceId>(host.space));
        EXPECT_EQ(wm.dragCue().handle->windowID, 11u);
        EXPECT_TRUE(wm.dragCue().handle->leading);
        EXPECT_EQ(wm.dragCue().handle->state, ResizeHandle::State::hover);
        return true;
    });
    // Leaving every zone clears both.
    EXPECT_EQ(p.hover(std::nullopt), std::nullopt);
    p.run([](WindowManager& wm) {
        EXPECT_FALSE(wm.dragCue().handle);
        return true;
    });
}

// A running session outranks the pointer: its limited flag turns the handle's state from hover to
// limit, and the tint outlives the zone. The last check reports the same empty zone after ending
// the session, so the session alone makes the difference.
TEST(ResizeTargetCue, ADragThatLosesItsZoneKeepsTheTintAndALimitedOneShowsSo) {
    ResizeCueProgram p;
    ASSERT_TRUE(p.hover(leadingOf11, [](WindowManager& wm) {
        ResizeSession session;
        session.key = SpaceKey{hostDisplay, 1};
        session.wid = 11;
        session.limited = true;
        wm.setResizeSession(session);
    }));
    p.run([](WindowManager& wm) {
        EXPECT_EQ(wm.dragCue().handle->state, ResizeHandle::State::limit);
        return true;
    });
    EXPECT_TRUE(p.hover(std::nullopt)) << "the session still runs";
    EXPECT_EQ(p.hover(std::nullopt, [](WindowManager& wm) { wm.setResizeSession(std::nullopt); }), std::nullopt);
}

// Each entry sets one condition that is enough by itself to take the tint away.
TEST(ResizeTargetCue, AnythingHoldingTheHostClearsTheTint) {
    const std::vector<std::pair<const char*, std::function<void(WindowManager&)>>> holds = {
        {"overview held", [](WindowManager& wm) { wm.tileHosting.tileOverviewHeld = true; }},
        {"desktop-switch hold",
         [](WindowManager& wm) { wm.setTileSpaceSwitches({{hostDisplay, TileSpaceSwitchHold{2, {}, false, false}}}); }},
        {"hidden host", [](WindowManager& wm) { wm.model.tileHosts.at(11).hidden = true; }},
        {"retained host", [](WindowManager& wm) { wm.model.tileHosts.at(11).retainedForSpaceSwitch = true; }},
        {"not admitted", [](WindowManager& wm) { wm.model.tileHosts.at(11).admitted = false; }},
        {"hosting failed", [](WindowManager& wm) { wm.tileHosting.tileHostFailed = true; }},
        {"zoom overview", [](WindowManager& wm) { wm.zoom.emplace(); }},
        {"no host", [](WindowManager& wm) { wm.model.tileHosts.erase(11); }},
    };
    for (const auto& [what, hold] : holds) {
        SCOPED_TRACE(what);
        ResizeCueProgram p;
        // The tint has to be there first, otherwise the next check would also pass for a program
        // that had not shown one. The same zone is then reported again, leaving the hold as the
        // only difference.
        ASSERT_TRUE(p.hover(leadingOf11));
        EXPECT_EQ(p.hover(leadingOf11, hold), std::nullopt);
    }
}

}  // namespace
}  // namespace kestrune
