/*
 * Checks what the manager does by itself when its gesture state changes: hiding the minimap,
 * refreshing the border, cancelling a resize and republishing after a change of focus. The state
 * is written through the set and mutate methods, and the reaction depends on how the new value
 * differs from the old, so the tests often write the same value twice. Most reactions are finished
 * when the call returns; the minimap's republish is left for later and needs the simulated world
 * to run until idle.
 */
#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

namespace kestrune {
namespace {

// GoogleTest builds this anew for each test, so the cancellation count and the minimap's
// publications start afresh.
class Observed : public ::testing::Test {
protected:
    void SetUp() override {
        program.run([&](WindowManager& wm) {
            wm.collaborators.minimap = minimap;
            // Woken as they are made: a hidden minimap takes no publication.
            minimap->fadeInWhenCreated(displayA);
            minimap->fadeInWhenCreated(displayB);
            wm.collaborators.border = border;
            wm.collaborators.onResizeSessionCancelled = [this] { ++cancelledUnderButton; };
            border->trackedWindow = 11;
            // The same frame is given for any window, which lets borderRefreshed recognise a
            // refresh by that one rectangle.
            border->frameProvider = [](WindowNumber) { return Rect{10, 20, 300, 200}; };
            return true;
        });
    }
    template <class F>
    void run(F f) {
        program.run([&](WindowManager& wm) {
            f(wm);
            return true;
        });
    }
    // Puts the border in the state a refresh has to undo. Both fields must change before
    // borderRefreshed answers true, and it has to be armed again after each refresh.
    void armBorder() {
        border->pendingSuppression = true;
        border->panelFrame = Rect{};
    }
    bool borderRefreshed() const { return !border->pendingSuppression && border->panelFrame == Rect{10, 20, 300, 200}; }

    static ChordDragState chord(const char* display, bool edgeResize) {
        ChordDragState drag;
        drag.wid = 11;
        drag.key = {display, 1};
        drag.kind = edgeResize ? ChordDragController::Kind::resize : ChordDragController::Kind::move;
        drag.edgeResize = edgeResize;
        return drag;
    }
    // With released left false the button still counts as down, the phase in which a resize hides
    // the minimap and can be cancelled by a Desktop switch.
    static ResizeSession resize(const char* display, bool released = false) {
        ResizeSession session;
        session.key = {display, 1};
        session.wid = 11;
        session.released = released;
        return session;
    }
    // The holds all carry the same values, because what the tests vary is which displays have one.
    static WindowManager::TileSpaceSwitches held(std::initializer_list<const char*> displays) {
        WindowManager::TileSpaceSwitches holds;
        for (const char* display : displays) holds[display] = TileSpaceSwitchHold{5, {}, false, false};
        return holds;
    }

    ManagerProgram program;
    std::shared_ptr<MinimapController> minimap = std::make_shared<MinimapController>();
    std::shared_ptr<BorderController> border = std::make_shared<BorderController>();
    int cancelledUnderButton = 0;
};

TEST_F(Observed, TheMinimapHidesForEdgeResizesUntilTheButtonIsReleased) {
    run([&](WindowManager& wm) {
        wm.setChordDrag(chord(displayA, false));
        EXPECT_FALSE(minimap->gestureHidden()) << "a chord move";
        wm.mutateChordDrag([](auto& drag) {
            // Only this flag changes and the kind stays a move, so the minimap must follow
            // edgeResize and not the kind.
            drag->edgeResize = true;
            return true;
        });
        EXPECT_TRUE(minimap->gestureHidden()) << "changed in place to an edge resize";
        wm.setChordDrag(std::nullopt);
        EXPECT_FALSE(minimap->gestureHidden());

        wm.setResizeSession(resize(displayA));
        EXPECT_TRUE(minimap->gestureHidden()) << "a resize under the button";
        wm.mutateResizeSession([](auto& session) {
            session->released = true;
            // Returning false throws the edit away: the session still reads as not released, and
            // the minimap stays hidden. The same edit returning true is stored.
            return false;
        });
        EXPECT_TRUE(minimap->gestureHidden()) << "an abandoned change";
        EXPECT_FALSE(wm.resizeSession()->released);
        wm.mutateResizeSession([](auto& session) {
            session->released = true;
            return true;
        });
        EXPECT_FALSE(minimap->gestureHidden()) << "released: settling";
    });
}

TEST_F(Observed, TheBorderComesBackWhenADragOrAGroupMoveEnds) {
    run([&](WindowManager& wm) {
        armBorder();
        wm.setGroupFollow(GroupFollow{{displayA, 1}, 11, {}, {{12, Rect{}}}, {11, 12}});
        wm.setChordDrag(chord(displayA, false));
        EXPECT_TRUE(border->pendingSuppression) << "starting touches nothing";
        // The chord drag is still running here, so the end of the group move alone is enough to
        // bring the border back.
        wm.setGroupFollow(std::nullopt);
        EXPECT_TRUE(borderRefreshed()) << "group move ended";
        armBorder();
        wm.setChordDrag(std::nullopt);
        EXPECT_TRUE(borderRefreshed()) << "chord drag ended";
        armBorder();
        // There was no drag left to end, so going from none to none must leave the border
        // suppressed.
        wm.setChordDrag(std::nullopt);
        EXPECT_TRUE(border->pendingSuppression) << "nothing ended";
    });
}

TEST_F(Observed, ADesktopSwitchHoldCancelsAResizeOnItsDisplayOnlyWhenNew) {
    run([&](WindowManager& wm) {
        wm.setResizeSession(resize(displayA));
        wm.setTileSpaceSwitches(held({displayB}));
        EXPECT_TRUE(wm.resizeSession()) << "another display";
        wm.mutateTileSpaceSwitches([](auto& holds) {
            // Display B's hold is already there and stays; A's is the new one, and the resize runs
            // on A, so it is cancelled.
            holds[displayA] = TileSpaceSwitchHold{5, {}, false, false};
            return true;
        });
        EXPECT_FALSE(wm.resizeSession());
        EXPECT_FALSE(minimap->gestureHidden());

        wm.setResizeSession(resize(displayA));
        // Both displays already had their holds, so although the whole map is written again
        // nothing in it is new, and the resize lives on.
        wm.setTileSpaceSwitches(held({displayA, displayB}));
        EXPECT_TRUE(wm.resizeSession()) << "the hold existed before";
    });
    EXPECT_EQ(program.loggedCount("edge-drag: session cancelled wid=11 reason=desktop switch"), 1u);
    // The callback ran for the one cancelled session, whose button was still down.
    EXPECT_EQ(cancelledUnderButton, 1);
}

TEST_F(Observed, ADesktopSwitchHoldHidesTheCueOfAChordDragAndCancelsItOnlyWhenItResizes) {
    const DragDestinationCue::Handle handle{11, true, 8, ResizeHandle::State::hover};
    run([&](WindowManager& wm) {
        // The handle and the tint are set by hand, so their absence after the switch shows that
        // they were cleared.
        wm.dragCue().handle = handle;
        wm.drag.resizeTint = DragState::ResizeTint{11, 1, nullptr, {}};
        wm.setChordDrag(chord(displayA, false));
        wm.setTileSpaceSwitches(held({displayA}));
        EXPECT_FALSE(wm.dragCue().handle);
        EXPECT_FALSE(wm.drag.resizeTint);
        EXPECT_TRUE(wm.chordDrag()) << "a move goes on";

        // The hold on A has to go first; otherwise the one set below would not be new and the edge
        // resize would not be cancelled.
        wm.setTileSpaceSwitches({});
        wm.dragCue().handle = handle;
        wm.setChordDrag(chord(displayA, true));
        wm.setTileSpaceSwitches(held({displayA}));
        EXPECT_FALSE(wm.chordDrag()) << "an edge resize is cancelled";
        EXPECT_FALSE(wm.dragCue().handle);
    });
}

TEST_F(Observed, FocusLandingOnAnotherDisplayRepublishesTheMinimapsOnce) {
    program.place(11, 1, displayA);
    program.place(12, 2, displayA);
    program.place(21, 3, displayB);
    const auto anchor = [&](std::optional<WindowNumber> id) {
        // Counts publications around a full run of the world, because the republish is deferred.
        // One republish reaches both displays and so adds 2.
        const int before = minimap->publications;
        run([&](WindowManager& wm) { wm.setFlowAnchorID(id); });
        program.world.runUntilIdle();
        return minimap->publications - before;
    };
    EXPECT_EQ(anchor(11), 2) << "from nothing to display A: one republish of both displays";
    EXPECT_EQ(anchor(12), 0) << "same display";
    EXPECT_EQ(anchor(12), 0) << "same window";
    EXPECT_EQ(anchor(21), 2) << "to display B";
    // Leaving display B for no display is a change as well, while going on from 99 to no anchor is
    // none.
    EXPECT_EQ(anchor(99), 2) << "to a window on no canvas";
    EXPECT_EQ(anchor(std::nullopt), 0) << "both on no display";
    EXPECT_EQ(minimap->shownDesktops.at(displayB), (SpaceKey{displayB, 2}));
}

TEST_F(Observed, TheRepublishIsDroppedOnceTheManagerIsGone) {
    program.place(11, 1, displayA);
    program.place(21, 3, displayB);
    program.onLane([&] {
        // Both focus changes and the reset happen in one callback, so the republish they asked for
        // comes due when the manager no longer exists. The fixture's own minimap is still alive
        // and must receive nothing.
        program.manager->setFlowAnchorID(11);
        program.manager->setFlowAnchorID(21);
        program.manager.reset();
        return true;
    });
    program.world.runUntilIdle();
    EXPECT_EQ(minimap->publications, 0);
}

}  // namespace
}  // namespace kestrune
